// The top-ten list: reading, placing and storing it, and the dialog that shows
// it, on real database files in a temporary program folder.
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/dao.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "players/FTopTen.h"
#include "players/topten.h"
#include "support/main_window_double.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/files.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"

namespace {

// A fixed "now": blank slots are dated with it, and list() dates its entries back from it one day
// at a time.
const QDateTime kNow(QDate(2025, 3, 9), QTime(20, 15, 0));

// One topten table row as the tests write it and read it back.
struct Row {
    QString name;
    int score;
    QString skill;
    QString date;  // as stored: "yyyy-MM-dd HH:mm:ss"
};

class TopTen : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gDBPath = platform::AppPath();
        // The clock is pinned so that padding dates and entry dates compare exactly.
        platform::setWallClock([] { return kNow; });
        // Sound is on so that the dialog's winner sound reaches the recorder.
        gSoundOn = true;
    }
    void TearDown() override
    {
        // Any dialog still open is unloaded before the program folder goes away.
        if (FTopTen* d = FTopTen::Existing())
            d->Unload();
        ProgramFolderTest::TearDown();
    }

    std::unique_ptr<dao::Database> open()
    {
        // Every connection opens the folder's Plimzo.mdb with the program's password, the same
        // file the code under test uses.
        return dao::OpenDatabase(path(QStringLiteral("Plimzo.mdb")), false, false,
                                 QStringLiteral(";pwd=") + platform::databasePassword());
    }
    // Replaces table topten's rows.
    void storeRows(const std::vector<Row>& rows)
    {
        auto d = open();
        ASSERT_TRUE(d);
        // The table is emptied first, so the rows given are the whole table. The ASSERTs end only
        // this helper, not the calling test.
        ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten")));
        for (const Row& r : rows)
            ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO topten (name, score, skilllevel, date) VALUES (?, ?, ?, ?)"),
                                   {r.name, int16_t(r.score), r.skill, r.date}));
    }
    std::vector<Row> storedRows()
    {
        std::vector<Row> rows;
        auto d = open();
        if (!d)
            return rows;
        // Rows come back in insertion order, which is the order WriteTopTen stored them in.
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY rowid"), dao::dbOpenSnapshot);
        while (rs && !rs->AtEOF()) {
            rows.push_back({rs->Fields(QStringLiteral("name")).AsText(), rs->Fields(QStringLiteral("score")).AsInteger(),
                            rs->Fields(QStringLiteral("skilllevel")).AsText(),
                            rs->Fields(QStringLiteral("date")).AsDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
            rs->MoveNext();
        }
        return rows;
    }
    // Ten entries, scores from top down to top - 9 * step.
    static TopTenList list(int top, int step)
    {
        TopTenList l;
        for (int i = 0; i < 10; ++i)
            l[size_t(i)] = {QStringLiteral("P%1").arg(i), int16_t(top - i * step), QStringLiteral("Easy"),
                            kNow.addDays(-i)};
        return l;
    }
    // Gives the label's text colour as "#rrggbb".
    QString colour(const Label* l) const { return l->palette().color(QPalette::WindowText).name(); }

    // WAVE id 106 is recorded by the name USERWON, and sounds refers to the recorder's list of
    // names heard.
    testsupport::SoundRecorder recorder{{{106, "USERWON"}}};
    std::vector<std::string>& sounds = recorder.heard;

private:
};

// ---- reading ----------------------------------------------------------------------

TEST_F(TopTen, ReadingFillsTheRowsReadAndPadsTheRestWithBlanksDatedNow)
{
    struct Case {
        const char* what;
        int rows;
        int filled;  // slots holding a row
        int blanks;  // blank slots after them
    };
    // The list has eleven slots. Up to ten rows fill from the top and the rest are blanks. An
    // eleventh row lands in slot 10, and any rows after that are not read.
    const Case cases[] = {
        {"empty table", 0, 0, 10},
        {"three rows", 3, 3, 7},
        {"ten rows", 10, 10, 0},
        {"eleven rows: the eleventh goes to slot 10", 11, 11, 0},
        {"thirteen rows: those past slot 10 are skipped", 13, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back({QStringLiteral("R%1").arg(i), 500 - i, QStringLiteral("Hard"), QStringLiteral("2024-05-01 10:00:00")});
        storeRows(rows);
        TopTenList l;
        // Slot 10 is preset, to show whether the read wrote to it.
        l[10] = {QStringLiteral("untouched"), 7, QString(), QDateTime()};
        ASSERT_TRUE(ReadTopTen(l, kTopTenByScore));
        for (int i = 0; i < c.filled; ++i) {
            EXPECT_EQ(l[size_t(i)].Name, QStringLiteral("R%1").arg(i));
            EXPECT_EQ(l[size_t(i)].Score, 500 - i);
            EXPECT_EQ(l[size_t(i)].SkillLevel, "Hard");
            EXPECT_EQ(l[size_t(i)].Date, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        }
        for (int i = c.filled; i < c.filled + c.blanks; ++i) {
            EXPECT_TRUE(l[size_t(i)].Name.isEmpty());
            EXPECT_EQ(l[size_t(i)].Score, 0);
            EXPECT_EQ(l[size_t(i)].Date, kNow);
        }
        if (c.filled <= 10) {
            EXPECT_EQ(l[10].Name, "untouched") << "slot 10 only ever takes an eleventh row";
        }
        // A successful read leaves the database error flag down.
        EXPECT_FALSE(gDBError);
    }
}

TEST_F(TopTen, TheWindowReadsByScoreAndTheDialogShowsEqualScoresOldestFirst)
{
    // Newer and Older tie at 300, and they are stored with the newer one first.
    storeRows({{"Newer", 300, "Easy", "2024-06-02 10:00:00"},
               {"Low", -20, "Easy", "2024-01-01 10:00:00"},
               {"Older", 300, "Easy", "2024-01-02 10:00:00"},
               {"Top", 410, "Easy", "2024-03-03 10:00:00"}});
    TopTenList byDate;
    // By score then date, the older of the tie comes first: Older (Jan 2) ahead of Newer (Jun 2).
    ASSERT_TRUE(ReadTopTen(byDate, kTopTenByScoreThenDate));
    EXPECT_EQ(byDate[0].Name, "Top");
    EXPECT_EQ(byDate[1].Name, "Older");
    EXPECT_EQ(byDate[2].Name, "Newer");
    EXPECT_EQ(byDate[3].Name, "Low");
    EXPECT_EQ(byDate[3].Score, -20);

    TopTenList byScore;
    // Reading by score alone, the test asserts no order between the tied rows.
    ASSERT_TRUE(ReadTopTen(byScore, kTopTenByScore));
    EXPECT_EQ(byScore[0].Name, "Top");
    EXPECT_EQ(byScore[3].Name, "Low") << "a negative score sorts below the others, above the blanks";
    // Slot 4 is padding: a blank scored 0.
    EXPECT_EQ(byScore[4].Score, 0);
}

TEST_F(TopTen, AFailedReadLeavesTheListAsItWas)
{
    // The scores run 400 down to 310, and the failed read must leave every slot as set here.
    TopTenList l = list(400, 10);
    {
        // The table is gone: the query fails and says so under its name.
        auto d = open();
        ASSERT_TRUE(d->Execute(QStringLiteral("DROP TABLE topten")));
    }
    testsupport::MsgBoxScript script;
    // One box titled TopTenLoad is expected, answered OK.
    script.expect(QStringLiteral("TopTenLoad"), vbOK, QStringLiteral("topten"));
    EXPECT_FALSE(ReadTopTen(l, kTopTenByScore));
    EXPECT_EQ(l[0].Name, "P0");
    EXPECT_EQ(l[9].Score, 310);
    EXPECT_FALSE(gDBError) << "a query failure is no failed open";
}

TEST_F(TopTen, AFailedOpenRunsTheDiagnosisAndSetsTheFlag)
{
    // The chosen folder is gone, and the program folder still has its file: no box.
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    // gDBPath points at an empty subfolder, so the open fails there.
    gDBPath = platform::AppPath() + QStringLiteral("\\elsewhere");
    TopTenList l = list(400, 10);
    EXPECT_FALSE(ReadTopTen(l, kTopTenByScore));
    EXPECT_TRUE(gDBError);
    // The diagnosis found the program folder's own file and switched to it.
    EXPECT_TRUE(gUseDefaultDB);
    // A failed open also leaves the list untouched.
    EXPECT_EQ(l[0].Name, "P0");

    // A damaged file: its error under the routine's name, and no switch.
    gDBError = false;
    gDBPath = platform::AppPath();
    // The database is replaced by 4096 bytes of 'x', so the open fails as a damaged file.
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("Plimzo.mdb")), QByteArray(4096, 'x')));
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("TopTenSave"), vbOK, QStringLiteral(": "));
    EXPECT_FALSE(WriteTopTen(l));
    EXPECT_TRUE(gDBError);
    // For the damaged file, no switch to the default database is made.
    EXPECT_FALSE(gUseDefaultDB);
}

