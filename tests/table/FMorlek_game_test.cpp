// A game on the main window, driven through its handlers: the start of a hand,
// the user's turn with its hints, the settlement and the step to the next hand
// or the next game.
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

#include "platform/testing.h"
#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "platform/clock.h"
#include "dialogs/FHandOver.h"
#include "players/FGameOver.h"
#include "players/FTopTen.h"
#include "support/card_lists.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "dialogs/FMessage.h"

namespace {

using namespace testsupport;

constexpr int16_t k7H = kSevenOfHearts;

// The sounds a game plays, by their resource numbers.
enum Sound {
    kWrongCard = kWrongCardSound,
    kPlayCard = kPlayCardSound,
    kPayPot = kPayPotSound,
    kOthers = kOthersSound,
};

class Game : public MainWindowTest {
protected:
    void setMoney(int16_t m0, int16_t m1, int16_t m2, int16_t m3, int16_t pot)
    {
        f->miMoney0 = m0;
        f->miMoney1 = m1;
        f->miMoney2 = m2;
        f->miMoney3 = m3;
        f->miPot = pot;
    }
    // The user's turn as the game begins it, over the hands and table set up.
    void userTurn()
    {
        f->mbHandOver = false;
        f->BeginUserTurn();
    }
    int32_t total() const { return f->miMoney0 + f->miMoney1 + f->miMoney2 + f->miMoney3 + f->miPot; }
};

// ---- the start of a game ---------------------------------------------------------

TEST_F(Game, DealGoesRoundTheTableFromTheLeftOpponent)
{
    std::iota(f->mvDeck.begin(), f->mvDeck.end(), int16_t(0));
    f->InitializeCardArrays();
    f->DealCards();
    for (int seat = 0; seat < 4; ++seat) {
        ASSERT_EQ(f->hand(seat).size(), 13u);
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(f->hand(seat)[size_t(k)], 4 * k + seat) << "seat " << seat << " place " << k;
    }
}

TEST_F(Game, NewGameTakesTheAnteAndPlaysTheOpeningTurnsUpToTheHolderOfTheSeven)
{
    for (int holder = 0; holder < 4; ++holder) {
        SCOPED_TRACE(testing::Message() << "seven of hearts dealt to seat " << holder);
        const uint32_t c = clockDealingSevenTo(holder);
        platform::setMillisecondClock([c] { return c; });
        setMoney(17, 3, 400, -20, 55);  // a new game forgets all of this
        sounds.clear();
        f->StartGame(true);

        EXPECT_TRUE(f->mbUserTurn);
        EXPECT_FALSE(f->mbHandOver);
        EXPECT_EQ(f->shpPlayer(3)->FillColor(), VbColor(FMorlek::kOnTurn));
        for (int seat = 0; seat < 3; ++seat)
            EXPECT_EQ(f->shpPlayer(seat)->FillColor(), VbColor(FMorlek::kNotOnTurn)) << seat;
        EXPECT_EQ(total(), 800);
        EXPECT_EQ(f->lblPot->Caption(), QStringLiteral("$") + QString::number(f->miPot));
        EXPECT_EQ(f->miMoney3, 195);
        EXPECT_EQ(f->lblAmt(3)->Caption(), "195");
        EXPECT_EQ(f->lblCardsLeft(3)->Caption(), "13");
        ASSERT_EQ(f->mvHand3.size(), 13u);
        // The user's hand runs clubs, diamonds, spades, hearts, each from the ace up.
        const int suitOrder[4] = {0, 1, 3, 2};
        auto key = [&](int16_t card) { return std::find(suitOrder, suitOrder + 4, card % 4) - suitOrder; };
        for (size_t i = 1; i < f->mvHand3.size(); ++i) {
            const int16_t a = f->mvHand3[i - 1], b = f->mvHand3[i];
            EXPECT_TRUE(key(a) < key(b) || (key(a) == key(b) && a < b)) << a << " before " << b;
        }

        int passes = 0;
        for (int seat = 0; seat < 3; ++seat) {
            const QString left = f->lblCardsLeft(seat)->Caption();
            EXPECT_EQ(int(f->hand(seat).size()), left.toInt()) << seat;
            if (seat < holder || holder == 3) {
                // Before the seven is out nobody may lay and nobody pays.
                EXPECT_EQ(left, "13") << seat;
                EXPECT_EQ(f->money(seat), 195) << seat;
                EXPECT_TRUE(f->imgSad(seat)->isHidden()) << seat;
            } else if (seat == holder) {
                EXPECT_EQ(left, "12");
                EXPECT_EQ(f->money(seat), 195);
                EXPECT_EQ(f->lblCardNo(seat)->Caption(), "7");
            } else if (left == "13") {
                EXPECT_EQ(f->money(seat), 190) << seat;
                EXPECT_FALSE(f->imgSad(seat)->isHidden()) << seat;
                ++passes;
            } else {
                EXPECT_EQ(left, "12") << seat;
                EXPECT_EQ(f->money(seat), 195) << seat;
            }
            EXPECT_EQ(f->lblAmt(seat)->Caption(), QString::number(f->money(seat))) << seat;
        }
        EXPECT_EQ(f->miPot, 20 + 5 * passes);
        if (holder == 3) {
            EXPECT_TRUE(f->mvCardsPlayed.empty());
            EXPECT_FALSE(f->mbHandStarted);
            EXPECT_TRUE(f->mbUserCanPlay);
            EXPECT_EQ(f->lblPot->Caption(), "$20");
            EXPECT_TRUE(sounds.empty());
        } else {
            EXPECT_TRUE(f->mbHandStarted);
            EXPECT_EQ(f->mbUserCanPlay, !f->mvPlayableCards.empty());
        }
    }
}

TEST_F(Game, ALaterHandKeepsTheMoneyAndTakesTheAnteAgain)
{
    const uint32_t c = clockDealingSevenTo(3);
    platform::setMillisecondClock([c] { return c; });
    setMoney(300, 150, 120, 230, 0);
    f->StartGame(false);
    EXPECT_EQ(f->miMoney0, 295);
    EXPECT_EQ(f->miMoney1, 145);
    EXPECT_EQ(f->miMoney2, 115);
    EXPECT_EQ(f->miMoney3, 225);
    EXPECT_EQ(f->lblPot->Caption(), "$20");
    EXPECT_EQ(f->lblAmt(0)->Caption(), "295");
}

// ---- the user's turn -------------------------------------------------------------

TEST_F(Game, APassCostsFiveEvenBelowZeroAndTheHandGoesOn)
{
    lay({k7H});
    give(0, {C(6, kClubs), C(0, kClubs), C(1, kClubs)});
    give(1, {C(6, kDiamonds), C(0, kDiamonds), C(1, kDiamonds)});
    give(2, {C(6, kSpades), C(0, kSpades), C(1, kSpades)});
    give(3, {C(0, kHearts), C(1, kHearts), C(12, kSpades)});
    setMoney(100, 100, 100, 3, 40);
    userTurn();
    ASSERT_FALSE(f->mbUserCanPlay);

    f->cmdUser->click();

    EXPECT_EQ(f->miMoney3, -2);
    EXPECT_EQ(f->lblAmt(3)->Caption(), "-2");
    EXPECT_FALSE(f->imgSad(3)->isHidden());
    EXPECT_TRUE(f->lblCardNo(3)->isHidden());
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), kPayPot);
    // The three opponents laid their sevens; the user has the turn again.
    EXPECT_EQ(f->mvHand0.size(), 2u);
    EXPECT_EQ(f->mvHand1.size(), 2u);
    EXPECT_EQ(f->mvHand2.size(), 2u);
    EXPECT_EQ(f->miPot, 45);
    EXPECT_EQ(f->lblPot->Caption(), "$45");
    EXPECT_TRUE(f->mbUserTurn);
    EXPECT_FALSE(f->mbHandOver);
    EXPECT_EQ(f->shpPlayer(3)->FillColor(), VbColor(FMorlek::kOnTurn));
}

