// The main window's closing.
#include "table/FMorlek.h"

#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/cards.h"
#include "platform/picture_box.h"

void FMorlek::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode)
{
    // A close during the opponents' round waits for the round to end, so the
    // hand is never left half played.
    if (mbOpponentsPlaying) {
        miDeferredUnload = UnloadMode;
        Cancel = 1;
        return;
    }
    mbClosing = true;
    mbUserTurn = false;
    hideHelpPanel();
    picHighScore->hide();
    tmrCount->setEnabled(false);
    tmrMidi->setEnabled(false);
    tmrSprites->setEnabled(false);
    tmrHighScore->setEnabled(false);
    EnableMenus(true);
    if (gMidi && gMidi->Enabled() && gMidi->Active()) {
        gMidi->StopPlay(*this);
        if (!gMidi->Enabled())
            ShowMidiError(*this);
    }
    cdtTerm();
    Ini_Save();
}

void FMorlek::Form_Unload(int16_t&)
{
    delete gMidi;
    gMidi = nullptr;
}
