// The access pattern and failure convention of the database routines, and the
// diagnosis of a failed open, on real files in a temporary program folder.
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

// Line break used inside the expected box texts.
const QString kCrLf = QStringLiteral("\r\n");

// Each test starts with gDBPath on the program folder; TearDown reloads the platform settings,
// which setPassword rewrites.
class DbAccessTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gDBPath = platform::AppPath();
    }
    void TearDown() override
    {
        platform::reloadSettings();
        ProgramFolderTest::TearDown();
    }
    QString db() const { return path(QStringLiteral("Plimzo.mdb")); }
    void setPassword(const QString& password)
    {
        // Only the settings' password changes, not the file's, so a later open with it fails.
        writePlatformIni("[platform]\ndatabase_password=" + password.toUtf8() + "\n");
    }
    // Counts topten rows on a separate connection; -1 means the open or the query failed.
    int toptenRows()
    {
        auto d = dao::OpenDatabase(db(), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
        if (!d)
            return -1;
        auto rs = d->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM topten"), dao::dbOpenSnapshot);
        return rs ? rs->Fields(QStringLiteral("n")).AsLong() : -1;
    }
};

// ---- the diagnosis ----------------------------------------------------------------

struct Diagnosis {
    const char* what;
    // Runs before the boxes are built, so it can move gDBPath or remove files that the expected
    // texts then name.
    std::function<void(DbAccessTest&)> arrange;
    // The boxes expected, as title and exact text; the text may name the files.
    std::function<std::vector<std::pair<QString, QString>>()> boxes;
    // The value gUseDefaultDB must have after the diagnosis.
    bool useDefault;
};

class IsValidPathTest : public DbAccessTest, public ::testing::WithParamInterface<Diagnosis> {};

// The boxes show file paths in capitals.
QString upper(const QString& s) { return s.toUpper(); }

TEST_P(IsValidPathTest, ExplainsTheFailureAndDecidesTheSwitch)
{
    const Diagnosis& c = GetParam();
    c.arrange(*this);
    // Set to the opposite of the expected value, so a diagnosis that never writes it fails the
    // check.
    gUseDefaultDB = !c.useDefault;  // the diagnosis must set it either way
    testsupport::MsgBoxScript script;
    // Built only now, after arrange, because dbFile reads the gDBPath the case has set.
    const auto boxes = c.boxes();
    for (const auto& [title, text] : boxes)
        script.expect(title);
    Err.Clear();
    // Passed as the failed open's number and text and the routine's name, which titles the box
    // when the file is present.
    IsValidPath(3002, QStringLiteral("The file is not this game's database."), QStringLiteral("GetPlayerData"));
    EXPECT_EQ(Err.Number, 0) << "a failure of the diagnosis stays inside it";
    ASSERT_EQ(script.seen().size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(script.seen()[i].prompt.toStdString(), boxes[i].second.toStdString());
        EXPECT_EQ(script.seen()[i].buttons, vbExclamation + vbOKOnly);
    }
    EXPECT_EQ(gUseDefaultDB, c.useDefault);
    EXPECT_FALSE(gDBError) << "the diagnosis leaves the flag to its caller";
}

// Read at call time, so it follows the folder a case sets.
QString dbFile() { return gDBPath + QStringLiteral("\\Plimzo.mdb"); }
QString defaultFile() { return platform::AppPath() + QStringLiteral("\\Plimzo.mdb"); }

