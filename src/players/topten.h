#pragma once
// The top-ten list as the main window and the top-ten dialog keep it: eleven
// slots, of which 0 to 9 are the list, highest score first; slot 10 only ever
// receives an eleventh row of the table.
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

#include "core/modGlobal.h"

using TopTenList = std::array<TopTenRec, 11>;

// The main window reads the list by score alone; the dialog shows equal
// scores oldest first.
extern const QString kTopTenByScore;
extern const QString kTopTenByScoreThenDate;

// Reads table topten with the given query into list (operation "TopTenLoad").
// Slots past the rows read, up to 9, become blank entries dated now. On a
// failed open (gDBError set) or a failed query (its box shown) the list is
// left as it was and the result is false.
bool ReadTopTen(TopTenList& list, const QString& query);

// Where score enters the list: the first of slots 0 to 9 whose score it beats,
// strictly (an equal score goes after the entry it equals); -1 when it beats
// none.
int16_t TopTenPlace(const TopTenList& list, int16_t score);

// Puts a new entry at row, moving the rows below it down one; the old row 9
// drops out. Slot 10 is left alone.
void InsertTopTen(TopTenList& list, int16_t row, const TopTenRec& entry);

// Replaces the rows of table topten with slots 0 to 9 (operation "TopTenSave"),
// all together or not at all: when anything fails the old rows stay. False on
// a failed open (gDBError set) or when nothing was written (a box said why).
bool WriteTopTen(const TopTenList& list);
