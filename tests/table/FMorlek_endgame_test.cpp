// The end of a game on the main window: the game-over dialog, the top ten for
// a win, and what each answer leads to; the change of player; the switch to
// the program folder's database, or the end, when the database fails.
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "dialogs/FHandOver.h"
#include "platform/clock.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "players/FGameOver.h"
#include "players/FTopTen.h"
#include "players/FUserName.h"
#include "support/card_lists.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"
#include "table/FMorlek.h"

namespace {

using testsupport::C;
using testsupport::kClubs;
using testsupport::kDiamonds;
using testsupport::kHearts;
using testsupport::kSpades;

constexpr int16_t k7H = kSevenOfHearts;
// The wall clock is fixed to this instant so that the top ten's date label for a new entry can be
// checked exactly.
const QDateTime kNow(QDate(2025, 3, 9), QTime(20, 15, 0));
// This is the caption the window must show once a fresh game has reached its first hand;
// expectNewGame compares against it.
const QString kFirstHand = QStringLiteral("PLIMZO! MORLEK v3.0 - Level 1 (1st Hand)");

// Each test gets a fresh main window over the program folder's database, with user 7 stored both
// in that database and in gUser, and with options that point the database path at the program
// folder.
class EndGame : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Fixed clocks make timing and dates repeatable between runs. Every sound call is answered
        // with true, so sound being on never depends on the machine.
        platform::setMillisecondClock([] { return 4242u; });
        platform::setWallClock([] { return kNow; });
        platform::setSoundSeam([](const platform::SoundCall&) { return true; });
        OptionsToWrite options;
        options.dbPath = platform::AppPath();
        options.soundOn = true;
        WriteOptionsFile(options);
        // The stored row matches gUser below, so storedGames starts at 3 and a finished game must
        // raise it to 4.
        storeUser();
        f = &FMorlek::Default();
        ASSERT_TRUE(f->Loaded());
        gAnimDelay = -1;
        f->tmrCount->setInterval(1);
        // gUser and the seat labels are set to the same names: seats 0 to 2 carry the opponents
        // and seat 3 carries the user.
        gUser = {7, QStringLiteral("Mirela"), QStringLiteral("Lefty"), QStringLiteral("Tops"), QStringLiteral("Righty"),
                 QStringLiteral("Easy"), 3, 40};
        gLastUserID = 7;
        f->lblPlayer[0]->setCaption(gUser.Player1);
        f->lblPlayer[1]->setCaption(gUser.Player2);
        f->lblPlayer[2]->setCaption(gUser.Player3);
        f->lblPlayer[3]->setCaption(gUser.Name);
    }
    void TearDown() override
    {
        // A test may already have closed the window, so Existing can be null here.
        if (FMorlek* e = FMorlek::Existing())
            e->Unload();
        testsupport::clearModalActions();
        // This restores a hook that fails on any modal form that no queued action handled. It also
        // undoes the whole-game test's own hook before the next test runs.
        platform::setModalHook([](Form& form) {
            ADD_FAILURE() << "a modal form the test did not expect: " << form.Name().toStdString();
            form.Unload();
        });
        platform::setSoundSeam(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Every helper opens its own connection with the platform's password, so it reads what the
    // program actually wrote to the file.
    std::unique_ptr<dao::Database> open(const QString& file = QStringLiteral("Plimzo.mdb"))
    {
        return dao::OpenDatabase(path(file), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
    }
    void storeUser()
    {
        auto d = open();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->Execute(QStringLiteral(
            "INSERT INTO user (userid, name, player1, player2, player3, skilllevel, numgames, winnings) "
            "VALUES (7, 'Mirela', 'Lefty', 'Tops', 'Righty', 'Easy', 3, 40)")));
    }
    // Rows come back in rowid order, so the check covers the order the list was written in, not
    // just its contents. A database that cannot be opened yields an empty list.
    std::vector<std::pair<QString, int>> topTen()
    {
        std::vector<std::pair<QString, int>> rows;
        auto d = open();
        auto rs = d ? d->OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY rowid"), dao::dbOpenSnapshot)
                    : nullptr;
        while (rs && !rs->AtEOF()) {
            rows.emplace_back(rs->Fields(QStringLiteral("name")).AsText(), rs->Fields(QStringLiteral("score")).AsInteger());
            rs->MoveNext();
        }
        return rows;
    }
    // Returns -1 when the database or the user row cannot be read, which no real game count can
    // equal.
    int storedGames()
    {
        auto d = open();
        auto rs = d ? d->OpenRecordset(QStringLiteral("SELECT numgames FROM user WHERE userid = 7"), dao::dbOpenSnapshot)
                    : nullptr;
        return rs && !rs->AtEOF() ? rs->Fields(QStringLiteral("numgames")).AsInteger() : -1;
    }
    // An empty result stands for "not written", since the tests delete the file before the step
    // that should write it.
    QString optionsText() const
    {
        QFile file(path(QStringLiteral("morlek.ini")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The database folder becomes a folder of its own holding a copy of the file.
    void chooseOtherFolder()
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("chosen"))));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("chosen/Plimzo.mdb"))));
        gDBPath = platform::AppPath() + QStringLiteral("\\chosen");
    }
