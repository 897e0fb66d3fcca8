#pragma once
// New player ids, drawn from table system of the database.
#include <QString>
#include <cstdint>

// Hands out the next player id and raises the stored one by one, so no id is
// handed out twice. 0 when no id could be reserved: a failed open (gDBError is
// then set), a failed query (its box titled "GetNextUserID" was shown), no row
// in table system, or a raised number the database would not save; for the
// last, failure (when given) receives the database's own words for why (the
// disk full, the file locked), and it is left alone otherwise.
int32_t GetNextUserID(QString* failure = nullptr);

// Tells the user that the new player name was not stored: failure, when there
// is one, names the cause; otherwise no number was there to draw.
void ShowNewPlayerNotStored(const QString& name, const QString& failure);
