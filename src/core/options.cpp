#include "core/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <vector>

#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/regular_file.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace {

const QString kSaveTitle = QStringLiteral("Ini Save Error");
const QString kReadTitle = QStringLiteral("Ini File");
// Where the program is installed; only there is the pre-read made.
const QString kInstallFolder = QStringLiteral("C:\\PROGRAM FILES\\PLIMZO! MORLEK V3.0");

// The speed dialog's slowest setting, in thousands of the slide delay.
constexpr int32_t kSlowestSpeed = 80;
// The most thousands whose thousandfold still fits in 32 bits, either way.
constexpr int32_t kMaxThousands = std::numeric_limits<int32_t>::max() / 1000;

// Nine short lines; anything this large is not an options file, and reading
// it whole would only hold the start.
constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;

// Windows-1252's characters for 0x80 to 0x9F; the five it leaves undefined
// stay the control characters of the same number, as Windows maps them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

// "TRUE" or "FALSE", as the readers expect them.
QString flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

void saveFailed(const QString& description)
{
    Beep();
    MsgBox(description, vbExclamation, kSaveTitle);
}

void readFailed(const QString& description)
{
    Beep();
    MsgBox(description, vbExclamation, kReadTitle);
}

// The run-time error a failed read of the file stands for.
bool readError(const platform::RegularFileRead& file)
{
    switch (file.outcome) {
    case platform::RegularFileRead::Read:
        return true;
    case platform::RegularFileRead::Missing:
        return Err.Raise(vberr::FileNotFound, QStringLiteral("File not found"));
    case platform::RegularFileRead::TooLarge:
        return Err.Raise(vberr::OutOfMemory, QStringLiteral("Out of memory"));
    case platform::RegularFileRead::Failed:
        if (file.error == EACCES || file.error == EPERM)
            return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    case platform::RegularFileRead::Folder:
    case platform::RegularFileRead::Special:
        break;
    }
    // A folder, pipe or device under the file's name is not a file to read.
    return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
}

// Opens the file for input: its lines, or false with Err set.
bool readLines(const QString& winPath, std::vector<QString>& lines)
{
    const platform::RegularFileRead file =
        platform::readRegularFile(platform::nativePath(winPath), kMaxFileBytes, true);
    if (!readError(file))
        return false;
    const QString text = DecodeOptionsText(file.bytes);
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.push_back(text.mid(start, end - start));
        if (end < n && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < n && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    return true;
}

// The value's leading number as a 32-bit integer, a half to the even neighbour;
// false with Err set when it does not fit.
bool longValue(const QString& value, int32_t& out)
{
    Err.Clear();
    return CLng(Val(value), out);
}

// A write cut short (the program killed part way) can leave its new text
// beside the file, named after it with a dot and six letters or digits. The
// next write clears such leftovers away: only regular files of that exact
// pattern, only in the file's own folder, never through a link.
void removeUnfinishedWrites(const QFileInfo& target)
{
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.dir();
    const QStringList names = folder.entryList({prefix + QStringLiteral("??????")},
                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QString& name : names) {
        const bool pattern = std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
            return c.unicode() < 0x80 && std::isalnum(c.unicode());
        });
        const QFileInfo file(folder.filePath(name));
        if (pattern && file.isFile() && !file.isSymLink())
            QFile::remove(file.filePath());
    }
}

}  // namespace

QString OptionsFilePath() { return platform::AppPath() + QStringLiteral("\\morlek.ini"); }

QString DecodeOptionsText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

QString OptionKey(const QString& line) { return line.left(7); }

QString OptionValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return Trim(eq < 0 ? line : line.mid(eq + 1));
}

