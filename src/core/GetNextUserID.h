#pragma once
// New player ids, drawn from table system of the database.
#include <cstdint>

// Hands out the next player id and raises the stored one by one, so no id is
// handed out twice. 0 when no id could be reserved: a failed open (gDBError is
// then set), a failed query (its box titled "GetNextUserID" was shown), no row
// in table system, or a row that could not be saved.
int32_t GetNextUserID();