TEST_F(Game, EachRefusedTurnShowsItsHintAndChangesNothing)
{
    struct Case {
        const char* name;
        CardList table;
        CardList user;
        bool byButton;  // Pay the Pot, else a click on the user's first card
        const char* key;
        const char* first;
        const char* second;
        int32_t width, okLeft;
    };
    const Case cases[] = {
        {"no card to play", {k7H}, {C(0, kClubs), C(1, kClubs)}, false, "NOCARD", "You do not have any cards",
         "to play, so pay the pot!", 3180, 960},
        {"a card that may not go", {}, {C(0, kClubs), k7H}, false, "WRONGCRD", "You cannot play this card!", "", 3180,
         960},
        {"the seven still held", {}, {C(0, kClubs), k7H}, true, "MUSTPLAY", "You MUST play the", "Seven of Hearts!",
         2820, 720},
        {"one card to play", {k7H}, {C(0, kClubs), C(6, kClubs)}, true, "CANPLAY1", "You can play the",
         "Seven of Clubs!", 2820, 720},
        {"two cards to play", {k7H}, {C(6, kClubs), C(7, kHearts)}, true, "CANPLAY2", "You have several",
         "cards you can play!", 2820, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.table);
        give(0, {C(12, kClubs), C(11, kClubs)});
        give(1, {C(12, kDiamonds), C(11, kDiamonds)});
        give(2, {C(12, kSpades), C(11, kSpades)});
        give(3, c.user);
        setMoney(150, 160, 170, 180, 140);
        userTurn();
        sounds.clear();

        QString first, second;
        int32_t width = 0, okLeft = 0;
        testsupport::onNextModal<FMessage>([&](FMessage& m) {
            first = m.lblMessage(0)->Caption();
            second = m.lblMessage(1)->Caption();
            width = m.Width();
            okLeft = m.cmdMessage->x() * 15;
            EXPECT_EQ(m.Caption(), "Plim Zo! Morlek");
            m.cmdMessage->click();
        });
        if (c.byButton)
            f->cmdUser->click();
        else
            clickCard(0);

        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        EXPECT_EQ(gMessageKey, c.key);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(okLeft, c.okLeft);
        EXPECT_EQ(sounds, std::vector<int>{kWrongCard});  // the wrong-card and must-play sounds are one
        EXPECT_EQ(FMessage::Existing(), nullptr) << "the box is built afresh for the next hint";
        EXPECT_TRUE(f->mbUserTurn);
        EXPECT_EQ(f->mvHand3, c.user);
        EXPECT_EQ(f->mvCardsPlayed, c.table);
        EXPECT_EQ(total(), 800);
        EXPECT_EQ(f->miMoney3, 180);
    }
}

