// The main window's first activation: who plays, then the first game.
#include "table/FMorlek.h"

#include "core/modGlobal.h"

void FMorlek::Form_Activate()
{
    if (Activated)
        return;
    cmdUser->Tag = QString();
    // The player dialog asks who plays; until it exists, a new player with
    // the opponents' names it gives a new player.
    if (gUser.Name.isEmpty()) {
        gUser.Name = QStringLiteral("You");
        gUser.Player1 = QStringLiteral("Player 1");
        gUser.Player2 = QStringLiteral("Player 2");
        gUser.Player3 = QStringLiteral("Player 3");
        gUser.SkillLevel = QStringLiteral("Easy");
    }
    cmdUser->Tag = QStringLiteral("O");
    for (int seat = 0; seat < 3; ++seat)
        lblPlayer[seat]->setCaption(seat == 0 ? gUser.Player1 : seat == 1 ? gUser.Player2 : gUser.Player3);
    lblPlayer[3]->setCaption(gUser.Name);
    Activated = true;
    if (cmdUser->Tag == QLatin1String("X")) {
        Unload();
        return;
    }
    miHandNo = 0;
    mbGameOver = false;
    StartGame(true);
}
