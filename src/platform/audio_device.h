#pragma once
// The program's one audio output, shared by the wave sounds (sound.cpp) and the
// music (the media control stand-in). Internal to the platform layer: game code
// never includes this header.
//
// The device is opened on first use with a callback that asks the music
// renderer, if one is installed, for its frames and mixes the playing wave sound
// on top. The output is interleaved signed 16-bit stereo at sampleRate().
//
// No sound card is a normal case: openDevice() fails quickly, keeps the reason
// in openError(), and stays failed for the rest of the run (no repeated, slow
// probing of audio back ends) until closeDevice().
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

constexpr int kChannels = 2;

// How long openDevice() waits by default for an open already under way in the
// background: long enough for any sound back end to answer or give up.
constexpr int64_t kOpenWaitMs = 3000;

// Starts opening the device on a thread of its own and returns at once, so the
// program's start never waits for the sound card (opening takes about 100 ms,
// even when there is none to find). Does nothing once the device is open, being
// opened, or has failed. Call from the user-interface thread.
void openDeviceInBackground();

// Opens the device if it is not open yet; true when it is open. An open under
// way in the background is waited for, at most waitMs; if it has not finished
// by then the answer is false and the open carries on, so a later call may
// find the device open.
bool openDevice(int64_t waitMs = kOpenWaitMs);
bool isOpen();
// Why the last open failed (the back end's text); empty when it did not fail.
QString openError();
// The device's frames per second and frames per callback; 0 while closed.
int sampleRate();
int bufferFrames();

// Stops everything and closes the device; the next openDevice() tries afresh.
// A background open still under way is waited for first. Runs by itself at
// program exit.
void closeDevice();

// The music source: fills frameCount interleaved stereo frames (2 * frameCount
// values). Runs on the audio thread under the device lock, so it must not call
// back into this header. Installing nullptr removes it; once setMusicRenderer
// returns, the previous renderer is not running and is never called again, so
// its owner may then destroy what it uses.
using MusicRenderer = std::function<void(int16_t* frames, int frameCount)>;
void setMusicRenderer(MusicRenderer renderer);

// Holds the audio thread off (between callbacks) while the holder changes state
// the music renderer reads. Not reentrant; never call this header while holding it.
class DeviceLock {
public:
    DeviceLock();
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

// Callbacks run since the device opened: the music's clock in buffers.
uint64_t callbackCount();

// --- the wave voice (one wave sound at a time) ------------------------------

// Samples in the device format (interleaved stereo at sampleRate()).
using WaveSamples = std::shared_ptr<const std::vector<int16_t>>;

// Starts a wave, ending any wave still playing, and returns its ticket (0 when
// the device is not open). tag names the sound's source, for a purge by name.
uint64_t startWave(WaveSamples samples, bool loop, const QByteArray& tag);
// True while a wave (looping or not) is still being played.
bool wavePlaying();
// The tag of the playing wave; empty when none plays.
QByteArray playingTag();
// Ends the playing wave.
void stopWave();
// True once the wave of this ticket has been consumed by the device and one
// more buffer has been asked for (so its last samples have gone out), or once
// it was ended or replaced.
bool waveDone(uint64_t ticket);
// Returns once waveDone(ticket), or after timeoutMs, whichever comes first.
void waitForWave(uint64_t ticket, int64_t timeoutMs);

// --- an output no sound card drives (tests) ---------------------------------

// Opens the device without a sound card: nothing plays until renderOffline()
// pulls the frames, one callback's worth per call, as a sound card would.
bool openOfflineDevice(int sampleRate, int bufferFrames);
// Runs one callback into out (2 * frameCount values). Does nothing unless the
// offline device is open.
void renderOffline(int16_t* out, int frameCount);

}  // namespace platform::audio