// The eight cases are named by index, case0 to case7.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, IsValidPathTest,
    ::testing::Values(
        Diagnosis{"file there",
                  [](DbAccessTest&) {},
                  [] {
                      return std::vector<std::pair<QString, QString>>{
                          {"GetPlayerData", "3002: The file is not this game's database."}};
                  },
                  false},
        Diagnosis{"missing from the program folder",
                  [](DbAccessTest&) { QFile::remove(platform::nativePath(defaultFile())); },
                  [] {
                      // The file was sought in the program folder itself, so no default is
                      // offered: one fatal box and no switch.
                      return std::vector<std::pair<QString, QString>>{
                          {"Fatal Error", "Cannot locate the current database..." + kCrLf + upper(dbFile()) + "!" +
                                              kCrLf + kCrLf + "Closing Morlek"}};
                  },
                  false},
        Diagnosis{"missing from the program folder named in other letters and blanks",
                  [](DbAccessTest&) {
                      QFile::remove(platform::nativePath(defaultFile()));
                      // The same folder in lower case with blanks around it gets the
                      // program-folder answer; the box still shows it as given, in capitals.
                      gDBPath = QStringLiteral("  ") + platform::AppPath().toLower() + QStringLiteral(" ");
                  },
                  [] {
                      return std::vector<std::pair<QString, QString>>{
                          {"Fatal Error", "Cannot locate the current database..." + kCrLf + upper(dbFile()) + "!" +
                                              kCrLf + kCrLf + "Closing Morlek"}};
                  },
                  false},
        Diagnosis{"missing from another folder and from the program folder",
                  [](DbAccessTest&) {
                      QFile::remove(platform::nativePath(defaultFile()));
                      gDBPath = platform::AppPath() + QStringLiteral("\\Other");
                  },
                  [] {
                      // Two boxes in order: the routine's own, naming both files, then the fatal
                      // one.
                      return std::vector<std::pair<QString, QString>>{
                          {"GetPlayerData", "Cannot locate the current database..." + kCrLf + upper(dbFile()) +
                                                "!" + kCrLf + kCrLf + "or the default database..." + kCrLf +
                                                upper(defaultFile())},
                          {"Fatal Error", "Morlek cannot operate unless it has" + kCrLf +
                                              "access to the database file Plimzo.mdb!" + kCrLf + kCrLf +
                                              "Closing Morlek."}};
                  },
                  false},
        Diagnosis{"missing from another folder, the program folder has one",
                  [](DbAccessTest& t) {
                      QDir().mkdir(t.path(QStringLiteral("Other")));
                      // Other exists but is empty and the program folder keeps its file: no box at
                      // all and the switch is allowed.
                      gDBPath = platform::AppPath() + QStringLiteral("\\Other");
                  },
                  [] { return std::vector<std::pair<QString, QString>>{}; }, true},
        // A folder that cannot be looked at may still hold the file: its own
        // failure is told, and no switch is made on a guess.
        Diagnosis{"a folder name too long to look at",
                  [](DbAccessTest&) { gDBPath = platform::AppPath() + "\\" + QString(300, QLatin1Char('x')); },
                  [] {
                      // The failure to look is shown under IsValidPath's own title, with its
                      // number and text.
                      return std::vector<std::pair<QString, QString>>{
                          {"IsValidPath", "52: Bad file name or number"}};
                  },
                  false},
        Diagnosis{"a loop of links in the file's place",
                  [](DbAccessTest& t) {
                      QDir().mkdir(t.path(QStringLiteral("Other")));
                      // A link named Plimzo.mdb pointing at Plimzo.mdb in its own folder, so
                      // following it never ends.
                      ASSERT_TRUE(QFile::link(QStringLiteral("Plimzo.mdb"), t.path(QStringLiteral("Other/Plimzo.mdb"))));
                      gDBPath = platform::AppPath() + QStringLiteral("\\Other");
                  },
                  [] {
                      return std::vector<std::pair<QString, QString>>{
                          {"IsValidPath", "75: Path/File access error"}};
                  },
                  false},
        Diagnosis{"a default file that cannot be looked at",
                  [](DbAccessTest& t) {
                      QDir().mkdir(t.path(QStringLiteral("Other")));
                      gDBPath = platform::AppPath() + QStringLiteral("\\Other");
                      const QString file = t.path(QStringLiteral("Plimzo.mdb"));
                      ASSERT_TRUE(QFile::remove(file));
                      // The program folder's file becomes the same kind of looping link, so the
                      // default cannot be checked either and no switch is made.
                      ASSERT_TRUE(QFile::link(QStringLiteral("Plimzo.mdb"), file));
                  },
                  [] {
                      return std::vector<std::pair<QString, QString>>{
                          {"IsValidPath", "75: Path/File access error"}};
                  },
                  false}),
    [](const ::testing::TestParamInfo<Diagnosis>& info) { return "case" + std::to_string(info.index); });

