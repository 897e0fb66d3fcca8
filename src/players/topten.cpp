/*
 * Reads, ranks, inserts into and saves the top-ten list held in a TopTenList array, using database
 * routines named for the load and save operations. ReadTopTen fills slots from a query's rows in
 * order and pads the remainder. TopTenPlace and InsertTopTen work on the array alone. WriteTopTen
 * replaces the whole table inside one transaction, and callers treat array order as rank, so the
 * query must return the highest scores first.
 */
#include "players/topten.h"

#include "core/dbaccess.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

const QString kTopTenByScore = QStringLiteral("SELECT * FROM topten ORDER BY score DESC");
const QString kTopTenByScoreThenDate = QStringLiteral("SELECT * FROM topten ORDER BY score DESC, date");

namespace {
const QString kLoad = QStringLiteral("TopTenLoad");
const QString kSave = QStringLiteral("TopTenSave");
}  // namespace

bool ReadTopTen(TopTenList& list, const QString& query)
{
    DatabaseRoutine db(kLoad);
    if (!db.OpenDatabase())
        return false;
    dao::Recordset* rs = db.OpenRecordset(query, dao::dbOpenSnapshot);
    if (!rs)
        return false;

    // Counts every row, including those past the array that are not stored, so the padding loop
    // does nothing once ten rows are read.
    size_t count = 0;
    // BOF and EOF together mean an empty result, which leaves count at 0, so all ten slots are
    // padded.
    if (!(rs->AtBOF() && rs->AtEOF())) {
        while (!rs->AtEOF()) {
            if (count < list.size()) {
                // A value that cannot be read as its type leaves the slot's
                // field as it was, and the next one is read.
                TopTenRec& slot = list[count];
                QString text;
                int16_t score = 0;
                QDateTime date;
                if (rs->Fields(QStringLiteral("name")).Value().toText(text))
                    slot.Name = text;
                if (rs->Fields(QStringLiteral("score")).Value().toInteger(score))
                    slot.Score = score;
                if (rs->Fields(QStringLiteral("skilllevel")).Value().toText(text))
                    slot.SkillLevel = text;
                if (rs->Fields(QStringLiteral("date")).Value().toDate(date))
                    slot.Date = date;
            }
            ++count;
            // A failed move ends the read and keeps the rows already stored.
            if (!rs->MoveNext())
                break;
        }
    }
    // Example: after 3 rows, slots 3 to 9 get score 0, an empty name and the same timestamp. Slot
    // 10 is never padded.
    const QDateTime now = Now();
    for (size_t i = count; i < 10; ++i)
        list[i] = TopTenRec{QString(), 0, QString(), now};
    return true;
}

int16_t TopTenPlace(const TopTenList& list, int16_t score)
{
    // Example: with scores 50, 40, 30, a score of 40 beats neither 50 nor 40 and returns 2. Blank
    // slots hold 0, so a score of 0 or less gets no place among them.
    for (int16_t i = 0; i < 10; ++i)
        if (score > list[size_t(i)].Score)
            return i;
    return -1;
}

void InsertTopTen(TopTenList& list, int16_t row, const TopTenRec& entry)
{
    if (row < 0 || row > 9)
        return;
    // Copying from the bottom upward reads each slot before it is overwritten.
    for (int i = 9; i > row; --i)
        list[size_t(i)] = list[size_t(i - 1)];
    list[size_t(row)] = entry;
}

bool WriteTopTen(const TopTenList& list)
{
    DatabaseRoutine db(kSave);
    if (!db.OpenDatabase())
        return false;
    // The old rows go only together with the new ones coming in.
    db.BeginTrans();
    db.Execute(QStringLiteral("DELETE FROM topten"));
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM topten"), dao::dbOpenDynaset);
    if (!rs)
        return false;
    // All ten slots are written, blank ones included.
    for (size_t i = 0; i < 10; ++i) {
        const TopTenRec& e = list[i];
        rs->AddNew();
        rs->Fields(QStringLiteral("name")) = e.Name;
        rs->Fields(QStringLiteral("score")) = e.Score;
        rs->Fields(QStringLiteral("skilllevel")) = e.SkillLevel;
        rs->Fields(QStringLiteral("date")) = e.Date;
        rs->Update();
    }
    if (!db.CommitTrans() || db.Failed()) {
        // Nothing was written: say so rather than show a list that was not kept.
        MsgBox(db.ErrorText(), vbExclamation, kSave);
        return false;
    }
    return true;
}