// Keeps a shown window from counting as activated, so that its first
// activation (which starts a game) never runs.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ActivationChange; }
};

// While the hint box is open it is the only window that takes input: clicks on
// the table behind it, on a card that may go and on one that may not, do
// nothing at all (no card laid, no second hint box). Once it is closed the
// same click lays the card.
TEST_F(Game, TheTableBehindAnOpenHintBoxTakesNoClicks)
{
    NoActivation noActivation;
    f->installEventFilter(&noActivation);
    f->QWidget::show();
    ASSERT_TRUE(testsupport::waitFor([&] { return f->windowHandle() && f->windowHandle()->isExposed(); }));

    lay({});
    give(0, {C(12, kClubs), C(11, kClubs)});
    give(1, {C(12, kDiamonds), C(11, kDiamonds)});
    give(2, {C(12, kSpades), C(11, kSpades)});
    give(3, {C(0, kClubs), k7H});
    setMoney(200, 200, 200, 200, 20);
    userTurn();
    // A click as the window system delivers it, at a point of the fan.
    auto clickOnScreen = [&](int i) {
        const int32_t width = i == 1 ? 1070 : f->miHandSpacing;
        const QPoint client((f->miHandLeft + i * f->miHandSpacing + width / 2) / 15, (f->miHandTop + 700) / 15);
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, f->client()->mapTo(f.data(), client));
    };

    int hints = 0;
    testsupport::onNextModal<FMessage>([&](FMessage& m) {
        ++hints;
        clickOnScreen(1);  // the seven of hearts, which may go
        clickOnScreen(0);  // the ace of clubs, which may not
        EXPECT_TRUE(testsupport::handlePostedEvents());  // whatever the clicks set going
        EXPECT_EQ(f->mvHand3, (CardList{C(0, kClubs), k7H}));
        EXPECT_TRUE(f->mvCardsPlayed.empty());
        EXPECT_FALSE(f->mbHandStarted);
        EXPECT_TRUE(f->mbUserTurn);
        m.cmdMessage->click();
    });
    clickOnScreen(0);

    EXPECT_EQ(hints, 1);
    EXPECT_EQ(testsupport::pendingModalActions(), 0);
    EXPECT_EQ(FMessage::Existing(), nullptr);
    EXPECT_EQ(sounds, std::vector<int>{kWrongCard});
    EXPECT_EQ(f->mvHand3, (CardList{C(0, kClubs), k7H}));
    EXPECT_TRUE(f->mvCardsPlayed.empty());

    clickOnScreen(1);
    EXPECT_EQ(f->mvCardsPlayed, CardList{k7H});
    EXPECT_EQ(f->mvHand3, CardList{C(0, kClubs)});
    f->removeEventFilter(&noActivation);
    f->Unload();
}

