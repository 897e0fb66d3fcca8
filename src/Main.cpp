#include "Main.h"

#include <QApplication>
#include <exception>
#include <new>

#include "core/MainWindowLink.h"
#include "core/dbaccess.h"
#include "core/install.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "dialogs/FCopyIcon.h"
#include "platform/clock.h"
#include "platform/dao.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "rules/deck.h"
#include "table/FMorlek.h"

void StartWorkAhead()
{
    // The table's picture, and its first surface with it.
    platform::DecodeAhead({FMorlek::kTablePicture},
                          {FMorlek::kTablePicture,
                           QSize(TwipsToPixelsX(FMorlek::kClientWidthTwips), TwipsToPixelsY(FMorlek::kClientHeightTwips)),
                           QColor(FMorlek::kRimColor)});
    // For the program folder's database, the one a first run opens.
    dao::DBEngine().DeriveKeyAhead(DefaultDatabaseFile(), platform::databasePassword());
    // Loading a library competes with the application's own loading: the
    // database's waits for the table to paint.
    platform::whenFirstPainted([] { dao::DBEngine().LoadLibraryAhead(); });
}

void MeasureScreen()
{
    // No screen context is kept: the measure asks the window runtime directly.
    const int32_t width = GetScreenWidth();
    const int32_t height = GetScreenHeight();
    gScreen640x480 = width == 640 && height == 480;
}

void ShowMainError(int32_t number, const QString& description)
{
    MsgBox(QString::number(number) + QStringLiteral(": ") + description, vbExclamation,
           QStringLiteral("Morlek (Sub Main)"));
}

bool MainBeforeMainWindow()
{
    try {
        MeasureScreen();
        const bool windows9x = IsWindows9xSystem();

        bool newUser = false;
        gCopyLink = ReadIniFile(newUser);
        if (newUser)
            RemoveOlderVersion();

        // Only a Windows 9x desktop is known to lie in C:\WINDOWS\DESKTOP.
        if (windows9x && !IsLinkOnDeskTop() && gCopyLink)
            FCopyIcon::Default().Show(vbModal);
        return true;
    } catch (const std::bad_alloc&) {
        ShowMainError(vberr::OutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        ShowMainError(51, QStringLiteral("Internal error: ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void Main()
{
    // The program's wiring, all of it here. The rules read no clock of their
    // own: the generator and the shuffle take the system's millisecond clock.
    SetDeckClock(&timeGetTime);
    if (!MainBeforeMainWindow())
        return;
    // From here on the run lasts as long as a window of the program is loaded.
    platform::setEndWhenNoFormsLoaded(true);
    // The dialogs and the database switch reach the main window through its
    // installation; the window leaves it when it unloads.
    FMorlek& window = FMorlek::Default();
    if (window.Loaded())
        InstallMainWindow(&window);
    window.Show();
}

int RunUntilLastWindowCloses()
{
    if (platform::programEnded() || platform::loadedForms().isEmpty())
        return 0;
    return QApplication::exec();
}

int RunMorlek()
{
    Main();
    return RunUntilLastWindowCloses();
}
