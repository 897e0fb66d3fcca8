// The player dialog driven as a person drives it: picking, typing, Enter and
// Escape, against a copy of the shipped database.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "players/FHelp.h"
#include "players/FUserName.h"
#include "players_fixture.h"

namespace {

using namespace playertest;
using testsupport::MsgBoxScript;
using testsupport::onNextModal;

// Fixture for the name dialog, built on PlayersTest. It adds a modal runner and two readers that
// turn the dialog's lists and boxes into string lists, so that each test can state what it expects
// with a single comparison.
class UserNameTest : public PlayersTest {
protected:
    // Shows the dialog modally; the action runs once it is on screen and must
    // leave it closed.
    void showDialog(std::function<void(FUserName&)> action)
    {
        // The handler is registered before the modal Show call at the end, since that call is what
        // brings the dialog up and fires the handler; registering it afterwards would come too
        // late.
        onNextModal<FUserName>([action](FUserName& d) {
            // An ASSERT inside the lambda returns only from the lambda, so an inactive dialog
            // skips the action and the open-dialog check below.
            ASSERT_TRUE(Active(d));
            action(d);
            // Existing() still returning this dialog means nothing closed it. Unloading it here
            // lets the modal Show return, so one broken test cannot hang the whole run.
            if (FUserName::Existing() == &d) {
                ADD_FAILURE() << "the dialog was left open";
                d.Unload();
            }
        });
        FUserName::Default().Show(vbModal);
    }
    // Each entry becomes "text=itemdata", for example "<New User>=9999", so one comparison checks
    // the order, the shown names and the ids together.
    static QStringList entries(FUserName& d)
    {
        QStringList list;
        for (int i = 0; i < d.cboUser->entries().ListCount(); ++i)
            list << d.cboUser->entries().List(i) + QStringLiteral("=") +
                        QString::number(d.cboUser->entries().ItemData(i));
        return list;
    }
    // The opponent boxes are read at indices 1 to 3, in seat order.
    static QStringList opponents(FUserName& d)
    {
        return {d.txtPlayer[1]->text(), d.txtPlayer[2]->text(), d.txtPlayer[3]->text()};
    }
};

// With no stored players, the only entry is "<New User>". Its text is refused as a name, focus
// stays in the name box, and Escape then answers "X" with the exit sound.
TEST_F(UserNameTest, AnEmptyTableOffersOnlyANewUserAndRefusesItsEntryText)
{
    // Boxes are expected by title in the order they appear; seen() keeps each box's prompt and
    // buttons for the checks after the dialog closes.
    MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Invalid Player Name"));
    showDialog([&](FUserName& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Plim Zo! Morlek"));
        // 9999 is the item data of the "<New User>" entry, the value the later tests reach as
        // players::kNewUserID.
        EXPECT_EQ(entries(d), QStringList{QStringLiteral("<New User>=9999")});
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("<New User>"));
        EXPECT_EQ(opponents(d), (QStringList{"Player 1", "Player 2", "Player 3"}));
        EXPECT_EQ(d.cboSkillLevel->currentText(), QStringLiteral("Easy"));
        // Only one skill level is offered, so a new player is always stored as "Easy".
        EXPECT_EQ(d.cboSkillLevel->count(), 1);
        EXPECT_EQ(d.cmdUserName[1]->Caption(), QStringLiteral("E&xit"));
        // The name is typed over the entry's text.
        EXPECT_EQ(Focused(), d.cboUser);
        // The whole entry text is selected, so the first key the player types replaces "<New
        // User>" rather than adding to it.
        EXPECT_EQ(d.cboUser->lineEdit()->selectedText(), QStringLiteral("<New User>"));

        // Enter runs the same checks as OK. The refusal leaves the dialog open and puts focus back
        // in the name box.
        Press(Focused(), Qt::Key_Return);
        EXPECT_EQ(Focused(), d.cboUser);
        Press(Focused(), Qt::Key_Escape);
    });
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].prompt,
              QStringLiteral("<New User> is not a valid Player Name!\r\nEnter your own Player & Opponent Names."));
    EXPECT_EQ(boxes.seen()[0].buttons, vbExclamation | vbOKOnly);
    // "X" is the answer for leaving without a player. Compare "O" in the later tests, which is
    // given once a player is confirmed.
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("X"));
    EXPECT_EQ(sounds, std::vector<int32_t>{kExitProg});
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(FUserName::Existing(), nullptr);
}

