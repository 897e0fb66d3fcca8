// The main window's card model and seat panels.
#include <gtest/gtest.h>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "support/main_window.h"

namespace {

using FMorlekModel = testsupport::MainWindowTest;

// A seat's panel, its name first: the name, the turn marker, the card laid,
// the sad face, the suit, the money and the cards left.
std::vector<QWidget*> panel(FMorlek& f, int s)
{
    // The name label comes first because the layout test measures every other part relative to its
    // position.
    return {f.lblPlayer(s), f.shpPlayer(s), f.lblCardNo(s), f.imgSad(s), f.imgSuit(s), f.lblAmt(s), f.lblCardsLeft(s)};
}

TEST_F(FMorlekModel, EachSeatHasOnePanelLayoutInItsOwnCorner)
{
    EXPECT_EQ(f->ScaleWidth(), 9630);
    EXPECT_EQ(f->ScaleHeight(), 6690);
    // The scale is in twips, so it is converted to pixels to compare with widget geometry.
    const QRect client(0, 0, TwipsToPixelsX(f->ScaleWidth()), TwipsToPixelsY(f->ScaleHeight()));
    const QPoint middle = client.center();
    // Left, top, right and the user: bottom left, top left, top right, bottom right.
    const bool onLeft[4] = {true, true, false, false};
    const bool onTop[4] = {false, true, true, false};
    QRect bounds[4];
    // Each seat's bounds start empty and grow by union with every part, giving the panel's full
    // extent.
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const std::vector<QWidget*> parts = panel(*f, s);
        const std::vector<QWidget*> first = panel(*f, 0);
        // Seat 0 is also compared with itself, so the layout check is only meaningful for seats 1
        // to 3.
        for (size_t k = 0; k < parts.size(); ++k) {
            const QRect r = parts[k]->geometry();
            EXPECT_TRUE(client.contains(r)) << k;
            bounds[s] |= r;
            // The same layout at every seat, moved into its corner.
            EXPECT_EQ(r.translated(-parts[0]->pos()), first[k]->geometry().translated(-first[0]->pos())) << k;
        }
        // Both strict comparisons must agree with the flag, so a panel that straddles the midline
        // fails either way.
        EXPECT_EQ(bounds[s].right() < middle.x(), onLeft[s]);
        EXPECT_EQ(bounds[s].left() > middle.x(), !onLeft[s]);
        EXPECT_EQ(bounds[s].bottom() < middle.y(), onTop[s]);
        EXPECT_EQ(bounds[s].top() > middle.y(), !onTop[s]);

        // The marker lights up behind the name; the card laid, the sad face
        // and the suit share a row below it, then the money, then the cards left.
        EXPECT_EQ(f->shpPlayer(s)->size(), f->lblPlayer(s)->size());
        EXPECT_TRUE(f->shpPlayer(s)->geometry().intersects(f->lblPlayer(s)->geometry()));
        EXPECT_GE(f->lblCardNo(s)->y(), f->lblPlayer(s)->geometry().bottom());
        EXPECT_EQ(f->imgSad(s)->y(), f->lblCardNo(s)->y());
        EXPECT_EQ(f->imgSuit(s)->y(), f->lblCardNo(s)->y());
        EXPECT_GT(f->lblAmt(s)->y(), f->lblCardNo(s)->geometry().bottom());
        EXPECT_GT(f->lblCardsLeft(s)->y(), f->lblAmt(s)->geometry().bottom());
        EXPECT_EQ(f->lblAmt(s)->palette().color(QPalette::Window), QColor(Qt::white));
    }
    // The pot lies on the left, between the two left-hand panels.
    const QRect pot = f->lblPot->geometry();
    EXPECT_TRUE(client.contains(pot));
    EXPECT_LT(pot.right(), middle.x());
    // Seat 1 is the top-left panel and seat 0 the bottom-left, so the pot must fit in the gap
    // between them.
    EXPECT_GT(pot.top(), bounds[1].bottom());
    EXPECT_LT(pot.bottom(), bounds[0].top());
}

TEST_F(FMorlekModel, LoadSetsTitleTablePictureAndAShuffledDeck)
{
    EXPECT_EQ(gTitle, "PLIMZO! MORLEK v3.0");
    EXPECT_EQ(f->Caption(), "PLIMZO! MORLEK v3.0 - Level 1 (1st Hand)");
    ASSERT_FALSE(f->Picture().isNull());
    // Dividing by the device pixel ratio gives the logical size, so the check holds on
    // high-density screens too.
    EXPECT_EQ(f->Picture().size() / f->Picture().devicePixelRatio(), QSize(641, 446));
    std::vector<int16_t> sorted = f->mvDeck;
    // Sorting a copy and matching the first 52 values to 0 through 51 shows that none of those
    // cards is missing or repeated, whatever the shuffle order.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 52; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);
    EXPECT_NE(gRandomSeed, 0);
}