// ---- the open test ------------------------------------------------------------------

TEST_F(DbAccessTest, AFailedOpenIsDiagnosedFlaggedAndEndsTheRoutine)
{
    setPassword(QStringLiteral("Qx7-zebra"));
    testsupport::MsgBoxScript script;
    // The settings' password does not match the file, so the open fails with 3002 and one box
    // under the routine's title.
    script.expect(QStringLiteral("TopTenSave"), vbOK, QStringLiteral("3002: "));
    DatabaseRoutine db(QStringLiteral("TopTenSave"));
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_TRUE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
    EXPECT_EQ(db.ErrorNumber(), dao::errors::NotThisDatabase);
    // No database is held after a failed open.
    EXPECT_EQ(db.Database(), nullptr);
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_FALSE(script.seen()[0].prompt.contains(QStringLiteral("Qx7-zebra"))) << "the password is never shown";
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM topten")), nullptr)
        << "nothing runs on a database that did not open";
}

TEST_F(DbAccessTest, AMissingFileWithADefaultBesideTheProgramAllowsTheSwitchSilently)
{
    // Other is empty while the program folder has the file, so the open fails with no box, flags
    // the error and allows the switch.
    QDir().mkdir(path(QStringLiteral("Other")));
    gDBPath = platform::AppPath() + QStringLiteral("\\Other");
    DatabaseRoutine db(QStringLiteral("GetPlayerData"));
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_TRUE(gDBError);
    EXPECT_TRUE(gUseDefaultDB);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Other/Plimzo.mdb")))) << "opening never creates the file";
}

TEST_F(DbAccessTest, AFileLockedByAnotherProgramFailsTheOpenWithItsNumber)
{
    // A second connection opened with the first flag set holds the file, so the routine's own open
    // fails with 3003.
    auto holder = dao::OpenDatabase(db(), true, false, QStringLiteral(";pwd=") + platform::databasePassword());
    ASSERT_TRUE(holder);
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("Load User List"), vbOK, QStringLiteral("3003: "));
    DatabaseRoutine db(QStringLiteral("Load User List"));
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_TRUE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
}

TEST_F(DbAccessTest, ASilentRoutineReportsNothingAndSetsNoFlag)
{
    QFile::remove(db());
    // A silent routine still fails and says so through Failed, but shows no box and leaves both
    // flags alone.
    DatabaseRoutine db(QStringLiteral("LogMidiError"), DatabaseRoutine::Silent);
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_TRUE(db.Failed());
    EXPECT_FALSE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
}

// ---- the query test and later failures ------------------------------------------------

TEST_F(DbAccessTest, AFailedQueryShowsItsTextTitledWithTheOperation)
{
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("GetPlayerData"), vbOK, QStringLiteral("no such table: users"));
    DatabaseRoutine db(QStringLiteral("GetPlayerData"));
    ASSERT_TRUE(db.OpenDatabase());
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM users"), dao::dbOpenSnapshot), nullptr);
    ASSERT_EQ(script.seen().size(), 1u);
    // The box text is the routine's ErrorText, in the database's own words.
    EXPECT_EQ(script.seen()[0].prompt, db.ErrorText());
    EXPECT_EQ(script.seen()[0].buttons, vbExclamation + vbOKOnly);
    EXPECT_FALSE(gDBError) << "a query failure is no open failure";
    EXPECT_EQ(db.Database(), nullptr) << "the routine released everything";
}