TEST_F(UserNameTest, ANewPlayerIsStoredUnderTheNextIdAndShownOnTheTable)
{
    // nextUserId() reads the number the next new player will be given; the checks at the end show
    // that storing a player uses it up.
    const int32_t n = nextUserId();
    ASSERT_GE(n, 1);
    showDialog([&](FUserName& d) {
        // The blanks around "Kim" are typed in but trimmed before storing and showing.
        Type(d.cboUser, QStringLiteral("  Kim  "));
        Press(d.cboUser, Qt::Key_Tab);
        EXPECT_EQ(Focused(), d.txtPlayer[1]);
        // The whole text is selected, so typing replaces it.
        Type(Focused(), QStringLiteral("Dora"));
        Press(Focused(), Qt::Key_Tab);
        Type(Focused(), QStringLiteral(" Emil "));
        // Enter in the second opponent box confirms the whole dialog. The untouched third opponent
        // keeps its default "Player 3".
        Press(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
    EXPECT_EQ(gLastUserID, n);
    EXPECT_EQ(gUser.UserID, n);
    EXPECT_EQ(gUser.Name, QStringLiteral("Kim"));
    EXPECT_EQ(gUser.Player1, QStringLiteral("Dora"));
    EXPECT_EQ(gUser.Player2, QStringLiteral("Emil"));
    EXPECT_EQ(gUser.Player3, QStringLiteral("Player 3"));
    EXPECT_EQ(gUser.SkillLevel, QStringLiteral("Easy"));
    // The seats list the three opponents first and the user last.
    EXPECT_EQ(seatNames(), (QStringList{"Dora", "Emil", "Player 3", "Kim"}));
    // The stats menu item uses the user's name in upper case.
    EXPECT_EQ(mnuWinnings->text(), QStringLiteral("KIM's Stats..."));

    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].UserID, n);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Kim"));
    EXPECT_EQ(rows[0].Player2, QStringLiteral("Emil"));
    EXPECT_EQ(rows[0].SkillLevel, QStringLiteral("Easy"));
    EXPECT_EQ(rows[0].NumGames, 0);
    EXPECT_EQ(rows[0].Winnings, 0);
    // The drawn id is used up: the next new player would get n + 1.
    EXPECT_EQ(nextUserId(), n + 1);

    // A second new player of the same name gets the next id; both stay listed.
    showDialog([&](FUserName& d) {
        // gLastUserID is now n, so the dialog opens on Kim rather than on "<New User>".
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Kim"));  // the remembered player
        // setCurrentIndex does not emit activated, because Qt emits that signal only for user
        // picks. It is emitted by hand so the dialog's pick handler runs as if the player had
        // chosen the entry.
        d.cboUser->setCurrentIndex(d.cboUser->entries().IndexOfItemData(players::kNewUserID));
        emit d.cboUser->activated(d.cboUser->currentIndex());
        Type(d.cboUser, QStringLiteral("Kim"));
        Press(d.cboUser, Qt::Key_Return);
    });
    // Names need not be unique: the second Kim is a new row with its own id, next to the first.
    ASSERT_EQ(users().size(), 2u);
    EXPECT_EQ(users()[1].UserID, n + 1);
    EXPECT_EQ(gLastUserID, n + 1);
    EXPECT_EQ(nextUserId(), n + 2);
}

TEST_F(UserNameTest, TheRememberedPlayerIsPickedFromAListSortedWithoutRegardToCase)
{
    // Arguments here are the id, the name, the three opponents, the games and the winnings, as the
    // checks on NumGames and Winnings below bear out. The blanks in the stored texts do not reach
    // the dialog, which shows "bob" and "Ada".
    addUser(User(3, QStringLiteral("Zed"), QStringLiteral(" Uma "), QStringLiteral("Vic"), QStringLiteral("Wes"), 4, -35));
    addUser(User(5, QStringLiteral("  bob "), QStringLiteral("  Ada"), QStringLiteral("Bea  "), QStringLiteral("Cal"), 7, 120));
    addUser(User(7, QStringLiteral("Amy"), QStringLiteral("Dan"), QStringLiteral("Eve"), QStringLiteral("Fay")));
    // gLastUserID decides which entry the dialog opens on.
    gLastUserID = 5;
    showDialog([&](FUserName& d) {
        // "<New User>" stays first. The rest sort as Amy, bob, Zed; a case-sensitive sort would
        // put Zed before bob.
        EXPECT_EQ(entries(d), (QStringList{"<New User>=9999", "Amy=7", "bob=5", "Zed=3"}));
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("bob"));
        EXPECT_EQ(d.muOldUser.UserID, 5);
        EXPECT_EQ(d.muOldUser.NumGames, 7);
        EXPECT_EQ(d.muOldUser.Winnings, 120);
        EXPECT_EQ(opponents(d), (QStringList{"Ada", "Bea", "Cal"}));
        // With a stored player picked, focus starts on the first opponent with its text selected.
        // For "<New User>" it starts in the name box instead.
        EXPECT_EQ(Focused(), d.txtPlayer[1]);
        EXPECT_EQ(d.txtPlayer[1]->selectedText(), QStringLiteral("Ada"));

        // Picking another player with the keys shows his opponents.
        d.cboUser->setFocus();
        // Down moves from bob to Zed, and the opponents follow at once, without Enter.
        Press(d.cboUser, Qt::Key_Down);
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Zed"));
        EXPECT_EQ(opponents(d), (QStringList{"Uma", "Vic", "Wes"}));
        Press(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
    EXPECT_EQ(gUser.UserID, 3);
    EXPECT_EQ(gUser.NumGames, 4);
    EXPECT_EQ(gUser.Winnings, -35);
    // Confirming a player stores his id as the remembered one.
    EXPECT_EQ(gLastUserID, 3);

    // An id no player carries (0 on a first run) picks "<New User>".
    gLastUserID = 4;
    showDialog([&](FUserName& d) {
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("<New User>"));
        Press(Focused(), Qt::Key_Escape);
    });
}

TEST_F(UserNameTest, EachFaultyFieldGetsItsMessageAndTheFocusAndNothingIsStored)
{
    // Thirteen letters, one more than the limit.
    const QString thirteen = QStringLiteral("ABCDEFGHIJKLM");
    // Twelve emoji are 24 UTF-16 units. With "x" added they fail the limit, yet the next test
    // stores twelve alone, so the limit counts characters rather than code units.
    const QString emoji12 = QString(QStringLiteral("\U0001F600")).repeated(12);
    struct Case {
        QString name, p1, p2, p3;
        QString title, message;
        int focus;  // 0 the name, 1-3 the opponents
    } cases[] = {
        {"", "a", "b", "c", "Invalid name", "User name cannot be blank!", 0},
        {"   ", "a", "b", "c", "Invalid name", "User name cannot be blank!", 0},
        {"<Bo", "a", "b", "c", "Invalid Player Name",
         "<Bo is not a valid Player Name!\r\nEnter your own Player & Opponent Names.", 0},
        {" Bo> ", "a", "b", "c", "Invalid Player Name",
         "Bo> is not a valid Player Name!\r\nEnter your own Player & Opponent Names.", 0},
        {"Bo", "", "b", "c", "Invalid name", "1st Opponent name cannot be blank!", 1},
        {"Bo", "a", "  ", "c", "Invalid name", "2nd Opponent name cannot be blank!", 2},
        {"Bo", "a", "b", "", "Invalid name", "3rd Opponent name cannot be blank!", 3},
        {"", "a", "b", "", "Invalid name", "User name cannot be blank!", 0},  // the first fault only
        {thirteen, "a", "b", "c", "Invalid name", "User name cannot be more\r\nthan 12 characters!", 0},
        {emoji12 + "x", "a", "b", "c", "Invalid name", "User name cannot be more\r\nthan 12 characters!", 0},
        {"Bo", thirteen, "b", "c", "Invalid name", "1st Opponent name cannot be\r\nmore than 12 characters!", 1},
        {"Bo", "a", thirteen, "c", "Invalid name", "2nd Opponent name cannot be\r\nmore than 12 characters!", 2},
        {"Bo", "a", "b", " " + thirteen, "Invalid name", "3rd Opponent name cannot be\r\nmore than 12 characters!", 3},
    };
    // Titles are queued in the same order as the cases run.
    MsgBoxScript boxes;
    for (const Case& c : cases)
        boxes.expect(c.title);
    showDialog([&](FUserName& d) {
        QWidget* fields[4] = {d.cboUser, d.txtPlayer[1], d.txtPlayer[2], d.txtPlayer[3]};
        size_t i = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString() + " for \"" + c.name.toStdString() + "\"");
            // Pasted texts: the typing limit does not hold them back.
            d.cboUser->setEditText(c.name);
            d.txtPlayer[1]->setText(c.p1);
            d.txtPlayer[2]->setText(c.p2);
            d.txtPlayer[3]->setText(c.p3);
            // Return goes to whichever field the previous fault focused, so every case also shows
            // that Enter works from that field.
            Press(Focused(), Qt::Key_Return);
            ASSERT_EQ(boxes.seen().size(), i + 1);
            EXPECT_EQ(boxes.seen()[i].prompt, c.message);
            // The focus column picks the field: 0 is the name box and 1 to 3 are the opponents.
            EXPECT_EQ(Focused(), fields[c.focus]);
            ++i;
        }
        // Button 1 is the Exit/Cancel button; it closes the dialog without storing anything.
        d.cmdUserName[1]->click();
    });
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("X"));
}

