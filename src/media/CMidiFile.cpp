/*
 * Drives one MIDI piece through text commands to the media control interface, always under the
 * alias MIDIfile. Play closes any earlier piece, opens the new one, reads its length and switches
 * the window's tmrMidi timer on before starting it. GetStatus, Pause and ResumePlay act on that
 * open piece. Each failure passes through GetMciErrorText, which turns music off and closes the
 * device. LogMidiError then writes an errorlog row, so callers find Enabled false afterwards.
 */
#include "media/CMidiFile.h"

#include <cstring>

#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/mci.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace {

// Play ignores the result of this close, since nothing may be open yet; StopPlay logs it.
const QString kClose = QStringLiteral("Close MIDIfile");

// The text of a zero-ended answer buffer.
QString bufferText(const char* buffer, size_t size)
{
    // Reads up to the first zero byte, or all size bytes when there is none.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, size)));
}

}  // namespace

void SetMusicTimer(Form& window, bool on)
{
    if (auto* timer = window.findChild<Timer*>(QStringLiteral("tmrMidi")))
        timer->setEnabled(on);
}

uint32_t CMidiFile::send(const QString& command)
{
    return mciSendStringA(command.toUtf8().constData(), nullptr, 0, nullptr);
}

void CMidiFile::Play(Form& window, const QString& FileName)
{
    if (!mbEnabled)
        return;
    send(kClose);
    uint32_t result = send(QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\") + FileName +
                           QStringLiteral("\" Alias MIDIfile"));
    // While gMidiErrorTest is set, the open counts as failed with code 2, whatever the device
    // answered.
    if (gMidiErrorTest)
        result = 2;
    if (result != 0) {
        LogMidiError(QStringLiteral("Play"), GetMciErrorText(result));
        return;
    }
    // Read before the timer starts, so every tick can compare the playing position with it.
    mlEndOfFile = GetStatus(QStringLiteral("Length"));
    SetMusicTimer(window, true);
    result = send(QStringLiteral("Play MIDIfile"));
    if (result == 0)
        mbActive = true;
    else
        LogMidiError(QStringLiteral("Play"), GetMciErrorText(result));
}

int16_t CMidiFile::GetStatus(const QString& StatusItem)
{
    if (!mbEnabled)
        return 0;
    char answer[256];
    // The buffer is space-filled and zero-ended at its last byte, so bufferText finds an end even
    // if the device writes nothing.
    std::memset(answer, ' ', 255);
    answer[255] = '\0';
    const uint32_t result = mciSendStringA((QStringLiteral("Status MIDIfile ") + StatusItem).toUtf8().constData(),
                                           answer, 255, nullptr);
    if (result != 0) {
        LogMidiError(QStringLiteral("GetStatus"), GetMciErrorText(result));
        return 0;
    }
    // An answer too large for 16 bits reads 0, as does one with no number.
    int16_t value = 0;
    if (!CInt(Val(bufferText(answer, sizeof answer)), value))
        value = 0;
    // Clears any error the conversion left in Err, so it never reaches the caller.
    Err.Clear();
    return value;
}

void CMidiFile::StopPlay(Form& window)
{
    // Cleared before the close, so Active is false even when the close fails; this method does not
    // check Enabled.
    mbActive = false;
    SetMusicTimer(window, false);
    const uint32_t result = send(kClose);
    if (result != 0)
        LogMidiError(QStringLiteral("StopPlay"), GetMciErrorText(result));
}

void CMidiFile::Pause()
{
    if (!mbEnabled)
        return;
    const uint32_t result = send(QStringLiteral("Pause MIDIfile"));
    if (result != 0)
        LogMidiError(QStringLiteral("Pause"), GetMciErrorText(result));
}

void CMidiFile::ResumePlay()
{
    if (!mbEnabled)
        return;
    const uint32_t result = send(QStringLiteral("Resume MIDIfile"));
    if (result != 0)
        LogMidiError(QStringLiteral("ResumePlay"), GetMciErrorText(result));
}

QString CMidiFile::GetMciErrorText(uint32_t ErrorCode)
{
    // Cleared first, so every caller that reaches here leaves Enabled false, which is how callers
    // detect the failure.
    mbEnabled = false;
    char text[129];
    std::memset(text, ' ', 128);
    text[128] = '\0';
    // mciGetErrorStringA returns nonzero on success; for a code it cannot describe, a fixed text
    // is used.
    const QString message = mciGetErrorStringA(ErrorCode, text, 128) ? bufferText(text, sizeof text)
                                                                       : QStringLiteral("Unknown MIDI Error");
    // send does not check mbEnabled, so this close still goes out after music was just turned off.
    send(kClose);
    mbActive = false;
    return message;
}

void CMidiFile::LogMidiError(const QString& Action, const QString& Message)
{
    {
        // The log is best effort: an unreachable database writes no row and says nothing.
        DatabaseRoutine db(QStringLiteral("LogMidiError"), DatabaseRoutine::Silent);
        if (db.OpenDatabase()) {
            // Bound, so a text with a quote in it is stored as it is.
            db.Execute(QStringLiteral("INSERT INTO errorlog (action, message, errordate) "
                                      "VALUES (?, ?, datetime('now', 'localtime'))"),
                       {Action, Message});
        }
    }
    // Clears any error the database calls left behind.
    Err.Clear();
}
