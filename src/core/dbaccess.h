#pragma once
// How every database routine reaches Plimzo.mdb, and how it fails.
//
// A routine opens the file itself, works through its statements and record
// sets, and releases them at its end; nothing stays open between routines.
// Failures are kept, not thrown: the routine keeps the error number and text
// (the last failure wins) under its operation name and goes on. Two tests stop
// it:
//   - the open test: a failed open runs the diagnosis IsValidPath with the kept
//     error and the operation name, sets gDBError, releases and ends the routine;
//   - the query test: a failure kept by the time a record set is opened (its own
//     or a statement's before it) shows the error text in a box titled with the
//     operation name (exclamation icon, OK), releases and ends the routine.
// Failures after the last test (adding, editing, assigning, saving, stepping,
// reading a value that cannot be converted) are kept without a message.
//
//     DatabaseRoutine db(QStringLiteral("GetNextUserID"));
//     if (!db.OpenDatabase())
//         return 0;
//     dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT ..."), dao::dbOpenDynaset);
//     if (!rs)
//         return 0;
//     ... rs->Edit(); rs->Fields("x") = v; rs->Update(); ...
//     // released when db goes out of scope
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dao.h"

// The database file: gDBPath & "\Plimzo.mdb"; the default one lies in the
// program folder.
QString DatabaseFile();
QString DefaultDatabaseFile();

// Explains a failed open to the user and says whether the one switch to the
// program folder's database is allowed (sets gUseDefaultDB). A failure of its
// own (a path it cannot look at) shows its number and text in a box titled
// "IsValidPath" and allows no switch.
void IsValidPath(int32_t ErrNum, const QString& ErrDesc, const QString& ProcName);

class DatabaseRoutine {
public:
    enum Reporting {
        Reported,  // the open and query tests as above
        Silent,    // no diagnosis, no flag, no box (the music-failure log)
    };

    explicit DatabaseRoutine(const QString& operationName, Reporting reporting = Reported);
    ~DatabaseRoutine();
    DatabaseRoutine(const DatabaseRoutine&) = delete;
    DatabaseRoutine& operator=(const DatabaseRoutine&) = delete;

    // Opens the database file with its password and runs the open test. False
    // when the routine is to end (everything is released by then).
    bool OpenDatabase();

    // After a test has ended the routine, the calls below do nothing and fail
    // quietly (that failure was reported already).

    // Runs a statement; a failure is kept for the next test.
    bool Execute(const QString& sql, const dao::Params& params = {});

    // Opens a record set and runs the query test. nullptr when the routine is
    // to end. The set belongs to the routine and is released with it.
    dao::Recordset* OpenRecordset(const QString& sql, dao::RecordsetTypeEnum type = dao::dbOpenDefault,
                                  const dao::Params& params = {});

    // A routine that replaces several rows does it in one transaction:
    // CommitTrans commits only when nothing failed since BeginTrans, and rolls
    // back otherwise; a transaction still open at the release is rolled back.
    bool BeginTrans();
    bool CommitTrans();

    // Releases the record sets, then the database.
    void Release();

    // Whether anything failed in this call, and the last failure.
    bool Failed() const { return number_ != 0; }
    int32_t ErrorNumber() const { return number_; }
    QString ErrorText() const { return text_; }
    QString OperationName() const { return name_; }

    dao::Database* Database() { return db_.get(); }

private:
    void keep(int32_t number, const QString& text);

    QString name_;
    Reporting reporting_;
    int32_t number_ = 0;
    QString text_;
    int failures_ = 0;
    int failuresAtBegin_ = -1;
    bool ended_ = false;
    std::unique_ptr<dao::Database> db_;
    std::vector<std::unique_ptr<dao::Recordset>> sets_;
};
