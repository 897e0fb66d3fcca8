#pragma once
// The music object: plays one MIDI file of the program folder at a time through
// the media control interface, under the alias "MIDIfile". The window it plays
// for has a half-second timer named "tmrMidi" that watches the piece and starts
// it again at its end; Play switches it on, StopPlay switches it off.
//
// A failure of the music device turns music off, closes the device and writes a
// row into the database's error log; the caller finds Enabled false after its
// call and answers with ShowMidiError (FMidiErr.h). Callers play only while
// Enabled, and stop only while Enabled and Active.
#include <QString>
#include <cstdint>

class Form;

class CMidiFile {
public:
    CMidiFile() = default;
    CMidiFile(const CMidiFile&) = delete;
    CMidiFile& operator=(const CMidiFile&) = delete;

    bool Enabled() const { return mbEnabled; }
    // Only the permission: nothing starts, stops or closes.
    void setEnabled(bool enabled) { mbEnabled = enabled; }
    // The open piece's length as Play read it.
    int32_t EndOfFile() const { return mlEndOfFile; }
    void setLoopMusic(bool loop) { mbLoopMusic = loop; }
    bool LoopMusic() const { return mbLoopMusic; }

    void Pause();
    // Closes whatever is open, opens FileName of the program folder and plays it
    // for window, whose music timer it switches on.
    void Play(Form& window, const QString& FileName);
    void ResumePlay();
    // One status value ("Length" or "Position") read as a 16-bit number; 0 when
    // music is off, the query fails or the answer does not fit.
    int16_t GetStatus(const QString& StatusItem);
    // Switches the window's music timer off and closes the device.
    void StopPlay(Form& window);
    bool Active() const { return mbActive; }

private:
    friend class CMidiFileLogTest;  // writes log rows with texts the device never gives

    // Turns music off, closes the device and gives the error's text.
    QString GetMciErrorText(uint32_t ErrorCode);
    // One error-log row; a database that cannot be reached writes nothing.
    void LogMidiError(const QString& Action, const QString& Message);
    // Sends one command without an answer.
    uint32_t send(const QString& command);

    int32_t mlEndOfFile = 0;
    bool mbActive = false;
    bool mbLoopMusic = false;
    bool mbEnabled = false;
};

// Switches the window's music timer (the timer named "tmrMidi") on or off;
// a window without one is left alone.
void SetMusicTimer(Form& window, bool on);