TEST_F(DbAccessTest, AStatementThatFailedBeforeTheQueryIsReportedByTheQueryTest)
{
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("GetStandings"), vbOK, QStringLiteral("no such table: players"));
    DatabaseRoutine db(QStringLiteral("GetStandings"));
    ASSERT_TRUE(db.OpenDatabase());
    // The statement on the missing table fails and its failure is kept; the query that follows, on
    // player, returns null and the box shows the earlier players failure.
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM players")));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * from player")), nullptr);
}

TEST_F(DbAccessTest, LaterFailuresAreKeptWithoutAMessage)
{
    DatabaseRoutine db(QStringLiteral("TopTenLoad"));
    ASSERT_TRUE(db.OpenDatabase());
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY score DESC"),
                                          dao::dbOpenSnapshot);
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(db.Failed());
    // Editing a snapshot fails; no box is scripted for it, and the failure is kept in ErrorNumber.
    rs->Edit();
    EXPECT_EQ(db.ErrorNumber(), dao::errors::NotUpdatable);
    // An unknown field reads as empty text, and its failure replaces the one before.
    EXPECT_EQ(rs->Fields(QStringLiteral("nosuch")).AsText(), QString());
    EXPECT_EQ(db.ErrorNumber(), dao::errors::FieldNotFound) << "the last failure is the one kept";
    EXPECT_FALSE(gDBError);
}

// ---- several rows at once ------------------------------------------------------------

void replaceTopTen(bool failOnTheLastRow)
{
    // Delete and ten inserts share one transaction in one routine; with failOnTheLastRow the tenth
    // row writes to a field named when instead of date.
    DatabaseRoutine db(QStringLiteral("TopTenSave"));
    ASSERT_TRUE(db.OpenDatabase());
    db.BeginTrans();
    db.Execute(QStringLiteral("DELETE FROM topten"));
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM topten"), dao::dbOpenDynaset);
    ASSERT_NE(rs, nullptr);
    for (int i = 0; i < 10; ++i) {
        rs->AddNew();
        rs->Fields(QStringLiteral("name")) = QStringLiteral("New %1").arg(i);
        rs->Fields(QStringLiteral("score")) = int16_t(100 - i);
        rs->Fields(QStringLiteral("skilllevel")) = QStringLiteral("Easy");
        rs->Fields(failOnTheLastRow && i == 9 ? QStringLiteral("when") : QStringLiteral("date")) =
            QDateTime::currentDateTime();
        rs->Update();
    }
    // The commit is expected to report false when a step inside it failed, and true otherwise.
    EXPECT_EQ(db.CommitTrans(), !failOnTheLastRow);
}

TEST_F(DbAccessTest, AFailureInsideATransactionLeavesTheOldRows)
{
    // A replacement whose last row fails must leave the table as it was.
    replaceTopTen(/*failOnTheLastRow=*/true);
    auto d = dao::OpenDatabase(db(), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
    ASSERT_TRUE(d);
    auto rs = d->OpenRecordset(QStringLiteral("SELECT name FROM topten WHERE name LIKE 'New%'"), dao::dbOpenSnapshot);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->AtEOF()) << "no half list";
    // The ten rows present before remain.
    EXPECT_EQ(toptenRows(), 10);

    replaceTopTen(/*failOnTheLastRow=*/false);
    // Read on the connection opened before the second replacement, which sees its committed rows.
    auto now = d->OpenRecordset(QStringLiteral("SELECT name FROM topten WHERE name LIKE 'New%'"), dao::dbOpenSnapshot);
    int n = 0;
    for (; now && !now->AtEOF(); now->MoveNext())
        ++n;
    EXPECT_EQ(n, 10);
    // Ten new rows and ten in all: the old rows were all deleted.
    EXPECT_EQ(toptenRows(), 10);
}

}  // namespace