TEST_F(UserNameTest, NamesAreStoredExactlyAsTrimmedWithQuotesAmpersandsAndEmoji)
{
    // A quote and an ampersand in the name, together with a quote, semicolon and dashes in an
    // opponent, must reach the table unchanged.
    const QString name = QStringLiteral("O'Brien & Co");
    const QString emoji = QString(QStringLiteral("\U0001F600")).repeated(12);
    showDialog([&](FUserName& d) {
        d.cboUser->setEditText(QStringLiteral(" ") + name + QStringLiteral(" "));
        d.txtPlayer[1]->setText(emoji);
        d.txtPlayer[2]->setText(QStringLiteral("x\"; DROP--"));
        d.txtPlayer[3]->setText(QStringLiteral("<Zoë>"));  // angle brackets are fine in an opponent
        Press(Focused(), Qt::Key_Return);
    });
    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, name);
    EXPECT_EQ(rows[0].Player1, emoji);
    EXPECT_EQ(rows[0].Player2, QStringLiteral("x\"; DROP--"));
    EXPECT_EQ(rows[0].Player3, QStringLiteral("<Zoë>"));
    // Seat 3 shows the user and seat 0 the first opponent.
    EXPECT_EQ(seats[3]->Caption(), name);
    EXPECT_EQ(seats[0]->Caption(), emoji);
    // The menu shows the "&" as written, not as an access key.
    EXPECT_EQ(mnuWinnings->text(), QStringLiteral("O'BRIEN && CO's Stats..."));
}