// ---- placing a score ------------------------------------------------------------

TEST_F(TopTen, AScoreEntersBeforeTheFirstEntryItBeatsStrictly)
{
    TopTenList blanks;
    // blanks is a default-built list; every score the cases need is shown in the comment.
    TopTenList full = list(480, 30);  // 480 450 ... 210
    struct Case {
        const char* what;
        const TopTenList* l;
        int score;
        int row;
    };
    // A score enters only by strictly beating an entry, and -1 means it does not enter. 420 ties
    // row 2 (480 - 2*30) and goes in at row 3. 211 beats row 9 (210) and takes it. 210 ties it and
    // stays out.
    const Case cases[] = {
        {"1 into an empty list", &blanks, 1, 0},
        {"0 never enters, not even a list of blanks", &blanks, 0, -1},
        {"a loss never enters", &blanks, -35, -1},
        {"above every entry", &full, 500, 0},
        {"equal to the first goes after it", &full, 480, 1},
        {"equal to row 2, above row 3", &full, 420, 3},
        {"just above the last", &full, 211, 9},
        {"equal to the last does not enter", &full, 210, -1},
        {"below the last", &full, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TopTenPlace(*c.l, int16_t(c.score)), c.row);
    }
}

TEST_F(TopTen, InsertingMovesTheRowsBelowDownAndDropsTheOldTenth)
{
    const TopTenRec entry{QStringLiteral("New"), 999, QStringLiteral("Easy"), kNow};
    TopTenList atTop = list(480, 30);
    // Slot 10 is set, to prove that inserting shifts only slots 0 to 9.
    atTop[10] = {QStringLiteral("eleventh"), 1, QString(), kNow};
    InsertTopTen(atTop, 0, entry);
    EXPECT_EQ(atTop[0].Name, "New");
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(atTop[size_t(i)].Name, QStringLiteral("P%1").arg(i - 1));
    EXPECT_EQ(atTop[10].Name, "eleventh") << "the old row 9 is lost, slot 10 untouched";

    TopTenList atBottom = list(480, 30);
    // Inserting at row 9 replaces P9 and leaves rows 0 to 8 where they were.
    InsertTopTen(atBottom, 9, entry);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(atBottom[size_t(i)].Name, QStringLiteral("P%1").arg(i));
    EXPECT_EQ(atBottom[9].Name, "New");
}

