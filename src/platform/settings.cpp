#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// The [platform] section of an INI file, keys in lower case. Values are taken
// as written (a backslash is just a backslash), blanks around them trimmed
// unless the value stands in double quotes; lines starting with ";" or "#" are
// comments. A missing or unreadable file has no keys.
QHash<QString, QString> readPlatformSection(const QString& fileName)
{
    QHash<QString, QString> keys;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inSection = false;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))  // a byte-order mark from an editor
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("platform"),
                                                                       Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        keys.insert(line.left(eq).trimmed().toLower(), value);
    }
    return keys;
}

const Values& values()
{
    if (!gValues) {
        const QString folder = platform::programFolder();
        const QHash<QString, QString> ini = readPlatformSection(QDir(folder).filePath(QStringLiteral("platform.ini")));
        Values v;
        QString driveC = ini.value(QStringLiteral("drive_c"), QStringLiteral("drive_c"));
        if (QFileInfo(driveC).isRelative())
            driveC = QDir(folder).filePath(driveC);
        v.driveC = QDir::cleanPath(driveC);
        v.systemDirectory = ini.value(QStringLiteral("system_directory"), QStringLiteral("C:\\WINNT\\system32"));
        // The password the game's database was designed with, unless the machine says otherwise.
        v.password = ini.value(QStringLiteral("database_password"), QStringLiteral("vuktera"));
        v.soundfont = ini.value(QStringLiteral("soundfont"), QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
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