QList<QByteArray> OptionsFileLines(const OptionsToWrite& v)
{
    const QString lines[9] = {
        QStringLiteral("[Options]"),
        QStringLiteral("user_id=") + QString::number(v.userId),
        QStringLiteral("db_path=") + Trim(v.dbPath),
        QStringLiteral("maxform=") + (v.maximized ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("soundon=") + flag(v.soundOn),
        // Kept in thousands; integer division truncates toward zero.
        QStringLiteral("animspd=") + QString::number(v.animDelay / 1000),
        QStringLiteral("copylnk=") + flag(v.copyLink),
        QStringLiteral("animals=") + flag(v.animalsOn),
        QStringLiteral("musicon=") + flag(v.musicOn),
    };
    QList<QByteArray> bytes;
    for (const QString& line : lines)
        bytes.append(line.toUtf8() + "\r\n");
    return bytes;
}

QByteArray OptionsFileText(const OptionsToWrite& v) { return OptionsFileLines(v).join(); }

void WriteOptionsFile(const OptionsToWrite& values)
{
    const QString native = platform::nativePath(OptionsFilePath());
    const QFileInfo target(native);
    QSaveFile file(native);
    // The new text goes to a file of its own beside the old one; only a whole
    // file replaces the old. Unbuffered, so a line that cannot be written says
    // so at once.
    file.setDirectWriteFallback(false);
    bool open = false;
    if (!QFileInfo(target.path()).isDir()) {
        saveFailed(QStringLiteral("Path not found"));
    } else if (target.exists() && !target.isFile()) {
        // A folder (or pipe, or device) under the file's name is never replaced.
        saveFailed(QStringLiteral("Path/File access error"));
    } else {
        removeUnfinishedWrites(target);
        open = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (!open)
            saveFailed(file.error() == QFileDevice::PermissionsError || file.error() == QFileDevice::OpenError
                           ? QStringLiteral("Permission denied")
                           : QStringLiteral("Path/File access error"));
    }

    bool written = open;
    for (const QByteArray& line : OptionsFileLines(values)) {
        if (!open) {
            saveFailed(QStringLiteral("Bad file name or number"));
        } else if (file.write(line) != line.size()) {
            saveFailed(QStringLiteral("Device I/O error"));
            written = false;
        }
    }
    if (!open)
        return;
    if (!written) {
        // A file with a line missing would lose that setting: the old one stays.
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        saveFailed(file.error() == QFileDevice::WriteError ? QStringLiteral("Device I/O error")
                                                             : QStringLiteral("Path/File access error"));
}

void ReadOptionsFile(const QString& path, const OptionSwitches& switches)
{
    // A damaged file may hold thousands of bad lines: each kind of failure is
    // told once per read, not once per line.
    QStringList told;
    auto failed = [&told](const QString& description) {
        if (told.contains(description))
            return;
        told.append(description);
        readFailed(description);
    };
    std::vector<QString> lines;
    Err.Clear();
    if (!readLines(path, lines)) {
        readFailed(Err.Description);
        Err.Clear();
        return;
    }
    for (const QString& line : lines) {
        const QString key = OptionKey(line);
        if (key == QLatin1String("user_id")) {
            int32_t id = 0;
            if (longValue(OptionValue(line), id))
                gLastUserID = id;
            else
                failed(Err.Description);
        } else if (key == QLatin1String("db_path")) {
            const QString value = OptionValue(line);
            gDBPath = value == QLatin1String("APPPATH") ? platform::AppPath() : value;
        } else if (key == QLatin1String("animals")) {
            if (switches.animals)
                switches.animals(OptionValue(line) == QLatin1String("TRUE"));
        } else if (key == QLatin1String("musicon")) {
            if (switches.music)
                switches.music(OptionValue(line) == QLatin1String("TRUE"));
        } else if (key == QLatin1String("soundon")) {
            if (switches.sound)
                switches.sound(OptionValue(line) == QLatin1String("TRUE"));
        } else if (key == QLatin1String("animspd")) {
            // The delay is kept in thousands; one whose thousandfold leaves 32
            // bits overflows like an id and leaves the delay as it was. Past
            // the slowest setting a slide step would hold the window for
            // minutes, so that reads as the slowest; a negative one slides with
            // no pause and is kept as read.
            int32_t thousands = 0;
            if (!longValue(OptionValue(line), thousands) || thousands > kMaxThousands ||
                thousands < -kMaxThousands) {
                failed(QStringLiteral("Overflow"));
            } else {
                gAnimDelay = std::min(thousands, kSlowestSpeed) * 1000;
            }
        }
        // "maxform", "copylnk", "[Options]" and anything else: nothing here.
    }
    Err.Clear();
}

bool ReadIniFile(bool& newUser)
{
    if (UCase(platform::AppPath()) != kInstallFolder)
        return false;
    const QString path = OptionsFilePath();
    if (!platform::FileExists(path))
        return false;
    std::vector<QString> lines;
    Err.Clear();
    if (!readLines(path, lines)) {
        MsgBox(Err.Description, vbExclamation, kReadTitle);
        Err.Clear();
        return false;
    }
    bool copyLink = true;
    for (const QString& line : lines) {
        const QString key = UCase(OptionKey(line));
        if (key == QLatin1String("COPYLNK"))
            copyLink = OptionValue(line) == QLatin1String("TRUE");
        else if (key == QLatin1String("USER_ID"))
            newUser = Val(OptionValue(line)) == 0;
    }
    return copyLink;
}
