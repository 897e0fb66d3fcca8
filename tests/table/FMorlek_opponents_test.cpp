// The computer opponents' turns on fixed hands: what moves from hand to table,
// the money, the panels and markers, the sound, the pause, and a window that
// closes while a turn waits.
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "platform/cards.h"
#include "platform/resources.h"
#include "support/card_lists.h"
#include "support/main_window.h"
#include "support/modal.h"

namespace {

using namespace testsupport;

bool Holds(const CardList& cards, int card) { return std::find(cards.begin(), cards.end(), card) != cards.end(); }

class Opponents : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        f->InitializeDisplay(true);
        f->InitializeCardArrays();
        f->mvCardsPlayed.clear();
        f->miCardsPlayedCount = 0;
        f->mbHandStarted = false;
        f->mbHandOver = false;
        f->SetDirectDrawing(true);
        retained = f->surface().copy();
    }

    // Puts cards on the table as if they had been laid.
    void Table(const CardList& cards)
    {
        for (int16_t card : cards)
            f->AddToCardsPlayed(card);
        f->SortCardsPlayed();
        f->mbHandStarted = Holds(f->mvCardsPlayed, kSevenOfHearts);
    }

    void Turn(int seat)
    {
        switch (seat) {
        case 0: f->LeftPlayerTurn(); break;
        case 1: f->TopPlayerTurn(); break;
        default: f->RightPlayerTurn(); break;
        }
    }

    // Runs a turn, noting whether the events went on during it (the pause) and
    // what the seat's marker showed then.
    struct TurnSeen {
        bool yielded = false;
        QColor markerDuringPause;
    };
    TurnSeen RunTurn(int seat)
    {
        TurnSeen seen;
        // A timer of this scope, so that it can never fire after the turn.
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            seen.yielded = true;
            seen.markerDuringPause = f->shpPlayer(seat)->FillColor();
        });
        probe.start(0);
        Turn(seat);
        return seen;
    }

    // Checks that the seat laid `card`: hand, table, panel, candidate lists, sound.
    void ExpectLaid(int seat, int16_t card, const CardList& handBefore, size_t tableBefore)
    {
        const CardList& h = f->hand(seat);
        EXPECT_EQ(h.size(), handBefore.size() - 1);
        EXPECT_FALSE(Holds(h, card));
        EXPECT_TRUE(Holds(f->mvCardsPlayed, card));
        EXPECT_EQ(f->mvCardsPlayed.size(), tableBefore + 1);
        EXPECT_EQ(f->miCardsPlayedCount, int16_t(tableBefore + 1));
        EXPECT_EQ(f->lblCardNo(seat)->Caption(), GetRankMark(card));
        EXPECT_TRUE(f->lblCardNo(seat)->isVisibleTo(f));
        EXPECT_FALSE(f->imgSad(seat)->isVisibleTo(f));
        EXPECT_EQ(f->imgSuit(seat)->Picture(), LoadResPicture(100 + card % 4, vbResIcon));
        EXPECT_EQ(f->lblCardsLeft(seat)->Caption(), "12");
        EXPECT_TRUE(f->mvDownCards.empty());
        EXPECT_TRUE(f->mvUpCards.empty());
        EXPECT_EQ(f->mvDownCards.capacity(), 0u);
        EXPECT_EQ(f->mvUpCards.capacity(), 0u);
        EXPECT_EQ(sounds, std::vector<int>{kOthersSound});
        EXPECT_EQ(f->shpPlayer(seat)->FillColor(), VbColor(FMorlek::kNotOnTurn));
        EXPECT_EQ(f->miDelayTicks, 0);
        EXPECT_FALSE(f->mbDelayDone);
        // The card slid onto its slot on the screen; the retained table is as it was.
        QImage face(platform::CardWidth, platform::CardHeight, QImage::Format_RGB32);
        HDC dc = platform::CreateImageDC(&face);
        cdtDraw(dc, 0, 0, card, 0, 0);
        platform::DeleteImageDC(dc);
        const QPoint at(TwipsToPixelsX(FMorlek::GetCardLeft(card)), TwipsToPixelsY(FMorlek::GetCardTop(card)));
        EXPECT_EQ(f->shownImage().copy(QRect(at, face.size())).convertToFormat(QImage::Format_RGB32), face);
        EXPECT_EQ(f->surface(), retained);
    }

    QImage retained;
};

class OpensTheHand : public Opponents, public ::testing::WithParamInterface<int> {};

TEST_P(OpensTheHand, HolderOfTheSevenOfHeartsLaysIt)
{
    const int seat = GetParam();
    const CardList hand = {C(0, kClubs), C(9, kSpades), kSevenOfHearts, C(7, kHearts)};
    f->hand(seat) = hand;
    f->mvDownCards = {1, 2};
    f->mvUpCards = {3};
    const TurnSeen seen = RunTurn(seat);
    ExpectLaid(seat, kSevenOfHearts, hand, 0);
    EXPECT_EQ(f->hand(seat), (CardList{C(0, kClubs), C(9, kSpades), C(7, kHearts)}));
    EXPECT_TRUE(f->mbHandStarted);
    EXPECT_TRUE(seen.yielded);
    EXPECT_EQ(seen.markerDuringPause, VbColor(FMorlek::kOnTurn));
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(f->money(s), 200);
    EXPECT_EQ(f->miPot, 0);
}

