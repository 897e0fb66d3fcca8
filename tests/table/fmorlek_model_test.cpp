// The main window's card model and seat panels.
#include <gtest/gtest.h>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "support/main_window.h"

namespace {

using FMorlekModel = testsupport::MainWindowTest;

// Each seat's seven controls are checked against layout rectangles given in twips. The test
// converts them with the same TwipsToPixelsX/Y helpers, so it holds at whatever pixel scale is in
// effect.
TEST_F(FMorlekModel, SeatPanelsStandAtTheirLayoutRectangles)
{
    struct Rect {
        int32_t left, top, width, height;
    };
    auto pixels = [](Rect r) {
        return QRect(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top), TwipsToPixelsX(r.width), TwipsToPixelsY(r.height));
    };
    // Index s is the seat. Seats 0 and 3 use top 4350 and seats 1 and 2 use top 150. Seats 2 and 3
    // repeat the left-hand layout 7800 twips to the right (7920 - 120 = 7800, 8480 - 680 = 7800).
    const Rect name[4] = {{120, 4350, 1575, 375}, {120, 150, 1575, 375}, {7920, 150, 1575, 375}, {7920, 4350, 1575, 375}};
    // In every seat the marker starts 30 twips above its name label, for example 4320 against
    // 4350.
    const Rect marker[4] = {{120, 4320, 1575, 375}, {120, 120, 1575, 375}, {7920, 120, 1575, 375}, {7920, 4320, 1575, 375}};
    const Rect cardNo[4] = {{680, 4800, 495, 450}, {680, 600, 495, 450}, {8480, 600, 495, 450}, {8480, 4800, 495, 450}};
    const Rect sad[4] = {{780, 4800, 480, 450}, {780, 600, 480, 450}, {8580, 600, 480, 450}, {8580, 4800, 480, 450}};
    const Rect suit[4] = {{1200, 4800, 480, 450}, {1200, 600, 480, 450}, {9000, 600, 480, 450}, {9000, 4800, 480, 450}};
    const Rect amt[4] = {{600, 5400, 855, 450}, {600, 1200, 855, 450}, {8400, 1200, 855, 450}, {8400, 5400, 855, 450}};
    const Rect left[4] = {{840, 6000, 615, 450}, {840, 1800, 615, 450}, {8640, 1800, 615, 450}, {8640, 6000, 615, 450}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(f->lblPlayer(s)->geometry(), pixels(name[s])) << s;
        EXPECT_EQ(f->shpPlayer(s)->geometry(), pixels(marker[s])) << s;
        EXPECT_EQ(f->lblCardNo(s)->geometry(), pixels(cardNo[s])) << s;
        EXPECT_EQ(f->imgSad(s)->geometry(), pixels(sad[s])) << s;
        EXPECT_EQ(f->imgSuit(s)->geometry(), pixels(suit[s])) << s;
        EXPECT_EQ(f->lblAmt(s)->geometry(), pixels(amt[s])) << s;
        EXPECT_EQ(f->lblCardsLeft(s)->geometry(), pixels(left[s])) << s;
        // The amount label must paint a white window background, which is checked apart from its
        // geometry.
        EXPECT_EQ(f->lblAmt(s)->palette().color(QPalette::Window), QColor(Qt::white));
    }
    // The pot label's position is compared in pixels as given, with no twips conversion.
    EXPECT_EQ(f->lblPot->geometry().topLeft(), QPoint(8, 208));
    EXPECT_EQ(f->ScaleWidth(), 9630);
    EXPECT_EQ(f->ScaleHeight(), 6690);
}

TEST_F(FMorlekModel, LoadSetsTitleTablePictureAndAShuffledDeck)
{
    // The title is read from the global that load fills, and the caption adds the level and hand
    // to it.
    EXPECT_EQ(gTitle, "PLIMZO! MORLEK v3.0");
    EXPECT_EQ(f->Caption(), "PLIMZO! MORLEK v3.0 - Level 1 (1st Hand)");
    ASSERT_FALSE(f->Picture().isNull());
    // Dividing by the device pixel ratio compares the picture's logical size, so the check holds
    // at any screen density.
    EXPECT_EQ(f->Picture().size() / f->Picture().devicePixelRatio(), QSize(641, 446));
    // Sorting a copy and matching it against 0..51 proves the deck holds each of the 52 values
    // exactly once, whatever order the shuffle left.
    std::vector<int16_t> sorted = f->mvDeck;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 52; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);
    EXPECT_NE(gRandomSeed, 0);
}