// Which card of a seven-card fan a click takes: the hand's only legal card,
// the seven of hearts, lies at place `seven`; a click that takes it lays it, a
// click on another card gives the wrong-card hint, a click beside the fan does nothing.
TEST_F(Game, ClickOnTheFanTakesTheCardWhoseStripShows)
{
    enum Outcome { kLaid, kHint, kNothing };
    struct Case {
        const char* name;
        int seven;
        int16_t left, top;
        int32_t x, y;  // twips, relative to the fan's left and top
        Outcome outcome;
    };
    // Spacing 360: card k's strip begins at k * 360; the last card ends at 6 * 360 + 1070.
    const Case cases[] = {
        {"middle of the third card's strip", 2, 2100, 5100, 2 * 360 + 180, 700, kLaid},
        {"the third card's left edge", 2, 2100, 5100, 2 * 360, 700, kLaid},
        {"just left of the third card's edge", 2, 2100, 5100, 2 * 360 - 15, 700, kHint},
        {"the right part of the last card", 6, 2100, 5100, 6 * 360 + 900, 700, kLaid},
        {"the fan's right edge", 6, 2110, 5100, 6 * 360 + 1070, 700, kLaid},
        {"past the fan's right edge", 6, 2110, 5100, 6 * 360 + 1085, 700, kNothing},
        {"the fan's bottom edge", 0, 2100, 5110, 100, 1430, kLaid},
        {"below the fan", 0, 2100, 5110, 100, 1445, kNothing},
        {"the fan's first card's left edge", 0, 2100, 5100, 0, 0, kLaid},
        {"left of the fan", 0, 2100, 5100, -15, 700, kNothing},
        {"above the fan", 0, 2100, 5100, 100, -15, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay({});
        CardList user = {C(0, kClubs), C(1, kClubs), C(2, kClubs), C(3, kClubs), C(4, kClubs), C(5, kClubs)};
        user.insert(user.begin() + c.seven, k7H);
        give(0, {C(0, kDiamonds), C(1, kDiamonds), C(2, kDiamonds)});
        give(1, {C(0, kSpades), C(1, kSpades), C(2, kSpades)});
        give(2, {C(9, kDiamonds), C(9, kSpades), C(9, kClubs)});
        give(3, user);
        setMoney(200, 200, 200, 200, 0);
        userTurn();
        f->miHandLeft = c.left;
        f->miHandTop = c.top;
        f->miHandSpacing = 360;

        bool hinted = false;
        if (c.outcome == kHint)
            testsupport::onNextModal<FMessage>([&](FMessage& m) {
                hinted = true;
                m.cmdMessage->click();
            });
        clickTwips(c.left + c.x, c.top + c.y);

        EXPECT_EQ(f->mvHand3.size(), c.outcome == kLaid ? 6u : 7u);
        const bool laid = std::find(f->mvCardsPlayed.begin(), f->mvCardsPlayed.end(), k7H) != f->mvCardsPlayed.end();
        EXPECT_EQ(laid, c.outcome == kLaid);
        EXPECT_EQ(hinted, c.outcome == kHint);
        EXPECT_EQ(f->mbHandStarted, c.outcome == kLaid);
        EXPECT_TRUE(f->mbUserTurn);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();
    }
}

TEST_F(Game, ALaidCardIsShownAndTheOpponentsFollow)
{
    lay({});
    give(0, {C(7, kHearts), C(0, kDiamonds), C(1, kDiamonds)});
    give(1, {C(5, kHearts), C(0, kSpades), C(1, kSpades)});
    give(2, {C(12, kClubs), C(12, kSpades), C(12, kDiamonds)});
    give(3, {C(0, kClubs), k7H, C(2, kClubs)});
    setMoney(200, 200, 200, 200, 0);
    userTurn();
    clickCard(1);

    EXPECT_EQ(f->lblCardsLeft(3)->Caption(), "2");
    EXPECT_EQ(f->lblCardNo(3)->Caption(), "7");
    EXPECT_EQ(f->mvHand3, (CardList{C(0, kClubs), C(2, kClubs)}));
    // Left laid the eight, top the six, right had nothing and paid.
    EXPECT_EQ(f->mvHand0.size(), 2u);
    EXPECT_EQ(f->mvHand1.size(), 2u);
    EXPECT_EQ(f->miMoney2, 195);
    EXPECT_EQ(f->miPot, 5);
    ASSERT_GE(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], kPlayCard);
    EXPECT_EQ(sounds[1], kOthers);
    EXPECT_EQ(sounds[2], kOthers);
    EXPECT_EQ(f->shpPlayer(3)->FillColor(), VbColor(FMorlek::kOnTurn));
    EXPECT_TRUE(f->mbUserTurn);
    EXPECT_FALSE(f->mbUserCanPlay);
}

