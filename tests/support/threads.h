#pragma once
// The threads of the test program itself.
#include <QDir>

namespace testsupport {

// How many threads this process has now.
inline int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace testsupport
