#pragma once
// The database as the build made it, for the benchmarks' own folders: never
// the program folder's copy, which holds whatever games were played there.
#include <QDir>
#include <QFile>
#include <QString>

namespace benchseed {

// Puts a writable copy of the build's database in folder as Plimzo.mdb,
// replacing any there.
inline bool copyDatabase(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Plimzo.mdb"));
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(MORLEK_SEED_DATABASE), file))
        return false;
    return QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
}

}  // namespace benchseed