TEST_F(FMorlekModel, ShowCardPlayedMarksTheSeatAndCountsDown)
{
    f->InitializeDisplay(true);
    // The sad face is shown first so that the play is seen to hide it.
    f->imgSad[2]->show();
    f->ShowCardPlayed(2, 26);
    EXPECT_FALSE(f->imgSad(2)->isVisibleTo(f));
    EXPECT_TRUE(f->lblCardNo(2)->isVisibleTo(f));
    EXPECT_EQ(f->lblCardNo(2)->Caption(), "7");
    EXPECT_FALSE(f->imgSuit(2)->Picture().isNull());
    // A fresh display starts each seat at 13 cards, so one play leaves 12.
    EXPECT_EQ(f->lblCardsLeft(2)->Caption(), "12");
    EXPECT_FALSE(f->mbHandOver);

    f->ShowCardPlayed(1, 36);
    EXPECT_EQ(f->lblCardNo(1)->Caption(), "10");

    // The count is forced to 1 so that this play reaches zero, which is what sets the hand-over
    // flag.
    f->lblCardsLeft[0]->setCaption(QStringLiteral("1"));
    f->ShowCardPlayed(0, 48);
    EXPECT_EQ(f->lblCardNo(0)->Caption(), "K");
    EXPECT_EQ(f->lblCardsLeft(0)->Caption(), "0");
    EXPECT_TRUE(f->mbHandOver);
}

TEST_F(FMorlekModel, InitializeDisplayResetsMoneyOnlyForANewGame)
{
    // Money, pot, a laid card and the turn colour are all set first, to show which of them survive
    // a redraw without a new game.
    f->miMoney1 = 150;
    f->miPot = 35;
    f->ShowMoney(1);
    f->ShowPot();
    f->ShowCardPlayed(1, 26);
    f->shpPlayer[1]->setFillColor(VbColor(FMorlek::kOnTurn));

    f->InitializeDisplay(false);
    EXPECT_EQ(f->lblAmt(1)->Caption(), "150");
    EXPECT_EQ(f->lblPot->Caption(), "$35");
    EXPECT_EQ(f->miMoney1, 150);
    EXPECT_EQ(f->lblCardsLeft(1)->Caption(), "13");
    EXPECT_EQ(f->lblCardNo(1)->Caption(), "");
    EXPECT_TRUE(f->imgSuit(1)->Picture().isNull());
    // The fill goes back to 0xFF80FF, not the on-turn colour.
    EXPECT_EQ(f->shpPlayer(1)->FillColor(), VbColor(0xFF80FF));

    // A new game resets all four seats to 200 and empties the pot.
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
    f->mvHand0 = {26, 30, 22, 5};
    for (int16_t card : {26, 22, 30}) {
        // The card's index is found before it is played, because RemoveCardFromHand takes a
        // position, not a card value.
        const auto it = std::find(f->mvHand0.begin(), f->mvHand0.end(), card);
        f->AddToCardsPlayed(card);
        f->RemoveCardFromHand(f->mvHand0, int16_t(it - f->mvHand0.begin()));
        // Sorting after each addition keeps the table in descending order: 26, then 26 22, then 30
        // 26 22.
        f->SortCardsPlayed();
    }
    EXPECT_EQ(f->mvCardsPlayed, (CardList{30, 26, 22}));
    EXPECT_EQ(f->miCardsPlayedCount, 3);
    EXPECT_EQ(f->mvHand0, (CardList{5}));
}

TEST_F(FMorlekModel, CanUserPlayRebuildsTheLegalList)
{
    f->mvCardsPlayed = {26};
    f->mvHand3 = {22, 30, 24, 34};
    EXPECT_TRUE(f->CanUserPlay());
    // The expected list keeps hand order and drops 34, so the list holds only the cards
    // CanUserPlay accepts against the played 26.
    EXPECT_EQ(f->mvPlayableCards, (CardList{22, 30, 24}));
    f->mvHand3 = {34, 0};
    // With no acceptable card, the call returns false and leaves the list empty rather than
    // keeping the old entries.
    EXPECT_FALSE(f->CanUserPlay());
    EXPECT_TRUE(f->mvPlayableCards.empty());
}

}  // namespace
