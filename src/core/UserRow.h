#pragma once
// A player's row of table user, read into a UserRec and written back from one.
#include "core/modGlobal.h"
#include "platform/dao.h"

// Every field of the record set's current row.
UserRec ReadUserRow(dao::Recordset& rs);
// The opponents, the skill level and the totals into the row being added or
// edited; its keys (userid, name) are the caller's.
void WriteUserDetails(dao::Recordset& rs, const UserRec& user);
