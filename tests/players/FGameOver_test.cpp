// The game-over dialog: the game added to the player's record, the seats
// ranked through the database, the winner, and the answer.
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

#include "platform/testing.h"
#include "core/GetStandings.h"
#include "core/modGlobal.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "players/FGameOver.h"
#include "players/main_window_link.h"
#include "support/main_window_double.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"

namespace {

// A user-table row as read back. Player2 and player3 are not kept, because storeUser always writes
// fixed values for them.
struct StoredUser {
    int userid = 0;
    QString name, player1, skill;
    int numgames = 0;
    int winnings = 0;
};

class GameOver : public testsupport::ProgramFolderTest {
protected:
    // The fixture's user has id 7, 4 games and 120 winnings. storeUser writes a matching row so
    // the dialog has a record to update. Every seat starts at "200", and the answer tag starts
    // empty.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Points the dialog at the database copy in the test's program folder.
        gDBPath = platform::AppPath();
        gSoundOn = true;
        gUser = {7, QStringLiteral("Mirela"), QStringLiteral("Lefty"), QStringLiteral("Tops"), QStringLiteral("Righty"),
                 QStringLiteral("Easy"), 4, 120};
        storeUser({7, QStringLiteral("Mirela"), QStringLiteral("Lefty"), QStringLiteral("Easy"), 4, 120});
        money.fill(QStringLiteral("200"));
        players::SetAnswerTag(QString());
    }
    void TearDown() override
    {
        // Unloads a dialog a test left behind, so the next test's Default() builds a fresh one.
        if (FGameOver* d = FGameOver::Existing())
            d->Unload();
        ProgramFolderTest::TearDown();
    }

    std::unique_ptr<dao::Database> open()
    {
        // Opens the same file the dialog uses, with the database password in the connect string.
        return dao::OpenDatabase(path(QStringLiteral("Plimzo.mdb")), false, false,
                                 QStringLiteral(";pwd=") + platform::databasePassword());
    }
    void storeUser(const StoredUser& u)
    {
        auto d = open();
        ASSERT_TRUE(d);
        // The values go in as placeholders, so a quote in a name needs no escaping. The casts
        // match the column widths, with numgames 16-bit and the others 32-bit.
        ASSERT_TRUE(d->Execute(
            QStringLiteral("INSERT INTO user (userid, name, player1, player2, player3, skilllevel, numgames, winnings) "
                           "VALUES (?, ?, ?, 'x', 'y', ?, ?, ?)"),
            {int32_t(u.userid), u.name, u.player1, u.skill, int16_t(u.numgames), int32_t(u.winnings)}));
    }
    std::vector<StoredUser> users()
    {
        std::vector<StoredUser> out;
        auto d = open();
        // Ordering by rowid returns rows in insertion order, so indexes match the order of
        // storeUser calls. A failed open yields an empty vector.
        auto rs = d ? d->OpenRecordset(QStringLiteral("SELECT * FROM user ORDER BY rowid"), dao::dbOpenSnapshot) : nullptr;
        while (rs && !rs->AtEOF()) {
            StoredUser u;
            const dao::Variant id = rs->Fields(QStringLiteral("userid")).Value();
            // A row stored without an id reads as -1, so such a row shows up in the checks.
            u.userid = id.isNull() ? -1 : rs->Fields(QStringLiteral("userid")).AsLong();
            u.name = rs->Fields(QStringLiteral("name")).AsText();
            u.player1 = rs->Fields(QStringLiteral("player1")).AsText();
            u.skill = rs->Fields(QStringLiteral("skilllevel")).AsText();
            u.numgames = rs->Fields(QStringLiteral("numgames")).AsInteger();
            u.winnings = rs->Fields(QStringLiteral("winnings")).AsLong();
            out.push_back(u);
            rs->MoveNext();
        }
        return out;
    }
    void setMoney(const char* left, const char* top, const char* right, const char* user)
    {
        // The order is left, top, right, then the user's seat, the order the dialog reads the
        // labels in.
        money = {QString::fromLatin1(left), QString::fromLatin1(top), QString::fromLatin1(right),
                 QString::fromLatin1(user)};
    }
    static std::vector<std::pair<QString, QString>> rows(FGameOver& d)
    {
        std::vector<std::pair<QString, QString>> r;
        // Collects the dialog's four ranked rows as caption pairs of name and amount.
        for (int i = 0; i < 4; ++i)
            r.emplace_back(d.lblPlayer(i)->Caption(), d.lblAmt(i)->Caption());
        return r;
    }
    using Rows = std::vector<std::pair<QString, QString>>;

