// The standings between hands: the rows of money, the leader, the sound.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/forms.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "dialogs/FHandOver.h"
#include "support/modal.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"

namespace {

// Tests the standings dialog shown between hands, which takes everything it shows from global
// state. SetUp fills the names and the last hand's winner and pot, and history() fills the four
// per-seat money lists; only then is FHandOver::Default() called, because the dialog reads them
// when it is built. A case that needs new data unloads the dialog first, so the next Default()
// builds a fresh one. The checks cover the money rows per seat, the strike-through of earlier
// hands, blue for the leader of the latest hand, and the one win or lose sound played by the score
// timer.
const QColor kBlue(0, 0, 255);

// The foreground palette colour is how the tests tell the leader's labels from the rest, by
// comparing it with kBlue.
QColor textColour(const Label* l) { return l->palette().color(QPalette::WindowText); }

class HandOver : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Sound stays on unless a test turns it off, so the sound tests hear something by default.
        gSoundOn = true;
        // The seats read Ann, Bob, Cy, then the user, in the order the first test expects of
        // lblPlayer(0) to lblPlayer(3).
        gUser.Name = QStringLiteral("You");
        gUser.Player1 = QStringLiteral("Ann");
        gUser.Player2 = QStringLiteral("Bob");
        gUser.Player3 = QStringLiteral("Cy");
        gHandWinnerName = QStringLiteral("Bob");
        gHandWinAmount = QStringLiteral("95");
    }
    void TearDown() override
    {
        // A test may leave a dialog loaded, for example by stopping at a failed assertion;
        // unloading it keeps the next test's Default() from reusing its rows.
        if (FHandOver* d = FHandOver::Existing())
            d->Unload();
        ProgramFolderTest::TearDown();
    }
    // One row per hand: the four seats' money after it.
    static void history(const std::vector<std::array<const char*, 4>>& rows)
    {
        // Seat k's list takes column k of every row; the lists are cleared first so a second call
        // replaces the history instead of adding to it, as the modal test relies on.
        QStringList* seats[4] = {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3};
        for (QStringList* s : seats)
            s->clear();
        for (const auto& row : rows)
            for (int seat = 0; seat < 4; ++seat)
                seats[seat]->append(QString::fromLatin1(row[size_t(seat)]));
    }
    static ControlArray<Label>& column(FHandOver& d, int seat)
    {
        // Seat 3 is the user's column; any index above 2 falls to it as well.
        switch (seat) {
        case 0: return d.lblScoreOne;
        case 1: return d.lblScoreTwo;
        case 2: return d.lblScoreThree;
        default: return d.lblScoreUser;
        }
    }
    // Each played sound is recorded by the name paired with its number here, so the tests compare
    // names.
    testsupport::SoundRecorder recorder{{{106, "USERWON"}, {107, "OTHWON"}}};
    std::vector<std::string>& sounds = recorder.heard;

private:
};

TEST_F(HandOver, OneRowAfterTheFirstHandPlainWithTheLeaderInBlue)
{
    // Bob's 250 is the highest, so seat 1 is the only blue one and GetHighScore() returns 1.
    history({{"195", "250", "180", "175"}});
    FHandOver& d = FHandOver::Default();
    EXPECT_EQ(d.Caption(), "Hand Over - Current Standings");
    EXPECT_EQ(d.lblWinner->Caption(), "Bob");
    EXPECT_EQ(d.lblTotPot->Caption(), "95");
    const char* heads[4] = {"Ann", "Bob", "Cy", "You"};
    const char* amounts[4] = {"195", "250", "180", "175"};
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(d.lblPlayer(seat)->Caption(), heads[seat]);
        ASSERT_EQ(column(d, seat).Count(), 1);
        const Label* l = column(d, seat)(0);
        EXPECT_EQ(l->Caption(), amounts[seat]);
        EXPECT_FALSE(l->font().strikeOut());
        // Comparing two booleans checks both that seat 1 is blue and that no other seat is.
        EXPECT_EQ(textColour(l) == kBlue, seat == 1) << seat;
        EXPECT_EQ(textColour(d.lblPlayer(seat)) == kBlue, seat == 1) << seat;
    }
    EXPECT_EQ(d.GetHighScore(), 1);
}