TEST_F(UserNameTest, TheTwelveCharacterLimitCountsTheTextAfterTheKey)
{
    struct Case {
        const char* what;
        QString start;
        // Positions count UTF-16 units, as QLineEdit::setSelection does.
        int selStart, selLength;  // the selection before the key
        QString key;              // "\b" is Backspace
        QString result;
    } cases[] = {
        {"a 13th key is swallowed", "ABCDEFGHIJKL", 12, 0, "x", "ABCDEFGHIJKL"},
        {"a blank counts", "ABCDEFGHIJK ", 12, 0, "x", "ABCDEFGHIJK "},
        {"Backspace works at 12", "ABCDEFGHIJKL", 12, 0, "\b", "ABCDEFGHIJK"},
        {"the 12th goes in", "ABCDEFGHIJK", 11, 0, "x", "ABCDEFGHIJKx"},
        {"a selected text is typed over", "ABCDEFGHIJKL", 0, 12, "x", "x"},
        {"one selected character is replaced", "ABCDEFGHIJKL", 3, 1, "x", "ABCxEFGHIJKL"},
        {"a longer pasted text takes keys", "ABCDEFGHIJKLMN", 14, 0, "x", "ABCDEFGHIJKLMNx"},
    };
    showDialog([&](FUserName& d) {
        // The combo keeps its text in its line edit, but keys are sent to the combo itself, so one
        // array is used for reading and the other for pressing.
        QLineEdit* boxes[2] = {d.txtPlayer[2], d.cboUser->lineEdit()};
        QWidget* targets[2] = {d.txtPlayer[2], d.cboUser};
        for (int b = 0; b < 2; ++b) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (b ? " (name)" : " (opponent)"));
                targets[b]->setFocus();
                boxes[b]->setText(c.start);
                boxes[b]->setSelection(c.selStart, c.selLength);
                // "\b" is only a marker: it is turned into a Backspace press, never typed.
                if (c.key == QLatin1String("\b"))
                    Press(targets[b], Qt::Key_Backspace);
                else
                    Type(targets[b], c.key);
                // Per the last case, a text already past twelve, which only a paste can produce,
                // still takes keys. The limit therefore does not refuse every result above twelve.
                EXPECT_EQ(boxes[b]->text(), c.result);
            }
        }
        d.cmdUserName[1]->click();
    });
}

