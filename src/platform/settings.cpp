#include "platform/settings.h"
#include "platform/testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/regular_file.h"

namespace {
QString gProgramFolderOverride;

struct Values {
    QString driveC;
    QString systemDirectory;
    QString password;
    QString soundfont;
};
std::optional<Values> gValues;

// More than any hand-written settings file; a larger one is something else.
constexpr int64_t kMaxFileBytes = 1024 * 1024;

const QStringList& knownKeys()
{
    static const QStringList keys = {QStringLiteral("drive_c"), QStringLiteral("system_directory"),
                                     QStringLiteral("database_password"), QStringLiteral("soundfont")};
    return keys;
}

void complain(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The file's lines, whatever ends them (CR LF, LF or a lone CR). Text with a
// byte-order mark is read in its encoding (UTF-8, UTF-16 or UTF-32, either byte
// order); without one it is UTF-8, and a line that is not valid UTF-8 comes
// back null, to be named rather than read as a garbled path.
QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines;
    auto split = [](const auto& text, auto cr, auto lf, auto take) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != cr && text[i] != lf)
                continue;
            take(text.mid(start, i - start));
            if (text[i] == cr && i + 1 < text.size() && text[i + 1] == lf)
                ++i;
            start = i + 1;
        }
        if (start < text.size())
            take(text.mid(start));
    };
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decode(*marked);  // drops the mark
        const QString text = decode(bytes);
        split(text, QChar(u'\r'), QChar(u'\n'), [&](const QString& line) { lines << line; });
        return lines;
    }
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    split(text, '\r', '\n', [&](const QByteArray& line) {
        QStringDecoder decode(QStringConverter::Utf8);
        const QString decoded = decode(line);
        lines << (decode.hasError() ? QString() : decoded);
    });
    return lines;
}

enum class Section { None, Platform, Other };

// The settings file's bytes; nothing when it is missing, or when it cannot be
// read, which is named once on standard error.
std::optional<QByteArray> settingsFileBytes(const QString& fileName)
{
    const platform::RegularFileRead file = platform::readRegularFile(fileName, kMaxFileBytes, true);
    const QString notRead = QStringLiteral("%1: not read, the default settings hold: %2").arg(fileName);
    switch (file.outcome) {
    case platform::RegularFileRead::Read: break;
    case platform::RegularFileRead::Missing: return std::nullopt;
    case platform::RegularFileRead::Folder:
        complain(notRead.arg(QStringLiteral("it is a folder")));
        return std::nullopt;
    case platform::RegularFileRead::Special:
        complain(notRead.arg(QStringLiteral("it is a pipe, a device or a socket, not a file")));
        return std::nullopt;
    case platform::RegularFileRead::TooLarge:
        complain(notRead.arg(QStringLiteral("it is larger than 1 MB")));
        return std::nullopt;
    case platform::RegularFileRead::Failed:
        complain(notRead.arg(QString::fromLocal8Bit(std::strerror(file.error))));
        return std::nullopt;
    }
    return file.bytes;
}

// The section a "[name]" line opens; nothing for a header without its "]",
// which leaves the section as it was. Text after the "]" that is not a comment
// is named, and so is any section other than [platform].
std::optional<Section> sectionOf(const QString& line, const QString& where)
{
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0) {
        complain(where + QStringLiteral("ignored: a section header without its closing \"]\""));
        return std::nullopt;
    }
    const QString name = line.mid(1, close - 1).trimmed();
    const QString rest = line.mid(close + 1).trimmed();
    if (!rest.isEmpty() && !isComment(rest))
        complain(where + QStringLiteral("the text after \"]\" is ignored (a comment there starts with "
                                        "\";\")"));
    if (name.compare(QLatin1String("platform"), Qt::CaseInsensitive) == 0)
        return Section::Platform;
    complain(where + QStringLiteral("section [%1] is not read, only [platform] is: its lines are "
                                    "ignored")
                         .arg(name));
    return Section::Other;
}

// A key=value line outside any other section: a known key in [platform] goes
// into keys, its value unquoted; anything else is named with the reason.
void takeSetting(const QString& line, const QString& where, Section section, QHash<QString, QString>& keys)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        complain(where + QStringLiteral("ignored: not a key=value line"));
        return;
    }
    const QString key = line.left(eq).trimmed().toLower();
    if (key.isEmpty()) {
        complain(where + QStringLiteral("ignored: no key before \"=\""));
        return;
    }
    if (section == Section::None) {
        complain(where + QStringLiteral("ignored: \"%1\" stands before the [platform] section header").arg(key));
        return;
    }
    if (!knownKeys().contains(key)) {
        complain(where + QStringLiteral("ignored: \"%1\" is not a setting (the settings are %2)")
                             .arg(key, knownKeys().join(QStringLiteral(", "))));
        return;
    }
    QString value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    keys.insert(key, value);
}

// The keys of the [platform] section of an INI file, in lower case. Values are
// taken as written (a backslash is just a backslash, and a ";" after a value is
// part of it, as Linux paths may hold one), blanks around them trimmed unless
// the value stands in double quotes. A line that starts with ";" or "#" is a
// comment, and so is one after a section header. Every line that cannot be used
// is named on standard error with its number, so that a mistyped setting does
// not just quietly fall back to its default. A missing file has no keys; a file
// that cannot be read is named once and has none either.
QHash<QString, QString> readPlatformSection(const QString& fileName)
{
    QHash<QString, QString> keys;
    const std::optional<QByteArray> bytes = settingsFileBytes(fileName);
    if (!bytes)
        return keys;
    Section section = Section::None;
    const QStringList lines = linesOf(*bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2: ").arg(fileName).arg(i + 1);
        if (lines[i].isNull()) {
            complain(where + QStringLiteral("ignored: not UTF-8 text (save the file as UTF-8, or as UTF-16 "
                                            "with a byte-order mark)"));
            continue;
        }
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (const std::optional<Section> opened = sectionOf(line, where))
                section = *opened;
        } else if (section != Section::Other) {  // the other section's header was named
            takeSetting(line, where, section, keys);
        }
    }
    return keys;
}

const Values& values()
{
    if (!gValues) {
        const QString folder = platform::programFolder();
        const QHash<QString, QString> ini = readPlatformSection(QDir(folder).filePath(QStringLiteral("platform.ini")));
        // An empty value ("drive_c=") leaves the setting at its default.
        auto setting = [&](const char* key, const QString& fallback) {
            const QString value = ini.value(QLatin1String(key));
            return value.isEmpty() ? fallback : value;
        };
        Values v;
        QString driveC = setting("drive_c", QStringLiteral("drive_c"));
        if (QFileInfo(driveC).isRelative())
            driveC = QDir(folder).filePath(driveC);
        v.driveC = QDir::cleanPath(driveC);
        v.systemDirectory = setting("system_directory", QStringLiteral("C:\\WINNT\\system32"));
        // The game's own database password, unless the machine says otherwise.
        v.password = setting("database_password", QStringLiteral("vuktera"));
        // The music's own instruments, cut at build time from the full
        // General MIDI soundfont, which stands in when the cut is missing.
        const QString cut = QDir(folder).filePath(QStringLiteral("Morlek.sf2"));
        v.soundfont = setting("soundfont", QFileInfo(cut).isFile() ? cut : QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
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
    // Asked at the very start, before the application exists: the same folder.
    if (!QCoreApplication::instance())
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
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
