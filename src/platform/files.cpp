#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/settings.h"
#include "platform/vberror.h"

namespace platform {
namespace {

QString slashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The entry of folder whose name equals part, preferring an exact match, then
// one that differs only in letter case; empty when there is none.
QString matchEntry(const QString& folder, const QString& part)
{
    QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(part)))
        return part;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

// Splits a Windows path into the native folder it starts from and its parts.
void splitPath(const QString& winPath, QString& root, QStringList& parts)
{
    QString p = slashes(winPath.trimmed());
    if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter()) {
        const QChar drive = p[0].toLower();
        // Drive C: is the configured folder; another letter is a sibling of it
        // that normally does not exist, so nothing on it is ever found.
        root = drive == QLatin1Char('c') ? driveCFolder()
                                         : QDir(driveCFolder()).filePath(QStringLiteral("../drive_") + drive);
        p = p.mid(2);
        if (!p.startsWith(QLatin1Char('/'))) {
            // "C:name" is relative to the current folder when that is on drive C.
            const QString cur = QDir::currentPath();
            if (cur == root || cur.startsWith(root + QLatin1Char('/')))
                root = cur;
        }
    } else if (p.startsWith(QLatin1Char('/'))) {
        root = QStringLiteral("/");
    } else {
        root = QDir::currentPath();
    }
    parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The native folder a path's folder part resolves to, and its last part.
void splitFolder(const QString& winPath, QString& folder, QString& name)
{
    const QString native = nativePath(winPath);
    const QFileInfo info(native);
    folder = info.path();
    name = info.fileName();
}

// A Windows pattern knows only "*" and "?"; every other character stands for
// itself. (QDir's name filters would read "[1].txt" as a set and match "1.txt",
// so Kill of the one would delete the other.)
QRegularExpression patternExpression(const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

QStringList matching(const QString& folder, const QString& pattern, bool folders)
{
    QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return {};
    QDir::Filters filters = (folders ? QDir::Dirs | QDir::Files : QDir::Files) | QDir::Hidden |
                            QDir::System | QDir::NoDotAndDotDot;
    // "*.*" is every name on Windows, with or without a dot.
    const QRegularExpression rx =
        patternExpression(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    QStringList names;
    for (const QString& name : dir.entryList(filters, QDir::Name | QDir::IgnoreCase))
        if (rx.match(name).hasMatch())
            names << name;
    return names;
}

QStringList gDirMatches;
int gDirNext = 0;

// Drive C: always exists on Windows, and the game makes folders and writes
// files at its top as if it did. Before making or writing something right at
// the top of C:, the folder that stands for it is made when it is missing:
// that folder alone, never the folders above it, and not for a path that
// could not be made anyway (its own folder missing too).
void makeDriveCFor(const QString& winPath)
{
    const QString p = winPath.trimmed();
    if (p.size() < 2 || p[1] != QLatin1Char(':') || p[0].toLower() != QLatin1Char('c'))
        return;
    const QString driveC = QDir::cleanPath(driveCFolder());
    const QFileInfo info(driveC);
    if (info.exists() || info.isSymLink())
        return;
    if (QDir::cleanPath(QFileInfo(nativePath(winPath)).path()) == driveC && QFileInfo(info.path()).isDir())
        QDir(info.path()).mkdir(info.fileName());
}

}  // namespace

QString nativePath(const QString& winPath)
{
    QString current;
    QStringList parts;
    splitPath(winPath, current, parts);
    // The top of the drive the path starts on: ".." never climbs above it.
    const QString driveC = QDir::cleanPath(driveCFolder());
    const QString start = QDir::cleanPath(current);
    const QString root = start == driveC || start.startsWith(driveC + QLatin1Char('/')) ? driveC : QStringLiteral("/");
    bool exists = QFileInfo(current).isDir();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // As on Windows, ".." at the top of a drive stays there.
            if (QDir::cleanPath(current) != QDir::cleanPath(root))
                current = QFileInfo(current).path();
            continue;
        }
        if (exists && !hasWildcard(part)) {
            const QString found = matchEntry(current, part);
            if (!found.isEmpty()) {
                current = QDir(current).filePath(found);
                exists = QFileInfo(current).isDir();
                continue;
            }
        }
        exists = false;
        current = QDir(current).filePath(part);
    }
    return QDir::cleanPath(current);
}

QString windowsPath(const QString& native)
{
    const QString clean = QDir::cleanPath(QFileInfo(native).absoluteFilePath());
    const QString driveC = QDir::cleanPath(driveCFolder());
    if (clean == driveC)
        return QStringLiteral("C:\\");
    if (clean.startsWith(driveC + QLatin1Char('/')))
        return QStringLiteral("C:\\") + clean.mid(driveC.size() + 1).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString w = clean;
    return w.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString AppPath() { return windowsPath(programFolder()); }

bool FileExists(const QString& winPath)
{
    if (winPath.trimmed().isEmpty())
        return false;
    return QFileInfo(nativePath(winPath)).isFile();
}

bool LookForFile(const QString& winPath, bool& found)
{
    found = false;
    if (winPath.trimmed().isEmpty())
        return true;
    struct stat st {};
    if (::stat(QFile::encodeName(nativePath(winPath)).constData(), &st) == 0) {
        found = S_ISREG(st.st_mode);
        return true;
    }
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return true;  // nothing of that name, or a file where a folder should be
    case EACCES:
    case EPERM:
        return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    case ENAMETOOLONG:
        return Err.Raise(vberr::BadFileName, QStringLiteral("Bad file name or number"));
    case EIO:
        return Err.Raise(vberr::DeviceIOError, QStringLiteral("Device I/O error"));
    default:
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    }
}