    // The main window whose money labels the dialog reads.
    testsupport::MainWindowDouble mainWindow;
    // A reference into the main-window double, so setMoney changes what the dialog reads.
    std::array<QString, 4>& money = mainWindow.money;
    // Maps sound ids 106 and 107 to names. heard collects the names in the order they play.
    testsupport::SoundRecorder recorder{{{106, "USERWON"}, {107, "OTHWON"}}};
    std::vector<std::string>& sounds = recorder.heard;

private:
};

TEST_F(GameOver, TheGameJoinsTheRecordAndTheSeatsRankHighestFirst)
{
    // The user ends on 260, so the record gains 260 - 200 = 60: winnings go from 120 to 180, and
    // games from 4 to 5.
    setMoney("180", "200", "160", "260");
    FGameOver& d = FGameOver::Default();
    EXPECT_EQ(d.Caption(), "Plim Zo! Morlek - Game Over");
    EXPECT_EQ(rows(d), (Rows{{"Mirela", "260"}, {"Tops", "200"}, {"Lefty", "180"}, {"Righty", "160"}}));
    EXPECT_EQ(gUser.NumGames, 5);
    EXPECT_EQ(gUser.Winnings, 180);
    const auto stored = users();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].numgames, 5);
    EXPECT_EQ(stored[0].winnings, 180);
    EXPECT_EQ(stored[0].userid, 7) << "the row keeps its id";
    EXPECT_EQ(gStandings[0].Name, "Mirela");
    EXPECT_EQ(gStandings[0].Funds, 260);
    EXPECT_TRUE(gUserWonGame) << "known before the dialog can be answered";
    // No sound plays as the dialog loads. It comes later from the score timer, which waitFor lets
    // run.
    EXPECT_TRUE(sounds.empty());
    ASSERT_TRUE(testsupport::waitFor([&] { return d.soundPlayed(); }));
    // Later ticks play nothing.
    emit d.tmrScore->Timer_();
    emit d.tmrScore->Timer_();
    EXPECT_EQ(sounds, std::vector<std::string>{"USERWON"});
    EXPECT_EQ(d.cmdYesNo(0)->Caption(), "&Yes");
    EXPECT_EQ(d.cmdYesNo(1)->Caption(), "&No");
    EXPECT_EQ(d.cmdYesNo(2)->Caption(), "&New User...");
}

