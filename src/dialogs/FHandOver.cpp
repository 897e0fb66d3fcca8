/*
 * Shows the standings between hands: the last hand's winner and pot, each seat's name, and a
 * column of that seat's money after every hand so far. The columns are read from four shared
 * string lists, one per seat, and the length of seat 0's list sets the number of rows. Form_Load
 * builds the rows beyond the first, strikes out all but the newest and marks the leading seat in
 * blue. The timer then plays a won or lost sound once.
 */
#include "dialogs/FHandOver.h"

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "platform/resources.h"
#include "platform/vbtext.h"

namespace {
// Left edges in twips of the four seat columns, indexed by seat; seat 3 is the user's column.
constexpr int32_t kColumnLeft[4] = {120, 1320, 2520, 3720};
constexpr uint32_t kPurple = 0xC000C0;  // RGB 192, 0, 192
const QColor kLightYellow(255, 255, 192);

// Takes the font by value and returns the changed copy, so the control's own font is untouched
// until the caller sets it back.
QFont sized(QFont f, qreal points, bool bold)
{
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
}  // namespace

FHandOver::FHandOver() : FormOf<FHandOver>(QStringLiteral("FHandOver"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Hand Over - Current Standings"));
    setClientSizeTwips(4965, 2235);
    setBackColor(QColor(249, 253, 208));
    setPicture(platform::LoadPicture(QStringLiteral("handover")));
    QWidget* c = client();

    lblWinner = new Label(c);
    PlaceTwips(lblWinner, 1185, 175, 1470, 330);
    lblWinner->setFont(sized(lblWinner->font(), 9.75, true));
    lblWinner->setForeColor(VbColor(kPurple));
    lblWinner->setBackColor(QColor(192, 255, 255));
    lblWinner->QLabel::setAlignment(Qt::AlignCenter);
    lblWinner->setWordWrap(false);

    lblTotPot = new Label(c);
    PlaceTwips(lblTotPot, 3945, 175, 705, 330);
    lblTotPot->setFont(sized(lblTotPot->font(), 9.75, true));
    lblTotPot->setForeColor(VbColor(kPurple));
    lblTotPot->setBackColor(Qt::white);
    lblTotPot->QLabel::setAlignment(Qt::AlignCenter);

    for (int seat = 0; seat < 4; ++seat) {
        lblPlayer[seat] = new Label(c);
        PlaceTwips(lblPlayer[seat], kColumnLeft[seat], 600, 1095, 195);
        lblPlayer[seat]->setFont(sized(lblPlayer[seat]->font(), 8.25, true));
        lblPlayer[seat]->setForeColor(VbColor(kPurple));
        lblPlayer[seat]->setBackColor(kLightYellow);
        lblPlayer[seat]->QLabel::setAlignment(Qt::AlignCenter);
        lblPlayer[seat]->setWordWrap(false);
        // Row 0 of each column is made here at 855 twips; later rows are added in Form_Load.
        scores(seat)[0] = scoreLabel(seat, 855);
    }

    cmdOK = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdOK, 1800, 1780, 1215, 375);
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &FHandOver::cmdOK_Click);

    tmrScore = new Timer(this, 500, true);
    connect(tmrScore, &Timer::Timer_, this, &FHandOver::tmrScore_Timer);
}

// Seats 0 to 2 map to the computer columns; any other index, including 3, maps to the user's
// column.
ControlArray<Label>& FHandOver::scores(int seat)
{
    switch (seat) {
    case 0: return lblScoreOne;
    case 1: return lblScoreTwo;
    case 2: return lblScoreThree;
    default: return lblScoreUser;
    }
}

Label* FHandOver::scoreLabel(int seat, int32_t top)
{
    auto* l = new Label(client());
    PlaceTwips(l, kColumnLeft[seat], top, 1095, 240);
    l->setFont(sized(l->font(), 9.75, false));
    l->setBackColor(kLightYellow);
    l->QLabel::setAlignment(Qt::AlignCenter);
    l->setWordWrap(false);
    return l;
}

int16_t FHandOver::GetHighScore()
{
    const QStringList* history[4] = {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3};
    // Index of the latest hand, taken from seat 0's list. With no hands it is -1, every amount
    // stays 0, and by the tie rule seat 3 leads.
    const qsizetype n = gHandMoney0.size() - 1;
    int16_t leader = 0;
    int16_t best = 0;
    for (int16_t seat = 0; seat < 4; ++seat) {
        int16_t amount = 0;
        if (n >= 0 && n < history[seat]->size())
            CInt(Val((*history[seat])[n]), amount);
        // The >= lets a later seat take a tie: with amounts 150, 180, 180, 90 the leader is seat
        // 2.
        if (amount >= best) {
            leader = seat;
            best = amount;
        }
    }
    return leader;
}

void FHandOver::Form_Load()
{
    CenterForm(*this);
    lblWinner->setCaption(gHandWinnerName);
    lblTotPot->setCaption(gHandWinAmount);
    const int16_t leader = GetHighScore();
    lblPlayer[0]->setCaption(gUser.Player1);
    lblPlayer[1]->setCaption(gUser.Player2);
    lblPlayer[2]->setCaption(gUser.Player3);
    lblPlayer[3]->setCaption(gUser.Name);

    const QStringList* history[4] = {&gHandMoney0, &gHandMoney1, &gHandMoney2, &gHandMoney3};
    const int n = int(gHandMoney0.size()) - 1;
    // Row k holds the amounts after hand k. With n = 2, three rows are drawn (row 2 at 855 + 440 =
    // 1295 twips), and rows 0 and 1 are struck out, leaving only the latest amounts plain.
    for (int k = 0; k <= n; ++k) {
        for (int seat = 0; seat < 4; ++seat) {
            ControlArray<Label>& column = scores(seat);
            if (k > 0) {
                column[k] = scoreLabel(seat, 855 + 220 * k);  // each row 220 twips below the last
                column[k]->show();
            }
            // A seat whose list is shorter than seat 0's shows an empty cell instead of reading
            // past its end.
            column[k]->setCaption(k < history[seat]->size() ? (*history[seat])[k] : QString());
            QFont f = column[k]->font();
            f.setStrikeOut(k != n);
            column[k]->setFont(f);
            if (seat == leader)
                column[k]->setForeColor(QColor(0, 0, 255));
        }
    }
    // The leader's name gets the same blue already given to every cell in its column.
    lblPlayer[leader]->setForeColor(QColor(0, 0, 255));
    // The newest row lies over the one above it; keep it readable.
    for (int seat = 0; seat < 4; ++seat)
        if (n >= 0)
            scores(seat)[n]->raise();
}

void FHandOver::tmrScore_Timer()
{
    // The flag makes the sound play on the first tick only; later ticks return at once.
    if (mbSoundPlayed)
        return;
    mbSoundPlayed = true;
    // The user-won sound plays only when the user's name equals the winner's name; any other
    // winner gives the other sound.
    PlaySoundEffect(gUser.Name == gHandWinnerName ? QStringLiteral("USERWON") : QStringLiteral("OTHWON"));
}

void FHandOver::cmdOK_Click() { Unload(); }
