// The database engine stand-in, on real files in a temporary program folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dao.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "support/files.h"
#include "support/program_folder.h"

namespace {

using testsupport::writeFile;

using dao::Variant;
namespace errs = dao::errors;

// Returns a path's bytes for before and after comparisons, or a marker for anything not readable
// as a plain file, so the comparisons still work after a test has put a folder, a pipe or a link
// in the file's place.
QByteArray bytesOf(const QString& path)
{
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile() && !QFileInfo(path).isDir())
        return QByteArray("<not a file>");  // reading a pipe or a device would never end
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Each test works on Plimzo.mdb in the folder the base fixture provides; the tests expect it to
// hold the shipped contents at the start, such as ten topten rows and one system row.
class DaoTest : public testsupport::ProgramFolderTest {
protected:
    QString db() const { return path(QStringLiteral("Plimzo.mdb")); }
    // A connect string in the ";pwd=" form that OpenDatabase reads the password from.
    static QString connect() { return QStringLiteral(";pwd=") + platform::databasePassword(); }
    // Defaults to a shared, read-write open.
    std::unique_ptr<dao::Database> open(bool exclusive = false, bool readOnly = false) const
    {
        return dao::OpenDatabase(db(), exclusive, readOnly, connect());
    }
    // Every row of a query, each column as text ("Null" for a null).
    std::vector<QStringList> rows(dao::Database& d, const QString& sql, const dao::Params& params = {})
    {
        std::vector<QStringList> out;
        // A snapshot only reads; if the open fails, the failure is recorded with Err's description
        // and no rows come back.
        auto rs = d.OpenRecordset(sql, dao::dbOpenSnapshot, params);
        EXPECT_TRUE(rs) << Err.Description.toStdString();
        if (!rs)
            return out;
        while (!rs->AtEOF()) {
            QStringList row;
            for (const QString& name : rs->FieldNames())
                row << rs->Fields(name).Value().debugText();
            out.push_back(row);
            rs->MoveNext();
        }
        return out;
    }
    // Returns -1 when the query fails, so a failure shows up as a wrong count in the caller's
    // check.
    int count(dao::Database& d, const QString& table)
    {
        auto rs = d.OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM ") + table, dao::dbOpenSnapshot);
        return rs ? rs->Fields(QStringLiteral("n")).AsLong() : -1;
    }
};

// ---- the shipped file -------------------------------------------------------

TEST_F(DaoTest, ShippedFileHoldsTheFiveTablesAndOneSystemRow)
{
    auto d = open();
    ASSERT_TRUE(d) << Err.Description.toStdString();
    // Each table's columns must come back in exactly this order.
    const std::vector<std::pair<QString, QStringList>> tables = {
        {"user", {"userid", "name", "player1", "player2", "player3", "skilllevel", "numgames", "winnings"}},
        {"system", {"nextuserid"}},
        {"topten", {"name", "score", "skilllevel", "date"}},
        {"player", {"name", "funds"}},
        {"errorlog", {"action", "message", "errordate"}},
    };
    for (const auto& [table, columns] : tables) {
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
        ASSERT_TRUE(rs) << table.toStdString() << ": " << Err.Description.toStdString();
        EXPECT_EQ(rs->FieldNames(), columns) << table.toStdString();
    }
    auto sys = d->OpenRecordset(QStringLiteral("SELECT nextuserid FROM system"), dao::dbOpenSnapshot);
    ASSERT_TRUE(sys);
    ASSERT_FALSE(sys->AtEOF());
    // nextuserid is a 32-bit Long and at least 1.
    EXPECT_EQ(sys->Fields(QStringLiteral("nextuserid")).Value().type(), Variant::Long);
    EXPECT_GE(sys->Fields(QStringLiteral("nextuserid")).AsLong(), 1);
    sys->MoveNext();
    EXPECT_TRUE(sys->AtEOF()) << "table system holds exactly one row";

    // The shipped top ten: ten entries, best first, with dates.
    auto top = d->OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY score DESC"), dao::dbOpenSnapshot);
    ASSERT_TRUE(top);
    int n = 0;
    // Starts at the int16 maximum so the first score always passes the descending check.
    int16_t last = std::numeric_limits<int16_t>::max();
    for (; !top->AtEOF(); top->MoveNext(), ++n) {
        // Scores come back as 16-bit Integer values and dates as Date values.
        EXPECT_EQ(top->Fields(QStringLiteral("score")).Value().type(), Variant::Integer);
        EXPECT_EQ(top->Fields(QStringLiteral("date")).Value().type(), Variant::Date);
        EXPECT_LE(top->Fields(QStringLiteral("score")).AsInteger(), last);
        last = top->Fields(QStringLiteral("score")).AsInteger();
    }
    EXPECT_EQ(n, 10);
}

// ---- values in and out --------------------------------------------------------

struct PlayerRow {
    const char* name;
    int16_t numgames;
    int32_t winnings;
};

TEST_F(DaoTest, PlayerRowsRoundTripWithTheirTypes)
{
    // Names with quotes, SQL text, non-ASCII UTF-8, an empty string and blanks at both ends,
    // paired with the int16 and int32 extremes.
    const std::vector<PlayerRow> cases = {
        {"O'Brien \"Q\"", 3, -1234},
        {"'; DROP TABLE user; --", 0, 0},
        {"Zo\xc3\xab \xc3\x98rsted", std::numeric_limits<int16_t>::max(), std::numeric_limits<int32_t>::max()},
        {"", std::numeric_limits<int16_t>::min(), std::numeric_limits<int32_t>::min()},
        {"  blanks  ", -1, -1},
    };
    auto d = open();
    ASSERT_TRUE(d);
    {
        // Only an updatable dynaset takes AddNew; each AddNew, field assignments and Update write
        // one row.
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM user"), dao::dbOpenDynaset);
        ASSERT_TRUE(rs);
        ASSERT_TRUE(rs->Updatable());
        int32_t id = 100;
        for (const PlayerRow& c : cases) {
            ASSERT_TRUE(rs->AddNew());
            rs->Fields(QStringLiteral("userid")) = id++;
            rs->Fields(QStringLiteral("name")) = QString::fromUtf8(c.name);
            rs->Fields(QStringLiteral("player1")) = QStringLiteral("Left 'one'");
            rs->Fields(QStringLiteral("player2")) = QStringLiteral("Top");
            rs->Fields(QStringLiteral("player3")) = QStringLiteral("Right");
            rs->Fields(QStringLiteral("skilllevel")) = QStringLiteral("Easy");
            rs->Fields(QStringLiteral("numgames")) = c.numgames;
            rs->Fields(QStringLiteral("winnings")) = c.winnings;
            ASSERT_TRUE(rs->Update()) << Err.Description.toStdString();
        }
    }
    // Closes the database so the reads below come from a fresh open of the file.
    d.reset();

    auto again = open();
    ASSERT_TRUE(again);
    int32_t id = 100;
    for (const PlayerRow& c : cases) {
        SCOPED_TRACE(c.name);
        // Found by its name, bound as a value.
        auto rs = again->OpenRecordset(QStringLiteral("SELECT * FROM user WHERE name = ?"), dao::dbOpenSnapshot,
                                       {QString::fromUtf8(c.name)});
        ASSERT_TRUE(rs);
        ASSERT_FALSE(rs->AtEOF());
        EXPECT_EQ(rs->Fields(QStringLiteral("userid")).AsLong(), id++);
        EXPECT_EQ(rs->Fields(QStringLiteral("name")).AsText(), QString::fromUtf8(c.name));
        EXPECT_EQ(rs->Fields(QStringLiteral("player1")).AsText(), QStringLiteral("Left 'one'"));
        EXPECT_EQ(rs->Fields(QStringLiteral("numgames")).AsInteger(), c.numgames);
        EXPECT_EQ(rs->Fields(QStringLiteral("winnings")).AsLong(), c.winnings);
        // Types survive the round trip: name as Text, numgames as 16-bit Integer, winnings as
        // 32-bit Long.
        EXPECT_EQ(rs->Fields(QStringLiteral("name")).Value().type(), Variant::Text);
        EXPECT_EQ(rs->Fields(QStringLiteral("numgames")).Value().type(), Variant::Integer);
        EXPECT_EQ(rs->Fields(QStringLiteral("winnings")).Value().type(), Variant::Long);
        rs->MoveNext();
        EXPECT_TRUE(rs->AtEOF());
    }
    EXPECT_EQ(count(*again, QStringLiteral("user")), int(cases.size()));
}

TEST_F(DaoTest, DatesAndSmallNumbersRoundTripAndDatesSortByTime)
{
    const QDate day(2024, 2, 29);
    // The dates differ in day, hour and millisecond: two of them fall in the same second and
    // differ only by 1 ms.
    const std::vector<QDateTime> dates = {
        QDateTime(day, QTime(23, 59, 59)),
        QDateTime(day, QTime(0, 0, 0)),
        QDateTime(QDate(1999, 12, 31), QTime(12, 30, 5, 123)),
        QDateTime(day, QTime(23, 59, 59, 1)),
        QDateTime(QDate(2031, 7, 4), QTime(8, 5, 0)),
    };
    auto d = open();
    ASSERT_TRUE(d);
    // Empties topten so only the five rows below remain.
    ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten")));
    {
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM topten"));
        ASSERT_TRUE(rs);
        int16_t score = -2;
        for (const QDateTime& when : dates) {
            rs->AddNew();
            rs->Fields(QStringLiteral("name")) = QStringLiteral("x");
            // Scores -2 to 2 tie each row to its date, so ORDER BY score reads them back in
            // insertion order.
            rs->Fields(QStringLiteral("score")) = score++;
            rs->Fields(QStringLiteral("skilllevel")) = QStringLiteral("Easy");
            rs->Fields(QStringLiteral("date")) = when;
            ASSERT_TRUE(rs->Update()) << Err.Description.toStdString();
        }
        // The music log's time, bound the same way.
        ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO errorlog (action, message, errordate) VALUES (?, ?, ?)"),
                               {QStringLiteral("Play"), QStringLiteral("it's gone"), dates[2]}));
        ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO player (name, funds) VALUES (?, ?)"),
                               {QStringLiteral("Seat"), int16_t(-45)}));
    }
    auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY score"), dao::dbOpenSnapshot);
    ASSERT_TRUE(rs);
    int16_t score = -2;
    for (const QDateTime& when : dates) {
        ASSERT_FALSE(rs->AtEOF());
        EXPECT_EQ(rs->Fields(QStringLiteral("score")).AsInteger(), score++);
        EXPECT_EQ(rs->Fields(QStringLiteral("date")).Value().type(), Variant::Date);
        EXPECT_EQ(rs->Fields(QStringLiteral("date")).AsDate(), when) << when.toString().toStdString();
        rs->MoveNext();
    }
    // Ordered by date, the rows come in time order (milliseconds included).
    auto byDate = d->OpenRecordset(QStringLiteral("SELECT date FROM topten ORDER BY date"), dao::dbOpenSnapshot);
    ASSERT_TRUE(byDate);
    QDateTime previous;
    for (; !byDate->AtEOF(); byDate->MoveNext()) {
        const QDateTime t = byDate->Fields(QStringLiteral("date")).AsDate();
        EXPECT_TRUE(!previous.isValid() || previous < t);
        previous = t;
    }
    auto log = d->OpenRecordset(QStringLiteral("SELECT * FROM errorlog"), dao::dbOpenSnapshot);
    ASSERT_TRUE(log && !log->AtEOF());
    EXPECT_EQ(log->Fields(QStringLiteral("message")).AsText(), QStringLiteral("it's gone"));
    EXPECT_EQ(log->Fields(QStringLiteral("errordate")).AsDate(), dates[2]);
    auto seat = d->OpenRecordset(QStringLiteral("SELECT funds FROM player"), dao::dbOpenSnapshot);
    ASSERT_TRUE(seat && !seat->AtEOF());
    // A 16-bit value bound as a parameter reads back as an equal Integer Variant.
    EXPECT_EQ(seat->Fields(QStringLiteral("funds")).Value(), Variant(int16_t(-45)));
}

