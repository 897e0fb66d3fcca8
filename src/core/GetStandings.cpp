/*
 * Replaces the rows of table player with this game's four seats and their money in one
 * transaction. It then reads them back ordered by funds, and by insertion order on ties, to fill
 * gStandings.
 */
#include "core/GetStandings.h"

#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

bool GetStandings(const std::array<int16_t, 4>& finalAmounts)
{
    DatabaseRoutine db(QStringLiteral("GetStandings"));
    if (!db.OpenDatabase())
        return false;

    // The four rows replace the last game's together or not at all.
    db.BeginTrans();
    db.Execute(QStringLiteral("DELETE FROM player"));
    // This set is opened empty, only to add the four new rows; the delete before it runs inside
    // the same transaction.
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * from player"));
    if (!rs)
        return false;
    const QString names[4] = {gUser.Player1, gUser.Player2, gUser.Player3, gUser.Name};
    for (size_t seat = 0; seat < 4; ++seat) {
        rs->AddNew();
        rs->Fields(QStringLiteral("name")) = names[seat];
        rs->Fields(QStringLiteral("funds")) = finalAmounts[seat];
        rs->Update();
    }
    rs->Close();
    db.CommitTrans();

    // Equal money: the row stored first (the earlier seat) comes first.
    rs = db.OpenRecordset(QStringLiteral("SELECT * from player ORDER BY funds DESC, rowid"));
    if (!rs)
        return false;
    if (rs->AtBOF() && rs->AtEOF()) {
        Beep();
        MsgBox(QStringLiteral("Error accessing database!"), vbExclamation, QStringLiteral("Database Error"));
        return false;
    }
    // The rows are read into a copy so that a failure midway leaves gStandings untouched. A
    // read-back of fewer than four rows keeps the copy's remaining entries from before.
    std::array<StandingRec, 4> read = gStandings;
    size_t i = 0;
    while (!rs->AtEOF() && i < read.size()) {
        read[i].Name = rs->Fields(QStringLiteral("name")).AsText();
        read[i].Funds = rs->Fields(QStringLiteral("funds")).AsInteger();
        ++i;
        if (!rs->MoveNext())
            break;
    }
    gStandings = read;
    return true;
}
