#include "core/install.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace fs = std::filesystem;

// ---- the screen and the system folder ------------------------------------------

int32_t GetScreenCaps(int32_t& index)
{
    // The screen's size comes from the window runtime's measure, the one every
    // window centres itself on.
    if (index == HORZRES)
        return ScreenWidth() / TwipsPerPixelX();
    if (index == VERTRES)
        return ScreenHeight() / TwipsPerPixelY();
    return GetDeviceCaps(nullptr, index);
}

int32_t GetScreenWidth()
{
    int32_t index = HORZRES;
    return GetScreenCaps(index);
}

int32_t GetScreenHeight()
{
    int32_t index = VERTRES;
    return GetScreenCaps(index);
}

QString GetSystemDir()
{
    constexpr uint32_t kSize = 260;
    char buffer[kSize] = {};
    const uint32_t length = platform::GetSystemDirectoryA(buffer, kSize);
    // Too small a buffer answers the size it would need: the buffer is then
    // taken whole, still empty, and matches no system folder.
    return QString::fromLocal8Bit(buffer, qsizetype(std::min(length, kSize)));
}

bool IsWindows9xSystem() { return UCase(Trim(GetSystemDir())) == QLatin1String("C:\\WINDOWS\\SYSTEM"); }

// ---- removing the older version --------------------------------------------------

namespace {

bool liesIn(const QString& canonical, const QString& top)
{
    return !canonical.isEmpty() && !top.isEmpty() &&
           (canonical == top || canonical.startsWith(top + QLatin1Char('/')));
}

// The native folder a drive-C folder path stands for, when it is a folder that
// lies inside the drive-C folder once every link on the way is resolved. Removing
// an installation must never reach outside drive C: through a link. The older
// version's own folder must be a real folder, not a link to another one.
bool folderInsideDriveC(const QString& winFolder, bool mayBeLink, QString& native)
{
    native = platform::nativePath(winFolder);
    const QFileInfo info(native);
    if (!info.isDir() || (!mayBeLink && info.isSymLink()))
        return false;
    return liesIn(info.canonicalFilePath(), QFileInfo(platform::driveCFolder()).canonicalFilePath());
}

// Deletes the files of a drive-C folder whose names match the pattern ("*" any
// run of characters, letter case ignored). A link among them is removed itself,
// never what it points to. Stops at the first file that cannot be deleted, as
// Kill does.
bool deleteMatching(const QString& winFolder, const QString& pattern, bool folderMayBeLink)
{
    QString folder;
    if (!folderInsideDriveC(winFolder, folderMayBeLink, folder))
        return Err.Raise(vberr::PathNotFound, QStringLiteral("Path not found"));
    const QStringList names = platform::DirList(winFolder + QLatin1Char('\\') + pattern);
    if (names.isEmpty())
        return Err.Raise(vberr::FileNotFound, QStringLiteral("File not found"));
    for (const QString& name : names) {
        const fs::path file =
            fs::path(QFile::encodeName(folder).toStdString()) / QFile::encodeName(name).toStdString();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(file, ec);
        if (ec || fs::is_directory(status) || !fs::remove(file, ec) || ec)
            return Err.Raise(vberr::PermissionDenied, QStringLiteral("Permission denied"));
    }
    return true;
}

bool anyFileMatches(const QString& pattern) { return !platform::DirList(pattern).isEmpty(); }

const QString kStartMenuFolder = QStringLiteral("C:\\WINDOWS\\Start Menu\\Programs\\Tovik Software");
const QString kDesktopFolder = QStringLiteral("C:\\WINDOWS\\DESKTOP");

}  // namespace

void RemoveOlderVersion()
{
    if (!platform::FolderExists(kInstallFolder) || !platform::FolderExists(kOlderFolder))
        return;
    const int16_t answer = MsgBox(QStringLiteral("Older version of Plimzo! Morlek found!") + vbCrLf +
                                      QStringLiteral("Do you wish to remove older version?"),
                                  vbQuestion + vbYesNo, QStringLiteral("Older Version"));
    if (answer != vbYes)
        return;

    // Each step goes on whatever the one before it managed: a file that stays
    // keeps the folder, and the folder's removal then simply fails.
    deleteMatching(kOlderFolder, QStringLiteral("*.*"), false);
    QString older;
    if (folderInsideDriveC(kOlderFolder, false, older))
        platform::RmDir(older);
    if (anyFileMatches(kStartMenuFolder + QStringLiteral("\\Plim Z*.lnk")))
        deleteMatching(kStartMenuFolder, QStringLiteral("Plim Z*.lnk"), true);
    if (anyFileMatches(kDesktopFolder + QStringLiteral("\\Plim Z*.LNK")))
        deleteMatching(kDesktopFolder, QStringLiteral("Plim Zo! Morlek.LNK"), true);
    Err.Clear();
}

// ---- the desktop shortcut ------------------------------------------------------------

bool IsLinkOnDeskTop()
{
    // Without the drive the desktop lies on, the test cannot be made: it answers
    // as if the shortcut were there, so nothing is offered.
    if (!QFileInfo(platform::driveCFolder()).isDir())
        return true;
    return anyFileMatches(QStringLiteral("C:\\Windows\\Desktop\\Plimz*.lnk"));
}

void CopyLinkToDeskTop()
{
    Err.Clear();
    const QString source = platform::AppPath() + QLatin1Char('\\') + kShippedLink;
    if (!platform::FileExists(source))
        return;
    if (!platform::FileCopy(source, kDesktopLink)) {
        MsgBox(QString::number(Err.Number) + QStringLiteral(": ") + Err.Description, vbExclamation,
               QStringLiteral("CopyLinkToDeskTop"));
        Err.Clear();
    }
}