TEST_F(DaoTest, AValueThatCannotBeConvertedFailsAndReachesTheTrap)
{
    auto d = open();
    ASSERT_TRUE(d);
    // Only userid, name and winnings are set, so every other column is null.
    ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO user (userid, name, winnings) VALUES (?, ?, ?)"),
                           {int32_t(7), QStringLiteral("abc"), int32_t(40000)}));
    std::vector<int32_t> trapped;
    // The trap receives the number of each error raised on this database.
    d->SetErrorTrap([&](int32_t n, const QString&) { trapped.push_back(n); });
    auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM user WHERE userid = ?"), dao::dbOpenSnapshot,
                               {int32_t(7)});
    ASSERT_TRUE(rs);
    struct Case {
        std::function<bool()> read;  // true when the read gave the empty result
        int32_t error;
    };
    // Each read returns an empty value and raises one error, both in Err and once through the
    // trap: nulls read as Integer or text give InvalidUseOfNull, 40000 above the int16 maximum of
    // 32767 gives Overflow, text read as a number or date gives TypeMismatch, and an unknown
    // column gives FieldNotFound.
    const std::vector<Case> cases = {
        {[&] { return rs->Fields(QStringLiteral("numgames")).AsInteger() == 0; }, errs::InvalidUseOfNull},
        {[&] { return rs->Fields(QStringLiteral("player1")).AsText().isEmpty(); }, errs::InvalidUseOfNull},
        {[&] { return rs->Fields(QStringLiteral("winnings")).AsInteger() == 0; }, errs::Overflow},
        {[&] { return rs->Fields(QStringLiteral("name")).AsLong() == 0; }, errs::TypeMismatch},
        {[&] { return !rs->Fields(QStringLiteral("name")).AsDate().isValid(); }, errs::TypeMismatch},
        {[&] { return rs->Fields(QStringLiteral("nosuch")).Value().isNull(); }, errs::FieldNotFound},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        trapped.clear();
        Err.Clear();
        EXPECT_TRUE(cases[i].read());
        EXPECT_EQ(Err.Number, cases[i].error);
        EXPECT_EQ(trapped, std::vector<int32_t>{cases[i].error});
    }
    // Readable ones convert as the language does.
    EXPECT_EQ(rs->Fields(QStringLiteral("winnings")).AsLong(), 40000);
    EXPECT_EQ(rs->Fields(QStringLiteral("userid")).AsText(), QStringLiteral("7"));
}