TEST_F(FMorlekModel, ShowCardPlayedMarksTheSeatAndCountsDown)
{
    // The display is reset for a new game first, so each seat starts from a full count and one
    // play takes it to "12".
    f->InitializeDisplay(true);
    // The sad image is shown beforehand, so the check below proves that ShowCardPlayed hides it.
    f->imgSad[2]->show();
    f->ShowCardPlayed(2, 26);
    EXPECT_FALSE(f->imgSad(2)->isVisibleTo(f));
    EXPECT_TRUE(f->lblCardNo(2)->isVisibleTo(f));
    // The expected captions tie card values to labels: 26 shows "7", 36 shows "10" and 48 shows
    // "K".
    EXPECT_EQ(f->lblCardNo(2)->Caption(), "7");
    EXPECT_FALSE(f->imgSuit(2)->Picture().isNull());
    EXPECT_EQ(f->lblCardsLeft(2)->Caption(), "12");
    EXPECT_FALSE(f->mbHandOver);

    f->ShowCardPlayed(1, 36);
    EXPECT_EQ(f->lblCardNo(1)->Caption(), "10");

    // Setting the caption to "1" makes the next play the seat's last without playing 13 cards. The
    // new count comes from this caption, reaching "0" and setting mbHandOver.
    f->lblCardsLeft[0]->setCaption(QStringLiteral("1"));
    f->ShowCardPlayed(0, 48);
    EXPECT_EQ(f->lblCardNo(0)->Caption(), "K");
    EXPECT_EQ(f->lblCardsLeft(0)->Caption(), "0");
    EXPECT_TRUE(f->mbHandOver);
}

TEST_F(FMorlekModel, InitializeDisplayResetsMoneyOnlyForANewGame)
{
    // Money, pot, a played card and the on-turn marker are all given non-default values, so the
    // reset below shows which of them it clears.
    f->miMoney1 = 150;
    f->miPot = 35;
    f->ShowMoney(1);
    f->ShowPot();
    f->ShowCardPlayed(1, 26);
    f->shpPlayer[1]->setFillColor(VbColor(FMorlek::kOnTurn));

    // Passing false keeps the money and pot untouched. The played-card parts are still reset: the
    // count returns to "13", the card caption is emptied, the suit picture is cleared and the
    // marker goes back to the fill color checked below.
    f->InitializeDisplay(false);
    EXPECT_EQ(f->lblAmt(1)->Caption(), "150");
    EXPECT_EQ(f->lblPot->Caption(), "$35");
    EXPECT_EQ(f->miMoney1, 150);
    EXPECT_EQ(f->lblCardsLeft(1)->Caption(), "13");
    EXPECT_EQ(f->lblCardNo(1)->Caption(), "");
    EXPECT_TRUE(f->imgSuit(1)->Picture().isNull());
    EXPECT_EQ(f->shpPlayer(1)->FillColor(), VbColor(0xFF80FF));

    // Passing true also sets every seat's money to 200 and the pot to 0, and it updates their
    // labels.
    f->InitializeDisplay(true);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(f->money(s), 200);
        EXPECT_EQ(f->lblAmt(s)->Caption(), "200");
    }
    EXPECT_EQ(f->miPot, 0);
    EXPECT_EQ(f->lblPot->Caption(), "$0");
}

TEST_F(FMorlekModel, CardsMoveFromHandToTableInDescendingOrder)
{
    f->InitializeCardArrays();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(f->hand(s).size(), 13u);
    // A small hand of four replaces the dealt one, so the plays below are easy to trace.
    f->mvHand0 = {26, 30, 22, 5};
    for (int16_t card : {26, 22, 30}) {
        // The position is found before the card is added and removed, so the index points into the
        // hand as it stands before removal.
        const auto it = std::find(f->mvHand0.begin(), f->mvHand0.end(), card);
        f->AddToCardsPlayed(card);
        f->RemoveCardFromHand(f->mvHand0, int16_t(it - f->mvHand0.begin()));
        // Sorting after each addition keeps the played list descending. After 26 and 22 it is {26,
        // 22}, and adding 30 gives {30, 26, 22}.
        f->SortCardsPlayed();
    }
    EXPECT_EQ(f->mvCardsPlayed, (CardList{30, 26, 22}));
    EXPECT_EQ(f->miCardsPlayedCount, 3);
    EXPECT_EQ(f->mvHand0, (CardList{5}));
}

TEST_F(FMorlekModel, CanUserPlayRebuildsTheLegalList)
{
    // With 26 on the table, 34 is left out of the playable list while 22, 30 and 24 stay in, in
    // hand order.
    f->mvCardsPlayed = {26};
    f->mvHand3 = {22, 30, 24, 34};
    EXPECT_TRUE(f->CanUserPlay());
    EXPECT_EQ(f->mvPlayableCards, (CardList{22, 30, 24}));
    // The second call empties mvPlayableCards instead of keeping the earlier three, so the list is
    // rebuilt on each call.
    f->mvHand3 = {34, 0};
    EXPECT_FALSE(f->CanUserPlay());
    EXPECT_TRUE(f->mvPlayableCards.empty());
}

}  // namespace
