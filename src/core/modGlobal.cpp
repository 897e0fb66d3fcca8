/*
 * Defines the program-wide variables declared in modGlobal.h, each starting empty, zero, false or
 * null, and ResetGlobals, which puts the listed ones back to those starting values so a test can
 * begin from a known state. Any window or module may read or write them; nothing here orders those
 * calls.
 */
#include "core/modGlobal.h"

UserRec gUser;
int32_t gLastUserID = 0;
QString gDBPath;
bool gDBError = false;
bool gUseDefaultDB = false;
bool gSoundOn = false;
bool gAnimalsOn = false;
bool gCopyLink = false;
int32_t gAnimDelay = 0;
CMidiFile* gMidi = nullptr;
QString gTitle;
QString gHelpForm;
QString gMessageKey;
QString gMessageCardName;
QStringList gHandMoney0;
QStringList gHandMoney1;
QStringList gHandMoney2;
QStringList gHandMoney3;
QString gHandWinnerName;
QString gHandWinAmount;
std::array<StandingRec, 4> gStandings;
bool gUserWonGame = false;
int16_t gTopTenRow = 0;
int16_t gSkillIndex = 0;
bool gScreen640x480 = false;
bool gMidiErrorTest = false;

// Assigns each listed variable its starting value, gRandomSeed from rules/deck.h included; gMidi
// is not assigned here and keeps whatever it points to.
void ResetGlobals()
{
    gUser = UserRec{};
    gLastUserID = 0;
    gDBPath.clear();
    gDBError = false;
    gUseDefaultDB = false;
    gSoundOn = false;
    gAnimalsOn = false;
    gCopyLink = false;
    gAnimDelay = 0;
    gTitle.clear();
    gHelpForm.clear();
    gMessageKey.clear();
    gMessageCardName.clear();
    gHandMoney0.clear();
    gHandMoney1.clear();
    gHandMoney2.clear();
    gHandMoney3.clear();
    gHandWinnerName.clear();
    gHandWinAmount.clear();
    // Value-initializing the array gives all four standings an empty name and zero funds.
    gStandings = {};
    gUserWonGame = false;
    gTopTenRow = 0;
    gSkillIndex = 0;
    gScreen640x480 = false;
    gMidiErrorTest = false;
    gRandomSeed = 0;
}
