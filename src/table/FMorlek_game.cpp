// A game and a hand on the main window: the start of a hand with ante and deal,
// the opponents' round, the settlement and the step to the next hand.
#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "dialogs/FHandOver.h"
#include "platform/vbtext.h"
#include "rules/deck.h"

void FMorlek::StartGame(bool bNewGame)
{
    mbUserTurn = false;
    mbHandOver = false;
    mbHandStarted = false;
    WipeTable();
    miCardsPlayedCount = 0;
    mvCardsPlayed.clear();
    InitializeDisplay(bNewGame);
    InitializeCardArrays();
    PlayersAnte();
    ShuffleDeck(mvDeck);
    DealCards();
    SortArray(mvHand3);
    SortIntoSuits(mvHand3);
    DrawUserHand();
    reportMilestone(Milestone::HandDealt);
    PlayCards();
    if (mbClosing)
        return;
    BeginUserTurn();
}

void FMorlek::PlayersAnte()
{
    for (int seat = 0; seat < 4; ++seat) {
        money(seat) = int16_t(money(seat) - 5);
        ShowMoney(seat);
    }
    miPot = int16_t(miPot + 20);
    ShowPot();
}

void FMorlek::DealCards()
{
    for (int i = 0; i < 52; ++i)
        hand(i % 4)[size_t(i / 4)] = mvDeck[size_t(i)];
}

void FMorlek::PlayCards()
{
    SetDirectDrawing(true);
    mbOpponentsPlaying = true;
    int16_t winner = -1;
    LeftPlayerTurn();
    if (mbHandOver) {
        winner = 0;
        gHandWinnerName = gUser.Player1;
    } else if (!mbClosing) {
        TopPlayerTurn();
        if (mbHandOver) {
            winner = 1;
            gHandWinnerName = gUser.Player2;
        } else if (!mbClosing) {
            RightPlayerTurn();
            if (mbHandOver) {
                winner = 2;
                gHandWinnerName = gUser.Player3;
            }
        }
    }
    mbOpponentsPlaying = false;
    SetDirectDrawing(false);

    // A close asked for during the round happens now, before anything more is shown.
    if (miDeferredUnload >= 0) {
        const int16_t mode = miDeferredUnload;
        miDeferredUnload = -1;
        Unload(mode);
        return;
    }
    // So does a new game or a change of player asked for meanwhile; a new
    // game drops the rest of this hand.
    if (RunDeferredCommands())
        return;
    if (mbClosing || winner < 0)
        return;

    WipeTable();
    SortCardsPlayed();
    DrawCardsPlayed();
    DrawUserHand();
    const bool over = SettleHand(winner);
    if (miHandNo != 3)
        NextHand();
    if (over)
        mbGameOver = true;
}

bool FMorlek::SettleHand(int16_t winner)
{
    for (int seat = 0; seat < 4; ++seat) {
        if (seat == winner)
            continue;
        // The cards a seat still holds are known only to its label.
        const int16_t n = int16_t(Val(lblCardsLeft[seat]->Caption()));
        money(seat) = int16_t(money(seat) - 5 * n);
        miPot = int16_t(miPot + 5 * n);
    }
    for (int seat = 0; seat < 4; ++seat)
        ShowMoney(seat);
    ShowPot();
    gHandWinAmount = QString::number(miPot);
    if (winner == 3)
        gHandWinnerName = gUser.Name;
    money(winner) = int16_t(money(winner) + miPot);
    miPot = 0;
    ShowMoney(winner);
    ShowPot();

    // One entry per settled hand of this game, the last one this hand's.
    QStringList* history[4] = {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3};
    for (int seat = 0; seat < 4; ++seat) {
        QStringList& h = *history[seat];
        while (h.size() > miHandNo + 1)
            h.removeLast();
        while (h.size() < miHandNo + 1)
            h.append(QString());
        h[miHandNo] = QString::number(money(seat));
    }

    bool over = miHandNo == 3;
    for (int seat = 0; seat < 4; ++seat)
        if (money(seat) <= 0)
            over = true;
    return over;
}

void FMorlek::NextHand()
{
    ++miHandNo;
    FHandOver::Default().Show(vbModal);
    ShowHandCaption();
}

void FMorlek::ShowHandCaption()
{
    static const char* const ordinals[] = {" (1st Hand)", " (2nd Hand)", " (3rd Hand)", " (4th Hand)"};
    const int hand = std::clamp<int>(miHandNo, 0, 3);
    setCaption(gTitle + QStringLiteral(" - Level 1") + QLatin1String(ordinals[hand]));
}
