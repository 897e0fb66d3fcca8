#pragma once
// The threads of the test program itself. Other work of the program (a worker
// started earlier, a pool's idle thread) may start or end at any time, so a
// test looks only at the threads that came since it began.
#include <QDir>
#include <QSet>

namespace testsupport {

// The ids of this process's threads alive now.
inline QSet<int> liveThreads()
{
    QSet<int> ids;
    for (const QString& name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(name.toInt());
    return ids;
}

// The threads alive now that were not among before: those started since
// (the kernel hands out thread ids in turn, so none is reused meanwhile).
inline QSet<int> threadsStartedSince(const QSet<int>& before)
{
    return liveThreads() - before;
}

}  // namespace testsupport