// ---- record sets ----------------------------------------------------------------

TEST_F(DaoTest, EmptySetStandsAtBothEndsAndSteppingPastTheEndFails)
{
    auto d = open();
    ASSERT_TRUE(d);
    // player holds no rows in the shipped file, so this set is at BOF and EOF at once.
    auto empty = d->OpenRecordset(QStringLiteral("SELECT * FROM player"), dao::dbOpenSnapshot);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->AtBOF());
    EXPECT_TRUE(empty->AtEOF());
    Err.Clear();
    // Reading a field with no current row gives Null and NoCurrentRecord.
    EXPECT_TRUE(empty->Fields(QStringLiteral("name")).Value().isNull());
    EXPECT_EQ(Err.Number, errs::NoCurrentRecord);

    ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO player (name, funds) VALUES ('A', 1)")));
    auto one = d->OpenRecordset(QStringLiteral("SELECT * FROM player"), dao::dbOpenSnapshot);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->AtBOF());
    EXPECT_FALSE(one->AtEOF());
    // Stepping off the only row succeeds and leaves the set at EOF, not BOF.
    EXPECT_TRUE(one->MoveNext());
    EXPECT_TRUE(one->AtEOF());
    EXPECT_FALSE(one->AtBOF());
    Err.Clear();
    // A second step past the end fails, and Edit has no row to change.
    EXPECT_FALSE(one->MoveNext());
    EXPECT_EQ(Err.Number, errs::NoCurrentRecord);
    EXPECT_FALSE(one->Edit());
}

