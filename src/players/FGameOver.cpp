#include "players/FGameOver.h"

#include <QApplication>
#include <algorithm>
#include <limits>

#include "core/CenterForm.h"
#include "core/GetStandings.h"
#include "core/MainWindowLink.h"
#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "platform/resources.h"
#include "platform/vbtext.h"
#include "players/main_window_link.h"
#include "core/UserRow.h"

namespace {
constexpr int32_t kRowTop[4] = {150, 495, 855, 1200};
constexpr int32_t kButtonLeft[3] = {405, 1485, 2565};
const char* const kButtonCaption[3] = {"&Yes", "&No", "&New User..."};
const char* const kAnswer[3] = {"YES", "NO", "CHANGE"};
constexpr int16_t kMostGames = std::numeric_limits<int16_t>::max();

Label* rowLabel(QWidget* parent, int32_t left, int32_t top, int32_t width, const QColor& fore)
{
    auto* l = new Label(parent);
    PlaceTwips(l, left, top, width, 360);
    l->setFontSize(9.75);
    l->setFontBold(true);
    l->QLabel::setAlignment(Qt::AlignCenter);
    l->setWordWrap(false);
    l->setBackColor(Qt::white);
    l->setForeColor(fore);
    return l;
}

// The net result of a game added to a player's winnings; a sum past the
// 32-bit range stops at its end instead of wrapping.
int32_t AddWinnings(int32_t winnings, int32_t result)
{
    const int64_t sum = int64_t(winnings) + result;
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
}  // namespace

FGameOver::FGameOver() : FormOf<FGameOver>(QStringLiteral("FGameOver"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Plim Zo! Morlek - Game Over"));
    setClientSizeTwips(4080, 2430);
    setBackColor(QColor(249, 253, 208));
    setPicture(platform::LoadPicture(QStringLiteral("gameover")));
    QWidget* c = client();

    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    for (int i = 0; i < 4; ++i) {
        lblPlayer[i] = rowLabel(c, 1245, kRowTop[i], 1575, highlight);
        lblAmt[i] = rowLabel(c, 2805, kRowTop[i], 1095, QColor(0, 0, 128));
    }
    for (int i = 0; i < 3; ++i) {
        cmdYesNo[i] = new CommandButton(c, QString::fromLatin1(kButtonCaption[i]));
        PlaceTwips(cmdYesNo[i], kButtonLeft[i], 1980, 1095, 375);
        connect(cmdYesNo[i], &QPushButton::clicked, this, [this, i] { cmdYesNo_Click(int16_t(i)); });
    }
    setDefaultButton(cmdYesNo[0]);
    setCancelButton(cmdYesNo[1]);
    cmdYesNo[0]->setDefault(true);

    tmrScore = new Timer(this, 500, true);
    connect(tmrScore, &Timer::Timer_, this, &FGameOver::tmrScore_Timer);
}

void FGameOver::Form_Load()
{
    CenterForm(*this);

    std::array<int16_t, 4> finalAmounts{};
    MainWindowLink* window = InstalledMainWindow();
    for (int seat = 0; seat < 4; ++seat) {
        const QString caption = window ? window->MoneyCaption(seat) : QString();
        CInt(Val(caption), finalAmounts[size_t(seat)]);
    }

    // The game joins the player's record; the count stops at its 16-bit end.
    if (gUser.NumGames < kMostGames)
        gUser.NumGames = int16_t(gUser.NumGames + 1);
    gUser.Winnings = AddWinnings(gUser.Winnings, int32_t(finalAmounts[3]) - 200);
    SaveUserData();
    if (gDBError)
        return;

    const bool ranked = GetStandings(finalAmounts);
    if (gDBError)
        return;
    // Decided here, before any answer can be given, and by seat: the user wins
    // only with more money than every opponent (equal money ranks the earlier
    // seat first), whatever the opponents are called. Without this game's
    // standings there is no score to offer the top ten.
    const bool userFirst = finalAmounts[3] > std::max({finalAmounts[0], finalAmounts[1], finalAmounts[2]});
    gUserWonGame = ranked && userFirst;

    for (int i = 0; i < 4; ++i) {
        lblPlayer[i]->setCaption(gStandings[size_t(i)].Name);
        lblAmt[i]->setCaption(QString::number(gStandings[size_t(i)].Funds));
    }
}

void FGameOver::SaveUserData()
{
    DatabaseRoutine db(QStringLiteral("SaveUserData"));
    if (!db.OpenDatabase())
        return;
    // Found by the player's id: two players may bear one name.
    dao::Recordset* rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM user WHERE userid = ") + QString::number(gUser.UserID), dao::dbOpenDynaset);
    if (!rs)
        return;
    if (rs->AtBOF() && rs->AtEOF()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("userid")) = gUser.UserID;
        rs->Fields(QStringLiteral("name")) = gUser.Name;
    } else {
        rs->Edit();
    }
    WriteUserDetails(*rs, gUser);
    rs->Update();
}

void FGameOver::Form_Activate()
{
    if (gDBError)
        Unload();
}

void FGameOver::tmrScore_Timer()
{
    if (mbTimerDone)
        return;
    mbTimerDone = true;
    PlaySoundEffect(gUserWonGame ? QStringLiteral("USERWON") : QStringLiteral("OTHWON"));
}

void FGameOver::cmdYesNo_Click(int16_t Index)
{
    if (Index < 0 || Index > 2)
        return;
    players::SetAnswerTag(QString::fromLatin1(kAnswer[Index]));
    Unload();
}

void FGameOver::Form_Unload(int16_t&)
{
    // Closing without an answer is "NO".
    if (players::AnswerTag().isEmpty())
        players::SetAnswerTag(QStringLiteral("NO"));
    tmrScore->setEnabled(false);
}
