// The main window's options: the options file, its defaults and the music timer.
#include "table/FMorlek.h"

#include "core/modGlobal.h"
#include "core/options.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/files.h"
#include "platform/msgbox.h"

void FMorlek::Ini_Save()
{
    OptionsToWrite values;
    values.userId = gUser.UserID;
    values.dbPath = gDBPath;
    values.maximized = windowStateMaximized() || isMaximized();
    values.soundOn = gSoundOn;
    values.animDelay = gAnimDelay;
    values.copyLink = gCopyLink;
    values.animalsOn = gAnimalsOn;
    // Without a music object the file records the music as off, whatever was last chosen.
    values.musicOn = gMidi && gMidi->Enabled();
    WriteOptionsFile(values);
}

void FMorlek::Ini_Load(const QString& path)
{
    OptionSwitches switches;
    // Each switch sets its own state and shows the matching menu pair, so the one visible item
    // always offers the opposite of the current setting.
    switches.animals = [this](bool on) {
        gAnimalsOn = on;
        ShowOptionPair(0, on);
    };
    switches.music = [this](bool on) {
        if (gMidi)
            gMidi->setEnabled(on);
        ShowOptionPair(3, on);
    };
    switches.sound = [this](bool on) {
        gSoundOn = on;
        ShowOptionPair(5, on);
    };
    ReadOptionsFile(path, switches);
}

void FMorlek::LoadOptions()
{
    const QString path = OptionsFilePath();
    // An existing file supplies the options; only a missing one brings the warning and the
    // defaults below.
    if (platform::FileExists(path)) {
        Ini_Load(path);
        return;
    }
    Beep();
    MsgBox(path + QStringLiteral(" not found!") + vbCrLf + QStringLiteral("Loading MORLEK using defaults."),
           vbExclamation, QStringLiteral("The Morlek Game"));
    gDBPath = platform::AppPath();
    gLastUserID = 0;
    gAnimalsOn = false;
    // With no music object yet, only the menu shows music as on.
    if (gMidi)
        gMidi->setEnabled(true);
    gSoundOn = true;
    gAnimDelay = 80000;
    // The menus follow the defaults: animals off shows "Turn Animals On"; music and sound on show
    // their "Off" items.
    ShowOptionPair(0, false);
    ShowOptionPair(3, true);
    ShowOptionPair(5, true);
}

void FMorlek::tmrMidi_Timer()
{
    KeepMusicLooping(*this, QStringLiteral("Circus.mid"));
}