public:
    // This is public because the case lambdas call it through an EndGame reference, and a TEST_F
    // subclass may reach protected members only through its own type.
    void removeChosenFolder() { ASSERT_TRUE(QDir(path(QStringLiteral("chosen"))).removeRecursively()); }

protected:
    void give(int seat, CardList cards)
    {
        // The count label is set along with the hand, so the table shows the same number of cards
        // as the seat holds.
        f->lblCardsLeft[seat]->setCaption(QString::number(cards.size()));
        f->hand(seat) = std::move(cards);
    }
    // The last hand of a game at the user's turn: the seven of hearts out, the
    // seats' money and the pot as given, the hand number.
    void lastHand(std::array<int16_t, 4> money, int16_t pot, int16_t handNo, bool userGoesOut)
    {
        f->InitializeDisplay(true);
        // With the seven of hearts already on the table and the hand marked as started, the user's
        // turn plays from the normal rules rather than waiting for the opening card.
        f->mvCardsPlayed = {k7H};
        f->miCardsPlayedCount = 1;
        f->mbHandStarted = true;
        // The user goes out with a seven; else the left opponent does, after the user's pass.
        give(0, userGoesOut ? CardList{C(1, kHearts), C(2, kHearts)} : CardList{C(6, kClubs)});
        give(1, {C(1, kClubs), C(2, kClubs), C(3, kClubs)});
        give(2, {C(1, kDiamonds), C(2, kDiamonds)});
        give(3, userGoesOut ? CardList{C(6, kClubs)} : CardList{C(1, kSpades), C(2, kSpades)});
        // Each seat's money is set first and then drawn, so the labels read by the dialogs match
        // the fields.
        for (int seat = 0; seat < 4; ++seat) {
            f->money(seat) = money[size_t(seat)];
            f->ShowMoney(seat);
        }
        f->miPot = pot;
        f->ShowPot();
        f->miHandNo = handNo;
        f->mbGameOver = false;
        // Each seat's history gets one entry per finished hand, handNo of them, so the game's end
        // sees that many hands already recorded.
        QStringList* history[4] = {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3};
        for (int seat = 0; seat < 4; ++seat) {
            history[seat]->clear();
            for (int k = 0; k < handNo; ++k)
                history[seat]->append(QStringLiteral("200"));
        }
        f->mbHandOver = false;
        // The turn begins only after every field above is set, because BeginUserTurn works out
        // what the user may play from them.
        f->BeginUserTurn();
        ASSERT_TRUE(f->mbUserTurn);
    }
    // The user's move that ends the hand: his last card, or a pass.
    void finishHand(bool userGoesOut)
    {
        if (userGoesOut) {
            // The click lands at the middle of the user's single remaining card; both coordinates
            // are divided by 15 before the click.
            const int32_t x = f->miHandLeft + 1070 / 2;
            QTest::mouseClick(f->client(), Qt::LeftButton, Qt::NoModifier, QPoint(x / 15, (f->miHandTop + 700) / 15));
        } else {
            f->cmdUser->click();
        }
    }
    // The state of a freshly started game.
    void expectNewGame()
    {
        ASSERT_TRUE(FMorlek::Existing());
        EXPECT_EQ(f->Caption(), kFirstHand);
        EXPECT_EQ(f->miHandNo, 0);
        EXPECT_FALSE(f->mbGameOver);
        EXPECT_TRUE(gHandMoney0.isEmpty());
        EXPECT_TRUE(gHandMoney3.isEmpty());
        // Full purses less the ante; only the opponents may have passed before the user's turn.
        EXPECT_EQ(f->miMoney3, 195);
        // Money is conserved: whoever passed before the user's turn, the four seats plus the pot
        // always hold 800, and every card is either in a hand or on the table.
        EXPECT_EQ(f->miMoney0 + f->miMoney1 + f->miMoney2 + f->miMoney3 + f->miPot, 800);
        EXPECT_EQ(f->mvHand3.size() + f->mvHand0.size() + f->mvHand1.size() + f->mvHand2.size() +
                      f->mvCardsPlayed.size(),
                  52u);
        EXPECT_TRUE(f->mbUserTurn);
    }
    std::vector<std::pair<QString, QString>> gameOverRows(FGameOver& d)
    {
        std::vector<std::pair<QString, QString>> r;
        for (int i = 0; i < 4; ++i)
            r.emplace_back(d.lblPlayer(i)->Caption(), d.lblAmt(i)->Caption());
        return r;
    }

    FMorlek* f = nullptr;
};

