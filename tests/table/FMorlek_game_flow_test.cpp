// The flow of a hand as the player sees it on the main window: the table picture
// once the opponents' slides are over, who is named when a seat goes out, the
// seat panels and the user's turn marker through a pass or a card, and the
// panels the next hand starts from.
#include <QImage>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "platform/clock.h"
#include "dialogs/FHandOver.h"
#include "support/card_lists.h"
#include "support/main_window.h"
#include "support/modal.h"

namespace {

using testsupport::C;
using testsupport::kClubs;
using testsupport::kDiamonds;
using testsupport::kHearts;
using testsupport::kSpades;
using testsupport::SameImage;

constexpr int16_t k7H = kSevenOfHearts;

// What a seat panel shows.
struct Panel {
    bool sad = false;
    bool rankHidden = false;
    QString rank;
    bool suitIcon = false;
    QColor marker;
    QString cardsLeft;
};

class GameFlow : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        gAnimDelay = 0;  // the quickest slide that still draws every step
        gUser.Name = QStringLiteral("Mirela");
        gUser.Player1 = QStringLiteral("Lefty Lou");
        gUser.Player2 = QStringLiteral("Top Hat");
        gUser.Player3 = QStringLiteral("Righty");
    }
    // The opponents' sound follows each card an opponent slides in: a look at
    // the window from inside the round.
    void onSound(int id) override
    {
        if (id == testsupport::kOthersSound && f) {
            roundImages.push_back(f->shownImage().copy());
            markerInRound.push_back(f->shpPlayer(3)->FillColor());
            userTurnInRound.push_back(f->mbUserTurn);
        }
    }

    // A hand in play at the user's turn: the cards on the table (the seven of
    // hearts among them), each seat's hand with its cards-left label, and the
    // cards the seats' panels show as laid earlier.
    void setUpHand(const CardList& table, const std::array<CardList, 4>& hands,
                   const std::vector<std::pair<int, int16_t>>& laidEarlier = {})
    {
        f->InitializeDisplay(true);
        for (const auto& [seat, card] : laidEarlier)
            f->ShowCardPlayed(int16_t(seat), card);
        for (int seat = 0; seat < 4; ++seat)
            give(seat, hands[size_t(seat)]);
        f->mvCardsPlayed = table;
        f->miCardsPlayedCount = int16_t(table.size());
        f->mbHandStarted = true;
        f->mbHandOver = false;
        f->mbGameOver = false;
        f->miHandNo = 0;
        gHandWinnerName.clear();
        f->BeginUserTurn();
        roundImages.clear();
        markerInRound.clear();
        userTurnInRound.clear();
    }
    Panel panel(int seat) const
    {
        return {!f->imgSad(seat)->isHidden(),       f->lblCardNo(seat)->isHidden(),
                f->lblCardNo(seat)->Caption(),      !f->imgSuit(seat)->Picture().isNull(),
                f->shpPlayer(seat)->FillColor(),    f->lblCardsLeft(seat)->Caption()};
    }

    // At each opponent's card: what the window showed, the user's marker, and
    // whether the user's clicks were taken.
    std::vector<QImage> roundImages;
    std::vector<QColor> markerInRound;
    std::vector<bool> userTurnInRound;
};

// ---- the table after the opponents' slides ---------------------------------------

// The opening turns slide the seven of hearts (and whatever follows it) in
// straight to the screen; the user's turn must begin on a table redrawn from
// the model, every card at its slot and no trail of a slide left anywhere.
TEST_F(GameFlow, TheUsersFirstTurnShowsTheOpeningCardsAtTheirSlotsAndNoSlideTrail)
{
    for (int holder = 0; holder < 3; ++holder) {
        SCOPED_TRACE(testing::Message() << "seven of hearts dealt to seat " << holder);
        const uint32_t c = clockDealingSevenTo(holder);
        platform::setMillisecondClock([c] { return c; });
        roundImages.clear();
        f->StartGame(true);

        ASSERT_TRUE(f->mbHandStarted);
        ASSERT_TRUE(f->mbUserTurn);
        ASSERT_FALSE(roundImages.empty());
        const QImage expected = tableWith(f->mvCardsPlayed, f->mvHand3);
        EXPECT_TRUE(SameImage(f->shownImage(), expected));
        EXPECT_TRUE(SameImage(f->surface(), expected));
        // Otherwise the check above would prove nothing.
        EXPECT_FALSE(SameImage(roundImages.back(), expected)) << "the last slide left no trail to wipe";
    }
}