// ---- storing ----------------------------------------------------------------------

TEST_F(TopTen, SavingReplacesTheTableWithTenRowsAsHeld)
{
    TopTenList l = list(480, 30);
    // A name with quotes, a 100-character name and a negative score must all round-trip unchanged.
    l[2].Name = QStringLiteral("O'Brien \"Ace\"");
    l[3].Name = QString(100, QLatin1Char('W'));
    l[4].Score = -5;
    l[9] = {QString(), 0, QString(), kNow};  // a blank entry is stored like the others
    // Slot 10 must not be written: exactly ten rows are expected.
    l[10] = {QStringLiteral("never stored"), 1, QString(), kNow};
    ASSERT_TRUE(WriteTopTen(l));
    const std::vector<Row> rows = storedRows();
    ASSERT_EQ(rows.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i].name, l[i].Name);
        EXPECT_EQ(rows[i].score, l[i].Score);
        EXPECT_EQ(rows[i].skill, l[i].SkillLevel);
        // Dates are compared as stored text, to the second.
        EXPECT_EQ(rows[i].date, l[i].Date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    TopTenList back;
    // Reading the saved table back confirms that it is readable and in order.
    ASSERT_TRUE(ReadTopTen(back, kTopTenByScore));
    EXPECT_EQ(back[0].Name, "P0");
}

