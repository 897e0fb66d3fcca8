/*
 * Maps between a UserRec and the columns of table user. Reading takes every column; writing leaves
 * userid and name to the caller.
 */
#include "core/UserRow.h"

UserRec ReadUserRow(dao::Recordset& rs)
{
    UserRec u;
    u.UserID = rs.Fields(QStringLiteral("userid")).AsLong();
    u.Name = rs.Fields(QStringLiteral("name")).AsText();
    u.Player1 = rs.Fields(QStringLiteral("player1")).AsText();
    u.Player2 = rs.Fields(QStringLiteral("player2")).AsText();
    u.Player3 = rs.Fields(QStringLiteral("player3")).AsText();
    u.SkillLevel = rs.Fields(QStringLiteral("skilllevel")).AsText();
    u.NumGames = rs.Fields(QStringLiteral("numgames")).AsInteger();
    u.Winnings = rs.Fields(QStringLiteral("winnings")).AsLong();
    return u;
}

void WriteUserDetails(dao::Recordset& rs, const UserRec& user)
{
    // These assignments take effect only when the caller follows them with Update, after AddNew or
    // Edit, as GetStandings and GetNextUserID do with their own rows.
    rs.Fields(QStringLiteral("player1")) = user.Player1;
    rs.Fields(QStringLiteral("player2")) = user.Player2;
    rs.Fields(QStringLiteral("player3")) = user.Player3;
    rs.Fields(QStringLiteral("skilllevel")) = user.SkillLevel;
    rs.Fields(QStringLiteral("numgames")) = user.NumGames;
    rs.Fields(QStringLiteral("winnings")) = user.Winnings;
}
