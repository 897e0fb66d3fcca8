/*
 * Builds the fixed-size music-failure notice, centred when it loads, and the two helpers that
 * music callers use. ShowMidiError stops the window's music timer, switches the main window's
 * Options items back to offering music, and shows the notice modally. KeepMusicLooping is the
 * timer tick that restarts the piece at its end. Both detect a failure by reading Enabled after
 * each music call.
 */
#include "media/FMidiErr.h"

#include <QAction>

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "platform/resources.h"

FMidiErr::FMidiErr() : FormOf<FMidiErr>(QStringLiteral("FMidiErr"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Midi Music Error"));
    setClientSizeTwips(4350, 3195);
    QWidget* c = client();

    imgMidiErr = new Image(c);
    PlaceTwips(imgMidiErr, 0, 0, 4350, 1080);

    Frame1 = new QGroupBox(c);
    PlaceTwips(Frame1, 120, 1140, 4110, 1335);

    const QString text = QStringLiteral("Morlek will \"Turn Music Off\".  If situation changes you can "
                                        "\"Turn Music On\" by selecting this item in the Options Menu.");
    lblMidiErr = new Label(Frame1, text);
    lblMidiErr->setAlignment(vbCenter);
    // The control's own alignment and the underlying QLabel's are set separately.
    lblMidiErr->QLabel::setAlignment(Qt::AlignCenter);
    lblMidiErr->setWordWrap(true);
    lblMidiErr->setTextFormat(Qt::PlainText);
    PlaceTwips(lblMidiErr, 120, 180, 3870, 1035);

    cmdOK = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdOK, 1567, 2640, 1215, 375);
    setDefaultButton(cmdOK);
    // OK is both the default and the cancel button, so either key closes the notice.
    setCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &FMidiErr::cmdOK_Click);
}

void FMidiErr::Form_Load()
{
    CenterForm(*this);
    // A picture that cannot be read leaves the notice plain; its words are in
    // the label anyway.
    imgMidiErr->setPicture(platform::LoadPicture(QStringLiteral("midierr")));
}

void FMidiErr::cmdOK_Click() { Unload(); }

namespace {

// The main window's Options item by its index, when that window is loaded.
QAction* mainWindowOption(int index)
{
    for (Form* form : platform::loadedForms()) {
        // The first loaded form named FMorlek is used; when none is loaded the result is null and
        // the menu is left alone.
        if (form->Name() == QLatin1String("FMorlek"))
            return form->findChild<QAction*>(QStringLiteral("mnuOption_%1").arg(index));
    }
    return nullptr;
}

}  // namespace

void ShowMidiError(Form& frm)
{
    SetMusicTimer(frm, false);
    // Whichever window failed, music is off now, so the menu offers it again.
    if (QAction* on = mainWindowOption(3))
        on->setVisible(true);
    if (QAction* off = mainWindowOption(4))
        off->setVisible(false);
    // Modal, so the caller waits here until OK unloads the notice.
    FMidiErr::Default().Show(vbModal);
}

void KeepMusicLooping(Form& owner, const QString& piece)
{
    if (!gMidi || !gMidi->Enabled())
        return;
    const int16_t position = gMidi->GetStatus(QStringLiteral("Position"));
    // GetStatus also returns 0 on success, so only Enabled, cleared on failure, tells a failed
    // read apart.
    if (!gMidi->Enabled()) {
        ShowMidiError(owner);
        return;
    }
    // The position must equal the stored length exactly: if Play read 4800, a tick reading 4800
    // restarts the piece and one reading 4799 waits for the next tick; with looping off the timer
    // keeps ticking and nothing restarts.
    if (position == gMidi->EndOfFile() && gMidi->LoopMusic()) {
        gMidi->Play(owner, piece);
        if (!gMidi->Enabled())
            ShowMidiError(owner);
    }
}
