/*
 * Builds the desktop-shortcut offer: a question, a picture, a "Don't ask" box and Yes and No
 * buttons. A click on either button first clears gCopyLink if the box is ticked. Yes then copies
 * the shipped shortcut to the desktop, and either way the dialog unloads. This file only ever
 * clears gCopyLink and never sets it.
 */
#include "dialogs/FCopyIcon.h"

#include "core/CenterForm.h"
#include "core/install.h"
#include "core/modGlobal.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

FCopyIcon::FCopyIcon() : FormOf<FCopyIcon>(QStringLiteral("FCopyIcon"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Add Plimzo! Morlek to Your Desktop?"));
    setClientSizeTwips(5880, 2880);
    QWidget* c = client();

    lblCopyIcon[0] = new Label(c, QStringLiteral("We were wondering?"));
    PlaceTwips(lblCopyIcon[0], 240, 180, 4200, 420);
    lblCopyIcon[0]->setForeColor(VbColor(RGB(255, 0, 255)));
    lblCopyIcon[0]->setFontBold(true);
    lblCopyIcon[0]->setFontSize(14);
    lblCopyIcon[1] = new Label(c, QStringLiteral("We could not find an icon for Plimzo! Morlek"));
    PlaceTwips(lblCopyIcon[1], 240, 720, 4200, 270);
    lblCopyIcon[2] = new Label(c, QStringLiteral("on your desktop."));
    PlaceTwips(lblCopyIcon[2], 240, 990, 4200, 270);
    lblCopyIcon[3] = new Label(c, QStringLiteral("Would you like to add one now?"));
    PlaceTwips(lblCopyIcon[3], 240, 1380, 4200, 270);
    lblCopyIcon[3]->setFontBold(true);

    chkDontAsk = new QCheckBox(QStringLiteral("Don't ask in the future"), c);
    PlaceTwips(chkDontAsk, 240, 1860, 3000, 300);
    // The box starts unticked each time the form is built, so leaving it alone keeps future offers
    // coming.
    chkDontAsk->setChecked(false);

    // Neither button answers Enter or Escape: the question wants a deliberate click.
    const QString captions[] = {QStringLiteral("&Yes"), QStringLiteral("&No")};
    // Yes is index 0 at 1200 twips and No is index 1 at 1200+1440=2640. Each click passes its
    // index to cmdYesNo_Click.
    for (int16_t i = 0; i < 2; ++i) {
        cmdYesNo[i] = new CommandButton(c, captions[i]);
        PlaceTwips(cmdYesNo[i], 1200 + 1440 * i, 2340, 1215, 375);
        connect(cmdYesNo[i], &QPushButton::clicked, this, [this, i] { cmdYesNo_Click(i); });
    }

    imgThinker = new Image(c);
    PlaceTwips(imgThinker, 4560, 240, 1080, 1440);
}

void FCopyIcon::Form_Load()
{
    CenterForm(*this);
    // Cleared first, so the box shows only this load's error; the null image is still set, leaving
    // the picture area blank.
    Err.Clear();
    const QImage thinker = platform::LoadPicture(QStringLiteral("thinker"));
    if (thinker.isNull())
        MsgBox(Err.Description, vbExclamation, QStringLiteral("FCopyIcon.Form_Load"));
    imgThinker->setPicture(thinker);
}

void FCopyIcon::cmdYesNo_Click(int16_t Index)
{
    // The tick is read before the answer, so ticking it stops future offers whether the user says
    // Yes or No. An unticked box leaves gCopyLink as it was.
    if (chkDontAsk->isChecked())
        gCopyLink = false;
    if (Index == 0)
        CopyLinkToDeskTop();
    Unload();
}