TEST_F(GameOver, TheWinnerIsTheSeatWithTheMostMoneyTiesGoingToTheEarlierSeat)
{
    struct Case {
        const char* what;
        std::array<const char*, 4> money;
        Rows rows;
        bool userWon;
        int winningsChange;
    };
    const Case cases[] = {
        {"an opponent wins, the user below 200", {"310", "190", "120", "140"},
         {{"Lefty", "310"}, {"Tops", "190"}, {"Mirela", "140"}, {"Righty", "120"}}, false, -60},
        {"a negative final amount", {"400", "250", "165", "-15"},
         {{"Lefty", "400"}, {"Tops", "250"}, {"Righty", "165"}, {"Mirela", "-15"}}, false, -215},
        {"the left opponent ties the user at the top", {"300", "150", "50", "300"},
         {{"Lefty", "300"}, {"Mirela", "300"}, {"Tops", "150"}, {"Righty", "50"}}, false, 100},
        {"top and right tie behind the user", {"100", "150", "150", "400"},
         {{"Mirela", "400"}, {"Tops", "150"}, {"Righty", "150"}, {"Lefty", "100"}}, true, 200},
        {"a seat at $0", {"0", "230", "270", "300"},
         {{"Mirela", "300"}, {"Righty", "270"}, {"Tops", "230"}, {"Lefty", "0"}}, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Winnings reset to 0 in each case, so the change equals the user's money minus 200. In
        // the first case 140 gives -60.
        gUser.Winnings = 0;
        setMoney(c.money[0], c.money[1], c.money[2], c.money[3]);
        // Starts each case on the opposite flag, so the check proves the dialog set it.
        gUserWonGame = !c.userWon;
        FGameOver& d = FGameOver::Default();
        EXPECT_EQ(rows(d), c.rows);
        EXPECT_EQ(gUserWonGame, c.userWon);
        EXPECT_EQ(gUser.Winnings, c.winningsChange);
        // Unloads so the next case's Default() loads the dialog anew.
        d.Unload();
    }
}

TEST_F(GameOver, AnOpponentNamedLikeTheUserWinningIsNotTheUsersWin)
{
    // The top seat now carries the user's name. With 400 it wins and its row reads like the
    // user's, yet the flag and the OTHWON sound follow the seat.
    gUser.Player2 = gUser.Name;
    setMoney("100", "400", "150", "150");
    FGameOver& d = FGameOver::Default();
    EXPECT_EQ(rows(d)[0], (std::pair<QString, QString>{"Mirela", "400"}));
    EXPECT_FALSE(gUserWonGame);
    ASSERT_TRUE(testsupport::waitFor([&] { return d.soundPlayed(); }));
    EXPECT_EQ(sounds, std::vector<std::string>{"OTHWON"});
}

TEST_F(GameOver, EachWayOfClosingGivesItsAnswer)
{
    struct Case {
        const char* what;
        std::function<void(FGameOver&)> act;
        const char* answer;
    };
    const Case cases[] = {
        {"Enter", [](FGameOver& d) { QTest::keyClick(&d, Qt::Key_Return); }, "YES"},
        {"Yes", [](FGameOver& d) { d.cmdYesNo(0)->click(); }, "YES"},
        {"Escape", [](FGameOver& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "NO"},
        {"No", [](FGameOver& d) { d.cmdYesNo(1)->click(); }, "NO"},
        {"the close box", [](FGameOver& d) { d.close(); }, "NO"},
        {"New User...", [](FGameOver& d) { d.cmdYesNo(2)->click(); }, "CHANGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        players::SetAnswerTag(QString());
        // The action runs once the modal dialog is up. Show(vbModal) returns only after the dialog
        // has closed.
        testsupport::onNextModal<FGameOver>([&](FGameOver& d) { c.act(d); });
        FGameOver::Default().Show(vbModal);
        EXPECT_EQ(players::AnswerTag(), c.answer);
        EXPECT_FALSE(FGameOver::Existing()) << "each game end gets a fresh dialog";
        // Each queued action must have been used, so no case leaves a callback for a later dialog.
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
    }
}

TEST_F(GameOver, APlayerWithoutARowOrWithAQuoteInHisNameIsStored)
{
    // Id 8 has no stored row, so the save adds one. Money 350 gives winnings 150 and 1 game, and
    // the opponent names come from gUser.
    gUser.UserID = 8;
    gUser.Name = QStringLiteral("O'Neil");
    gUser.NumGames = 0;
    gUser.Winnings = 0;
    setMoney("150", "150", "150", "350");
    FGameOver& d = FGameOver::Default();
    EXPECT_EQ(rows(d)[0].first, "O'Neil");
    auto stored = users();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].name, "O'Neil");
    EXPECT_EQ(stored[1].userid, 8);
    EXPECT_EQ(stored[1].numgames, 1);
    EXPECT_EQ(stored[1].winnings, 150);
    EXPECT_EQ(stored[1].player1, "Lefty");
    EXPECT_EQ(stored[0].numgames, 4) << "Mirela's row is left alone";
    d.Unload();

    // The name as typed, blanks around it, still finds his row.
    gUser.Name = QStringLiteral("  O'Neil ");
    // Loading and unloading without showing still runs the save. The untrimmed name must match the
    // same row, taking games to 2 with no third row.
    FGameOver::Default().Unload();
    stored = users();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].numgames, 2);
}

