#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <optional>

namespace {
QString gProgramFolderOverride;

struct Values {
    QString driveC;
    QString systemDirectory;
    QString password;
    QString soundfont;
};
std::optional<Values> gValues;

const Values& values()
{
    if (!gValues) {
        const QString folder = platform::programFolder();
        QSettings ini(QDir(folder).filePath(QStringLiteral("platform.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("platform"));
        Values v;
        QString driveC = ini.value(QStringLiteral("drive_c"), QStringLiteral("drive_c")).toString();
        if (QFileInfo(driveC).isRelative())
            driveC = QDir(folder).filePath(driveC);
        v.driveC = QDir::cleanPath(driveC);
        v.systemDirectory =
            ini.value(QStringLiteral("system_directory"), QStringLiteral("C:\\WINNT\\system32")).toString();
        // The password the game's database was designed with, unless the machine says otherwise.
        v.password = ini.value(QStringLiteral("database_password"), QStringLiteral("vuktera")).toString();
        v.soundfont = ini.value(QStringLiteral("soundfont"),
                                QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"))
                          .toString();
        gValues = v;
    }
    return *gValues;
}
}  // namespace

namespace platform {

QString programFolder()
{
    if (!gProgramFolderOverride.isEmpty())
        return gProgramFolderOverride;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& nativeFolder)
{
    gProgramFolderOverride = nativeFolder.isEmpty() ? QString() : QDir::cleanPath(nativeFolder);
    gValues.reset();
}

QString driveCFolder() { return values().driveC; }
QString systemDirectorySetting() { return values().systemDirectory; }
QString databasePassword() { return values().password; }
QString soundfontPath() { return values().soundfont; }
void reloadSettings() { gValues.reset(); }

}  // namespace platform