TEST_F(HandOver, EarlierRowsAreStruckThroughAndTheLeaderIsJudgedOnTheLatest)
{
    // Seats 0 and 1 led the earlier hands, but the latest row 170, 140, 150, 290 puts seat 3
    // ahead.
    history({{"300", "150", "150", "150"}, {"150", "300", "150", "150"}, {"170", "140", "150", "290"}});
    FHandOver& d = FHandOver::Default();
    for (int seat = 0; seat < 4; ++seat) {
        ASSERT_EQ(column(d, seat).Count(), 3) << seat;
        for (int k = 0; k < 3; ++k) {
            const Label* l = column(d, seat)(k);
            // Only the latest row, k == 2, is plain.
            EXPECT_EQ(l->font().strikeOut(), k != 2) << seat << "," << k;
            // Rows start at 855 twips and step 220 twips, so the third row sits at 855 + 440 =
            // 1295 twips before conversion to pixels.
            EXPECT_EQ(l->y(), TwipsToPixelsY(855 + 220 * k)) << seat << "," << k;
            EXPECT_EQ(l->x(), column(d, seat)(0)->x());
            EXPECT_FALSE(l->isHidden());
            // The whole column of the leader of the latest hand is blue, and no other.
            EXPECT_EQ(textColour(l) == kBlue, seat == 3) << seat << "," << k;
        }
    }
    EXPECT_EQ(column(d, 0)(0)->Caption(), "300");
    EXPECT_EQ(column(d, 1)(1)->Caption(), "300");
    EXPECT_EQ(column(d, 3)(2)->Caption(), "290");
    EXPECT_EQ(textColour(d.lblPlayer(3)), kBlue);
    EXPECT_NE(textColour(d.lblPlayer(0)), kBlue);
}

