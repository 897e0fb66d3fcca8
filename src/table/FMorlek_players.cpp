// The main window's first activation: who plays, then the first game.
#include "table/FMorlek.h"

#include "core/SwitchToDefaultDB.h"
#include "core/modGlobal.h"
#include "platform/files.h"
#include "players/FUserName.h"
#include "players/main_window_link.h"

MainWindowControls FMorlek::PlayerControls()
{
    MainWindowControls controls;
    controls.cmdUser = cmdUser;
    for (int seat = 0; seat < 4; ++seat)
        controls.lblPlayer[size_t(seat)] = lblPlayer(seat);
    controls.mnuWinnings = mnuWinnings;
    return controls;
}

QString FMorlek::MoneyCaption(int seat) { return lblAmt(seat) ? lblAmt(seat)->Caption() : QString(); }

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
    AskForPlayer();
    if (platform::programEnded())
        return;
    // The chosen folder lost its database and the program folder has one: one
    // more player dialog on that one.
    if (!RetryWithDefaultDB([this] { AskForPlayer(); }))
        return;
    Activated = true;
    if (cmdUser->Tag == QLatin1String("X")) {
        Unload();
        return;
    }
    miHandNo = 0;
    mbGameOver = false;
    StartGame(true);
}