// ---- the ways a game ends ----------------------------------------------------------

TEST_F(EndGame, AWinWith480EntersTheTopTenAfterTheEqualEntryThenYesStartsANewGame)
{
    // Worked numbers: the opponents hold two, three and two cards and end at 90, 85 and 90. That
    // makes 425 + 20 + 10 + 15 + 10 = 480 for the user, which is the row the dialog must show
    // first.
    lastHand({100, 100, 100, 425}, 20, 3, true);
    std::vector<std::pair<QString, QString>> rows;
    bool wonWhenAnswered = false;
    // Queued handlers answer modal forms in the order they open: game over first, then the top
    // ten.
    testsupport::onNextModal<FGameOver>([&](FGameOver& d) {
        rows = gameOverRows(d);
        wonWhenAnswered = gUserWonGame;
        d.cmdYesNo(0)->click();
    });
    int marked = -1;
    QString markedName;
    testsupport::onNextModal<FTopTen>([&](FTopTen& d) {
        marked = gTopTenRow;
        markedName = d.lblPlayer(1)->Caption();
        // The new entry is the highlighted row, drawn in pure blue.
        EXPECT_EQ(d.lblPlayer(1)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(d.lblDate(1)->Caption(), "Mar 09");
        d.cmdTopTen(0)->click();
    });
    finishHand(true);
    // Zero pending actions proves that both dialogs actually opened.
    EXPECT_EQ(testsupport::pendingModalActions(), 0);
    EXPECT_EQ(rows, (std::vector<std::pair<QString, QString>>{
                        {"Mirela", "480"}, {"Lefty", "90"}, {"Righty", "90"}, {"Tops", "85"}}));
    EXPECT_TRUE(wonWhenAnswered);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(markedName, "Mirela");
    const auto list = topTen();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], (std::pair<QString, int>{"Greta", 480}));
    EXPECT_EQ(list[1], (std::pair<QString, int>{"Mirela", 480}));
    EXPECT_EQ(list[9], (std::pair<QString, int>{"Petra", 240})) << "the old tenth dropped out";
    EXPECT_EQ(storedGames(), 4);
    // The 280 added to the winnings equals the 480 finish less 200, the per-hand amount written
    // into each seat's history.
    EXPECT_EQ(gUser.Winnings, 40 + 280);
    expectNewGame();
}

