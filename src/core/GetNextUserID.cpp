#include "core/GetNextUserID.h"

#include <limits>

#include "core/dbaccess.h"
#include "platform/msgbox.h"

namespace {
// The player lists' "<New User>" entry; no stored player may carry it.
constexpr int32_t kNewUserEntry = 9999;
}

int32_t GetNextUserID(QString* failure)
{
    DatabaseRoutine db(QStringLiteral("GetNextUserID"));
    if (!db.OpenDatabase())
        return 0;
    // Reading and raising the number is one step, so two programs sharing the
    // file cannot draw the same id.
    db.BeginTrans();
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT nextuserid FROM system"), dao::dbOpenDynaset);
    if (!rs)
        return 0;
    if (rs->AtBOF() && rs->AtEOF())
        return 0;

    int32_t id = rs->Fields(QStringLiteral("nextuserid")).AsLong();
    if (id == kNewUserEntry)
        ++id;
    if (id == std::numeric_limits<int32_t>::max())
        return 0;  // its successor cannot be stored: no id left to hand out
    rs->Edit();
    rs->Fields(QStringLiteral("nextuserid")) = id + 1;
    rs->Update();
    // An id whose successor was not saved would be handed out again.
    if (!db.CommitTrans() || db.Failed()) {
        if (failure)
            *failure = db.ErrorText();
        return 0;
    }
    return id;
}

void ShowNewPlayerNotStored(const QString& name, const QString& failure)
{
    // One sentence for the cause, as the database words it; "no number" only
    // when there truly was none to draw.
    const QString text = failure.isEmpty()
                             ? QStringLiteral("No player number could be drawn for a new player,") + vbCrLf +
                                   QStringLiteral("so ") + name + QStringLiteral(" was not stored.")
                             : failure + vbCrLf + name + QStringLiteral(" was not stored.");
    MsgBox(text, vbExclamation, QStringLiteral("New Player"));
}