TEST_F(DaoTest, EditChangesOnlyTheCurrentRow)
{
    auto d = open();
    ASSERT_TRUE(d);
    for (const char* name : {"Ann", "Bob", "Cy"})
        ASSERT_TRUE(d->Execute(QStringLiteral("INSERT INTO player (name, funds) VALUES (?, 10)"),
                               {QString::fromUtf8(name)}));
    // Ordered by name the rows are Ann, Bob and Cy, so one MoveNext lands on Bob.
    auto rs = d->OpenRecordset(QStringLiteral("SELECT * from player ORDER BY name"), dao::dbOpenDynaset);
    ASSERT_TRUE(rs);
    rs->MoveNext();
    ASSERT_TRUE(rs->Edit());
    rs->Fields(QStringLiteral("funds")) = int16_t(-300);
    // The edit buffer is what the field reads back before Update.
    EXPECT_EQ(rs->Fields(QStringLiteral("funds")).AsInteger(), -300) << "the edited value reads back before Update";
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->Fields(QStringLiteral("funds")).Value(), Variant(int16_t(-300)));
    EXPECT_EQ(rows(*d, QStringLiteral("SELECT name, funds FROM player ORDER BY name")),
              (std::vector<QStringList>{{"Ann", "10"}, {"Bob", "-300"}, {"Cy", "10"}}));

    // A change left without Update is dropped by stepping on.
    ASSERT_TRUE(rs->Edit());
    rs->Fields(QStringLiteral("funds")) = int16_t(1);
    // Moving on without Update drops the pending change, so Bob keeps -300.
    rs->MoveNext();
    EXPECT_EQ(rows(*d, QStringLiteral("SELECT funds FROM player WHERE name = 'Bob'")),
              (std::vector<QStringList>{{"-300"}}));

    // A dynaset found by a bound value edits the row it found.
    auto cy = d->OpenRecordset(QStringLiteral("SELECT * FROM player where name = ?"), dao::dbOpenDynaset,
                               {QStringLiteral("Cy")});
    ASSERT_TRUE(cy);
    ASSERT_TRUE(cy->Edit());
    cy->Fields(QStringLiteral("name")) = QStringLiteral("Cy 'the' Second");
    ASSERT_TRUE(cy->Update());
    // Ordered by funds and then name: Bob at -300, then Ann and the renamed Cy at 10.
    EXPECT_EQ(rows(*d, QStringLiteral("SELECT name, funds FROM player ORDER BY funds, name")),
              (std::vector<QStringList>{{"Bob", "-300"}, {"Ann", "10"}, {"Cy 'the' Second", "10"}}));
}