// Two players of one name: the game joins the record of the one who played
// it, found by his id, and the namesake's row stays as it was.
TEST_F(GameOver, TheGameJoinsThePlayersOwnRecordWhenTwoShareHisName)
{
    // The two same-named rows use ids 5 and 6, stored after the fixture's row, so they read back
    // at indexes 1 and 2.
    storeUser({5, QStringLiteral("Tess"), QStringLiteral("Ann"), QStringLiteral("Easy"), 3, 40});
    storeUser({6, QStringLiteral("Tess"), QStringLiteral("Bea"), QStringLiteral("Easy"), 0, 0});
    struct Case {
        int32_t playing;
        int16_t gamesBefore;
        int32_t winningsBefore;
        const char* userMoney;
        int games5, winnings5, games6, winnings6;
    };
    // The new Tess (6) loses $5, then the first Tess (5) wins $60.
    for (const Case c : {Case{6, 0, 0, "195", 3, 40, 1, -5}, Case{5, 3, 40, "260", 4, 100, 1, -5}}) {
        SCOPED_TRACE(c.playing);
        gUser = {c.playing,          QStringLiteral("Tess"), QStringLiteral("P1"), QStringLiteral("P2"),
                 QStringLiteral("P3"), QStringLiteral("Easy"), c.gamesBefore,        c.winningsBefore};
        setMoney("180", "180", "180", c.userMoney);
        FGameOver::Default().Unload();
        const auto stored = users();
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[1].userid, 5);
        EXPECT_EQ(stored[1].numgames, c.games5);
        EXPECT_EQ(stored[1].winnings, c.winnings5);
        EXPECT_EQ(stored[2].userid, 6);
        EXPECT_EQ(stored[2].numgames, c.games6);
        EXPECT_EQ(stored[2].winnings, c.winnings6);
        EXPECT_EQ(stored[0].numgames, 4) << "Mirela's row is left alone";
    }
}

TEST_F(GameOver, CountsStopAtTheEndsOfTheirRanges)
{
    // At 32767 games one more game would overflow 16 bits, so the count stays at the top of the
    // range.
    gUser.NumGames = std::numeric_limits<int16_t>::max();
    gUser.Winnings = std::numeric_limits<int32_t>::max() - 50;
    // The user's 500 means +300, which would pass the 32-bit maximum from max - 50, so winnings
    // clamp to the maximum.
    setMoney("100", "100", "100", "500");
    FGameOver::Default().Unload();
    EXPECT_EQ(gUser.NumGames, 32767);
    EXPECT_EQ(gUser.Winnings, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(users()[0].numgames, 32767);
    EXPECT_EQ(users()[0].winnings, std::numeric_limits<int32_t>::max());

    gUser.Winnings = std::numeric_limits<int32_t>::min() + 10;
    // Here the user's -100 means -300 from min + 10, which clamps to the minimum.
    setMoney("300", "300", "300", "-100");
    FGameOver::Default().Unload();
    EXPECT_EQ(gUser.Winnings, std::numeric_limits<int32_t>::min());
}

TEST_F(GameOver, TheStandingsThatCannotBeReadLeaveTheLastOnesAndNoWin)
{
    // Standings from an earlier game, which must stay on show when the new ones cannot be read.
    gStandings = {StandingRec{"Old1", 300}, StandingRec{"Old2", 200}, StandingRec{"Old3", 100}, StandingRec{"Old4", 0}};
    {
        auto d = open();
        // Dropping the player table makes the standings read fail while the user table still
        // accepts the save.
        ASSERT_TRUE(d->Execute(QStringLiteral("DROP TABLE player")));
    }
    setMoney("100", "100", "100", "500");
    gUserWonGame = true;
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("GetStandings"), vbOK, QStringLiteral("player"));
    FGameOver& d = FGameOver::Default();
    EXPECT_EQ(rows(d), (Rows{{"Old1", "300"}, {"Old2", "200"}, {"Old3", "100"}, {"Old4", "0"}}));
    EXPECT_FALSE(gUserWonGame) << "no score of this game to offer the top ten";
    // Games went from 4 to 5, showing that the user save ran before the failed ranking.
    EXPECT_EQ(users()[0].numgames, 5) << "the totals were stored before";
    EXPECT_FALSE(gDBError);
}