TEST_F(Game, ClicksAndThePayButtonDoNothingOutsideTheUsersTurn)
{
    lay({});
    give(0, {C(0, kDiamonds)});
    give(1, {C(0, kSpades)});
    give(2, {C(0, kHearts)});
    give(3, {C(0, kClubs), k7H});
    setMoney(200, 200, 200, 200, 20);
    userTurn();
    f->mbUserTurn = false;
    clickCard(1);
    clickCard(0);
    f->mbUserCanPlay = false;
    f->cmdUser->click();

    EXPECT_EQ(f->mvHand3.size(), 2u);
    EXPECT_TRUE(f->mvCardsPlayed.empty());
    EXPECT_EQ(f->miMoney3, 200);
    EXPECT_EQ(f->miPot, 20);
    EXPECT_TRUE(sounds.empty());
}

// ---- the settlement --------------------------------------------------------------

TEST_F(Game, AnOpponentGoingOutCollectsFiveACardAndThePot)
{
    // The user cannot play and passes; the left opponent then lays its last card.
    lay({k7H});
    give(0, {C(6, kClubs)});
    give(1, {C(0, kClubs), C(1, kClubs), C(2, kClubs)});
    give(2, {C(0, kDiamonds), C(1, kDiamonds), C(2, kDiamonds), C(3, kDiamonds), C(4, kDiamonds)});
    give(3, {C(0, kSpades), C(1, kSpades)});
    setMoney(180, 180, 180, 180, 80);
    userTurn();
    ASSERT_FALSE(f->mbUserCanPlay);
    f->miHandNo = 0;

    bool shown = false;
    testsupport::onNextModal<FHandOver>([&](FHandOver& d) {
        shown = true;
        EXPECT_EQ(d.lblWinner->Caption(), "Player 1");
        EXPECT_EQ(d.lblTotPot->Caption(), "135");
        // Nobody played after the winner.
        EXPECT_EQ(f->mvHand1.size(), 3u);
        EXPECT_EQ(f->mvHand2.size(), 5u);
        EXPECT_EQ(f->lblPot->Caption(), "$0");
        EXPECT_EQ(f->lblAmt(0)->Caption(), "315");
        EXPECT_EQ(f->lblAmt(1)->Caption(), "165");
        EXPECT_EQ(f->lblAmt(2)->Caption(), "155");
        EXPECT_EQ(f->lblAmt(3)->Caption(), "165");
        d.cmdOK->click();
    });
    f->cmdUser->click();

    EXPECT_TRUE(shown);
    EXPECT_EQ(gHandWinnerName, "Player 1");
    EXPECT_EQ(gHandWinAmount, "135");
    EXPECT_EQ(gHandMoney0, QStringList{"315"});
    EXPECT_EQ(gHandMoney1, QStringList{"165"});
    EXPECT_EQ(gHandMoney2, QStringList{"155"});
    EXPECT_EQ(gHandMoney3, QStringList{"165"});
    EXPECT_EQ(f->miHandNo, 1);
    EXPECT_EQ(f->Caption(), "PLIMZO! MORLEK v3.0 - Level 1 (2nd Hand)");
    // The next hand has begun, with the money carried over.
    EXPECT_TRUE(f->mbUserTurn);
    EXPECT_EQ(f->mvHand3.size(), 13u);
    EXPECT_EQ(total(), 800);
    EXPECT_EQ(f->miMoney3, 160);
}

