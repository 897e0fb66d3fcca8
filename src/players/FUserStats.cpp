/*
 * Shows the current player's total winnings, games played and average per game from gUser. Reset
 * zeroes the two totals after a question, and Close unloads. The constructor lays out six fixed
 * captions and three value labels, and ShowTotals fills the values at load and after each reset.
 */
#include "players/FUserStats.h"

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "platform/msgbox.h"
#include "platform/vbtext.h"

namespace {
// The colour of the three bold captions that name the values.
constexpr uint32_t kPurple = RGB(192, 0, 192);
}

FUserStats::FUserStats() : FormOf<FUserStats>(QStringLiteral("FUserStats"))
{
    setBorder(Border::FixedDialog);
    setClientSizeTwips(4590, 2730);
    setBackColor(QColor(249, 253, 208));
    QWidget* c = client();

    struct Line {
        QString text;
        int32_t top, width;
        bool bold;
    };
    const Line lines[6] = {
        {QStringLiteral("Your statistics as of today are..."), 120, 2775, false},
        {QStringLiteral("Total Winnings..."), 600, 2775, true},
        {QStringLiteral("Total Games Played..."), 840, 3255, true},
        {QStringLiteral("Average Winnings..."), 1080, 3255, true},
        {QStringLiteral("At any time you can reset your Total Winnings and  "), 1560, 4335, false},
        {QStringLiteral("& Total Games Played to ZERO and start over."), 1800, 4335, false},
    };
    for (int i = 0; i < 6; ++i) {
        lblUserStats[i] = new Label(c, lines[i].text);
        PlaceTwips(lblUserStats[i], 240, lines[i].top, lines[i].width, 255);
        lblUserStats[i]->setWordWrap(false);
        if (lines[i].bold) {
            lblUserStats[i]->setFontBold(true);
            lblUserStats[i]->setForeColor(VbColor(kPurple));
        }
    }
    // The values sit over the wider captions' ends; they stay on top.
    const QColor highlightText = palette().color(QPalette::Active, QPalette::HighlightedText);
    for (int i = 0; i < 3; ++i) {
        lblStats[i] = new Label(c);
        // The value rows start at 600 twips and are 240 apart, matching the bold captions: i = 2
        // sits at 1080, beside "Average Winnings...".
        PlaceTwips(lblStats[i], 2880, 600 + 240 * i, 1455, 255);
        lblStats[i]->setWordWrap(false);
        lblStats[i]->QLabel::setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lblStats[i]->setBackColor(highlightText);
        lblStats[i]->setForeColor(Qt::black);
        lblStats[i]->raise();
    }

    cmdUserStats[0] = new CommandButton(c, QStringLiteral("&Reset"));
    PlaceTwips(cmdUserStats[0], 960, 2205, 1335, 375);
    cmdUserStats[1] = new CommandButton(c, QStringLiteral("&Close"));
    PlaceTwips(cmdUserStats[1], 2280, 2205, 1335, 375);
    setDefaultButton(cmdUserStats[1]);
    setCancelButton(cmdUserStats[1]);
    for (int16_t i = 0; i < 2; ++i)
        connect(cmdUserStats[i], &QPushButton::clicked, this, [this, i] { cmdUserStats_Click(i); });
}

QString FUserStats::Dollars(int32_t amount) { return QStringLiteral("$") + QString::number(amount); }

void FUserStats::Form_Load()
{
    CenterForm(*this);
    setCaption(Trim(gUser.Name) + QStringLiteral("'s Statistics..."));
    ShowTotals();
    // Enter presses the focused button: start on Close, so Enter closes.
    cmdUserStats[1]->setFocus();
}

void FUserStats::ShowTotals()
{
    lblStats[0]->setCaption(Dollars(gUser.Winnings));
    lblStats[1]->setCaption(QString::number(gUser.NumGames));
    // Integer division truncates toward zero: -95 over 2 games is -47.
    lblStats[2]->setCaption(gUser.NumGames < 1 ? QStringLiteral("$0") : Dollars(gUser.Winnings / gUser.NumGames));
}

void FUserStats::cmdUserStats_Click(int16_t Index)
{
    if (Index == 0) {
        if (MsgBox(QStringLiteral("Are you sure that you wish to reset your totals?"), vbQuestion | vbYesNo,
                   QStringLiteral("The Game of Morlek")) != vbYes)
            return;
        // The reset changes only gUser and the labels, and the dialog stays open; nothing in this
        // dialog writes the totals to the database.
        gUser.Winnings = 0;
        gUser.NumGames = 0;
        ShowTotals();
        return;
    }
    // Close, and any index other than 0, unloads the dialog.
    Unload();
}