TEST_F(GameOver, AnEmptyReadBackIsADatabaseError)
{
    {
        // Another program empties the standings as they are written.
        auto d = open();
        // The trigger deletes every player row right after each insert, so the read-back finds no
        // rows.
        ASSERT_TRUE(d->Execute(QStringLiteral(
            "CREATE TRIGGER vanish AFTER INSERT ON player BEGIN DELETE FROM player; END")));
    }
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("Database Error"), vbOK, QStringLiteral("Error accessing database!"));
    std::array<int16_t, 4> amounts{100, 200, 300, 400};
    // Called directly with four 16-bit amounts. An empty result makes it return false after the
    // Database Error box.
    EXPECT_FALSE(GetStandings(amounts));
}

// A database that fails as the dialog loads: the dialog closes as soon as it
// shows, the answer is "NO", and the flag tells the caller.
TEST_F(GameOver, ADatabaseFailureClosesTheDialogWithTheAnswerNo)
{
    struct Case {
        const char* what;
        std::function<void(GameOver&)> arrange;
        const char* box;  // the box titled with the routine's name, or none
        bool switchAllowed;
    };
    // In the first case the database is copied into a chosen folder, gDBPath is pointed at it, and
    // the folder is removed. No box is expected, and the switch to the program folder's database
    // is allowed.
    const Case cases[] = {
        {"the chosen folder vanished, the program folder holds a database",
         [](GameOver& t) {
             QDir().mkpath(t.path(QStringLiteral("chosen")));
             QFile::copy(t.path(QStringLiteral("Plimzo.mdb")), t.path(QStringLiteral("chosen/Plimzo.mdb")));
             gDBPath = platform::AppPath() + QStringLiteral("\\chosen");
             QDir(t.path(QStringLiteral("chosen"))).removeRecursively();
         },
         nullptr, true},
        {"a damaged file",
         [](GameOver& t) {
             QFile f(t.path(QStringLiteral("Plimzo.mdb")));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Overwrites 64 bytes with one fill byte. The save then fails with a SaveUserData
             // box, and no switch is allowed.
             f.seek(32);  // inside the first page, past the salt
             f.write(QByteArray(64, '\x5a'));
         },
         "SaveUserData", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        gUserWonGame = false;
        players::SetAnswerTag(QString());
        testsupport::MsgBoxScript script;
        if (c.box)
            script.expect(QString::fromLatin1(c.box), vbOK, QStringLiteral(": "));
        setMoney("100", "100", "100", "500");
        FGameOver::Default().Show(vbModal);
        EXPECT_FALSE(FGameOver::Existing());
        EXPECT_EQ(players::AnswerTag(), "NO");
        EXPECT_TRUE(gDBError);
        EXPECT_EQ(gUseDefaultDB, c.switchAllowed);
        EXPECT_FALSE(gUserWonGame) << "no win is taken from a game that was not ranked";
        EXPECT_TRUE(sounds.empty());
        // Resets the error flag and path so the next case starts from the program folder with no
        // error.
        gDBError = false;
        gDBPath = platform::AppPath();
    }
}

TEST_F(GameOver, AFileLockedByAnotherProgramIsALockedFileNotASwitch)
{
    auto other = open();
    ASSERT_TRUE(other);
    // A second connection takes an exclusive lock and writes, so the dialog's save cannot reach
    // the file.
    ASSERT_TRUE(other->Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(other->Execute(QStringLiteral("UPDATE system SET nextuserid = nextuserid")));
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("SaveUserData"), vbOK, QStringLiteral(": "));
    FGameOver::Default().Show(vbModal);
    EXPECT_TRUE(gDBError);
    // A locked file must not set the switch flag, unlike a missing database.
    EXPECT_FALSE(gUseDefaultDB);
    EXPECT_EQ(players::AnswerTag(), "NO");
    // Releases the lock so teardown can use the file.
    other->Execute(QStringLiteral("ROLLBACK"));
}

}  // namespace
