// The main window's first activation: who plays, then the first game.
#include "table/FMorlek.h"

#include "core/modGlobal.h"
#include "platform/files.h"
#include "players/FUserName.h"
#include "players/main_window_link.h"

namespace {
// The player dialogs answer through the main window's Pay-the-Pot button and
// write its seat names and statistics item; they find them here.
const bool kPlayerDialogsLinked = [] {
    players::SetMainWindowLookup([] {
        players::MainWindowControls controls;
        if (FMorlek* f = FMorlek::Existing()) {
            controls.cmdUser = f->cmdUser;
            for (int seat = 0; seat < 4; ++seat)
                controls.lblPlayer[size_t(seat)] = f->lblPlayer(seat);
            controls.mnuWinnings = f->mnuWinnings;
        }
        return controls;
    });
    return true;
}();
}  // namespace

void FMorlek::AskForPlayer()
{
    cmdUser->Tag = QString();
    // Reaching the dialog's button loads the dialog, with its own one retry of
    // the database.
    FUserName::Default().cmdUserName[1]->setCaption(QStringLiteral("E&xit"));
    FUserName::Default().Show(vbModal);
}

void FMorlek::Form_Activate()
{
    if (Activated || platform::programEnded())
        return;
    (void)kPlayerDialogsLinked;
    AskForPlayer();
    if (platform::programEnded())
        return;
    if (gDBError) {
        if (!gUseDefaultDB) {
            platform::End();
            return;
        }
        // The chosen folder lost its database and the program folder has one:
        // one more player dialog on that one.
        gDBError = false;
        gUseDefaultDB = false;
        gDBPath = platform::AppPath();
        AskForPlayer();
        if (platform::programEnded())
            return;
        if (gDBError) {
            platform::End();
            return;
        }
    }
    Activated = true;
    if (cmdUser->Tag == QLatin1String("X")) {
        Unload();
        return;
    }
    miHandNo = 0;
    mbGameOver = false;
    StartGame(true);
}
