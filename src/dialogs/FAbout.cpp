/*
 * Builds the About dialog, measured in twips: a picture at the left, seven centred bold lines of
 * title, version and credits at the right, and an OK button that unloads it. The form is centred
 * on load and only then is its picture read, so a missing picture still leaves a usable dialog.
 */
#include "dialogs/FAbout.h"

#include "dialogs/dialog_parts.h"
#include "core/CenterForm.h"
#include "core/maker.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

using namespace dialog_parts;

FAbout::FAbout() : FormOf<FAbout>(QStringLiteral("FAbout"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("About Plim Zo! Morlek..."));
    setClientSizeTwips(6120, 3840);
    setBackColor(Qt::white);
    QWidget* c = client();

    imgAbout = new Image(c);
    PlaceTwips(imgAbout, 240, 240, 1800, 2400);

    const QStringList lines = {
        QStringLiteral("PLIM ZO! MORLEK"),
        QStringLiteral("Version 3.0"),
        QStringLiteral("Sevens for one player"),
        QStringLiteral("and three computer opponents"),
        QStringLiteral("Game design and programming:"),
        QStringLiteral("the Tovik Software team"),
        QStringLiteral("Copyright \u00A9 Tovik Software"),
    };
    int32_t top = 240;
    // Each line starts where the last one ended. The title is 480 twips tall and the rest are 300,
    // with a 150-twip gap after the second, fourth and sixth lines. For example, the second line
    // starts at 240+480=720 and the third at 720+300+150=1170.
    for (int i = 0; i < lines.size(); ++i) {
        const int32_t height = i == 0 ? 480 : 300;
        lblAbout[i] = centredBold(c, lines[i], 2280, top, 3600, height);
        if (i == 0) {
            lblAbout[i]->setFontSize(14);
            lblAbout[i]->setForeColor(VbColor(RGB(128, 0, 128)));
        }
        top += height + (i == 1 || i == 3 || i == 5 ? 150 : 0);
    }
    cmdAbout = closingButton(this, QStringLiteral("&OK"), 3472, 3240);
    connect(cmdAbout, &QPushButton::clicked, this, &FAbout::cmdAbout_Click);
}

void FAbout::Form_Load()
{
    CenterForm(*this);
    // Cleared first, so the box below cannot show an error left over from earlier.
    Err.Clear();
    const QImage picture = platform::LoadPicture(QStringLiteral("about"));
    if (picture.isNull())
        MsgBox(Err.Description, vbExclamation, QStringLiteral("FAbout.Form_Load"));
    // The image is set even when it is null, so a failed load leaves the picture area empty rather
    // than stopping the dialog.
    imgAbout->setPicture(picture);
}

void FAbout::cmdAbout_Click() { Unload(); }