TEST_F(TopTen, ASaveThatFailsPartWayKeepsTheOldListWhole)
{
    // The folder's database starts with ten stored rows, the baseline for the comparison below.
    const std::vector<Row> before = storedRows();
    ASSERT_EQ(before.size(), 10u);
    {
        // A row the file refuses, half way down the list.
        auto d = open();
        // The trigger aborts any insert named 'refused', with the message 'refused row'.
        ASSERT_TRUE(d->Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON topten WHEN NEW.name = 'refused' BEGIN SELECT RAISE(ABORT, 'refused row'); END")));
    }
    TopTenList l = list(480, 30);
    // Row 5 fails after rows 0 to 4 have gone in, so a save that is not all-or-nothing would leave
    // a mixed table.
    l[5].Name = QStringLiteral("refused");
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("TopTenSave"), vbOK, QStringLiteral("refused row"));
    EXPECT_FALSE(WriteTopTen(l));
    const std::vector<Row> after = storedRows();
    // Same count and same names: nothing from the failed save remains.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].name, before[i].name);
}

TEST_F(TopTen, ASaveWhileAnotherProgramWritesTheFileKeepsTheOldList)
{
    const std::vector<Row> before = storedRows();
    // A second connection holds a transaction open while WriteTopTen runs.
    auto other = open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->BeginTrans());
    testsupport::MsgBoxScript script;
    // One TopTenSave box is expected, with any text.
    script.expect(QStringLiteral("TopTenSave"));
    EXPECT_FALSE(WriteTopTen(list(900, 1)));
    EXPECT_FALSE(gDBError) << "the file opened; only the write was refused";
    // The other transaction is rolled back and its connection dropped before the table is read.
    other->Rollback();
    other.reset();
    const std::vector<Row> after = storedRows();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].name, before[0].name);
}

// ---- the dialog -------------------------------------------------------------------