TEST_F(HandOver, TheLeaderOfTheLatestHandWithTiesToTheLaterSeat)
{
    struct Case {
        std::array<const char*, 4> latest;
        int leader;
    };
    // Traced: 210/250/250/90 ties seats 1 and 2 at 250 and seat 2, the later one, wins;
    // 0/-10/0/-30 ties seats 0 and 2 at 0 and seat 2 wins.
    const Case cases[] = {
        {{"250", "150", "150", "250"}, 3},  // the user wins every tie
        {{"210", "210", "210", "170"}, 2},
        {{"210", "250", "250", "90"}, 2},
        {{"300", "100", "200", "200"}, 0},
        {{"-5", "-10", "-20", "-30"}, 0},  // nobody reaches 0: the left seat stays
        {{"0", "-10", "0", "-30"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latest[0] << " " << c.latest[1] << " " << c.latest[2] << " "
                                        << c.latest[3]);
        // An earlier row of equal money leaves only the latest row to decide the leader.
        history({{"400", "400", "400", "400"}, c.latest});
        FHandOver& d = FHandOver::Default();
        EXPECT_EQ(d.GetHighScore(), c.leader);
        EXPECT_EQ(textColour(d.lblPlayer(c.leader)), kBlue);
        // Unloading makes the next Default() build a dialog that reads the next case's history.
        d.Unload();
    }
}

TEST_F(HandOver, TheFirstTickPlaysTheWinOrLoseSoundOnce)
{
    struct Case {
        const char* user;
        const char* winner;
        const char* sound;
    };
    // The sound is USERWON only when the winner's name equals the user's name exactly, whichever
    // seat that name belongs to.
    const Case cases[] = {
        {"You", "You", "USERWON"},
        {"You", "Ann", "OTHWON"},
        {"You", "you", "OTHWON"},  // letter case counts
        {"Ann", "Ann", "USERWON"},  // an opponent bearing the user's name
    };
    history({{"200", "200", "200", "200"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        gUser.Name = QString::fromLatin1(c.user);
        gHandWinnerName = QString::fromLatin1(c.winner);
        sounds.clear();
        FHandOver& d = FHandOver::Default();
        // Nothing plays on load; the first timer tick plays it.
        EXPECT_FALSE(d.soundPlayed());
        // Three ticks must still give one sound.
        d.tmrScore_Timer();
        d.tmrScore_Timer();
        d.tmrScore_Timer();
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
        d.Unload();
    }
}

TEST_F(HandOver, SilentWithSoundOffButStillMarkedAsPlayed)
{
    history({{"200", "200", "200", "200"}});
    gSoundOn = false;
    FHandOver& d = FHandOver::Default();
    // One tick marks the sound as played even with sound off, and nothing reaches the recorder.
    d.tmrScore_Timer();
    EXPECT_TRUE(d.soundPlayed());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(HandOver, ShownModallyItPlaysHalfASecondInAndOnlyOnce)
{
    history({{"200", "220", "180", "200"}, {"190", "230", "170", "210"}});
    // With the user as winner the one sound must be USERWON.
    gHandWinnerName = gUser.Name;
    testsupport::onNextModal<FHandOver>([&](FHandOver& d) {
        // A 500 ms interval puts the sound half a second after the dialog appears.
        EXPECT_EQ(d.tmrScore->Interval(), 500);
        EXPECT_TRUE(testsupport::waitFor([&] { return d.soundPlayed(); }));
        // Two more ticks of the timer: no second sound.
        int ticks = 0;
        // The counter is connected only after the sound, so it counts the silent ticks that
        // follow. It is disconnected before the lambda returns because the connection refers to
        // the local ticks.
        const auto counting = QObject::connect(d.tmrScore, &Timer::Timer_, [&ticks] { ++ticks; });
        EXPECT_TRUE(testsupport::waitFor([&] { return ticks >= 2; }));
        QObject::disconnect(counting);
        EXPECT_EQ(sounds, std::vector<std::string>{"USERWON"});
        // OK ends the modal loop, which lets Show(vbModal) below return.
        d.cmdOK->click();
    });
    FHandOver::Default().Show(vbModal);
    EXPECT_EQ(FHandOver::Existing(), nullptr) << "OK releases the dialog";

    // The next showing is a fresh dialog: one row again, its sound still to come.
    history({{"200", "200", "200", "200"}});
    FHandOver& next = FHandOver::Default();
    EXPECT_FALSE(next.soundPlayed());
    EXPECT_EQ(next.lblScoreOne.Count(), 1);
}

TEST_F(HandOver, EnterAtOnceClosesItBeforeAnySound)
{
    history({{"200", "200", "200", "200"}});
    // The dialog's ticks are held back until Enter comes, as on a quick machine:
    // a busy one may take longer than a tick to bring the dialog on screen.
    FHandOver& d = FHandOver::Default();
    // Blocking the timer's signals holds back every tick until the modal callback releases them.
    d.tmrScore->blockSignals(true);
    // A timer of the dialog's interval, started after the dialog's own: once it
    // has fired, the dialog's next tick would have come before it.
    bool tickPassed = false;
    testsupport::onNextModal<FHandOver>([&](FHandOver& shown) {
        shown.tmrScore->blockSignals(false);
        // A precise single shot of the same interval, started after the dialog's timer, cannot
        // fire before the dialog's next tick would have.
        QTimer::singleShot(shown.tmrScore->Interval(), Qt::PreciseTimer, [&tickPassed] { tickPassed = true; });
        QTest::keyClick(&shown, Qt::Key_Return);
    });
    d.Show(vbModal);
    EXPECT_EQ(FHandOver::Existing(), nullptr);
    // Waiting until that tick would have come, then finding no sound, shows that closing at once
    // left the timer silent.
    EXPECT_TRUE(testsupport::waitFor([&] { return tickPassed; }));
    EXPECT_TRUE(sounds.empty());
}

}  // namespace