TEST_F(DaoTest, ASnapshotAndMisusedSetsChangeNothing)
{
    auto d = open();
    ASSERT_TRUE(d);
    // The file's bytes before any misuse, compared once everything is closed.
    const QByteArray before = bytesOf(db());
    auto snap = d->OpenRecordset(QStringLiteral("SELECT * FROM topten"), dao::dbOpenSnapshot);
    ASSERT_TRUE(snap);
    EXPECT_FALSE(snap->Updatable());
    struct Case {
        const char* what;
        std::function<bool()> call;
        int32_t error;
    };
    auto dyn = d->OpenRecordset(QStringLiteral("SELECT * FROM topten"), dao::dbOpenDynaset);
    auto joined = d->OpenRecordset(QStringLiteral("SELECT t.name FROM topten t, system s"), dao::dbOpenDynaset);
    ASSERT_TRUE(dyn && joined);
    // Each misuse must fail with its own error. The column case needs Edit to succeed first,
    // because && skips setValue otherwise. The last case closes dyn before AddNew.
    const std::vector<Case> cases = {
        {"AddNew on a snapshot", [&] { return snap->AddNew(); }, errs::NotUpdatable},
        {"Edit on a snapshot", [&] { return snap->Edit(); }, errs::NotUpdatable},
        {"Update on a snapshot", [&] { return snap->Update(); }, errs::NotUpdatable},
        {"assigning without Edit", [&] { return dyn->Fields(QStringLiteral("score")).setValue(int16_t(1)); },
         errs::UpdateWithoutEdit},
        {"Update without Edit", [&] { return dyn->Update(); }, errs::UpdateWithoutEdit},
        {"a column the set lacks", [&] { return dyn->Edit() && dyn->Fields(QStringLiteral("x")).setValue(1); },
         errs::FieldNotFound},
        {"a set over two tables", [&] { return joined->AddNew(); }, errs::NotUpdatable},
        {"a closed set", [&] { dyn->Close(); return dyn->AddNew(); }, errs::ObjectClosed},
    };
    for (const Case& c : cases) {
        Err.Clear();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(Err.Number, c.error) << c.what;
    }
    // Every set and the database are released before the bytes are read again.
    snap.reset();
    dyn.reset();
    joined.reset();
    d.reset();
    EXPECT_EQ(bytesOf(db()), before);
}

// A dynaset can change its rows when each stands for one row of one table:
// not when the query merges or groups them, whatever its case and spacing.
TEST_F(DaoTest, ADynasetIsUpdatableWhenItsRowsAreATablesOwn)
{
    auto d = open();
    ASSERT_TRUE(d);
    // Leading whitespace, lower case, an alias and a string literal that hold keyword-like words
    // stay updatable; DISTINCT, GROUP BY, UNION, EXCEPT, INTERSECT and the SELECT(name) form do
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"SELECT * FROM topten", true},
        {" \t\r\nselect\t* from topten", true},
        {"SELECT name AS grouped FROM topten", true},
        {"SELECT name FROM topten WHERE name <> 'x_union'", true},
        {"SELECT DISTINCT name FROM topten", false},
        {"select name from topten group by name", false},
        {"SELECT name FROM topten UNION SELECT name FROM topten", false},
        {"SELECT name FROM topten\nEXCEPT SELECT name FROM topten WHERE 0", false},
        {"SELECT name FROM topten INTERSECT SELECT name FROM topten", false},
        {"SELECT(name) FROM topten", false},
    };
    for (const auto& [sql, updatable] : cases) {
        auto rs = d->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenDynaset);
        ASSERT_TRUE(rs) << sql;
        EXPECT_EQ(rs->Updatable(), updatable) << sql;
    }
}

TEST_F(DaoTest, BoundValuesNeverChangeWhichRowsAStatementTouches)
{
    auto d = open();
    ASSERT_TRUE(d);
    // The injection text bound as a value matches no name, so nothing is deleted.
    ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten WHERE name = ?"), {QStringLiteral("x' OR '1'='1")}));
    EXPECT_EQ(d->RecordsAffected(), 0);
    EXPECT_EQ(count(*d, QStringLiteral("topten")), 10);

    Err.Clear();
    // Two statements in one string are refused whole: topten keeps its rows.
    EXPECT_FALSE(d->Execute(QStringLiteral("DELETE FROM topten; DELETE FROM system")));
    EXPECT_EQ(Err.Number, errs::StatementFailed);
    // A placeholder with no bound value fails rather than running.
    EXPECT_FALSE(d->Execute(QStringLiteral("DELETE FROM topten WHERE name = ?")));
    EXPECT_EQ(Err.Number, errs::StatementFailed);
    // OpenRecordset on a DELETE returns no set and deletes nothing.
    EXPECT_FALSE(d->OpenRecordset(QStringLiteral("DELETE FROM topten")));
    EXPECT_EQ(count(*d, QStringLiteral("topten")), 10);
    EXPECT_EQ(count(*d, QStringLiteral("system")), 1);
}

