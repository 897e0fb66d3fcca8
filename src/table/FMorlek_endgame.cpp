// The end of a game on the main window.
#include "table/FMorlek.h"

#include "core/modGlobal.h"

void FMorlek::EndOfGame()
{
    // Until the game-over dialog and the top ten take their place here, a
    // finished game simply starts the next one.
    mbGameOver = false;
    miHandNo = 0;
    gHandMoney0.clear();
    gHandMoney1.clear();
    gHandMoney2.clear();
    gHandMoney3.clear();
    ShowHandCaption();
    StartGame(true);
}