// Who goes out decides the name in the standings, and nobody after him plays in
// that round. Under the standings the table already shows the final cards, each
// at its slot, with no trail of the slides that brought them.
TEST_F(GameFlow, WhoeverGoesOutIsNamedOverTheFinalTableAndTheSeatsAfterHimDoNotPlay)
{
    struct Case {
        const char* name;
        int winner;
        const char* shownName;
    };
    const Case cases[] = {
        {"left opponent goes out", 0, "Lefty Lou"},
        {"top opponent goes out", 1, "Top Hat"},
        {"right opponent goes out", 2, "Righty"},
        {"user goes out", 3, "Mirela"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each opponent holds its seven, which it lays at its turn, and a king
        // it cannot lay; the winner holds the seven alone. The user either holds
        // the eight of hearts alone or nothing he may lay, and then passes.
        std::array<CardList, 4> hands = {
            c.winner == 0 ? CardList{C(6, kClubs)} : CardList{C(6, kClubs), C(12, kClubs)},
            c.winner == 1 ? CardList{C(6, kDiamonds)} : CardList{C(6, kDiamonds), C(12, kDiamonds)},
            c.winner == 2 ? CardList{C(6, kSpades)} : CardList{C(6, kSpades), C(12, kSpades)},
            c.winner == 3 ? CardList{C(7, kHearts)} : CardList{C(0, kHearts), C(11, kHearts)},
        };
        setUpHand({k7H}, hands);

        bool shown = false;
        testsupport::onNextModal<FHandOver>([&](FHandOver& d) {
            shown = true;
            EXPECT_EQ(d.lblWinner->Caption(), c.shownName);
            EXPECT_EQ(gHandWinnerName, c.shownName);
            for (int seat = 0; seat < 3; ++seat) {
                const bool played = c.winner != 3 && seat <= c.winner;
                const size_t held = hands[size_t(seat)].size() - (played ? 1 : 0);
                EXPECT_EQ(f->hand(seat).size(), held) << "seat " << seat;
                EXPECT_EQ(f->lblCardsLeft(seat)->Caption(), QString::number(held)) << "seat " << seat;
                EXPECT_EQ(f->lblCardNo(seat)->Caption(), played ? "7" : "") << "seat " << seat;
                EXPECT_TRUE(f->imgSad(seat)->isHidden()) << "seat " << seat;
            }
            const QImage expected = tableWith(f->mvCardsPlayed, f->mvHand3);
            EXPECT_TRUE(SameImage(f->shownImage(), expected));
            if (c.winner != 3) {
                EXPECT_EQ(f->mvCardsPlayed.size(), size_t(c.winner + 2));
                ASSERT_FALSE(roundImages.empty());
                EXPECT_FALSE(SameImage(roundImages.back(), expected)) << "the last slide left no trail to wipe";
            }
            d.cmdOK->click();
        });
        if (c.winner == 3)
            clickCard(0);
        else
            f->cmdUser->click();

        EXPECT_TRUE(shown);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();
        EXPECT_EQ(f->miHandNo, 1);
    }
}

// ---- passes and the user's marker ----------------------------------------------

// After the user's card or pass the opponents play with the user's marker off;
// the top opponent then has nothing to lay and pays. A pass leaves a seat's panel
// with the sad face only: no rank mark and no suit icon of an earlier card.
TEST_F(GameFlow, ThePassingSeatShowsOnlyTheSadFaceAndTheUsersMarkerIsOffForTheRound)
{
    struct Case {
        const char* name;
        bool userPasses;
    };
    const Case cases[] = {{"the user passes", true}, {"the user lays the eight of hearts", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardList user = c.userPasses ? CardList{C(0, kHearts), C(11, kHearts)}
                                           : CardList{C(7, kHearts), C(0, kHearts), C(11, kHearts)};
        setUpHand({C(5, kHearts), k7H},
                  {CardList{C(6, kClubs), C(12, kClubs)}, CardList{C(12, kDiamonds), C(11, kDiamonds)},
                   CardList{C(6, kSpades), C(12, kSpades)}, user},
                  {{1, C(5, kHearts)}, {3, k7H}});
        ASSERT_EQ(f->mbUserCanPlay, !c.userPasses);
        ASSERT_EQ(f->shpPlayer(3)->FillColor(), VbColor(FMorlek::kOnTurn));
        ASSERT_EQ(f->lblCardNo(1)->Caption(), "6");
        ASSERT_FALSE(f->imgSuit(1)->Picture().isNull());
        ASSERT_FALSE(f->imgSuit(3)->Picture().isNull());

        if (c.userPasses)
            f->cmdUser->click();
        else
            clickCard(0);

        // The left and right opponents laid their sevens, the top one paid.
        ASSERT_EQ(markerInRound.size(), 2u);
        for (size_t i = 0; i < markerInRound.size(); ++i) {
            EXPECT_EQ(markerInRound[i], VbColor(FMorlek::kNotOnTurn)) << "opponent's card " << i;
            EXPECT_FALSE(userTurnInRound[i]) << "opponent's card " << i;
        }
        EXPECT_EQ(f->miMoney1, 195);
        EXPECT_FALSE(f->imgSad(1)->isHidden());
        EXPECT_TRUE(f->lblCardNo(1)->isHidden());
        EXPECT_TRUE(f->imgSuit(1)->Picture().isNull());

        if (c.userPasses) {
            EXPECT_EQ(f->miMoney3, 195);
            EXPECT_FALSE(f->imgSad(3)->isHidden());
            EXPECT_TRUE(f->lblCardNo(3)->isHidden());
            EXPECT_EQ(f->lblCardNo(3)->Caption(), "");
            EXPECT_TRUE(f->imgSuit(3)->Picture().isNull());
        } else {
            EXPECT_EQ(f->miMoney3, 200);
            EXPECT_TRUE(f->imgSad(3)->isHidden());
            EXPECT_FALSE(f->lblCardNo(3)->isHidden());
            EXPECT_EQ(f->lblCardNo(3)->Caption(), "8");
            EXPECT_FALSE(f->imgSuit(3)->Picture().isNull());
        }
        // The round is over: the user's turn again, marker on.
        EXPECT_FALSE(f->mbHandOver);
        EXPECT_TRUE(f->mbUserTurn);
        EXPECT_EQ(f->shpPlayer(3)->FillColor(), VbColor(FMorlek::kOnTurn));
    }
}

// ---- the next hand -------------------------------------------------------------

// A hand ends with sad faces, rank marks and suit icons on the panels (and, when
// the user went out, his marker still on); the next hand starts from clean
// panels with every marker off before anyone plays.
TEST_F(GameFlow, TheNextHandStartsFromCleanPanels)
{
    struct Case {
        const char* name;
        bool userGoesOut;
    };
    const Case cases[] = {{"the right opponent goes out after the user passed", false},
                          {"the user goes out", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left and right opponents lay their sevens, the top one pays; the
        // user passes, or lays the eight and then the nine of hearts.
        setUpHand({C(5, kHearts), k7H},
                  {CardList{C(6, kClubs), C(12, kClubs)}, CardList{C(12, kDiamonds), C(11, kDiamonds)},
                   c.userGoesOut ? CardList{C(6, kSpades), C(12, kSpades)} : CardList{C(6, kSpades)},
                   c.userGoesOut ? CardList{C(7, kHearts), C(8, kHearts)} : CardList{C(0, kHearts), C(11, kHearts)}},
                  {{3, k7H}});

        if (c.userGoesOut) {
            clickCard(0);
            ASSERT_TRUE(f->mbUserTurn);
            ASSERT_EQ(f->mvHand3, CardList{C(8, kHearts)});
        }
        // The next deal gives the user the seven of hearts, so the opponents'
        // opening turns only pause and the panels stay as the deal left them.
        const uint32_t clock = clockDealingSevenTo(3);
        platform::setMillisecondClock([clock] { return clock; });

        testsupport::onNextModal<FHandOver>([&](FHandOver& d) {
            // What the hand leaves behind.
            EXPECT_EQ(panel(0).rank, "7");
            EXPECT_TRUE(panel(0).suitIcon);
            EXPECT_TRUE(panel(1).sad);
            EXPECT_TRUE(panel(1).rankHidden);
            EXPECT_EQ(panel(2).rank, "7");
            if (c.userGoesOut) {
                EXPECT_EQ(panel(3).rank, "9");
                EXPECT_TRUE(panel(3).suitIcon);
                EXPECT_EQ(panel(3).marker, VbColor(FMorlek::kOnTurn));
            } else {
                EXPECT_TRUE(panel(3).sad);
            }
            d.cmdOK->click();
        });
        std::vector<std::array<Panel, 4>> dealt;
        FMorlek::setMilestoneHook([&](FMorlek& w, FMorlek::Milestone m) {
            if (m == FMorlek::Milestone::HandDealt && &w == f)
                dealt.push_back({panel(0), panel(1), panel(2), panel(3)});
        });
        if (c.userGoesOut)
            clickCard(0);
        else
            f->cmdUser->click();
        FMorlek::setMilestoneHook(nullptr);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();

        ASSERT_EQ(dealt.size(), 1u);
        ASSERT_TRUE(f->mbUserTurn);
        ASSERT_TRUE(f->mvCardsPlayed.empty()) << "the user holds the seven of hearts";
        for (int seat = 0; seat < 4; ++seat) {
            SCOPED_TRACE(testing::Message() << "seat " << seat);
            const Panel& p = dealt[0][size_t(seat)];
            EXPECT_FALSE(p.sad);
            EXPECT_FALSE(p.rankHidden);
            EXPECT_EQ(p.rank, "");
            EXPECT_FALSE(p.suitIcon);
            EXPECT_EQ(p.marker, VbColor(FMorlek::kNotOnTurn));
            EXPECT_EQ(p.cardsLeft, "13");
            // The opening turns only paused: the panel is still clean, and only
            // the user's marker is on.
            const Panel now = panel(seat);
            EXPECT_FALSE(now.sad);
            EXPECT_EQ(now.rank, "");
            EXPECT_FALSE(now.suitIcon);
            EXPECT_EQ(now.marker, VbColor(seat == 3 ? FMorlek::kOnTurn : FMorlek::kNotOnTurn));
        }
    }
}

}  // namespace