INSTANTIATE_TEST_SUITE_P(Seats, OpensTheHand, ::testing::Values(0, 1, 2));

TEST_F(Opponents, BeforeTheSevenOfHeartsASeatWithoutItOnlyPauses)
{
    f->mvHand1 = {C(6, kClubs), C(5, kHearts)};
    f->mvDownCards = {1, 2};
    f->mvUpCards = {3};
    const TurnSeen seen = RunTurn(1);
    EXPECT_TRUE(seen.yielded);
    EXPECT_EQ(seen.markerDuringPause, VbColor(FMorlek::kOnTurn));
    EXPECT_EQ(f->shpPlayer(1)->FillColor(), VbColor(FMorlek::kNotOnTurn));
    EXPECT_EQ(f->mvHand1, (CardList{C(6, kClubs), C(5, kHearts)}));
    EXPECT_TRUE(f->mvCardsPlayed.empty());
    EXPECT_FALSE(f->mbHandStarted);
    EXPECT_EQ(f->miMoney1, 200);
    EXPECT_EQ(f->miPot, 0);
    EXPECT_EQ(f->lblCardsLeft(1)->Caption(), "13");
    EXPECT_FALSE(f->imgSad(1)->isVisibleTo(f));
    EXPECT_TRUE(f->mvDownCards.empty());
    EXPECT_TRUE(f->mvUpCards.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(f->shownImage(), retained);
}

TEST_F(Opponents, NoLegalCardPaysThePotWithASadFaceAndNoPause)
{
    // Hearts six to eight and the whole of clubs are out; the right opponent
    // holds neither a neighbour nor a seven, and has no money left.
    Table(Join({SuitRun(kHearts, 5, 7), SuitRun(kClubs, 0, 12)}));
    f->mvHand2 = {C(2, kHearts), C(10, kHearts), C(4, kSpades)};
    f->miMoney2 = 0;
    f->miPot = 20;
    f->ShowCardPlayed(2, C(7, kHearts));  // the panel showed an earlier card
    f->lblCardsLeft[2]->setCaption(QStringLiteral("3"));

    const TurnSeen seen = RunTurn(2);
    EXPECT_FALSE(seen.yielded);
    EXPECT_EQ(f->miMoney2, -5);
    EXPECT_EQ(f->miPot, 25);
    EXPECT_EQ(f->lblAmt(2)->Caption(), "-5");
    EXPECT_EQ(f->lblPot->Caption(), "$25");
    EXPECT_TRUE(f->imgSad(2)->isVisibleTo(f));
    EXPECT_EQ(f->imgSad(2)->Picture(), platform::LoadPicture(QStringLiteral("sad")));
    EXPECT_FALSE(f->lblCardNo(2)->isVisibleTo(f));
    EXPECT_TRUE(f->imgSuit(2)->Picture().isNull());
    EXPECT_EQ(f->shpPlayer(2)->FillColor(), VbColor(FMorlek::kNotOnTurn));
    EXPECT_EQ(f->mvHand2.size(), 3u);
    EXPECT_EQ(f->lblCardsLeft(2)->Caption(), "3");
    EXPECT_EQ(f->miDelayTicks, 0);
    EXPECT_TRUE(f->mvDownCards.empty());
    EXPECT_TRUE(f->mvUpCards.empty());
    EXPECT_TRUE(sounds.empty());
    for (int s : {0, 1, 3})
        EXPECT_EQ(f->money(s), 200);
    EXPECT_EQ(f->shownImage(), retained);
}

TEST_F(Opponents, SilentWhileSoundIsOff)
{
    gSoundOn = false;
    Table({kSevenOfHearts});
    f->mvHand0 = {C(5, kHearts), C(0, kSpades)};
    RunTurn(0);
    EXPECT_EQ(f->mvHand0, (CardList{C(0, kSpades)}));
    EXPECT_TRUE(sounds.empty());
}

// The skill index picks the rule; each case has one card that rule must lay.
struct SkillCase {
    const char* name;
    int16_t skill;
    int seat;
    CardList table;
    CardList hand;
    int16_t card;
};

void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.name; }

class OpponentChoice : public Opponents, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(OpponentChoice, LaysTheCardOfItsRule)
{
    const SkillCase& c = GetParam();
    gSkillIndex = c.skill;
    gRandomSeed = 987654321;
    Table(c.table);
    f->hand(c.seat) = c.hand;
    const size_t before = f->mvCardsPlayed.size();
    const TurnSeen seen = RunTurn(c.seat);
    EXPECT_TRUE(seen.yielded);
    EXPECT_EQ(seen.markerDuringPause, VbColor(FMorlek::kOnTurn));
    ExpectLaid(c.seat, c.card, c.hand, before);
    EXPECT_EQ(f->money(c.seat), 200);
    EXPECT_EQ(f->miPot, 0);
}

