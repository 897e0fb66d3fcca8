// The main window's first activation: the player dialog first, a game only
// after it was confirmed, the end of the run after Exit, and the one switch
// to the program folder's database when the chosen one is lost meanwhile.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "platform/testing.h"
#include "players/FUserName.h"
#include "players_fixture.h"
#include "support/options_file.h"
#include "platform/clock.h"
#include "table/FMorlek.h"

namespace {

using namespace playertest;
using testsupport::MsgBoxScript;
using testsupport::onNextModal;

class FirstActivation : public PlayersTest {
protected:
    void SetUp() override
    {
        PlayersTest::SetUp();
        platform::setMillisecondClock([] { return 777u; });
    }
    void TearDown() override
    {
        if (FMorlek* f = FMorlek::Existing())
            f->Unload();
        PlayersTest::TearDown();
    }
    // An options file, so the load step shows no notice: sound and music off,
    // the fastest animation.
    void writeOptions(int32_t userId, const QString& dbPath)
    {
        ASSERT_TRUE(testsupport::writeOptionsFile(
            path(QStringLiteral("morlek.ini")),
            {.user_id = userId, .db_path = dbPath, .soundon = false, .animspd = 0, .musicon = false}));
    }
    // The main window shown as the start procedure shows it.
    QPointer<FMorlek> start()
    {
        FMorlek& f = FMorlek::Default();
        // The dialogs find the real window's controls through the program's
        // own installation, in place of the fixture's stand-in.
        InstallMainWindow(&f);
        QPointer<FMorlek> guard(&f);
        f.Show();
        return guard;
    }
    static void newPlayer(FUserName& d, const QString& name)
    {
        d.cboUser->setCurrentIndex(d.cboUser->entries().IndexOfItemData(players::kNewUserID));
        emit d.cboUser->activated(d.cboUser->currentIndex());
        Type(d.cboUser, name);
        Press(d.cboUser, Qt::Key_Return);
    }
};

TEST_F(FirstActivation, AConfirmedPlayerSitsAtTheTableAndTheFirstGameStarts)
{
    addUser(User(5, QStringLiteral("Bob"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"), 2, 30));
    writeOptions(5, QStringLiteral("APPPATH"));
    onNextModal<FUserName>([&](FUserName& d) {
        ASSERT_TRUE(Active(d));
        EXPECT_EQ(d.cmdUserName[1]->Caption(), QStringLiteral("E&xit"));
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Bob"));
        EXPECT_EQ(FMorlek::Existing()->cmdUser->Tag, QString());
        Press(Focused(), Qt::Key_Return);
    });
    QPointer<FMorlek> f = start();
    ASSERT_TRUE(testsupport::waitFor([&] { return f && f->mbUserTurn; }));
    EXPECT_EQ(f->cmdUser->Tag, QStringLiteral("O"));
    EXPECT_EQ(f->lblPlayer(0)->Caption(), QStringLiteral("Ada"));
    EXPECT_EQ(f->lblPlayer(3)->Caption(), QStringLiteral("Bob"));
    if (f->mnuWinnings) {
        EXPECT_EQ(f->mnuWinnings->text(), QStringLiteral("BOB's Stats..."));
    }
    EXPECT_EQ(gUser.UserID, 5);
    EXPECT_EQ(gUser.NumGames, 2);
    EXPECT_EQ(f->miMoney3, 195);
    // The table has the keyboard back from the dialog: its shortcuts work
    // without a click on it first.
    EXPECT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == f; }));
}

TEST_F(FirstActivation, ExitEndsTheRunWithoutAGame)
{
    writeOptions(0, QStringLiteral("APPPATH"));
    onNextModal<FUserName>([&](FUserName& d) {
        ASSERT_TRUE(Active(d));
        Press(Focused(), Qt::Key_Escape);
    });
    QPointer<FMorlek> f = start();
    ASSERT_TRUE(testsupport::waitFor([&] { return FMorlek::Existing() == nullptr; }));
    EXPECT_TRUE(!f || !f->isVisible());
    EXPECT_FALSE(platform::programEnded());
    EXPECT_TRUE(users().empty());
}

// The chosen folder's database vanishes while the player dialog is open, and
// the program folder holds one: the dialog closes, a fresh one opens on the
// program folder's database, and its player starts the game.
TEST_F(FirstActivation, ALostChosenDatabaseSwitchesOnceToTheProgramFolder)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("chosen")));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("chosen/Plimzo.mdb"))));
    const QString chosen = platform::AppPath() + QStringLiteral("\\chosen");
    writeOptions(0, chosen);
    onNextModal<FUserName>([&](FUserName& d) {
        ASSERT_TRUE(Active(d));
        EXPECT_EQ(gDBPath, chosen);
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("chosen/Plimzo.mdb"))));
        newPlayer(d, QStringLiteral("Kim"));
    });
    onNextModal<FUserName>([&](FUserName& d) {
        ASSERT_TRUE(Active(d));
        EXPECT_EQ(d.cmdUserName[1]->Caption(), QStringLiteral("E&xit"));
        EXPECT_EQ(gDBPath, platform::AppPath());
        EXPECT_FALSE(gDBError);
        newPlayer(d, QStringLiteral("Kim"));
    });
    QPointer<FMorlek> f = start();
    ASSERT_TRUE(testsupport::waitFor([&] { return f && f->mbUserTurn; }));
    EXPECT_FALSE(platform::programEnded());
    EXPECT_EQ(gUser.Name, QStringLiteral("Kim"));
    ASSERT_EQ(users().size(), 1u);
    EXPECT_EQ(users()[0].Name, QStringLiteral("Kim"));
}

// The program folder's own database vanishes: no switch is possible, the
// diagnosis says so and the program ends without a game.
TEST_F(FirstActivation, ALostDatabaseWithNothingToSwitchToEndsTheProgram)
{
    writeOptions(0, QStringLiteral("APPPATH"));
    MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Fatal Error"), vbOK, QStringLiteral("Closing Morlek"));
    onNextModal<FUserName>([&](FUserName& d) {
        ASSERT_TRUE(Active(d));
        ASSERT_TRUE(QFile::rename(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("away.mdb"))));
        newPlayer(d, QStringLiteral("Kim"));
    });
    QPointer<FMorlek> f = start();
    ASSERT_TRUE(testsupport::waitFor([] { return platform::programEnded(); }));
    ASSERT_TRUE(testsupport::handlePostedEvents());  // nothing left queued starts a game
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->mbUserTurn);
    EXPECT_EQ(f->miMoney3, 200);
}

}  // namespace
