#pragma once
// The start-up module's shared state: the program-wide variables every window
// and module reads and writes. Each is defined in modGlobal.cpp.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "rules/deck.h"  // gRandomSeed, SeedRandomNumber, GetRandomNumber, ShuffleDeck, SortArray

class CMidiFile;

// One player: the same fields as a row of table user.
struct UserRec {
    int32_t UserID = 0;
    QString Name;
    QString Player1;  // left opponent
    QString Player2;  // top opponent
    QString Player3;  // right opponent
    QString SkillLevel;
    int16_t NumGames = 0;
    int32_t Winnings = 0;
};

struct TopTenRec {
    QString Name;
    int16_t Score = 0;
    QString SkillLevel;
    QDateTime Date;
};

struct StandingRec {
    QString Name;
    int16_t Funds = 0;
};

extern UserRec gUser;
extern int32_t gLastUserID;
extern QString gDBPath;
extern bool gDBError;
extern bool gUseDefaultDB;
extern bool gSoundOn;
extern bool gAnimalsOn;
extern bool gCopyLink;
extern int32_t gAnimDelay;
extern CMidiFile* gMidi;
extern QString gTitle;
extern QString gHelpForm;
extern QString gMessageKey;
extern QString gMessageCardName;
extern QStringList gHandMoney0;
extern QStringList gHandMoney1;
extern QStringList gHandMoney2;
extern QStringList gHandMoney3;
extern QString gHandWinnerName;
extern QString gHandWinAmount;
extern std::array<StandingRec, 4> gStandings;
extern bool gUserWonGame;
extern int16_t gTopTenRow;
extern int16_t gSkillIndex;
extern bool gScreen640x480;
extern bool gMidiErrorTest;

// Puts every variable back to its value at program start (tests start afresh).
void ResetGlobals();