// Who goes out, in which hand, and whether a seat has run out of money decide
// whether the standings are shown, what the caption says and whether a new game begins.
TEST_F(Game, TheEndOfAHandShowsTheStandingsOrEndsTheGame)
{
    struct Case {
        const char* name;
        bool userWins;
        int16_t handNo;
        bool broke;  // the top opponent ends the hand with no money
        bool standings;
        bool gameEnds;
        const char* caption;
    };
    const Case cases[] = {
        {"opponent, 1st hand", false, 0, false, true, false, " (2nd Hand)"},
        {"opponent, 3rd hand", false, 2, false, true, false, " (4th Hand)"},
        {"opponent, 4th hand", false, 3, false, false, true, " (1st Hand)"},
        {"opponent, 2nd hand, a seat broke", false, 1, true, true, true, " (1st Hand)"},
        {"user, 1st hand", true, 0, false, true, false, " (2nd Hand)"},
        {"user, 2nd hand, a seat broke", true, 1, true, false, true, " (1st Hand)"},
        {"user, 4th hand", true, 3, false, false, true, " (1st Hand)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay({k7H});
        give(0, c.userWins ? CardList{C(0, kHearts), C(1, kHearts)} : CardList{C(6, kClubs)});
        give(1, {C(0, kClubs), C(1, kClubs), C(2, kClubs)});
        give(2, {C(0, kDiamonds), C(1, kDiamonds)});
        give(3, c.userWins ? CardList{C(6, kClubs)} : CardList{C(0, kSpades), C(1, kSpades)});
        setMoney(200, c.broke ? 15 : 200, 200, 200, 20);
        f->miHandNo = c.handNo;
        f->mbGameOver = false;
        gHandMoney0.clear();
        gHandMoney1.clear();
        gHandMoney2.clear();
        gHandMoney3.clear();
        for (int k = 0; k < c.handNo; ++k)
            for (QStringList* h : {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3})
                h->append(QString::number(200 + k));
        userTurn();

        int rows = -1;
        if (c.standings)
            testsupport::onNextModal<FHandOver>([&](FHandOver& d) {
                rows = d.lblScoreOne.Count();
                d.cmdOK->click();
            });
        if (c.gameEnds)
            testsupport::onNextModal<FGameOver>([](FGameOver& d) { d.cmdYesNo(0)->click(); });
        if (c.gameEnds && c.userWins)  // $255 enters the top ten
            testsupport::onNextModal<FTopTen>([](FTopTen& d) { d.cmdTopTen(0)->click(); });
        if (c.userWins)
            clickCard(0);
        else
            f->cmdUser->click();

        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();
        EXPECT_EQ(f->Caption(), QStringLiteral("PLIMZO! MORLEK v3.0 - Level 1") + QLatin1String(c.caption));
        EXPECT_FALSE(f->mbGameOver);
        EXPECT_TRUE(f->mbUserTurn);
        if (c.standings) {
            EXPECT_EQ(rows, c.handNo + 1);
            EXPECT_EQ(gHandWinnerName, c.userWins ? "You" : "Player 1");
        }
        if (c.gameEnds) {
            // A new game: full purses less the ante, the first hand, no history.
            EXPECT_EQ(f->miHandNo, 0);
            EXPECT_TRUE(gHandMoney0.isEmpty());
            EXPECT_TRUE(gHandMoney3.isEmpty());
            EXPECT_EQ(f->miMoney3, 195);
            EXPECT_EQ(total(), 800);
        } else {
            EXPECT_EQ(f->miHandNo, c.handNo + 1);
            ASSERT_EQ(gHandMoney0.size(), c.handNo + 1);
            ASSERT_EQ(gHandMoney3.size(), c.handNo + 1);
            for (int k = 0; k < c.handNo; ++k)
                EXPECT_EQ(gHandMoney2[k], QString::number(200 + k)) << "earlier hands are kept";
            EXPECT_EQ(gHandMoney1.last(), "185");  // three cards at $5
            EXPECT_EQ(gHandMoney2.last(), "190");
        }
    }
}

TEST_F(Game, CaptionNamesTheHandBeingPlayed)
{
    const char* ordinals[] = {" (1st Hand)", " (2nd Hand)", " (3rd Hand)", " (4th Hand)"};
    for (int16_t n = 0; n < 4; ++n) {
        f->miHandNo = n;
        f->ShowHandCaption();
        EXPECT_EQ(f->Caption(), QStringLiteral("PLIMZO! MORLEK v3.0 - Level 1") + QLatin1String(ordinals[n]));
    }
}

// A whole game from the deal, the user laying his first legal card each turn
// or paying when he has none.
TEST_F(Game, AWholeGamePlaysFourHandsThroughTheHandlers)
{
    int standings = 0;
    std::vector<int> rowsShown;
    platform::setModalHook([&](Form& form) {
        if (auto* over = dynamic_cast<FGameOver*>(&form)) {
            over->cmdYesNo(0)->click();
            return;
        }
        if (auto* list = dynamic_cast<FTopTen*>(&form)) {
            list->cmdTopTen(0)->click();
            return;
        }
        auto* d = dynamic_cast<FHandOver*>(&form);
        if (!d) {
            ADD_FAILURE() << "unexpected modal " << form.Name().toStdString();
            form.Unload();
            return;
        }
        ++standings;
        rowsShown.push_back(d->lblScoreOne.Count());
        d->cmdOK->click();
    });
    f->miHandNo = 0;
    f->StartGame(true);

    int settled = 0;
    int16_t handNo = 0;
    bool ended = false;
    for (int action = 0; action < 400 && !ended; ++action) {
        ASSERT_TRUE(f->mbUserTurn);
        ASSERT_EQ(total(), 800);
        ASSERT_EQ(int(f->mvHand3.size()), f->lblCardsLeft(3)->Caption().toInt());
        gHandWinAmount.clear();
        if (!f->mbUserCanPlay) {
            f->cmdUser->click();
        } else {
            int index = -1;
            for (size_t i = 0; i < f->mvHand3.size() && index < 0; ++i) {
                const int16_t card = f->mvHand3[i];
                const bool legal = f->mbHandStarted ? std::find(f->mvPlayableCards.begin(), f->mvPlayableCards.end(),
                                                                card) != f->mvPlayableCards.end()
                                                    : card == k7H;
                if (legal)
                    index = int(i);
            }
            ASSERT_GE(index, 0) << "the user may play but holds no legal card";
            clickCard(index);
        }
        if (gHandWinAmount.isEmpty())
            continue;
        ++settled;
        if (f->miHandNo == handNo + 1) {
            handNo = f->miHandNo;
            EXPECT_EQ(gHandMoney0.size(), settled);
        } else {
            EXPECT_EQ(f->miHandNo, 0);
            EXPECT_TRUE(gHandMoney0.isEmpty());
            ended = true;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_LE(settled, 4);
    // The standings follow every settled hand but the last, unless a seat ran dry first.
    EXPECT_GE(standings, settled - 1);
    EXPECT_LE(standings, std::min(settled, 3));
    for (size_t i = 0; i < rowsShown.size(); ++i)
        EXPECT_EQ(rowsShown[i], int(i) + 1);
    EXPECT_TRUE(f->mbUserTurn);
    EXPECT_EQ(f->Caption(), "PLIMZO! MORLEK v3.0 - Level 1 (1st Hand)");
}

}  // namespace