TEST_F(DaoTest, ATransactionHappensWholeOrNotAtAll)
{
    {
        auto d = open();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->BeginTrans());
        EXPECT_TRUE(d->InTransaction());
        ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten")));
        // Rollback restores all ten rows.
        ASSERT_TRUE(d->Rollback());
        EXPECT_EQ(count(*d, QStringLiteral("topten")), 10);

        ASSERT_TRUE(d->BeginTrans());
        // The database is released inside the transaction; the next open must still see all ten
        // rows.
        ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten")));
        // released without a commit
    }
    {
        auto d = open();
        ASSERT_TRUE(d);
        EXPECT_EQ(count(*d, QStringLiteral("topten")), 10);
        ASSERT_TRUE(d->BeginTrans());
        ASSERT_TRUE(d->Execute(QStringLiteral("DELETE FROM topten")));
        ASSERT_TRUE(d->CommitTrans());
        Err.Clear();
        // A second commit has no open transaction and fails with NoTransaction.
        EXPECT_FALSE(d->CommitTrans());
        EXPECT_EQ(Err.Number, errs::NoTransaction);
    }
    auto d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(count(*d, QStringLiteral("topten")), 0);
}

// ---- the key ----------------------------------------------------------------------

TEST_F(DaoTest, TheKeyIsDerivedOncePerFileAndPassword)
{
    dao::Engine& engine = dao::DBEngine();
    // The count is read relative to start, because keys derived in earlier tests add to it.
    const int start = engine.DerivedKeyCount();
    ASSERT_TRUE(open());
    // The first open of this file and password derives one key; the three opens after it reuse it.
    EXPECT_EQ(engine.DerivedKeyCount(), start + 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(open());
    EXPECT_EQ(engine.DerivedKeyCount(), start + 1);

    // Another password gets its own key, and the right one still works after it.
    EXPECT_FALSE(dao::OpenDatabase(db(), false, false, QStringLiteral(";pwd=not-it")));
    // The wrong password derives a key of its own (start + 2), and the right one opened next adds
    // another (start + 3).
    EXPECT_EQ(engine.DerivedKeyCount(), start + 2);
    ASSERT_TRUE(open());
    EXPECT_EQ(engine.DerivedKeyCount(), start + 3);

    // A copy is another file.
    ASSERT_TRUE(QFile::copy(db(), path(QStringLiteral("Copy.mdb"))));
    EXPECT_TRUE(dao::OpenDatabase(path(QStringLiteral("Copy.mdb")), false, false, connect()));
    // The copy has another path, so its open derives a fourth key.
    EXPECT_EQ(engine.DerivedKeyCount(), start + 4);
}

// The key derived ahead, while the program sets itself up, is the one the first
// open uses; a wrong password or a missing file ahead changes nothing the open
// does or says.
TEST_F(DaoTest, AKeyDerivedAheadIsTheOneTheFirstOpenUses)
{
    dao::Engine& engine = dao::DBEngine();
    // Clears the derived keys so the first open below depends on the key derived ahead.
    engine.ForgetDerivedKeys();
    const int start = engine.DerivedKeyCount();
    engine.DeriveKeyAhead(db(), platform::databasePassword());
    // The count already includes the key derived ahead, and the open adds none.
    EXPECT_EQ(engine.DerivedKeyCount(), start + 1);
    ASSERT_TRUE(open());
    EXPECT_EQ(engine.DerivedKeyCount(), start + 1);

    // The count takes the work ahead first: it waits for a key whose thread
    // has begun it, and derives one itself that no thread has begun yet.
    engine.ForgetDerivedKeys();
    // A key derived ahead for a wrong password does not serve the right one: the open derives its
    // own (start + 3).
    engine.DeriveKeyAhead(db(), QStringLiteral("not-it"));
    EXPECT_EQ(engine.DerivedKeyCount(), start + 2);
    ASSERT_TRUE(open());
    EXPECT_EQ(engine.DerivedKeyCount(), start + 3);

    const QString none = path(QStringLiteral("None.mdb"));
    // A key derived ahead for a missing file is not counted, and the failing open neither derives
    // one nor reports anything other than FileNotFound.
    engine.DeriveKeyAhead(none, platform::databasePassword());
    EXPECT_EQ(engine.DerivedKeyCount(), start + 3);
    Err.Clear();
    EXPECT_FALSE(dao::OpenDatabase(none, false, false, connect()));
    EXPECT_EQ(Err.Number, errs::FileNotFound);
    EXPECT_EQ(engine.DerivedKeyCount(), start + 3);
}

// ---- failing opens ------------------------------------------------------------------

struct OpenFailure {
    const char* what;
    std::function<void(const QString& file)> prepare;
    // When null, the test uses the right password.
    const char* connect;  // nullptr: the right password
    int32_t error;
};

class DaoOpenFailureTest : public DaoTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(DaoOpenFailureTest, FailsClearlyAndChangesNoFile)
{
    const OpenFailure& c = GetParam();
    // A copy made before prepare changes db(), so any change that reaches a neighbouring file
    // would show.
    const QString other = path(QStringLiteral("Other.mdb"));
    ASSERT_TRUE(QFile::copy(db(), other));
    c.prepare(db());
    const bool existed = QFileInfo::exists(db());
    const QByteArray before = bytesOf(db());
    const QByteArray otherBefore = bytesOf(other);

    Err.Clear();
    // Uses the case's connect string, or the right one when it is null.
    const QString connect = c.connect ? QString::fromUtf8(c.connect) : DaoTest::connect();
    auto d = dao::OpenDatabase(db(), false, false, connect);
    EXPECT_FALSE(d);
    EXPECT_EQ(Err.Number, c.error) << Err.Description.toStdString();
    EXPECT_FALSE(Err.Description.isEmpty());
    // The error text must not contain the password.
    EXPECT_FALSE(Err.Description.contains(platform::databasePassword())) << "the password is never shown";

    EXPECT_EQ(QFileInfo::exists(db()), existed) << "opening never creates a file";
    EXPECT_EQ(bytesOf(db()), before);
    EXPECT_EQ(bytesOf(other), otherBefore);
    // The neighbour still opens.
    EXPECT_TRUE(dao::OpenDatabase(other, false, false, DaoTest::connect())) << Err.Description.toStdString();
}

// A file that opened well earlier in the run is not trusted for it: whatever
// another program did to it since is found as on a first open.
TEST_P(DaoOpenFailureTest, FailsAlsoAfterAGoodOpenEarlierInTheRun)
{
    const OpenFailure& c = GetParam();
    {
        auto good = dao::OpenDatabase(db(), false, false, DaoTest::connect());
        ASSERT_TRUE(good) << Err.Description.toStdString();
        // A write through a good connection, then a second good open, before the file is spoiled.
        ASSERT_TRUE(good->Execute(QStringLiteral("UPDATE system SET nextuserid = nextuserid")));
    }
    ASSERT_TRUE(dao::OpenDatabase(db(), false, false, DaoTest::connect())) << "after our own write";
    c.prepare(db());
    Err.Clear();
    const QString connect = c.connect ? QString::fromUtf8(c.connect) : DaoTest::connect();
    EXPECT_FALSE(dao::OpenDatabase(db(), false, false, connect));
    EXPECT_EQ(Err.Number, c.error) << Err.Description.toStdString();
}

// Each case spoils db() in its own way and names the error the open must give.
INSTANTIATE_TEST_SUITE_P(
    Files, DaoOpenFailureTest,
    ::testing::Values(
        OpenFailure{"missing", [](const QString& f) { QFile::remove(f); }, nullptr, errs::FileNotFound},
        OpenFailure{"wrong password", [](const QString&) {}, ";pwd=vuktere", errs::NotThisDatabase},
        OpenFailure{"no password", [](const QString&) {}, "", errs::NotThisDatabase},
        OpenFailure{"a text file",
                    [](const QString& f) { writeFile(f, QByteArray("Top scores:\r\nGreta 480\r\nOskar 450\r\n")); },
                    nullptr, errs::NotThisDatabase},
        OpenFailure{"an empty file", [](const QString& f) { writeFile(f, QByteArray()); }, nullptr,
                    errs::NotThisDatabase},
        OpenFailure{"a few bytes", [](const QString& f) { writeFile(f, QByteArray("MDB")); }, nullptr,
                    errs::NotThisDatabase},
        OpenFailure{"truncated", [](const QString& f) { writeFile(f, bytesOf(f).left(3072)); }, nullptr,
                    errs::Damaged},
        OpenFailure{"overwritten inside",
                    [](const QString& f) {
                        QByteArray b = bytesOf(f);
                        // Flips bytes 3000 to 3063 with an XOR, past the part a NotThisDatabase
                        // case changes.
                        for (int i = 3000; i < 3064; ++i)
                            b[i] = char(b[i] ^ 0x5a);
                        writeFile(f, b);
                    },
                    nullptr, errs::Damaged},
        OpenFailure{"overwritten at its start",
                    [](const QString& f) {
                        QByteArray b = bytesOf(f);
                        // Flips one bit of byte 100.
                        b[100] = char(b[100] ^ 1);
                        writeFile(f, b);
                    },
                    nullptr, errs::NotThisDatabase},
        OpenFailure{"a folder by that name",
                    [](const QString& f) {
                        QFile::remove(f);
                        QDir().mkdir(f);
                    },
                    nullptr, errs::CannotOpen},
        // Neither may hold the open: a pipe waits for a writer, a device never ends.
        OpenFailure{"a named pipe by that name",
                    [](const QString& f) {
                        QFile::remove(f);
                        // mkfifo puts a named pipe, mode 0600, in the file's place.
                        ASSERT_EQ(mkfifo(QFile::encodeName(f).constData(), 0600), 0);
                    },
                    nullptr, errs::CannotOpen},
        OpenFailure{"a link to a device",
                    [](const QString& f) {
                        QFile::remove(f);
                        // A link to /dev/zero; reading through it would never end.
                        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), f));
                    },
                    nullptr, errs::CannotOpen},
        OpenFailure{"a link to nowhere",
                    [](const QString& f) {
                        QFile::remove(f);
                        // A link to a path that does not exist gives FileNotFound, not CannotOpen.
                        ASSERT_TRUE(QFile::link(f + QStringLiteral(".gone"), f));
                    },
                    nullptr, errs::FileNotFound}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) {
        // The test name is the case text with each non-alphanumeric character turned into '_':
        // "wrong password" becomes "wrong_password".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(DaoTest, AFileHeldByAnotherConnectionFailsAfterABriefWait)
{
    // An exclusive open keeps every other connection out.
    auto holder = open(/*exclusive=*/true);
    ASSERT_TRUE(holder) << Err.Description.toStdString();
    Err.Clear();
    EXPECT_FALSE(open());
    EXPECT_EQ(Err.Number, errs::Locked);
    // The description must say that another program holds the file.
    EXPECT_TRUE(Err.Description.contains(QStringLiteral("another program"))) << Err.Description.toStdString();
    holder.reset();
    EXPECT_TRUE(open()) << "the file opens again once the other lets go";
}

TEST_F(DaoTest, AWriterInTheMiddleOfAChangeLetsReadersInButNotWriters)
{
    auto writer = open();
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->BeginTrans());
    // The writer is in the middle of a transaction that has deleted rows.
    ASSERT_TRUE(writer->Execute(QStringLiteral("DELETE FROM player")));

    auto reader = open();
    ASSERT_TRUE(reader) << Err.Description.toStdString();
    // A second connection still opens and reads.
    EXPECT_EQ(count(*reader, QStringLiteral("topten")), 10);
    Err.Clear();
    // It cannot write or begin a transaction while the writer holds the change: both give Locked.
    EXPECT_FALSE(reader->Execute(QStringLiteral("DELETE FROM topten")));
    EXPECT_EQ(Err.Number, errs::Locked);
    EXPECT_FALSE(reader->BeginTrans());
    EXPECT_EQ(Err.Number, errs::Locked);
    ASSERT_TRUE(writer->Rollback());
    // After the rollback the reader still sees all ten topten rows.
    EXPECT_EQ(count(*reader, QStringLiteral("topten")), 10);
}