TEST_F(EndGame, EndingsWithoutANewEntryShowNoTopTen)
{
    // Each case gives a table that ends the game without beating the lowest top ten entry,
    // together with the name the game-over dialog must rank first.
    struct Case {
        const char* what;
        std::array<int16_t, 4> money;
        int16_t handNo;
        bool userGoesOut;
        bool standingsFirst;  // the standings between hands come before the game's end
        const char* winner;
        bool userWon;
    };
    // Worked numbers: 150 + 20 + 35 leaves the user at 205. Tops starts at 15 holding three cards,
    // and three cards cost 15 in the first test, so he ends at $0 after hand 1. In the tie, 435 +
    // 20 + 35 = 490 for the user equals Lefty's 500 - 10, and Lefty is ranked first with
    // gUserWonGame false.
    const Case cases[] = {
        {"the user wins with less than the lowest entry", {100, 100, 100, 150}, 3, true, false, "Mirela", true},
        {"an opponent wins the fourth hand", {300, 100, 100, 200}, 3, false, false, "Lefty", false},
        {"a seat at $0 after the second hand", {200, 15, 200, 200}, 1, false, true, "Lefty", false},
        {"the left opponent ties the user at the top", {500, 100, 100, 435}, 3, true, false, "Lefty", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastHand(c.money, 20, c.handNo, c.userGoesOut);
        const auto before = topTen();
        // Only the early ending passes through the standings dialog between hands, so its answer
        // is queued ahead of the game-over answer.
        if (c.standingsFirst)
            testsupport::onNextModal<FHandOver>([](FHandOver& d) { d.cmdOK->click(); });
        QString first;
        testsupport::onNextModal<FGameOver>([&](FGameOver& d) {
            first = d.lblPlayer(0)->Caption();
            // Return takes the dialog's default answer. Every case must then still lead to a new
            // game.
            QTest::keyClick(&d, Qt::Key_Return);
        });
        finishHand(c.userGoesOut);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        // Any action left over is dropped, so a failed case cannot answer a dialog in the next
        // one.
        testsupport::clearModalActions();
        EXPECT_EQ(first, c.winner);
        EXPECT_EQ(gUserWonGame, c.userWon);
        EXPECT_EQ(topTen(), before);
        expectNewGame();
    }
}

TEST_F(EndGame, AWholeGamePlayedThroughTheHandlersEndsInTheGameOverDialog)
{
    int standings = 0;
    int gameOvers = 0;
    std::array<QString, 4> finalMoney;
    std::vector<std::string> seen;
    // This hook answers every dialog a real game can raise, since how many standings dialogs
    // appear depends on the deal.
    platform::setModalHook([&](Form& form) {
        seen.push_back(form.Name().toStdString());
        if (auto* h = dynamic_cast<FHandOver*>(&form)) {
            ++standings;
            h->cmdOK->click();
        } else if (auto* g = dynamic_cast<FGameOver*>(&form)) {
            ++gameOvers;
            for (int seat = 0; seat < 4; ++seat)
                finalMoney[size_t(seat)] = f->lblAmt(seat)->Caption();
            g->cmdYesNo(0)->click();
        } else if (auto* t = dynamic_cast<FTopTen*>(&form)) {
            t->cmdTopTen(0)->click();
        } else {
            ADD_FAILURE() << "unexpected modal " << form.Name().toStdString();
            form.Unload();
        }
    });
    f->miHandNo = 0;
    f->StartGame(true);
    // The cap of 400 actions stops a runaway loop if the game never ends. Each pass either passes
    // the turn or plays one card.
    for (int action = 0; action < 400 && gameOvers == 0; ++action) {
        ASSERT_TRUE(f->mbUserTurn);
        if (!f->mbUserCanPlay) {
            f->cmdUser->click();
            continue;
        }
        int index = -1;
        for (size_t i = 0; i < f->mvHand3.size() && index < 0; ++i) {
            const int16_t card = f->mvHand3[i];
            // Before the hand has started, only the seven of hearts may be played; after that, the
            // first card found in mvPlayableCards is used.
            if (f->mbHandStarted ? std::count(f->mvPlayableCards.begin(), f->mvPlayableCards.end(), card) > 0
                                 : card == k7H)
                index = int(i);
        }
        ASSERT_GE(index, 0);
        const int n = int(f->mvHand3.size());
        // The last card in the hand is 1070 wide and every other one only the spacing, so the
        // click point is halfway across the card's own area.
        const int32_t width = index == n - 1 ? 1070 : f->miHandSpacing;
        const int32_t x = f->miHandLeft + index * f->miHandSpacing + width / 2;
        QTest::mouseClick(f->client(), Qt::LeftButton, Qt::NoModifier, QPoint(x / 15, (f->miHandTop + 700) / 15));
    }
    ASSERT_EQ(gameOvers, 1);
    // The top ten appears last exactly when the user won and finished above 210.
    EXPECT_EQ(seen.back() == "FTopTen", gUserWonGame && gStandings[0].Funds > 210);
    // The dialog ranked the money the table showed at the end.
    std::vector<int> shown, ranked;
    for (int seat = 0; seat < 4; ++seat)
        shown.push_back(finalMoney[size_t(seat)].toInt());
    for (const StandingRec& s : gStandings)
        ranked.push_back(s.Funds);
    std::sort(shown.rbegin(), shown.rend());
    EXPECT_EQ(ranked, shown);
    EXPECT_EQ(storedGames(), 4);
    expectNewGame();
}

// ---- the answers ------------------------------------------------------------------------

TEST_F(EndGame, NoEndsTheRunAndWritesTheOptions)
{
    // The user passes and Lefty goes out, so the user has lost and no top ten follows.
    lastHand({300, 100, 100, 200}, 20, 3, false);
    QFile::remove(path(QStringLiteral("morlek.ini")));
    // Escape gives the No answer, which closes the main window instead of starting a new game.
    testsupport::onNextModal<FGameOver>([](FGameOver& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    finishHand(false);
    EXPECT_FALSE(FMorlek::Existing());
    EXPECT_FALSE(optionsText().isEmpty()) << "the closing wrote the options file";
    EXPECT_FALSE(platform::programEnded()) << "an ordinary close, not an abrupt end";
}

TEST_F(EndGame, ChangeOpensThePlayerDialogWithCancelAndANewGameFollowsEitherWay)
{
    struct Case {
        const char* what;
        // Each case answers the player dialog in a different way; all of them leave the stored
        // player unchanged.
        std::function<void(FUserName&)> answer;
        const char* player;
    };
    const Case cases[] = {
        {"Cancel keeps the player", [](FUserName& d) { d.cmdUserName(1)->click(); }, "Mirela"},
        {"the close box keeps the player", [](FUserName& d) { d.close(); }, "Mirela"},
        {"OK confirms the player", [](FUserName& d) { d.cmdUserName(0)->click(); }, "Mirela"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastHand({300, 100, 100, 200}, 20, 3, false);
        QFile::remove(path(QStringLiteral("morlek.ini")));
        QString second;
        bool optionsWritten = false;
        // The third game-over answer is Change, which opens the player dialog before the new game
        // starts.
        testsupport::onNextModal<FGameOver>([](FGameOver& d) { d.cmdYesNo(2)->click(); });
        testsupport::onNextModal<FUserName>([&](FUserName& d) {
            second = d.cmdUserName(1)->Caption();
            optionsWritten = !optionsText().isEmpty();
            c.answer(d);
        });
        finishHand(false);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();
        // In an ordinary change of player the dialog's second button reads Cancel, unlike the Exit
        // shown after a database switch.
        EXPECT_EQ(second, "&Cancel");
        EXPECT_TRUE(optionsWritten) << "the options are written before the change of player";
        EXPECT_EQ(gUser.Name, c.player);
        expectNewGame();
    }
}

TEST_F(EndGame, ChangePlayerFromTheMenuThenCancelLeavesTheHandAsItWas)
{
    f->miHandNo = 0;
    f->StartGame(true);
    ASSERT_TRUE(f->mbUserTurn);
    // The hand, the table and the money are all taken at the user's turn, so a cancelled change
    // can be compared against them.
    const CardList hand = f->mvHand3;
    const CardList table = f->mvCardsPlayed;
    const std::array<int16_t, 4> money{f->miMoney0, f->miMoney1, f->miMoney2, f->miMoney3};
    // The hand number and its caption are raised by hand, so that keeping the caption shows the
    // cancel did not reset the game.
    f->miHandNo = 2;
    f->ShowHandCaption();
    const QString caption = f->Caption();
    testsupport::onNextModal<FUserName>([](FUserName& d) {
        EXPECT_EQ(d.cmdUserName(1)->Caption(), "&Cancel");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    f->ChangeUser(false);
    EXPECT_EQ(f->mvHand3, hand);
    EXPECT_EQ(f->mvCardsPlayed, table);
    EXPECT_EQ((std::array<int16_t, 4>{f->miMoney0, f->miMoney1, f->miMoney2, f->miMoney3}), money);
    EXPECT_EQ(f->Caption(), caption);
    EXPECT_EQ(f->miHandNo, 2);
    EXPECT_TRUE(f->mbUserTurn);
    EXPECT_TRUE(FMorlek::Existing());

    // Confirmed, the same command starts a new game.
    testsupport::onNextModal<FUserName>([](FUserName& d) { d.cmdUserName(0)->click(); });
    f->ChangeUser(false);
    expectNewGame();
}

// ---- closing the window under the dialogs ---------------------------------------------

TEST_F(EndGame, ClosingTheWindowWhileADialogOfTheEndIsOpenEndsTheRunCleanly)
{
    for (const bool inTopTen : {false, true}) {
        SCOPED_TRACE(inTopTen ? "top ten" : "game over");
        // An earlier pass closed the window, so a new one is loaded and given the same short timer
        // interval as in SetUp.
        if (!FMorlek::Existing()) {
            f = &FMorlek::Default();
            ASSERT_TRUE(f->Loaded());
            f->tmrCount->setInterval(1);
        }
        lastHand({100, 100, 100, 425}, 20, 3, true);
        QFile::remove(path(QStringLiteral("morlek.ini")));
        if (inTopTen) {
            testsupport::onNextModal<FGameOver>([](FGameOver& d) { d.cmdYesNo(0)->click(); });
            // The main window is closed from inside the nested dialog, so shutting down has to
            // unwind both modal forms.
            testsupport::onNextModal<FTopTen>([this](FTopTen&) { f->close(); });
        } else {
            testsupport::onNextModal<FGameOver>([this](FGameOver&) { f->close(); });
        }
        finishHand(true);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        EXPECT_FALSE(FMorlek::Existing());
        EXPECT_FALSE(FGameOver::Existing());
        EXPECT_FALSE(FTopTen::Existing());
        EXPECT_FALSE(optionsText().isEmpty());
        // Forms scheduled for deletion are destroyed here, before the next pass creates a window
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the database failing at the game's end ----------------------------------------------

TEST_F(EndGame, TheChosenFolderVanishingSwitchesToTheProgramFoldersDatabase)
{
    // The database moves to a copy in its own folder, and that folder is deleted only after the
    // hand is set up, so the game's end is the first step to miss the file.
    chooseOtherFolder();
    lastHand({300, 100, 100, 200}, 20, 3, false);
    removeChosenFolder();
    QString second;
    // No game-over handler is queued; the player dialog is the first form answered, and its OK
    // keeps the session on the program folder's database.
    testsupport::onNextModal<FUserName>([&](FUserName& d) {
        second = d.cmdUserName(1)->Caption();
        d.cmdUserName(0)->click();
    });
    finishHand(false);  // the game-over dialog closes itself: no box
    EXPECT_EQ(testsupport::pendingModalActions(), 0);
    // After a database switch the second button reads Exit, not Cancel.
    EXPECT_EQ(second, "&Exit");
    EXPECT_FALSE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
    EXPECT_EQ(gDBPath, platform::AppPath());
    // The options are written with the program folder as the database path, so the vanished folder
    // is not used again.
    EXPECT_FALSE(optionsText().contains(QStringLiteral("chosen"))) << "the options name the program folder";
    expectNewGame();
}

TEST_F(EndGame, WithNoDatabaseAnywhereTheProgramEnds)
{
    chooseOtherFolder();
    lastHand({300, 100, 100, 200}, 20, 3, false);
    removeChosenFolder();
    // With the program folder's file deleted too, no database is left to switch to.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.mdb"))));
    testsupport::MsgBoxScript script;
    // The first box reports the failed save and mentions the default database; the second one
    // closes the program.
    script.expect(QStringLiteral("SaveUserData"), vbOK, QStringLiteral("or the default database..."));
    script.expect(QStringLiteral("Fatal Error"), vbOK, QStringLiteral("Closing Morlek."));
    finishHand(false);
    EXPECT_TRUE(platform::programEnded());
    // The hand number stays at 3, which shows that no new game was started.
    EXPECT_EQ(f->miHandNo, 3) << "no new game";
}

TEST_F(EndGame, ADamagedOrLockedFileEndsTheProgramAfterOneBox)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "damaged");
        // The first pass ends the program and sets the error flag, so both are cleared before each
        // case.
        platform::resetProgramEnded();
        gDBError = false;
        lastHand({300, 100, 100, 200}, 20, 3, false);
        std::unique_ptr<dao::Database> other;
        if (locked) {
            // A second connection holds an exclusive transaction open, so the program's own
            // connection cannot write during the game's end.
            other = open();
            ASSERT_TRUE(other->Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // A good copy is saved first, then 64 bytes from offset 32 of the database file are
            // overwritten. The copy is put back at the end of the case.
            ASSERT_TRUE(QFile::copy(path(QStringLiteral("Plimzo.mdb")), path(QStringLiteral("good.mdb"))));
            QFile file(path(QStringLiteral("Plimzo.mdb")));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(32);
            file.write(QByteArray(64, '\x5a'));
        }
        testsupport::MsgBoxScript script;
        // The expected text is given only as ": ", so the check does not depend on the exact error
        // the database reports.
        script.expect(QStringLiteral("SaveUserData"), vbOK, QStringLiteral(": "));
        finishHand(false);
        EXPECT_TRUE(platform::programEnded());
        EXPECT_EQ(f->miHandNo, 3);
        if (other)
            other->Execute(QStringLiteral("ROLLBACK"));
        other.reset();
        if (!locked) {
            QFile::remove(path(QStringLiteral("Plimzo.mdb")));
            ASSERT_TRUE(QFile::rename(path(QStringLiteral("good.mdb")), path(QStringLiteral("Plimzo.mdb"))));
        }
    }
}

TEST_F(EndGame, AFailureAfterTheGameOverDialogStopsTheSequenceAtItsNextTest)
{
    struct Case {
        const char* what;
        // Each case queues the answers that lead up to the failure; where the folder is removed
        // decides which step fails.
        std::function<void(EndGame&)> queue;  // the answers up to the failure
        bool confirmPlayer;                   // in the player dialog after the switch
    };
    const Case cases[] = {
        {"the top ten cannot be loaded",
         [](EndGame& t) {
             // The folder is removed while the dialog is still open, so the Yes answer meets a
             // missing database when the top ten is loaded.
             testsupport::onNextModal<FGameOver>([&t](FGameOver& d) {
                 t.removeChosenFolder();
                 d.cmdYesNo(0)->click();
             });
         },
         true},
        {"the list is cleared while the database is gone",
         [](EndGame& t) {
             testsupport::onNextModal<FGameOver>([](FGameOver& d) { d.cmdYesNo(1)->click(); });
             testsupport::onNextModal<FTopTen>([&t](FTopTen& d) {
                 t.removeChosenFolder();
                 // The script is local to this handler, so the confirmation box it expects is
                 // checked only during the clear command.
                 testsupport::MsgBoxScript script;
                 script.expect(QStringLiteral("Top Ten List"), vbYes);
                 d.cmdTopTen(1)->click();
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case leaves the window closed, so a new window is loaded before the next
        // case.
        if (!FMorlek::Existing()) {
            f = &FMorlek::Default();
            ASSERT_TRUE(f->Loaded());
            f->tmrCount->setInterval(1);
        }
        chooseOtherFolder();
        lastHand({100, 100, 100, 425}, 20, 3, true);
        c.queue(*this);
        QString second;
        testsupport::onNextModal<FUserName>([&](FUserName& d) {
            second = d.cmdUserName(1)->Caption();
            // Only the first case confirms the player; the second answers with the Exit button.
            d.cmdUserName(c.confirmPlayer ? 0 : 1)->click();
        });
        finishHand(true);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        testsupport::clearModalActions();
        EXPECT_EQ(second, "&Exit");
        EXPECT_EQ(gDBPath, platform::AppPath());
        if (c.confirmPlayer) {
            expectNewGame();
        } else {
            // Leaving the player dialog after a switch ends the run, whatever the
            // game-over dialog answered.
            EXPECT_FALSE(FMorlek::Existing());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EndGame, ChangeWhenTheChosenFolderVanishedRetriesInThePlayerDialog)
{
    chooseOtherFolder();
    lastHand({300, 100, 100, 200}, 20, 3, false);
    // The folder disappears only after the game has ended, so Change still opens the ordinary
    // player dialog with Cancel.
    testsupport::onNextModal<FGameOver>([this](FGameOver& d) {
        removeChosenFolder();
        d.cmdYesNo(2)->click();
    });
    QString second;
    testsupport::onNextModal<FUserName>([&](FUserName& d) {
        second = d.cmdUserName(1)->Caption();
        d.cmdUserName(1)->click();
    });
    finishHand(false);
    EXPECT_EQ(testsupport::pendingModalActions(), 0);
    EXPECT_EQ(second, "&Cancel");
    // Even after Cancel, the session has been switched to the program folder's database, and no
    // error is left standing.
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_FALSE(gDBError);
    expectNewGame();
}

}  // namespace
