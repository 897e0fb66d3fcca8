#pragma once
// What every benchmark program may need: the database as the build made it,
// for its own folders (never the program folder's copy, which holds whatever
// games were played there), and a quiet offscreen platform.
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace benchsupport {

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

// The offscreen platform has no stacking order, and says so for every window
// brought to the front: hundreds of lines that tell nothing about the figures.
// Everything else Qt reports still goes to standard error.
inline void quietOffscreenRaise()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text == QLatin1String("This plugin does not support raise()"))
            return;
        if (next)
            next(type, context, text);
    });
}

}  // namespace benchsupport
