// The player editor driven as a person drives it, against a copy of the
// shipped database.
#include <QFile>

#include "players/FHelp.h"
#include "players/FUserEdit.h"
#include "players_fixture.h"

namespace {

using namespace playertest;
using testsupport::MsgBoxScript;
using testsupport::onNextModal;

class UserEditTest : public PlayersTest {
protected:
    void SetUp() override
    {
        PlayersTest::SetUp();
        // Three rows, ids 3, 5 and 7. Id 5's name is lower case and id 7's has blanks around it,
        // which tests sorting and trimming. Id 7 is the current player, held in gUser with the
        // name trimmed.
        addUser(User(3, QStringLiteral("Zed"), QStringLiteral("Uma"), QStringLiteral("Vic"), QStringLiteral("Wes"), 4, -35, QStringLiteral("Hard")));
        addUser(User(5, QStringLiteral("bob"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"), 7, 120));
        addUser(User(7, QStringLiteral(" Amy "), QStringLiteral("Dan"), QStringLiteral("Eve"), QStringLiteral("Fay")));
        // The next new player will get id 8.
        run(QStringLiteral("UPDATE system SET nextuserid = 8"));
        // The current player.
        gLastUserID = 7;
        gUser = User(7, QStringLiteral("Amy"), QStringLiteral("Dan"), QStringLiteral("Eve"), QStringLiteral("Fay"));
    }
    void showEditor(std::function<void(FUserEdit&)> action)
    {
        // The action is copied into the queued callback. If it leaves the editor open, the test
        // fails and the editor is unloaded, so Show returns instead of waiting.
        onNextModal<FUserEdit>([action](FUserEdit& e) {
            ASSERT_TRUE(Active(e));
            action(e);
            if (FUserEdit::Existing() == &e) {
                ADD_FAILURE() << "the editor was left open";
                e.Unload();
            }
        });
        FUserEdit::Default().Show(vbModal);
    }
    static QStringList entries(FUserEdit& e)
    {
        QStringList list;
        // Formats each entry as its text, "=", then its item data, for example "bob=5".
        for (int i = 0; i < e.lstUser->entries().ListCount(); ++i)
            list << e.lstUser->entries().List(i) + QStringLiteral("=") +
                        QString::number(e.lstUser->entries().ItemData(i));
        return list;
    }
    // Picks the entry with the mouse.
    static void pick(FUserEdit& e, int32_t id)
    {
        // ASSERT_GE returns from pick only, so the caller's later checks will also fail.
        const int row = e.lstUser->entries().IndexOfItemData(id);
        ASSERT_GE(row, 0) << id;
        // Scrolls the row into view first, so its rectangle lies in the viewport and the click
        // lands on it.
        e.lstUser->scrollTo(e.lstUser->model()->index(row, 0));
        const QRect r = e.lstUser->visualRect(e.lstUser->model()->index(row, 0));
        QTest::mouseClick(e.lstUser->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    static QStringList boxes(FUserEdit& e)
    {
        return {e.txtUser[0]->text(), e.txtUser[1]->text(), e.txtUser[2]->text(), e.txtUser[3]->text()};
    }
    static bool idle(FUserEdit& e)
    {
        // Idle means all four boxes are disabled and empty, both the save and delete buttons are
        // disabled, and nothing is selected.
        for (int i = 0; i < 4; ++i)
            if (e.txtUser[i]->isEnabled() || !e.txtUser[i]->text().isEmpty())
                return false;
        return !e.cmdUser[0]->isEnabled() && !e.cmdUser[1]->isEnabled() && e.lstUser->ListIndex() < 0;
    }
};

TEST_F(UserEditTest, OpensIdleAndShowsThePickedPlayerOrTheNewUserDefaults)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Invalid User Name"));
    showEditor([&](FUserEdit& e) {
        EXPECT_EQ(e.Caption(), QStringLiteral("Add, Edit or Delete a Player Name"));
        // The new-user entry comes first with id 9999. The others sort regardless of case and show
        // trimmed names, so id 7 appears as "Amy".
        EXPECT_EQ(entries(e), (QStringList{"<New User>=9999", "Amy=7", "bob=5", "Zed=3"}));
        EXPECT_TRUE(idle(e));
        EXPECT_TRUE(e.cmdUser[2]->isEnabled());

        pick(e, 5);
        EXPECT_EQ(boxes(e), (QStringList{"bob", "Ada", "Bea", "Cal"}));
        EXPECT_TRUE(e.cmdUser[0]->isEnabled());
        EXPECT_TRUE(e.cmdUser[1]->isEnabled());
        EXPECT_EQ(Focused(), e.txtUser[1]);

        // The current player can be saved, not deleted.
        pick(e, 7);
        // The box shows the stored name with its blanks, while the list shows it trimmed.
        EXPECT_EQ(boxes(e), (QStringList{" Amy ", "Dan", "Eve", "Fay"}));
        EXPECT_FALSE(e.cmdUser[1]->isEnabled());

        pick(e, players::kNewUserID);
        EXPECT_EQ(boxes(e), (QStringList{"<New User>", "Player 1", "Player 2", "Player 3"}));
        EXPECT_FALSE(e.cmdUser[1]->isEnabled());
        EXPECT_EQ(Focused(), e.txtUser[0]);
        EXPECT_EQ(e.txtUser[0]->selectedText(), QStringLiteral("<New User>"));
        // Saving the entry's own text is refused.
        Press(Focused(), Qt::Key_Return);
        EXPECT_EQ(Focused(), e.txtUser[0]);
        Press(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(msgs.seen()[0].prompt, QStringLiteral("<New User> is not a valid user name!"));
    EXPECT_EQ(FUserEdit::Existing(), nullptr);
    EXPECT_EQ(users().size(), 3u);
}

TEST_F(UserEditTest, ANewPlayerIsStoredWithItsDefaultsAndJoinsTheList)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Saving User Information"));
    showEditor([&](FUserEdit& e) {
        pick(e, players::kNewUserID);
        // The default text is selected, so typing replaces it.
        Type(Focused(), QStringLiteral("Carla"));
        Press(Focused(), Qt::Key_Tab);
        Type(Focused(), QStringLiteral("Otto"));
        Press(Focused(), Qt::Key_Return);
        // The new row takes id 8 and sorts into the list, and the editor goes back to idle.
        EXPECT_EQ(entries(e), (QStringList{"<New User>=9999", "Amy=7", "bob=5", "Carla=8", "Zed=3"}));
        EXPECT_TRUE(idle(e));
        e.cmdUser[2]->click();
    });
    EXPECT_EQ(msgs.seen()[0].prompt, QStringLiteral("User record saved!"));
    EXPECT_EQ(msgs.seen()[0].buttons, vbExclamation | vbOKOnly);
    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].UserID, 8);
    EXPECT_EQ(rows[3].Name, QStringLiteral("Carla"));
    EXPECT_EQ(rows[3].Player1, QStringLiteral("Otto"));
    EXPECT_EQ(rows[3].Player2, QStringLiteral("Player 2"));
    EXPECT_EQ(rows[3].SkillLevel, QStringLiteral("Easy"));
    EXPECT_EQ(rows[3].NumGames, 0);
    EXPECT_EQ(rows[3].Winnings, 0);
    // Drawing id 8 advanced the stored counter to 9.
    EXPECT_EQ(nextUserId(), 9);
    // The editor chooses nobody.
    EXPECT_EQ(gLastUserID, 7);
    EXPECT_EQ(gUser.Name, QStringLiteral("Amy"));
}

TEST_F(UserEditTest, PastedNamesLoseTheirControlCharacters)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Saving User Information"));
    showEditor([&](FUserEdit& e) {
        pick(e, players::kNewUserID);
        // The CR LF inside the pasted text is dropped, leaving "Carla". The tab and trailing LF in
        // the next paste go too.
        Paste(Focused(), QStringLiteral("Car\r\nla"));
        Press(Focused(), Qt::Key_Tab);
        Paste(Focused(), QStringLiteral("Ot\tto\n"));
        EXPECT_EQ(boxes(e), (QStringList{"Carla", "Otto", "Player 2", "Player 3"}));
        Press(Focused(), Qt::Key_Return);
        e.cmdUser[2]->click();
    });
    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].Name, QStringLiteral("Carla"));
    EXPECT_EQ(rows[3].Player1, QStringLiteral("Otto"));
}

TEST_F(UserEditTest, SavingAStoredPlayerChangesOnlyHisNames)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Saving User Information"));
    showEditor([&](FUserEdit& e) {
        pick(e, 3);
        // Picking a stored player puts focus on the first opponent box, so this text becomes
        // player1.
        Type(Focused(), QStringLiteral("Ulla"));
        e.cmdUser[0]->click();
        e.cmdUser[2]->click();
    });
    const std::vector<UserRec> rows = users();
    EXPECT_EQ(rows[0].Name, QStringLiteral("Zed"));
    EXPECT_EQ(rows[0].Player1, QStringLiteral("Ulla"));
    // Skill, games and winnings are not in the boxes, and saving leaves them as stored.
    EXPECT_EQ(rows[0].SkillLevel, QStringLiteral("Hard"));
    EXPECT_EQ(rows[0].NumGames, 4);
    EXPECT_EQ(rows[0].Winnings, -35);
    // Nobody else's table names changed.
    EXPECT_EQ(seatNames(), (QStringList{"", "", "", ""}));
}

TEST_F(UserEditTest, RenamingTheCurrentPlayerAsksAndUpdatesTheTableAtOnce)
{
    MsgBoxScript msgs;
    // Answered in order: No to the first rename question, Yes to the second, and OK to the save
    // notice.
    msgs.expect(QStringLiteral("User Name has changed..."), vbNo)
        .expect(QStringLiteral("User Name has changed..."), vbYes)
        .expect(QStringLiteral("Saving User Information"));
    showEditor([&](FUserEdit& e) {
        pick(e, 7);
        e.txtUser[0]->setText(QStringLiteral("Amelia"));
        e.txtUser[3]->setText(QStringLiteral("Gus"));
        e.cmdUser[0]->click();
        // No: the old name is back, the focus on it, nothing saved.
        EXPECT_EQ(e.txtUser[0]->text(), QStringLiteral("Amy"));
        EXPECT_EQ(Focused(), e.txtUser[0]);
        EXPECT_EQ(users()[2].Name, QStringLiteral(" Amy "));

        e.txtUser[0]->setText(QStringLiteral("Amelia"));
        e.cmdUser[0]->click();
        EXPECT_EQ(entries(e), (QStringList{"<New User>=9999", "Amelia=7", "bob=5", "Zed=3"}));
        e.cmdUser[2]->click();
    });
    EXPECT_EQ(msgs.seen()[0].prompt, QStringLiteral("Do you wish to change the user\r\nname Amy -> Amelia?\r\n\r\n"
                                                    "Note: To add a NEW user select\r\n<New User> from the user list."));
    EXPECT_EQ(gUser.Name, QStringLiteral("Amelia"));
    EXPECT_EQ(gUser.Player3, QStringLiteral("Gus"));
    // Seats are left, top, right, then the user. Saving the current player renames them at once,
    // and the stats menu uses the upper-cased name.
    EXPECT_EQ(seatNames(), (QStringList{"Dan", "Eve", "Gus", "Amelia"}));
    EXPECT_EQ(mnuWinnings->text(), QStringLiteral("AMELIA's Stats..."));
    EXPECT_EQ(users()[2].Name, QStringLiteral("Amelia"));
    EXPECT_EQ(users()[2].Player3, QStringLiteral("Gus"));
}

// Two players of one name: renaming one renames both entries until the editor
// opens again, while only his row changes.
TEST_F(UserEditTest, RenamingOneOfTwoNamesakesRelabelsBothEntries)
{
    // A second row named like id 5, with id 9.
    addUser(User(9, QStringLiteral("bob"), QStringLiteral("Kai")));
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("User Name has changed..."), vbYes).expect(QStringLiteral("Saving User Information"));
    showEditor([&](FUserEdit& e) {
        pick(e, 9);
        e.txtUser[0]->setText(QStringLiteral("Robin"));
        e.cmdUser[0]->click();
        // Both same-named entries get the new label until the list is loaded again.
        EXPECT_EQ(entries(e), (QStringList{"<New User>=9999", "Amy=7", "Robin=5", "Robin=9", "Zed=3"}));
        Press(Focused(), Qt::Key_Escape);
    });
    // Rows read back in the order 3, 5, 7, 9, so index 1 is id 5, still unchanged, and index 3 is
    // id 9.
    EXPECT_EQ(users()[1].Name, QStringLiteral("bob"));
    EXPECT_EQ(users()[3].Name, QStringLiteral("Robin"));
}

