#pragma once
// Every place where a test puts a recorder, a scripted answer or a fixed value
// in place of a real service. The game itself never calls these.
#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class Form;

namespace platform {

// ---- forms ----
// Replaces what End does (the program would stop at once); resetProgramEnded
// lets forms show again after it.
void setEndHandler(std::function<void()> handler);
void resetProgramEnded();
// A function that acts on each form shown modally, called from the form's own
// modal loop once it is on screen.
void setModalHook(std::function<void(Form&)> hook);
// A fixed screen size in pixels (an empty size restores the real screen).
void setScreenSizePixels(QSize size);

// ---- clock ----
// Replaces the millisecond clock (nullptr restores the real one).
void setMillisecondClock(std::function<uint32_t()> clock);
// Replaces the wall clock (nullptr restores the real one).
void setWallClock(std::function<QDateTime()> clock);

// ---- message boxes ----
struct MsgBoxCall {
    QString prompt;
    int32_t buttons = 0;
    QString title;
};
// Every box goes to this function instead of the screen; its result is the
// button pressed. nullptr restores the real boxes.
void setMsgBoxSeam(std::function<int16_t(const MsgBoxCall&)> seam);

// ---- wave sounds ----
// One call as the program made it.
struct SoundCall {
    bool sndPlaySound = false;  // made through sndPlaySoundA (else PlaySoundA)
    bool noSource = false;      // no name at all (a null pointer)
    QByteArray image;           // the memory image, with SND_MEMORY
    QString name;               // the name as given, without SND_MEMORY
    QString file;               // the native file that name stands for
    uint32_t flags = 0;
};
// Every call goes to this function instead of the sound card; its result is
// the call's. nullptr restores the real output.
void setSoundSeam(std::function<bool(const SoundCall&)> seam);

// ---- music ----
// Every command goes to this function instead of the music device: it gets the
// command text and may set answer, which is copied to the caller's return
// buffer as a real answer would be; its result is the command's. nullptr
// restores the real device.
void setMciSeam(std::function<uint32_t(const QString& command, QString& answer)> seam);
// Closes any open piece and drops the synthesizer, so that the next open loads
// the soundfont again (a changed soundfont setting; a benchmark of the first open).
void resetMusicDevice();
// True while the synthesizer and its soundfont are loaded.
bool musicInstrumentsLoaded();

// ---- sound and music libraries, the sound worker ----
// The loader opens these names in place of the sound library and the
// synthesizer (an empty name restores the real one); the next open tries them.
void setSoundLibraryNames(const QString& sdl, const QString& synth);
// While held, the sound worker starts no further job: what a caller sees while
// a load is still under way.
void holdSoundWorker(bool hold);
// Returns once the sound worker has nothing queued or running (release a hold
// first).
void waitForSoundWorker();
// How long the device stays open with nothing to play before it is closed
// (a negative value restores the program's own).
void setQuietSpellMs(int64_t ms);

// ---- shell ----
struct ShellCall {
    QString operation;
    QString file;
    int32_t showCmd = 0;
};
// Every call goes to this function instead of the desktop; its result is the
// call's. nullptr restores the desktop.
void setShellSeam(std::function<int32_t(const ShellCall&)> seam);

// ---- settings ----
// Makes another folder the program folder and drops cached settings.
void setProgramFolder(const QString& nativeFolder);
// Re-reads platform.ini at the next question (after a test wrote one).
void reloadSettings();

// ---- card library ----
// While set, cdtInit fails as a library that cannot prepare its faces would,
// with this reason in Err. Empty restores the library.
void setCardLibraryFault(const QString& description);

// ---- work ahead ----
// While held, a thread of work ahead begins nothing, as on a machine too busy
// to give it any time; released, the threads held go on.
void holdWorkAhead(bool hold);

}  // namespace platform
