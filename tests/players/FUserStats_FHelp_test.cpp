// The statistics dialog and the help page.
#include "players/FHelp.h"
#include "players/FUserStats.h"
#include "players_fixture.h"

namespace {

using namespace playertest;
using testsupport::MsgBoxScript;
using testsupport::onNextModal;

// StatsTest adds nothing to PlayersTest; it only groups these cases under their own name, with
// PlayersTest's temporary database, main window double and recorded sounds.
class StatsTest : public PlayersTest {};

// Each case sets the current totals, opens the dialog modally and checks its three figures; the
// average is winnings divided by games, truncated toward zero, and shows $0 when games is not
// positive.
TEST_F(StatsTest, ShowsTotalsAndTheAverageTruncatedTowardZero)
{
    struct Case {
        int32_t winnings;
        int16_t games;
        // Expected captions of lblStats 0, 1 and 2: winnings, games played and average. For
        // example, 95 over 2 games is 47.5 and shows $47, and -95 shows $-47, not $-48. 2147483647
        // over 32767 is 65538 with remainder 1.
        QString shown[3];
    } cases[] = {
        {0, 0, {"$0", "0", "$0"}},
        {-35, 1, {"$-35", "1", "$-35"}},
        {95, 2, {"$95", "2", "$47"}},
        {-95, 2, {"$-95", "2", "$-47"}},
        {50, -3, {"$50", "-3", "$0"}},
        {2147483647, 32767, {"$2147483647", "32767", "$65538"}},
    };
    // The padding spaces are here to show that the caption uses the trimmed name.
    gUser.Name = QStringLiteral("  Bob  ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[0].toStdString());
        gUser.Winnings = c.winnings;
        gUser.NumGames = c.games;
        // Show(vbModal) blocks, so the checks run in this callback once the dialog is up; the
        // callback must close the dialog or Show never returns.
        onNextModal<FUserStats>([&](FUserStats& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Bob's Statistics..."));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(f.lblStats(i)->Caption(), c.shown[i]);
            EXPECT_EQ(f.lblUserStats(5)->Caption(), QStringLiteral("& Total Games Played to ZERO and start over."));
            // The key is sent only once the window is active, so it lands where a person's
            // keystroke would.
            ASSERT_TRUE(Active(f));
            Press(Focused() ? Focused() : &f, Qt::Key_Return);
        });
        FUserStats::Default().Show(vbModal);
        // Closing with Enter unloads the form, so no instance is left for the next case.
        EXPECT_EQ(FUserStats::Existing(), nullptr);
    }
}

TEST_F(StatsTest, ResetAsksAndZeroesOnlyTheCurrentTotals)
{
    // The user has id 4, 3 games and -60 winnings; the stored row starts equal to gUser.
    gUser = User(4, QStringLiteral("Bob"), "a", "b", "c", 3, -60);
    addUser(gUser);
    MsgBoxScript boxes;
    // The two confirmation boxes are answered in order: No on the first reset, Yes on the second.
    boxes.expect(QStringLiteral("The Game of Morlek"), vbNo).expect(QStringLiteral("The Game of Morlek"), vbYes);
    onNextModal<FUserStats>([&](FUserStats& f) {
        // Answered No, so the totals and labels stay unchanged.
        f.cmdUserStats[0]->click();
        EXPECT_EQ(f.lblStats(0)->Caption(), QStringLiteral("$-60"));
        EXPECT_EQ(gUser.NumGames, 3);
        // Answered Yes, so all three figures go to zero on the spot.
        f.cmdUserStats[0]->click();
        EXPECT_EQ(f.lblStats(0)->Caption(), QStringLiteral("$0"));
        EXPECT_EQ(f.lblStats(1)->Caption(), QStringLiteral("0"));
        EXPECT_EQ(f.lblStats(2)->Caption(), QStringLiteral("$0"));
        ASSERT_TRUE(Active(f));
        Press(Focused() ? Focused() : &f, Qt::Key_Escape);
    });
    FUserStats::Default().Show(vbModal);
    EXPECT_EQ(boxes.seen()[0].prompt, QStringLiteral("Are you sure that you wish to reset your totals?"));
    EXPECT_EQ(boxes.seen()[0].buttons, vbQuestion | vbYesNo);
    EXPECT_EQ(gUser.Winnings, 0);
    EXPECT_EQ(gUser.NumGames, 0);
    // The stored row waits for the next game's save.
    EXPECT_EQ(users()[0].NumGames, 3);
    EXPECT_EQ(users()[0].Winnings, -60);

    // Reopened, it reads the totals afresh.
    onNextModal<FUserStats>([&](FUserStats& f) {
        EXPECT_EQ(f.lblStats(1)->Caption(), QStringLiteral("0"));
        // No key is pressed here, so this button click must end the modal run.
        f.cmdUserStats[1]->click();
    });
    FUserStats::Default().Show(vbModal);
}

TEST_F(StatsTest, TheHelpPageTakesTheLayoutOfTheDialogThatAsked)
{
    struct Case {
        QString asker;
        int32_t width;
        QString caption;
        QSize picture;
        // firstOk says whether cmdOK is the button in view; cmdOK2 is expected visible in every
        // case.
        bool firstOk;
    } cases[] = {
        {"FUserName", 4065, "Choosing a Player Name", {271, 178}, true},
        {"FUserEdit", 6015, "Add, Edit or Delete a Player Name", {401, 198}, false},
        {"Other", 0, "Choosing a Player Name", {0, 0}, true},  // any other asker: no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asker.toStdString());
        // gHelpForm names the dialog that opened the help page, and the page's size, caption and
        // picture follow it.
        gHelpForm = c.asker;
        // Cleared so that only this round's button click is counted.
        sounds.clear();
        onNextModal<FHelp>([&](FHelp& h) {
            // For the unknown asker only the inner width is checked, at 5895.
            if (c.width)
                EXPECT_EQ(h.Width(), c.width);
            else
                EXPECT_EQ(h.ScaleWidth(), 5895);
            EXPECT_EQ(h.ScaleHeight(), 2595);
            EXPECT_EQ(h.Caption(), c.caption);
            EXPECT_EQ(h.Picture().deviceIndependentSize().toSize(), c.picture);
            EXPECT_EQ(h.cmdOK->isVisible(), c.firstOk);
            EXPECT_TRUE(h.cmdOK2->isVisible());
            // The button in view lies inside the narrowed window.
            CommandButton* inView = c.firstOk ? h.cmdOK : h.cmdOK2;
            EXPECT_LE(inView->geometry().right(), h.client()->width());
            // Neither button answers Enter or Escape.
            Press(&h, Qt::Key_Escape);
            // Escape left the page open, so the click below is the only way it closes.
            EXPECT_EQ(FHelp::Existing(), &h);
            inView->click();
        });
        FHelp::Default().Show(vbModal);
        EXPECT_EQ(FHelp::Existing(), nullptr);
        // Exactly one click sound plays: the OK button's.
        EXPECT_EQ(sounds, std::vector<int32_t>{kButtonClick});
    }
}

}  // namespace
