// The help panel: how to play, over the whole table, until its Close button.
#include <QApplication>
#include <QPalette>

#include "table/FMorlek.h"

#include "platform/resources.h"

namespace {

struct HelpText {
    int index;
    int32_t left, top, width, height;
    bool heading;
    const char* text;
};

// Headings first in reading order, each followed by its paragraphs.
constexpr HelpText kHelpTexts[] = {
    {24, 360, 240, 2175, 375, true, "How to Play:"},
    {13, 360, 720, 6975, 375, false, "Morlek is a fun, challenging and yet easy to learn game!!!"},
    {21, 360, 1155, 1215, 735, true, "The Rules:"},
    {20, 2040, 1200, 7215, 1215, false,
     "The player with the \"Seven of Hearts\" starts the hand.  When it is your turn you can play any card "
     "which is adjacent (above or below) a card that is already played (or) you can play a \"Seven\" to open "
     "up another suit.  If you cannot play then you have to \"Pay the Pot\".  The first player to play all "
     "of their cards wins the pot.  There are four hands within a game."},
    {22, 240, 2640, 615, 735, true, "The Pot:"},
    {23, 2040, 2880, 7215, 1215, false,
     "Each player starts with $200 and then \"Pays the Pot\" $5 at the beginning of each hand. (automatic)  "
     "If you cannot play a card when it is your turn then you have to \"Pay the Pot\" $5.  At the end of each "
     "hand, you  pay the pot an addtional $5 for each card you have left. (automatic)"},
    {19, 360, 4395, 1335, 735, true, "The Strategy:"},
    {18, 1920, 4440, 7335, 495, false,
     "The basic strategy of Morlek is to block your opponents from playing, while getting your own cards "
     "out.   Here are some guidelines to follow..."},
    {17, 1920, 5040, 375, 375, false, "1."},
    {16, 2280, 5040, 6975, 735, false,
     "The BEST card to play is one that leads to one of your other cards of the SAME suit.  You need your "
     "opponents to play the cards in between BEFORE you can play your 2nd card, so the sooner you get the "
     "1st card out the better."},
    {15, 1920, 5880, 375, 375, false, "2."},
    {14, 2280, 5880, 6975, 615, false,
     "If you do not have any cards to play that lead to other cards then the NEXT best card to play is the "
     "one that is the farthest from seven.  ( king - high /  ace - low )"},
};

const QColor kHeadingColour(0, 0, 192);

}  // namespace

void FMorlek::buildHelpPanel()
{
    auto* panel = new QWidget(client());
    panel->setObjectName(QStringLiteral("picHelp"));
    PlaceTwips(panel, 0, 0, 9615, 6735);
    QPalette p = panel->palette();
    // The light edge colour of raised controls: a pale grey page over the felt.
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Midlight));
    p.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
    // Clicks and pointer moves over the panel are the panel's, never the table's.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    panel->hide();
    picHelp = panel;

    // The picture lies under the labels: the heading "The Pot:" stands over its corner.
    imgHelp = new Image(panel);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    PlaceTwips(imgHelp, 240, 2760, 1605, 1365);
    imgHelp->setStretch(true);
    imgHelp->setPicture(platform::LoadPicture(QStringLiteral("helppot"), imgHelp->size()));

    const QFont base = QApplication::font();
    for (const HelpText& t : kHelpTexts) {
        auto* l = new Label(panel, QString::fromUtf8(t.text));
        l->setObjectName(QStringLiteral("lblHelp_%1").arg(t.index));
        PlaceTwips(l, t.left, t.top, t.width, t.height);
        l->setTransparent();
        QFont f = base;
        f.setPointSizeF(t.heading ? 13.5 : 9.75);
        f.setBold(t.heading);
        l->setFont(f);
        l->setForeColor(t.heading ? kHeadingColour : QColor(Qt::black));
        lblHelp[t.index] = l;
    }

    cmdHelp = new CommandButton(panel, QStringLiteral("&Close"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    PlaceTwips(cmdHelp, 7920, 360, 1335, 495);
    connect(cmdHelp, &QPushButton::clicked, this, &FMorlek::cmdHelp_Click);
    // Enter presses it while the panel is shown (a hidden button takes no key);
    // Escape reaches it through the window's key handler.
    setDefaultButton(cmdHelp);
}

void FMorlek::showHelpPanel()
{
    if (!picHelp)
        buildHelpPanel();
    picHelp->raise();
    picHelp->show();
    cmdHelp->setFocus();
}

void FMorlek::hideHelpPanel()
{
    if (picHelp)
        picHelp->hide();
}

void FMorlek::cmdHelp_Click() { hideHelpPanel(); }