TEST_F(UserEditTest, DeletingAsksFirstAndNeverTakesTheCurrentPlayer)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Delete User"), vbNo)
        .expect(QStringLiteral("Delete User"), vbYes)
        .expect(QStringLiteral("Delete User"));
    showEditor([&](FUserEdit& e) {
        pick(e, 5);
        e.cmdUser[1]->click();
        // After No nothing is deleted and the boxes keep the player.
        EXPECT_EQ(users().size(), 3u);
        EXPECT_EQ(boxes(e)[0], QStringLiteral("bob"));

        e.cmdUser[1]->click();
        EXPECT_EQ(entries(e), (QStringList{"<New User>=9999", "Amy=7", "Zed=3"}));
        EXPECT_TRUE(idle(e));

        // The button is disabled for him; asked anyway, the editor refuses.
        pick(e, 7);
        // Calls the handler directly, since the disabled button cannot be clicked. The third box
        // is the refusal, and the count stays 2.
        e.cmdUser_Click(1);
        EXPECT_EQ(users().size(), 2u);
        e.cmdUser[2]->click();
    });
    EXPECT_EQ(msgs.seen()[0].prompt, QStringLiteral("Do you wish to delete\r\nbob as a user?"));
    EXPECT_EQ(msgs.seen()[0].buttons, vbQuestion | vbYesNo);
    EXPECT_EQ(msgs.seen()[2].prompt, QStringLiteral("You cannot delete yourself\r\nsince you are the current user!"));
    ASSERT_EQ(users().size(), 2u);
    EXPECT_EQ(users()[0].UserID, 3);
    EXPECT_EQ(users()[1].UserID, 7);
}

