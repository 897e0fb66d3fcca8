// New player ids from table system, on a real database file.
#include <QFile>
#include <gtest/gtest.h>

#include "core/modGlobal.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "core/GetNextUserID.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

// Points gDBPath at the program folder, so the routine under test works on the Plimzo.mdb there,
// which is also the file db() opens.
class UserIdTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gDBPath = platform::AppPath();
    }
    QString db() const { return path(QStringLiteral("Plimzo.mdb")); }
    std::unique_ptr<dao::Database> open() const
    {
        return dao::OpenDatabase(db(), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
    }
    // The stored nextuserid values, "Null" for a null one.
    QStringList stored() const
    {
        auto d = open();
        // A failed open shows as its own entry rather than an empty list, so it cannot pass for a
        // missing row.
        if (!d)
            return {QStringLiteral("<no database>")};
        auto rs = d->OpenRecordset(QStringLiteral("SELECT nextuserid FROM system"), dao::dbOpenSnapshot);
        QStringList values;
        for (; rs && !rs->AtEOF(); rs->MoveNext())
            values << rs->Fields(QStringLiteral("nextuserid")).Value().debugText();
        return values;
    }
    // Runs one statement on its own connection; Err's description is printed when it fails.
    void run(const QString& sql, const dao::Params& params = {}) const
    {
        auto d = open();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->Execute(sql, params)) << Err.Description.toStdString();
    }
};

// Each call hands out the stored number and stores it plus one: stored 5 gives 5, then 6, and
// leaves 7.
TEST_F(UserIdTest, HandsOutNThenNPlusOneAndStoresNPlusTwo)
{
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 1);
    const int32_t n = before[0].toInt();
    ASSERT_GE(n, 1);
    EXPECT_EQ(GetNextUserID(), n);
    EXPECT_EQ(GetNextUserID(), n + 1);
    EXPECT_EQ(stored(), QStringList{QString::number(n + 2)});
    EXPECT_FALSE(gDBError);
}

TEST_F(UserIdTest, NeverHandsOutTheNewUserEntrysNumber)
{
    // Worked case: stored 9999 gives 10000 and leaves 10001, so 9999 itself is skipped.
    run(QStringLiteral("UPDATE system SET nextuserid = 9999"));
    EXPECT_EQ(GetNextUserID(), 10000);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("10001")});
}

TEST_F(UserIdTest, WithoutASystemRowGivesZeroAndWritesNothing)
{
    // No row gives 0, with no error flag and no row added.
    run(QStringLiteral("DELETE FROM system"));
    EXPECT_EQ(GetNextUserID(), 0);
    EXPECT_EQ(stored(), QStringList{});
    EXPECT_FALSE(gDBError);
}

TEST_F(UserIdTest, AnUnreadableNumberReservesNothing)
{
    // A null number gives 0 and stays null.
    run(QStringLiteral("UPDATE system SET nextuserid = NULL"));
    EXPECT_EQ(GetNextUserID(), 0);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Null")});
}

TEST_F(UserIdTest, AFailedOpenIsDiagnosedAndGivesZero)
{
    // The file is gone from the program folder itself, so there is no other database to fall back
    // on: one fatal box, gDBError set, gUseDefaultDB cleared, and no file made.
    QFile::remove(db());
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("Fatal Error"), vbOK, QStringLiteral("Closing Morlek"));
    EXPECT_EQ(GetNextUserID(), 0);
    EXPECT_TRUE(gDBError);
    EXPECT_FALSE(gUseDefaultDB);
    EXPECT_FALSE(QFile::exists(db()));
}

TEST_F(UserIdTest, AFailedQueryShowsItsBoxAndGivesZero)
{
    // The open works and the query fails, so the box is titled with the routine's name and
    // gDBError stays clear.
    run(QStringLiteral("DROP TABLE system"));
    testsupport::MsgBoxScript script;
    script.expect(QStringLiteral("GetNextUserID"), vbOK, QStringLiteral("no such table: system"));
    EXPECT_EQ(GetNextUserID(), 0);
    EXPECT_FALSE(gDBError);
}

// A disk that fills up as the raised number is written: nothing is reserved,
// no box is shown here, and the caller learns the cause in the database's words.
TEST_F(UserIdTest, AFullDiskReservesNothingAndNamesTheDisk)
{
    const QStringList before = stored();
    QString failure = QStringLiteral("untouched");
    // The journal, the first thing a change writes, lands on a device that is always full.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), db() + QStringLiteral("-journal")));
    EXPECT_EQ(GetNextUserID(&failure), 0);
    // The cause names the database as the program writes its path, the folder then a backslash and
    // the file name.
    EXPECT_EQ(failure.toStdString(),
              QStringLiteral("The disk holding the database file %1 is full.").arg(gDBPath + QStringLiteral("\\Plimzo.mdb")).toStdString());
    EXPECT_FALSE(gDBError);
    EXPECT_EQ(stored(), before);
    // The journal link is gone after the failure.
    EXPECT_FALSE(QFile::exists(db() + QStringLiteral("-journal")));
    EXPECT_EQ(GetNextUserID(), before[0].toInt()) << "the id not handed out is the next one";

    // No row to draw from is no failure of the database: the text stays as it was.
    run(QStringLiteral("DELETE FROM system"));
    // Reset so the check below shows whether the second call writes it.
    failure = QStringLiteral("untouched");
    EXPECT_EQ(GetNextUserID(&failure), 0);
    EXPECT_EQ(failure, QStringLiteral("untouched"));
}

TEST_F(UserIdTest, AFileBeingWrittenByAnotherProgramReservesNothing)
{
    const QStringList before = stored();
    auto writer = open();
    ASSERT_TRUE(writer);
    // Another connection holds a pending write, so the routine finds the file locked, shows its
    // box and returns 0; after the rollback the stored number is as before and is the next one
    // handed out.
    ASSERT_TRUE(writer->BeginTrans());
    ASSERT_TRUE(writer->Execute(QStringLiteral("DELETE FROM player")));
    {
        testsupport::MsgBoxScript script;
        script.expect(QStringLiteral("GetNextUserID"), vbOK, QStringLiteral("locked"));
        EXPECT_EQ(GetNextUserID(), 0);
    }
    ASSERT_TRUE(writer->Rollback());
    writer.reset();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(GetNextUserID(), before[0].toInt()) << "the id not handed out is the next one";
}

}  // namespace