TEST_F(UserNameTest, ARenameAsksFirstAndKeepsTheIdGamesAndWinnings)
{
    addUser(User(5, QStringLiteral("Bob"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"), 9, -40));
    gLastUserID = 5;
    MsgBoxScript boxes;
    // The first rename question is answered No and the second Yes.
    boxes.expect(QStringLiteral("User Name has changed..."), vbNo)
        .expect(QStringLiteral("User Name has changed..."), vbYes);
    showDialog([&](FUserName& d) {
        // Only the case of a letter changed: still a rename.
        d.cboUser->setEditText(QStringLiteral("bob"));
        d.txtPlayer[2]->setText(QStringLiteral("Bert"));
        d.cmdUserName[0]->click();
        // After No, the stored name returns to the box, focus moves to the first opponent and the
        // row keeps "Bob".
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Bob"));
        EXPECT_EQ(Focused(), d.txtPlayer[1]);
        EXPECT_TRUE(users()[0].Name == QStringLiteral("Bob"));

        d.cboUser->setEditText(QStringLiteral("Robert"));
        d.txtPlayer[2]->setText(QStringLiteral("Bert"));
        d.cmdUserName[0]->click();
    });
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].prompt, QStringLiteral("Do you wish to change the user\r\nname Bob -> bob?\r\n\r\n"
                                                     "Note: To add a NEW user select\r\n<New User> from the user list."));
    EXPECT_EQ(boxes.seen()[0].buttons, vbQuestion | vbYesNo);
    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 1u);
    // A rename rewrites the row in place: same id, same games and same winnings.
    EXPECT_EQ(rows[0].UserID, 5);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Robert"));
    EXPECT_EQ(rows[0].Player2, QStringLiteral("Bert"));
    EXPECT_EQ(rows[0].NumGames, 9);
    EXPECT_EQ(rows[0].Winnings, -40);
    EXPECT_EQ(nextUserId(), 1);  // no id drawn
}