TEST_F(TopTen, TheDialogShowsTheListWithTheNewEntryMarked)
{
    // Mirela is dated kNow. The fourth row is a stored blank, with no name and score 0.
    storeRows({{"Greta", 480, "Easy", "2024-11-28 21:14:05"},
               {"Mirela", 480, "Easy", "2025-03-09 20:15:00"},
               {"O'Hara & Co", 450, "Medium", "2024-10-19 18:02:41"},
               {QString(), 0, QString(), "2025-03-09 20:15:00"}});
    // Row 1 is marked as the entry just made.
    gTopTenRow = 1;
    FTopTen& d = FTopTen::Default();
    EXPECT_EQ(d.Caption(), "Plim Zo! Morlek - Top Ten List");
    const char* players[] = {"Greta", "Mirela", "O'Hara & Co"};
    const char* scores[] = {"480", "480", "450"};
    // Skill shows as its first letter.
    const char* skills[] = {"E", "E", "M"};
    // Dates show as month abbreviation and two-digit day.
    const char* dates[] = {"Nov 28", "Mar 09", "Oct 19"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(d.lblNo(row)->Caption(), QString::number(row + 1));
        EXPECT_EQ(d.lblPlayer(row)->Caption(), players[row]);
        EXPECT_EQ(d.lblScore(row)->Caption(), scores[row]);
        EXPECT_EQ(d.lblSkilllevel(row)->Caption(), skills[row]);
        EXPECT_EQ(d.lblDate(row)->Caption(), dates[row]);
    }
    // Rows 3 to 9 keep their numbers and show nothing else, even the stored blank row whose score
    // is 0.
    for (int row = 3; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(d.lblNo(row)->Caption(), QString::number(row + 1));
        EXPECT_TRUE(d.lblPlayer(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblScore(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblSkilllevel(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblDate(row)->Caption().isEmpty());
    }
    // The new entry's name, skill and date in bright blue; its place and score as the others.
    EXPECT_EQ(colour(d.lblPlayer(1)), "#0000ff");
    EXPECT_EQ(colour(d.lblSkilllevel(1)), "#0000ff");
    EXPECT_EQ(colour(d.lblDate(1)), "#0000ff");
    EXPECT_EQ(colour(d.lblScore(1)), "#000080");
    EXPECT_EQ(colour(d.lblNo(1)), "#000080");
    EXPECT_EQ(colour(d.lblPlayer(0)), "#800080");
    EXPECT_EQ(colour(d.lblDate(0)), "#000080");
    // After a new entry the list itself plays nothing.
    ASSERT_TRUE(testsupport::waitFor([&] { return d.ticks() >= 2; }));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(TopTen, OpenedForViewingNothingIsMarkedAndTheWinnersSoundPlaysOnce)
{
    // 99 matches no row, so the list opens for viewing with nothing marked.
    gTopTenRow = 99;
    FTopTen& d = FTopTen::Default();
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(colour(d.lblPlayer(row)), "#800080");
    // Row 9 comes from the list the program folder starts with.
    EXPECT_EQ(d.lblPlayer(9)->Caption(), "Cornelius");
    ASSERT_TRUE(testsupport::waitFor([&] { return d.ticks() >= 3; }));
    // Over three ticks, the winner sound plays exactly once.
    EXPECT_EQ(sounds, std::vector<std::string>{"USERWON"});
}

TEST_F(TopTen, OddRowsShowWithoutTrouble)
{
    // More than ten rows, a long name, quotes, a named entry with no score and
    // one with a score but no name.
    std::vector<Row> rows;
    // Twelve rows scored 300 down to 289, plus NoScore at 0, make thirteen rows, more than the
    // dialog shows.
    for (int i = 0; i < 12; ++i)
        rows.push_back({QStringLiteral("Row%1").arg(i), 300 - i, "Easy", "2024-12-12 12:00:00"});
    rows[0].name = QString(100, QLatin1Char('M'));
    rows[1].name = QStringLiteral("'; DROP TABLE user; --");
    // Row 2 keeps its score of 298 but has no name.
    rows[2].name = QString();
    rows.push_back({QStringLiteral("NoScore"), 0, "Easy", "2024-12-12 12:00:00"});
    storeRows(rows);
    gTopTenRow = 99;
    FTopTen& d = FTopTen::Default();
    EXPECT_EQ(d.lblPlayer(0)->Caption(), QString(100, QLatin1Char('M')));
    EXPECT_EQ(d.lblPlayer(1)->Caption(), "'; DROP TABLE user; --");
    EXPECT_TRUE(d.lblPlayer(2)->Caption().isEmpty());
    EXPECT_EQ(d.lblScore(2)->Caption(), "298") << "a scored entry without a name is still a row";
    // Row 9 is Row9. NoScore and the rows after Row10 never reach the ten shown.
    EXPECT_EQ(d.lblDate(9)->Caption(), "Dec 12");
    EXPECT_EQ(d.lblPlayer(9)->Caption(), "Row9");
}

TEST_F(TopTen, ClearAsksThenEmptiesTheTableAndTheRowsButKeepsThePlaces)
{
    gTopTenRow = 99;
    FTopTen& d = FTopTen::Default();
    {
        testsupport::MsgBoxScript script;
        // Answered No, so the shown rows and the table are left as they were.
        script.expect(QStringLiteral("Top Ten List"), vbNo, QStringLiteral("Are you sure that you want\r\nto clear the top ten list?"));
        d.cmdTopTen(1)->click();
        EXPECT_EQ(script.seen().at(0).buttons, vbQuestion | vbYesNo);
    }
    EXPECT_EQ(d.lblPlayer(0)->Caption(), "Greta");
    EXPECT_EQ(storedRows().size(), 10u);
    {
        testsupport::MsgBoxScript script;
        script.expect(QStringLiteral("Top Ten List"), vbYes);
        d.cmdTopTen(1)->click();
    }
    // Answered Yes: the table has no rows left.
    EXPECT_TRUE(storedRows().empty());
    EXPECT_TRUE(FTopTen::Existing()) << "the dialog stays open";
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(d.lblNo(row)->Caption(), QString::number(row + 1));
        EXPECT_TRUE(d.lblPlayer(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblScore(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblSkilllevel(row)->Caption().isEmpty());
        EXPECT_TRUE(d.lblDate(row)->Caption().isEmpty());
    }
    // The double counts how many times a celebration is ended.
    testsupport::MainWindowDouble mainWindow;
    d.Show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(FTopTen::Existing());
    EXPECT_EQ(mainWindow.celebrationEnds, 1) << "closing the list ends a celebration";
}

// The list opens with the focus on OK, from the menu and after a won game:
// Enter and Escape close it and clear nothing (a box would fail the test).
TEST_F(TopTen, EnterAndEscapeCloseTheListWithoutClearingIt)
{
    struct Case {
        int16_t row;
        Qt::Key key;
        const char* keyName;
    };
    // Row 99 opens the list for viewing, and rows 2 and 0 open it after a new entry. Both Enter
    // keys and Escape are tried.
    for (const Case c : {Case{99, Qt::Key_Return, "Enter"}, Case{99, Qt::Key_Escape, "Escape"},
                         Case{2, Qt::Key_Return, "Enter"}, Case{2, Qt::Key_Enter, "keypad Enter"},
                         Case{0, Qt::Key_Escape, "Escape"}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.keyName);
        gTopTenRow = c.row;
        QWidget* focusAtOpen = nullptr;
        bool closedByKey = false;
        // The focus at open is recorded. If the key does not close the dialog it is unloaded, so
        // Show returns and the case fails instead of hanging.
        testsupport::onNextModal<FTopTen>([&](FTopTen& d) {
            focusAtOpen = d.focusWidget();
            QTest::keyClick(focusAtOpen ? focusAtOpen : &d, c.key);
            closedByKey = !FTopTen::Existing();
            if (!closedByKey)
                d.Unload();
        });
        FTopTen& d = FTopTen::Default();
        CommandButton* ok = d.cmdTopTen(0);
        d.Show(vbModal);
        EXPECT_EQ(focusAtOpen, ok);
        EXPECT_TRUE(closedByKey);
        // All ten rows remain: the key cleared nothing.
        EXPECT_EQ(storedRows().size(), 10u);
    }
}

TEST_F(TopTen, ADatabaseLostWhileTheListIsOpenClosesItOnClear)
{
    gTopTenRow = 99;
    FTopTen& d = FTopTen::Default();
    QPointer<FTopTen> guard(&d);
    // The file is removed after the dialog has read it, so the clear below cannot open it.
    QFile::remove(path(QStringLiteral("Plimzo.mdb")));
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("Top Ten List"), vbYes);
    // After Yes, the failed open ends in a Fatal Error box, and the dialog closes.
    script.expect(QStringLiteral("Fatal Error"), vbOK, QStringLiteral("Closing Morlek"));
    d.cmdTopTen(1)->click();
    EXPECT_TRUE(gDBError);
    EXPECT_FALSE(FTopTen::Existing());
}

TEST_F(TopTen, AFailedOpenAtLoadClosesTheDialogAtOnceAndAFailedQueryShowsEmptyRows)
{
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    gDBPath = platform::AppPath() + QStringLiteral("\\elsewhere");
    gTopTenRow = 99;
    FTopTen::Default().Show(vbModal);  // closes itself at its activation
    EXPECT_FALSE(FTopTen::Existing());
    EXPECT_TRUE(gDBError);
    EXPECT_TRUE(gUseDefaultDB);

    gDBError = false;
    gDBPath = platform::AppPath();
    {
        auto d = open();
        // The table is renamed, so the file opens but the query fails.
        ASSERT_TRUE(d->Execute(QStringLiteral("ALTER TABLE topten RENAME TO gone")));
    }
    testsupport::MsgBoxScript script;
    // The failed query raises one TopTenLoad box.
    script.expect(QStringLiteral("TopTenLoad"));
    FTopTen& d = FTopTen::Default();
    for (int row = 0; row < 10; ++row)
        EXPECT_TRUE(d.lblPlayer(row)->Caption().isEmpty());
    // After a failed query the dialog stays open, with empty rows.
    EXPECT_TRUE(FTopTen::Existing());
}

}  // namespace