TEST_F(UserEditTest, FaultyBoxesGetTheirMessagesAndTheTypingLimitHolds)
{
    struct Case {
        QString name, p1, p2, p3;
        QString title, message;
        int focus;
    } cases[] = {
        {"Bo>", "a", "b", "c", "Invalid User Name", "Bo> is not a valid user name!", 0},
        {"  ", "a", "b", "c", "Invalid name", "User name cannot be blank!", 0},
        {"Bo", "a", "", "", "Invalid name", "2nd Opponent name cannot be blank!", 2},
        {"ABCDEFGHIJKLM", "a", "b", "c", "Invalid name", "User name cannot be more\r\nthan 12 characters!", 0},
        {"Bo", "a", "b", "ABCDEFGHIJKLM", "Invalid name", "3rd Opponent name cannot be\r\nmore than 12 characters!", 3},
    };
    MsgBoxScript msgs;
    for (const Case& c : cases)
        msgs.expect(c.title);
    showEditor([&](FUserEdit& e) {
        pick(e, 3);
        size_t i = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            // setText bypasses the typing limit, which is how 13-character names reach the checks.
            e.txtUser[0]->setText(c.name);
            e.txtUser[1]->setText(c.p1);
            e.txtUser[2]->setText(c.p2);
            e.txtUser[3]->setText(c.p3);
            Press(Focused(), Qt::Key_Return);
            ASSERT_EQ(msgs.seen().size(), i + 1);
            EXPECT_EQ(msgs.seen()[i].prompt, c.message);
            EXPECT_EQ(Focused(), e.txtUser[c.focus]);
            ++i;
        }
        e.txtUser[2]->setText(QStringLiteral("ABCDEFGHIJKL"));
        e.txtUser[2]->setFocus();
        e.txtUser[2]->end(false);
        // At 12 characters, typing at the end adds nothing.
        Type(e.txtUser[2], QStringLiteral("x"));
        EXPECT_EQ(e.txtUser[2]->text(), QStringLiteral("ABCDEFGHIJKL"));
        e.txtUser[2]->selectAll();
        // With all text selected, typing replaces it, so the limit counts the result and not the
        // old length.
        Type(e.txtUser[2], QStringLiteral("y"));
        EXPECT_EQ(e.txtUser[2]->text(), QStringLiteral("y"));
        // Escape closes without saving, so row 3 keeps its names.
        Press(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(users()[0].Name, QStringLiteral("Zed"));
    EXPECT_EQ(users()[0].Player3, QStringLiteral("Wes"));
}

TEST_F(UserEditTest, TheHelpPageShowsTheEditorsLayout)
{
    showEditor([&](FUserEdit& e) {
        onNextModal<FHelp>([&](FHelp& h) {
            EXPECT_EQ(h.Caption(), QStringLiteral("Add, Edit or Delete a Player Name"));
            h.cmdOK2->click();
        });
        // Clicking the help image opens the help dialog, captioned like the editor, and gHelpForm
        // names the editor's form.
        QTest::mouseClick(e.imgHelp, Qt::LeftButton);
        EXPECT_EQ(gHelpForm, QStringLiteral("FUserEdit"));
        e.cmdUser[2]->click();
    });
    // Two button-click sounds are recorded by the time the editor closes.
    EXPECT_EQ(sounds, (std::vector<int32_t>{kButtonClick, kButtonClick}));
}

// A save that cannot be written (another program holds the file locked) is
// reported, not announced as saved, and nothing changes.
TEST_F(UserEditTest, ASaveTheFileRefusesIsReportedAndNothingIsStored)
{
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Update Database"));
    showEditor([&](FUserEdit& e) {
        pick(e, 5);
        e.txtUser[1]->setText(QStringLiteral("Locked"));
        auto other = open();
        ASSERT_TRUE(other);
        // An open write transaction on a second connection holds the lock while the editor saves.
        ASSERT_TRUE(other->BeginTrans());
        ASSERT_TRUE(other->Execute(QStringLiteral("UPDATE system SET nextuserid = nextuserid")));
        e.cmdUser[0]->click();
        other->Rollback();
        // The failed save returns the editor to idle. gDBError stays false, since a lock does not
        // mean the database is lost.
        EXPECT_TRUE(idle(e));
        e.cmdUser[2]->click();
    });
    EXPECT_FALSE(msgs.seen().empty());
    EXPECT_EQ(users()[1].Player1, QStringLiteral("Ada"));
    EXPECT_FALSE(gDBError);
}

// The file disappears: every operation's open fails, the editor closes and
// leaves the flag for the main window.
TEST_F(UserEditTest, ALostDatabaseClosesTheEditorWithTheFlagSet)
{
    struct Case {
        const char* what;
        std::function<void(FUserEdit&)> act;
    } cases[] = {
        {"loading a player", [](FUserEdit& e) { pick(e, 5); }},
        {"saving", [](FUserEdit& e) {
             pick(e, 5);
             QFile::rename(QStringLiteral("Plimzo.mdb"), QStringLiteral("away.mdb"));
             e.cmdUser[0]->click();
         }},
        {"deleting", [](FUserEdit& e) {
             pick(e, 5);
             QFile::rename(QStringLiteral("Plimzo.mdb"), QStringLiteral("away.mdb"));
             e.cmdUser[1]->click();
         }},
        {"a new id", [](FUserEdit& e) {
             pick(e, players::kNewUserID);
             e.txtUser[0]->setText(QStringLiteral("Neu"));
             QFile::rename(QStringLiteral("Plimzo.mdb"), QStringLiteral("away.mdb"));
             e.cmdUser[0]->click();
         }},
    };
    // Makes the bare file names in the renames refer to the test folder.
    QDir::setCurrent(folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gDBError = false;
        MsgBoxScript msgs;
        // Deleting needs a Yes to the confirmation before the failing open.
        if (std::string(c.what) == "deleting")
            msgs.expect(QStringLiteral("Delete User"), vbYes);
        msgs.expect(QStringLiteral("Fatal Error"));
        showEditor([&](FUserEdit& e) {
            // For loading, the file must vanish before the pick, because picking is the operation
            // under test.
            if (std::string(c.what) == "loading a player")
                QFile::rename(QStringLiteral("Plimzo.mdb"), QStringLiteral("away.mdb"));
            c.act(e);
            EXPECT_EQ(FUserEdit::Existing(), nullptr);
        });
        EXPECT_TRUE(gDBError);
        // Restores the file so the row count and the next case see the database again.
        QFile::rename(QStringLiteral("away.mdb"), QStringLiteral("Plimzo.mdb"));
        EXPECT_EQ(users().size(), 3u);
    }
    // Failing already while loading the list: it closes as soon as it is active.
    QFile::rename(QStringLiteral("Plimzo.mdb"), QStringLiteral("away.mdb"));
    gDBError = false;
    MsgBoxScript msgs;
    msgs.expect(QStringLiteral("Fatal Error"));
    FUserEdit::Default().Show(vbModal);
    EXPECT_TRUE(gDBError);
    EXPECT_EQ(FUserEdit::Existing(), nullptr);
    QFile::rename(QStringLiteral("away.mdb"), QStringLiteral("Plimzo.mdb"));
}

// No number to draw, or a disk that fills up as it is drawn: the box names
// the cause, nothing is stored and the name stays for another try.
TEST_F(UserEditTest, WithoutANewIdTheNewPlayerIsNotStored)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<QString()> prompt;
    } cases[] = {  // in this order: the second takes the row away
        {"a full disk",
         [this] {
             // Links the journal to a device where every write reports a full disk, so drawing the
             // id fails when it is written. This case must run first, because the next one deletes
             // the row.
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path(QStringLiteral("Plimzo.mdb-journal"))));
         },
         [] {
             return QStringLiteral("The disk holding the database file ") + gDBPath +
                    QStringLiteral("\\Plimzo.mdb is full.\r\nNeu was not stored.");
         }},
        {"no row in table system", [this] { run(QStringLiteral("DELETE FROM system")); },
         [] { return QStringLiteral("No player number could be drawn for a new player,\r\nso Neu was not stored."); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        MsgBoxScript msgs;
        msgs.expect(QStringLiteral("New Player"));
        showEditor([&](FUserEdit& e) {
            pick(e, players::kNewUserID);
            e.txtUser[0]->setText(QStringLiteral("Neu"));
            e.cmdUser[0]->click();
            // The name stays and save stays enabled, ready for another try.
            EXPECT_EQ(e.txtUser[0]->text(), QStringLiteral("Neu"));
            EXPECT_TRUE(e.cmdUser[0]->isEnabled());
            e.cmdUser[2]->click();
        });
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(msgs.seen()[0].prompt.toStdString(), c.prompt().toStdString());
        EXPECT_EQ(users().size(), 3u);
        // Removes the journal link so the next case and the teardown write normally.
        QFile::remove(path(QStringLiteral("Plimzo.mdb-journal")));
    }
}

}  // namespace