TEST_F(UserNameTest, LeavingTheNameFieldRefillsTheOpponentsFromThePickedPlayer)
{
    addUser(User(5, QStringLiteral("Bob"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal")));
    gLastUserID = 5;
    showDialog([&](FUserName& d) {
        Type(d.txtPlayer[1], QStringLiteral("Zack"));
        EXPECT_EQ(d.txtPlayer[1]->text(), QStringLiteral("Zack"));
        d.cboUser->setFocus();
        // Tab out of the name box reloads the opponents of the picked player, which drops the
        // typed "Zack".
        Press(d.cboUser, Qt::Key_Tab);
        EXPECT_EQ(opponents(d), (QStringList{"Ada", "Bea", "Cal"}));
        Press(Focused(), Qt::Key_Escape);
    });
}

// A stored player's name typed over "<New User>" or over the picked player's
// name: leaving the box by Tab or a click keeps the entry picked, so OK stores
// a new player, or renames the picked one after its question; the stored
// player of that name is left alone.
TEST_F(UserNameTest, LeavingTheNameBoxKeepsThePickedEntryWhateverIsTyped)
{
    struct Case {
        const char* typedOver;
        int32_t picked;  // also the remembered player
        bool byClick;
    };
    const Case cases[] = {{"<New User>", 0, false}, {"<New User>", 0, true}, {"Amy", 7, false}, {"Amy", 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "over " << c.typedOver << (c.byClick ? ", left by a click" : ", left by Tab"));
        // The table is emptied each round, so every case starts from the same two rows.
        run(QStringLiteral("DELETE FROM user"));
        addUser(User(5, QStringLiteral("Bob"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"), 9, 70));
        addUser(User(7, QStringLiteral("Amy"), QStringLiteral("Dan"), QStringLiteral("Eve"), QStringLiteral("Fay"), 2, 10));
        gLastUserID = c.picked;
        // For a new player, the expected id is read before the dialog draws it.
        const int32_t expectedId = c.picked == 7 ? 7 : nextUserId();
        MsgBoxScript boxes;
        if (c.picked == 7)
            boxes.expect(QStringLiteral("User Name has changed..."), vbYes, QStringLiteral("Amy -> Bob?"));
        showDialog([&](FUserName& d) {
            d.cboUser->setFocus();
            d.cboUser->lineEdit()->selectAll();
            Type(d.cboUser, QStringLiteral("Bob"));
            if (c.byClick)
                QTest::mouseClick(d.txtPlayer[2], Qt::LeftButton);
            else
                Press(d.cboUser, Qt::Key_Tab);
            EXPECT_NE(Focused(), d.cboUser);
            EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Bob"));
            // Typing the stored name "Bob" does not switch the pick to Bob's row. The entry picked
            // before typing stays picked.
            EXPECT_EQ(d.muOldUser.UserID, c.picked == 7 ? 7 : players::kNewUserID);
            EXPECT_EQ(opponents(d), c.picked == 7 ? QStringList({"Dan", "Eve", "Fay"})
                                                  : QStringList({"Player 1", "Player 2", "Player 3"}));
            Press(Focused(), Qt::Key_Return);
        });
        EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
        EXPECT_EQ(gUser.UserID, expectedId);
        EXPECT_EQ(gUser.Name, QStringLiteral("Bob"));
        const std::vector<UserRec> rows = users();
        // A missing id yields an empty record, so a lost row fails on its fields instead of
        // stepping past the end of the list.
        auto row = [&](int32_t id) {
            const auto it = std::find_if(rows.begin(), rows.end(), [&](const UserRec& u) { return u.UserID == id; });
            return it == rows.end() ? UserRec{} : *it;
        };
        EXPECT_EQ(row(5).Name, QStringLiteral("Bob"));
        EXPECT_EQ(row(5).Player1, QStringLiteral("Ada")) << "the stored Bob is left alone";
        EXPECT_EQ(row(5).NumGames, 9);
        EXPECT_EQ(row(expectedId).Name, QStringLiteral("Bob"));
        // A rename keeps Amy's two games and leaves two rows. A new player starts at zero games
        // and adds a third row.
        EXPECT_EQ(row(expectedId).NumGames, c.picked == 7 ? 2 : 0);
        EXPECT_EQ(rows.size(), c.picked == 7 ? 2u : 3u);
    }
}

// Line breaks, tabs and other control characters pasted into a name are
// dropped: the names are stored and shown on one line. Other characters,
// an emoji joined of several included, stay.
TEST_F(UserNameTest, PastedNamesLoseTheirControlCharacters)
{
    // The zero-width joiner inside the family emoji is not a control character here; it must
    // survive the cleaning.
    const QString family = QStringLiteral("Mo\U0001F469\u200D\U0001F467");
    showDialog([&](FUserName& d) {
        d.cboUser->setFocus();
        d.cboUser->lineEdit()->selectAll();
        // The raw paste is six units, among them a line feed and a carriage return.
        Paste(d.cboUser, QStringLiteral("Ki\nm\r\n"));
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Kim"));
        // The cursor sits at the end of the cleaned text, 3, not at the raw length of 6.
        EXPECT_EQ(d.cboUser->lineEdit()->cursorPosition(), 3);
        Press(d.cboUser, Qt::Key_Tab);
        Paste(Focused(), QStringLiteral("\tDora\t"));
        Press(Focused(), Qt::Key_Tab);
        // The line separator and the escape character are dropped as well, as is the next-line
        // character pasted below.
        Paste(Focused(), QStringLiteral("Em\u2028il\x1b"));
        Press(Focused(), Qt::Key_Tab);
        Paste(Focused(), family + QStringLiteral("\u0085"));
        EXPECT_EQ(opponents(d), (QStringList{"Dora", "Emil", family}));
        Press(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
    EXPECT_EQ(seatNames(), (QStringList{"Dora", "Emil", family, "Kim"}));
    const std::vector<UserRec> rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Kim"));
    EXPECT_EQ(rows[0].Player1, QStringLiteral("Dora"));
    EXPECT_EQ(rows[0].Player2, QStringLiteral("Emil"));
    EXPECT_EQ(rows[0].Player3, family);
}

TEST_F(UserNameTest, LeavingAnswersXOrKeepsChangeAndNeverStores)
{
    struct Case {
        QString tagBefore;
        // Whether the window's close box is used instead of Escape.
        bool closeBox;
        QString caption;
        QString tagAfter;
        std::vector<int32_t> sounds;
    } cases[] = {
        {"", false, "E&xit", "X", {kExitProg}},
        {"", true, "E&xit", "X", {}},
        {"CHANGE", true, "&Cancel", "CHANGE", {}},
        {"CHANGE", false, "&Cancel", "X", {kExitProg}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagBefore.toStdString() + (c.closeBox ? " close box" : " Escape"));
        // The tag held before the dialog opens sets its leave button: "CHANGE" shows "&Cancel",
        // anything else "E&xit".
        cmdUser->Tag = c.tagBefore;
        sounds.clear();
        gUser.Name = QStringLiteral("Before");
        showDialog([&](FUserName& d) {
            // The caption is checked on the open dialog, before any leaving.
            EXPECT_EQ(d.cmdUserName[1]->Caption(), c.caption);
            Type(d.cboUser, QStringLiteral("Nobody"));
            if (c.closeBox)
                d.close();
            else
                Press(Focused(), Qt::Key_Escape);
        });
        // Escape always answers "X" and plays the exit sound. The close box keeps the earlier tag
        // and plays nothing, so "" becomes "X" and "CHANGE" stays.
        EXPECT_EQ(cmdUser->Tag, c.tagAfter);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(gUser.Name, QStringLiteral("Before"));
    }
    EXPECT_TRUE(users().empty());
}

TEST_F(UserNameTest, TheHelpPageOpensAndTheRememberedPlayerIsPickedAgainAfterIt)
{
    addUser(User(5, QStringLiteral("Bob")));
    gLastUserID = 5;
    showDialog([&](FUserName& d) {
        d.cboUser->setEditText(QStringLiteral("Typed"));
        onNextModal<FHelp>([&](FHelp& h) {
            // gHelpForm names the form whose help page is wanted.
            EXPECT_EQ(gHelpForm, QStringLiteral("FUserName"));
            EXPECT_EQ(h.Caption(), QStringLiteral("Choosing a Player Name"));
            h.cmdOK->click();
        });
        QTest::mouseClick(d.imgHelp, Qt::LeftButton);
        // After the help page, the typed text is gone and the remembered player is picked again.
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Bob"));
        // The dialog is activated again after the help window, so focus and keys reach it.
        d.activateWindow();
        ASSERT_TRUE(Active(d));
        Press(Focused(), Qt::Key_Escape);
    });
    // Two button clicks come around the help page; the exit sound comes from Escape.
    EXPECT_EQ(sounds, (std::vector<int32_t>{kButtonClick, kButtonClick, kExitProg}));
}

// The chosen folder lost its database while the program folder has one: the
// dialog reads the players there instead, silently.
TEST_F(UserNameTest, LoadingRetriesOnceInTheProgramFolderOrEndsTheProgram)
{
    addUser(User(5, QStringLiteral("Bob")));
    // An empty folder stands in for the chosen database folder.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("gone")));
    // Paths are joined with a backslash, as gDBPath is compared below.
    gDBPath = platform::AppPath() + QStringLiteral("\\gone");
    showDialog([&](FUserName& d) {
        // The program folder's database is read: "<New User>" plus Bob.
        EXPECT_EQ(d.cboUser->entries().ListCount(), 2);
        Press(Focused(), Qt::Key_Escape);
    });
    EXPECT_FALSE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
    // The fallback also switches gDBPath to the program folder, without error flags or a box.
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_FALSE(platform::programEnded());

    // Missing from both: the diagnosis says so and the program ends.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.mdb"))));
    gDBPath = platform::AppPath() + QStringLiteral("\\gone");
    {
        MsgBoxScript boxes;
        boxes.expect(QStringLiteral("GetPlayerData")).expect(QStringLiteral("Fatal Error"));
        // Creating the form is enough to load the players; nothing needs to be shown. The block
        // limits the box script to this load.
        FUserName::Default();
    }
    EXPECT_TRUE(platform::programEnded());
    // The form still exists after the fatal path, so it is unloaded here.
    FUserName::Existing()->Unload();
}

// Table system without its row: no id can be drawn, so the new player is not
// stored and the dialog stays open.
TEST_F(UserNameTest, WithoutANewIdNothingIsStoredAndTheDialogStaysOpen)
{
    addUser(User(1, QStringLiteral("Bob")));
    // Without the system row no id can be drawn, so a new player cannot be stored.
    run(QStringLiteral("DELETE FROM system"));
    MsgBoxScript boxes;
    boxes.expect(QStringLiteral("New Player"));
    showDialog([&](FUserName& d) {
        Type(d.cboUser, QStringLiteral("Newcomer"));
        Press(d.cboUser, Qt::Key_Return);
        // The refusal leaves the dialog open with the name as typed.
        EXPECT_EQ(FUserName::Existing(), &d);
        d.cmdUserName[1]->click();
    });
    // The prompt names the player that was not stored.
    EXPECT_EQ(boxes.seen()[0].prompt,
              QStringLiteral("No player number could be drawn for a new player,\r\nso Newcomer was not stored."));
    ASSERT_EQ(users().size(), 1u);
    EXPECT_EQ(users()[0].Name, QStringLiteral("Bob"));
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("X"));
}

// The disk fills up as the new player's number is drawn: the one box names
// the disk, as it would for a stored player's row, and the dialog stays open
// with the name as typed, so OK may be pressed again once there is room.
TEST_F(UserNameTest, ANewPlayerOnAFullDiskIsNotStoredAndTheBoxNamesTheDisk)
{
    const int32_t n = nextUserId();
    // The journal name is the database name with "-journal" appended.
    const QString journal = path(QStringLiteral("Plimzo.mdb-journal"));
    MsgBoxScript boxes;
    boxes.expect(QStringLiteral("New Player"));
    showDialog([&](FUserName& d) {
        Type(d.cboUser, QStringLiteral("Newcomer"));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), journal));  // what a change writes first
        Press(d.cboUser, Qt::Key_Return);
        EXPECT_EQ(FUserName::Existing(), &d);
        EXPECT_EQ(d.cboUser->currentText(), QStringLiteral("Newcomer"));
        // With the link gone the journal can be written again, so the second Enter stores the
        // player.
        QFile::remove(journal);
        Press(d.cboUser, Qt::Key_Return);
    });
    ASSERT_EQ(boxes.seen().size(), 1u);
    // The prompt names the database file under gDBPath, then the player.
    EXPECT_EQ(boxes.seen()[0].prompt, QStringLiteral("The disk holding the database file ") + gDBPath +
                                          QStringLiteral("\\Plimzo.mdb is full.\r\nNewcomer was not stored."));
    EXPECT_FALSE(gDBError);
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
    ASSERT_EQ(users().size(), 1u);
    EXPECT_EQ(users()[0].UserID, n) << "the number the full disk kept is the one given";
    EXPECT_EQ(users()[0].Name, QStringLiteral("Newcomer"));
}

// The database file disappears while the dialog is open.
TEST_F(UserNameTest, ADatabaseLostBeforeOkClosesOrReportsAsTheFailureRulesSay)
{
    addUser(User(5, QStringLiteral("Bob")));
    gLastUserID = 5;
    {
        // A new player: drawing his id fails at the open; the dialog closes unanswered.
        MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Fatal Error"));
        showDialog([&](FUserName& d) {
            d.cboUser->setCurrentIndex(d.cboUser->entries().IndexOfItemData(players::kNewUserID));
            emit d.cboUser->activated(d.cboUser->currentIndex());
            Type(d.cboUser, QStringLiteral("Newcomer"));
            // The file is moved away after the dialog has loaded, so only the store at OK meets
            // the loss.
            QFile::rename(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("away.mdb")));
            Press(d.cboUser, Qt::Key_Return);
        });
        // A new player fails with the fatal flag set, answers "X" and leaves gUser without him.
        EXPECT_TRUE(gDBError);
        EXPECT_EQ(cmdUser->Tag, QStringLiteral("X"));
        EXPECT_NE(gUser.Name, QStringLiteral("Newcomer"));
    }
    QFile::rename(path(QStringLiteral("away.mdb")), path(QStringLiteral("Plimzo.mdb")));
    // The flag and the tag are reset so the second case starts clean.
    gDBError = false;
    cmdUser->Tag.clear();
    {
        // A stored player: the answer is "O" with the player taken; the caller sees gDBError.
        MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Fatal Error"));
        showDialog([&](FUserName&) {
            // Here no id is drawn: the remembered player Bob is confirmed as is.
            QFile::rename(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("away.mdb")));
            Press(Focused(), Qt::Key_Return);
        });
        EXPECT_TRUE(gDBError);
        // A stored player is still taken as "O" even though the database failed; the caller sees
        // gDBError.
        EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
        EXPECT_EQ(gUser.UserID, 5);
    }
    QFile::rename(path(QStringLiteral("away.mdb")), path(QStringLiteral("Plimzo.mdb")));
    EXPECT_EQ(users().size(), 1u);
}

// Another program holds the file locked while a player is confirmed: his row
// cannot be written, and the dialog says so instead of passing over it.
TEST_F(UserNameTest, ARowTheLockedFileRefusesIsReported)
{
    addUser(User(5, QStringLiteral("Bob"), QStringLiteral("Ada")));
    gLastUserID = 5;
    MsgBoxScript boxes;
    boxes.expect(QStringLiteral("UpdateDatabase"));
    showDialog([&](FUserName& d) {
        d.txtPlayer[1]->setText(QStringLiteral("Ida"));
        // A second connection to the same file is opened, separate from the dialog's.
        auto other = open();
        ASSERT_TRUE(other);
        // The open transaction holds the file while the dialog confirms Bob.
        ASSERT_TRUE(other->BeginTrans());
        Press(Focused(), Qt::Key_Return);
        // Rolling back releases the file after the dialog has closed.
        other->Rollback();
    });
    // Only a non-empty prompt is required; its text is not fixed.
    EXPECT_FALSE(boxes.seen()[0].prompt.isEmpty());
    EXPECT_FALSE(gDBError);
    // The player is taken for this run; his stored row is as it was.
    EXPECT_EQ(cmdUser->Tag, QStringLiteral("O"));
    EXPECT_EQ(gUser.Player1, QStringLiteral("Ida"));
    // The change lives only in gUser: the stored row still has "Ada".
    EXPECT_EQ(users()[0].Player1, QStringLiteral("Ada"));
}

}  // namespace
