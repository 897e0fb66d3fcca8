/*
 * Builds the paths to the database file and explains failed opens. DatabaseRoutine wraps one
 * routine's use of the database: OpenDatabase installs an error trap that funnels every later
 * failure into keep, and OpenRecordset stops the routine once anything has been kept. A
 * transaction commits only if the failure count is unchanged since BeginTrans. Everything opened
 * belongs to the routine and is released by Release or the destructor.
 */
#include "core/dbaccess.h"

#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace {
// This name is joined straight onto a folder path, so a folder of C:\Morlek gives
// C:\Morlek\Plimzo.mdb.
const QString kFileName = QStringLiteral("\\Plimzo.mdb");
}

QString DatabaseFile() { return gDBPath + kFileName; }

QString DefaultDatabaseFile() { return platform::AppPath() + kFileName; }

namespace {

// The diagnosis itself; false with Err set when a run-time error stops it.
bool Diagnose(int32_t ErrNum, const QString& ErrDesc, const QString& ProcName)
{
    // The comparison is trimmed and ignores case, so "c:\morlek " counts as the program folder
    // "C:\MORLEK".
    const bool inProgramFolder = UCase(Trim(gDBPath)) == UCase(Trim(platform::AppPath()));
    const QString file = DatabaseFile();

    bool found = false;
    // LookForFile answers false only when the lookup itself failed; Diagnose then returns false
    // and leaves Err for IsValidPath to report.
    if (!platform::LookForFile(file, found))
        return false;
    if (found) {
        // The file is there, so it is damaged, locked, foreign or has another password.
        MsgBox(QString::number(ErrNum) + QStringLiteral(": ") + ErrDesc, vbExclamation, ProcName);
        gUseDefaultDB = false;
        return true;
    }
    // Once the program folder itself has lost the file, there is no other database to fall back
    // on.
    if (inProgramFolder) {
        MsgBox(QStringLiteral("Cannot locate the current database...") + vbCrLf + UCase(file) + QStringLiteral("!") +
                   vbCrLf + vbCrLf + QStringLiteral("Closing Morlek"),
               vbExclamation, QStringLiteral("Fatal Error"));
        gUseDefaultDB = false;
        return true;
    }
    const QString defaultFile = DefaultDatabaseFile();
    if (!platform::LookForFile(defaultFile, found))
        return false;
    // Neither file exists, so two boxes are shown: the missing paths, then the closing notice.
    if (!found) {
        MsgBox(QStringLiteral("Cannot locate the current database...") + vbCrLf + UCase(file) + QStringLiteral("!") +
                   vbCrLf + vbCrLf + QStringLiteral("or the default database...") + vbCrLf + UCase(defaultFile),
               vbExclamation, ProcName);
        MsgBox(QStringLiteral("Morlek cannot operate unless it has") + vbCrLf +
                   QStringLiteral("access to the database file Plimzo.mdb!") + vbCrLf + vbCrLf +
                   QStringLiteral("Closing Morlek."),
               vbExclamation, QStringLiteral("Fatal Error"));
        gUseDefaultDB = false;
        return true;
    }
    // The chosen folder lost its file but the program folder has one: the
    // caller's consumer switches to it, silently.
    gUseDefaultDB = true;
    return true;
}

}  // namespace

void IsValidPath(int32_t ErrNum, const QString& ErrDesc, const QString& ProcName)
{
    if (Diagnose(ErrNum, ErrDesc, ProcName))
        return;
    // A folder that cannot even be looked at may still hold the file: no
    // switch is made on a guess, so the caller's consumer ends the program.
    MsgBox(QString::number(Err.Number) + QStringLiteral(": ") + Err.Description, vbExclamation,
           QStringLiteral("IsValidPath"));
    gUseDefaultDB = false;
    Err.Clear();
}

DatabaseRoutine::DatabaseRoutine(const QString& operationName, Reporting reporting)
    : name_(operationName), reporting_(reporting)
{
}

DatabaseRoutine::~DatabaseRoutine() { Release(); }

// Each failure overwrites the number and text, but it also raises failures_, the count that
// CommitTrans compares against.
void DatabaseRoutine::keep(int32_t number, const QString& text)
{
    number_ = number;
    text_ = text;
    ++failures_;
}

bool DatabaseRoutine::OpenDatabase()
{
    // Releasing first means a second open on the same routine drops its earlier sets and database.
    Release();
    ended_ = false;
    db_ = dao::DBEngine().OpenDatabase(DatabaseFile(), false, false,
                                       QStringLiteral(";pwd=") + platform::databasePassword());
    if (!db_) {
        keep(Err.Number, Err.Description);
        if (reporting_ == Reported) {
            IsValidPath(number_, text_, name_);
            // The flag is set after the diagnosis, for callers such as RetryWithDefaultDB to test.
            gDBError = true;
        }
        Release();
        ended_ = true;
        return false;
    }
    // From here on, failures of statements and record sets reach keep through this trap, so Failed
    // turns true without anything being thrown.
    db_->SetErrorTrap([this](int32_t number, const QString& text) { keep(number, text); });
    return true;
}

bool DatabaseRoutine::Execute(const QString& sql, const dao::Params& params)
{
    if (ended_)
        return false;
    if (!db_) {
        keep(dao::errors::ObjectClosed, QStringLiteral("The database is not open."));
        return false;
    }
    return db_->Execute(sql, params);
}

dao::Recordset* DatabaseRoutine::OpenRecordset(const QString& sql, dao::RecordsetTypeEnum type,
                                               const dao::Params& params)
{
    if (ended_)
        return nullptr;
    std::unique_ptr<dao::Recordset> set;
    if (db_)
        set = db_->OpenRecordset(sql, type, params);
    else
        keep(dao::errors::ObjectClosed, QStringLiteral("The database is not open."));
    // Failed is checked even when a set came back, so a failure kept earlier, such as a failed
    // DELETE, ends the routine here.
    if (Failed() || !set) {
        if (reporting_ == Reported)
            MsgBox(text_, vbExclamation, name_);
        Release();
        ended_ = true;
        return nullptr;
    }
    // The routine keeps ownership of the set; the pointer returned stays valid until Release.
    sets_.push_back(std::move(set));
    return sets_.back().get();
}

bool DatabaseRoutine::BeginTrans()
{
    if (ended_)
        return false;
    if (!db_) {
        keep(dao::errors::ObjectClosed, QStringLiteral("The database is not open."));
        return false;
    }
    // This snapshot of the failure count is what CommitTrans compares against to decide between
    // commit and rollback.
    failuresAtBegin_ = failures_;
    return db_->BeginTrans();
}

bool DatabaseRoutine::CommitTrans()
{
    // Without an open transaction nothing is committed and the answer is false.
    if (!db_ || !db_->InTransaction())
        return false;
    if (failures_ != failuresAtBegin_) {
        // Something in it failed: none of it happens.
        db_->Rollback();
        return false;
    }
    return db_->CommitTrans();
}

void DatabaseRoutine::Release()
{
    // The sets are dropped newest first, and all of them before the database they were opened
    // from.
    while (!sets_.empty())
        sets_.pop_back();
    if (db_) {
        // The trap is detached before the database goes, so no failure during its teardown calls
        // keep on this routine.
        db_->SetErrorTrap(nullptr);
        db_.reset();
    }
}
