/*
 * Shows one of two help pictures in a fixed dialog. Form_Load reads the global gHelpForm, which
 * the caller sets before showing, to choose the window width, the caption, whether the first OK
 * button shows and which bitmap resource to load. Any other value keeps the constructor's layout
 * and loads no picture. Both OK buttons play the click sound and close the dialog.
 */
#include "players/FHelp.h"

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

FHelp::FHelp() : FormOf<FHelp>(QStringLiteral("FHelp"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Choosing a Player Name"));
    setClientSizeTwips(5895, 2595);
    QWidget* c = client();

    cmdOK = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdOK, 3040, 2140, 650, 360);
    connect(cmdOK, &QPushButton::clicked, this, &FHelp::cmdOK_Click);

    cmdOK2 = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdOK2, 4400, 2140, 1200, 375);
    connect(cmdOK2, &QPushButton::clicked, this, &FHelp::cmdOK2_Click);
}

void FHelp::setWindowWidth(int32_t twips)
{
    // The frame is the outer width less the client width, so with 4065 and a frame of 120 the
    // client becomes 3945 twips wide.
    const int32_t frame = Width() - ScaleWidth();
    setClientSizeTwips(twips - frame, ScaleHeight());
}

void FHelp::Form_Load()
{
    int32_t picture = 0;
    if (gHelpForm == QLatin1String("FUserName")) {
        setWindowWidth(4065);
        setCaption(QStringLiteral("Choosing a Player Name"));
        cmdOK->show();
        picture = 102;
    } else if (gHelpForm == QLatin1String("FUserEdit")) {
        setWindowWidth(6015);
        setCaption(QStringLiteral("Add, Edit or Delete a Player Name"));
        cmdOK->hide();
        picture = 103;
    }
    // Zero means gHelpForm named neither dialog, so no picture is loaded and the window keeps its
    // built size.
    if (picture != 0) {
        Err.Clear();
        const QImage page = LoadResPicture(picture, vbResBitmap);
        // Without its picture the page would be blank; say why rather than show nothing.
        if (page.isNull())
            MsgBox(Err.Description, vbExclamation, QStringLiteral("FHelp.Form_Load"));
        else
            setPicture(page);
    }
    CenterForm(*this);
}

void FHelp::cmdOK_Click()
{
    PlaySoundEffect(QStringLiteral("BUTTONCLICK"));
    Unload();
}

void FHelp::cmdOK2_Click()
{
    PlaySoundEffect(QStringLiteral("BUTTONCLICK"));
    Unload();
}
