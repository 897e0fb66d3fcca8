/*
 * Builds a ShellCall from the ShellExecuteA arguments and hands it to the seam from setShellSeam
 * when one is set. Otherwise only the verb "open" goes on: urlFor turns the trimmed file into a
 * URL and the desktop's default program is asked to open it.
 */
#include "platform/shell.h"
#include "platform/testing.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/files.h"

namespace {
std::function<int32_t(const platform::ShellCall&)> gShellSeam;

QUrl urlFor(const QString& file)
{
    // Lower-cased only for the prefix tests; the URL keeps the text as given.
    const QString lower = file.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
        lower.startsWith(QLatin1String("mailto:")))
        return QUrl(file);
    if (lower.startsWith(QLatin1String("www.")))
        return QUrl(QStringLiteral("http://") + file);
    // A Windows path: the document it names, if there is one.
    const QString native = platform::nativePath(file);
    // An empty native path gives an empty URL, which the caller reports as ERROR_FILE_NOT_FOUND.
    if (native.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(native);
}
}  // namespace

int32_t ShellExecuteA(void*, const char* lpOperation, const char* lpFile, const char*, const char*,
                      int32_t nShowCmd)
{
    platform::ShellCall call;
    call.operation = QString::fromUtf8(lpOperation ? lpOperation : "open");
    call.file = QString::fromUtf8(lpFile ? lpFile : "");
    call.showCmd = nShowCmd;
    if (gShellSeam)
        return gShellSeam(call);
    if (call.operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const QUrl url = urlFor(call.file.trimmed());
    if (!url.isValid() || url.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    // Any result above 32 counts as success; 42 is one such value.
    return QDesktopServices::openUrl(url) ? 42 : SE_ERR_NOASSOC;
}

namespace platform {
void setShellSeam(std::function<int32_t(const ShellCall&)> seam) { gShellSeam = std::move(seam); }
}  // namespace platform