// Runs a check as a user without special rights: root may write to anything,
// which would hide a read-only file. The check returns "" when it holds.
void expectAsUnprivilegedUser(const std::function<std::string()>& check)
{
    // Not running as root: the check runs in this process.
    if (geteuid() != 0) {
        EXPECT_EQ(check(), "");
        return;
    }
    // Running as root, the check runs in a death-test child that drops its group id and then its
    // user id; it exits 3 if either call fails and 0 only for an empty verdict. Any verdict is
    // printed to stderr, and the "" pattern matches any output.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            const std::string verdict = check();
            std::fprintf(stderr, "%s", verdict.c_str());
            std::fflush(stderr);
            _exit(verdict.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Returns "" only when a read-write open fails with ReadOnly and an open with readOnly set
// succeeds.
std::string checkReadOnly(const QString& file, const QString& connect)
{
    Err.Clear();
    if (dao::OpenDatabase(file, false, false, connect))
        return "a read-write open succeeded";
    if (Err.Number != errs::ReadOnly)
        return "error " + std::to_string(Err.Number) + ": " + Err.Description.toStdString();
    if (!dao::OpenDatabase(file, false, true, connect))
        return "the read-only open failed: " + Err.Description.toStdString();
    return "";
}

TEST_F(DaoTest, AReadOnlyFileOrFolderFailsTheOpenButReadsStillWork)
{
    // Others may pass through the folder, as the unprivileged check needs.
    ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    const QByteArray before = bytesOf(db());

    // A read-only file: the open must report ReadOnly.
    ASSERT_EQ(chmod(QFile::encodeName(db()).constData(), 0444), 0);
    expectAsUnprivilegedUser([&] { return checkReadOnly(db(), connect()); });

    ASSERT_EQ(chmod(QFile::encodeName(db()).constData(), 0666), 0);
    // A writable file in a folder that cannot take new files must also be treated as read-only.
    ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    expectAsUnprivilegedUser([&] { return checkReadOnly(db(), connect()); });

    // Restores the permissions; the bytes must be unchanged and no "-journal" file may be left
    // beside the database.
    ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    ASSERT_EQ(chmod(QFile::encodeName(db()).constData(), 0644), 0);
    EXPECT_EQ(bytesOf(db()), before);
    EXPECT_FALSE(QFileInfo::exists(db() + QStringLiteral("-journal")));
}

}  // namespace