bool FolderExists(const QString& winPath)
{
    if (winPath.trimmed().isEmpty())
        return false;
    return QFileInfo(nativePath(winPath)).isDir();
}

QStringList DirList(const QString& pattern, bool folders)
{
    QString folder, name;
    splitFolder(pattern, folder, name);
    if (name.isEmpty())
        name = QStringLiteral("*");
    return matching(folder, name, folders);
}

QString Dir(const QString& pattern)
{
    gDirMatches = DirList(pattern);
    gDirNext = 0;
    return Dir();
}

QString Dir()
{
    if (gDirNext >= gDirMatches.size())
        return QString();
    return gDirMatches[gDirNext++];
}

bool Kill(const QString& pattern)
{
    QString folder, name;
    splitFolder(pattern, folder, name);
    const QStringList names = matching(folder, name, false);
    if (names.isEmpty())
        return Err.Raise(vberr::FileNotFound, QStringLiteral("File not found"));
    for (const QString& n : names)
        if (!QFile::remove(QDir(folder).filePath(n)))
            return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    return true;
}

bool MkDir(const QString& winPath)
{
    makeDriveCFor(winPath);
    const QString native = nativePath(winPath);
    const QFileInfo info(native);
    if (info.exists())
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    if (!QFileInfo(info.path()).isDir())
        return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
    if (!QDir(info.path()).mkdir(info.fileName()))
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    return true;
}

bool RmDir(const QString& winPath)
{
    const QString native = nativePath(winPath);
    const QFileInfo info(native);
    if (!info.isDir())
        return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
    if (!QDir(info.path()).rmdir(info.fileName()))
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    return true;
}

bool FileCopy(const QString& source, const QString& dest)
{
    const QString from = nativePath(source);
    if (!QFileInfo(from).isFile())
        return Err.Raise(vberr::FileNotFound, QStringLiteral("File not found"));
    makeDriveCFor(dest);
    const QString to = nativePath(dest);
    if (!QFileInfo(QFileInfo(to).path()).isDir())
        return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    // Copy to a temporary name first so a failed copy never destroys the old file.
    const QString temp = to + QStringLiteral(".copying");
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return Err.Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error"));
    }
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    // rename() replaces the old file in one step, so it is never lost on the way.
    if (QFileInfo(to).isDir() || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temp);
        return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    }
    return true;
}

QString CurDir() { return windowsPath(QDir::currentPath()); }

bool ChDir(const QString& winPath)
{
    const QString native = nativePath(winPath);
    if (!QFileInfo(native).isDir() || !QDir::setCurrent(native))
        return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
    return true;
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size)
{
    const QByteArray path = systemDirectorySetting().toLocal8Bit();
    const uint32_t length = uint32_t(path.size());
    if (!buffer || size < length + 1)
        return length + 1;
    std::memcpy(buffer, path.constData(), length);
    buffer[length] = '\0';
    return length;
}

struct TextFile::Handle {
    QFile file;
    Mode mode = Input;
    QByteArray content;  // whole file, for input
    qsizetype pos = 0;
};

TextFile::~TextFile() { Close(); }

bool TextFile::Open(const QString& winPath, Mode mode)
{
    if (handle_)
        return Err.Raise(vberr::FileAlreadyOpen, QStringLiteral("File already open"));
    if (mode != Input)
        makeDriveCFor(winPath);
    const QString native = nativePath(winPath);
    auto* h = new Handle;
    h->mode = mode;
    h->file.setFileName(native);
    if (mode == Input) {
        if (!QFileInfo(native).isFile()) {
            delete h;
            return Err.Raise(vberr::FileNotFound, QStringLiteral("File not found"));
        }
        if (!h->file.open(QIODevice::ReadOnly)) {
            delete h;
            return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
        }
        h->content = h->file.readAll();
        h->file.close();
    } else {
        if (!QFileInfo(QFileInfo(native).path()).isDir()) {
            delete h;
            return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
        }
        const auto flags = mode == Append ? QIODevice::WriteOnly | QIODevice::Append
                                          : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!h->file.open(flags)) {
            delete h;
            return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
        }
    }
    handle_ = h;
    return true;
}

bool TextFile::LineInput(QString& line)
{
    if (!handle_ || handle_->mode != Input)
        return Err.Raise(vberr::BadFileMode, QStringLiteral("Bad file mode"));
    const QByteArray& c = handle_->content;
    qsizetype& pos = handle_->pos;
    if (pos >= c.size())
        return Err.Raise(vberr::InputPastEnd, QStringLiteral("Input past end of file"));
    qsizetype end = pos;
    while (end < c.size() && c[end] != '\r' && c[end] != '\n')
        ++end;
    line = QString::fromUtf8(c.mid(pos, end - pos));
    pos = end;
    if (pos < c.size() && c[pos] == '\r')
        ++pos;
    if (pos < c.size() && c[pos] == '\n')
        ++pos;
    return true;
}

bool TextFile::AtEOF() const { return !handle_ || handle_->pos >= handle_->content.size(); }

bool TextFile::PrintLine(const QString& text)
{
    if (!handle_ || handle_->mode == Input)
        return Err.Raise(vberr::BadFileMode, QStringLiteral("Bad file mode"));
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (handle_->file.write(bytes) != bytes.size())
        return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    return true;
}

void TextFile::Close()
{
    if (!handle_)
        return;
    if (handle_->file.isOpen())
        handle_->file.close();
    delete handle_;
    handle_ = nullptr;
}

}  // namespace platform