const CardList kMediumTable = Join({{kSevenOfHearts}, SuitRun(kClubs, 5, 6), SuitRun(kSpades, 6, 9)});
const CardList kHardTable = Join({SuitRun(kHearts, 4, 6), SuitRun(kDiamonds, 6, 10), {C(6, kSpades)}});

INSTANTIATE_TEST_SUITE_P(
    Rules, OpponentChoice,
    ::testing::Values(
        // The five of clubs opens the way to the three; the jack of spades leads nowhere.
        SkillCase{"medium_opens_the_way", 1, 0, kMediumTable, {C(4, kClubs), C(2, kClubs), C(10, kSpades)},
                  C(4, kClubs)},
        // No candidate leads anywhere: the card farthest from seven, the queen of diamonds.
        SkillCase{"hard_farthest_from_seven", 2, 1, kHardTable, {C(3, kHearts), C(11, kDiamonds), C(7, kSpades)},
                  C(11, kDiamonds)},
        // A single legal card is laid whatever the rule, also by an unknown skill.
        SkillCase{"easy_single_card", 0, 2, {kSevenOfHearts}, {C(0, kClubs), C(7, kHearts)}, C(7, kHearts)},
        SkillCase{"medium_single_card", 1, 2, {kSevenOfHearts}, {C(5, kHearts), C(10, kSpades)}, C(5, kHearts)},
        SkillCase{"hard_lone_seven", 2, 0, {kSevenOfHearts}, {C(6, kSpades), C(1, kSpades)}, C(6, kSpades)},
        SkillCase{"unknown_skill_plays_easy", 7, 1, {kSevenOfHearts}, {C(12, kSpades), C(5, kHearts)},
                  C(5, kHearts)}),
    [](const ::testing::TestParamInfo<SkillCase>& info) { return std::string(info.param.name); });

TEST_F(Opponents, EasyRuleDrawsAmongTheCandidatesInTheirOrder)
{
    // Down: six of hearts (below the seven), then the seven of clubs; up: the
    // eight of hearts, then the seven of clubs again.
    Table({kSevenOfHearts});
    const CardList hand = {C(7, kHearts), C(12, kDiamonds), C(5, kHearts), C(6, kClubs)};
    const CardList candidates = {C(5, kHearts), C(6, kClubs), C(7, kHearts), C(6, kClubs)};
    for (int32_t state : {1, 424242, 2000000000, 77777}) {
        gRandomSeed = state;
        const int32_t index = GetRandomNumber(0, int32_t(candidates.size()) - 1);
        const int32_t after = gRandomSeed;
        const int16_t expected = candidates[size_t(index)];

        f->mvHand0 = hand;
        f->mvCardsPlayed = {kSevenOfHearts};
        f->miCardsPlayedCount = 1;
        f->lblCardsLeft[0]->setCaption(QStringLiteral("13"));
        sounds.clear();
        gRandomSeed = state;
        RunTurn(0);
        EXPECT_EQ(gRandomSeed, after) << state;
        ExpectLaid(0, expected, hand, 1);
    }
}

TEST_F(Opponents, ClosingTheWindowEndsAWaitingPause)
{
    // The pause is long (20 ticks of 25 ms); the window unloads at its fourth tick.
    f->tmrCount->setInterval(25);
    f->mvHand0 = {kSevenOfHearts, C(3, kClubs)};
    bool returned = false, closedWhenReturned = false, inPause = false, markerOn = false;
    QPointer<FMorlek> form = f.data();
    f = nullptr;
    QTimer::singleShot(0, [&] {
        form->LeftPlayerTurn();
        returned = true;
        closedWhenReturned = !form || form->closing() || !form->Loaded();
    });
    // Counted after the pause's own handler, which the window connected first.
    int ticks = 0;
    const auto atTick = QObject::connect(form->tmrCount, &Timer::Timer_, [&] {
        if (++ticks != 4)
            return;
        inPause = !returned && form && form->miDelayTicks > 0 && form->mbHandStarted;
        markerOn = form && form->shpPlayer(0)->FillColor() == VbColor(FMorlek::kOnTurn);
        if (form)
            form->Unload();
    });
    const bool turnReturned = testsupport::waitFor([&] { return returned; });
    QObject::disconnect(atTick);
    ASSERT_TRUE(turnReturned);
    EXPECT_TRUE(inPause);
    EXPECT_TRUE(markerOn);
    EXPECT_TRUE(closedWhenReturned);
    // A window that outlived its turn kept its marker as the turn left it.
    if (form) {
        EXPECT_EQ(form->shpPlayer(0)->FillColor(), VbColor(FMorlek::kOnTurn));
    }
    testsupport::closeAllForms();
    EXPECT_TRUE(form.isNull());
}

}  // namespace
