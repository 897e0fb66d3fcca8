#pragma once
// The program's one audio output, shared by the wave sounds (sound.cpp) and the
// music (the media control stand-in). Internal to the platform layer: game code
// never includes this header.
//
// Nothing about sound is loaded until the program first needs it: the sound
// library is opened at run time (dlopen) on the sound worker, a thread of its
// own, together with the device, so that a player who keeps sound and music
// off never pays for them and the window never waits for a sound card.
//
// The device is opened with a callback that asks the music renderer, if one is
// installed, for its frames and mixes the playing wave sound on top. The output
// is interleaved signed 16-bit stereo at sampleRate().
//
// No sound card (or no sound library) is a normal case: the open fails
// quickly, keeps the reason in openError(), and stays failed for the rest of
// the run (no repeated, slow probing of audio back ends) until closeDevice().
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace platform::audio {

constexpr int kChannels = 2;

// How long openDevice() waits by default for an open already under way in the
// background: long enough for any sound back end to answer or give up.
constexpr int64_t kOpenWaitMs = 3000;

// --- the sound worker ----------------------------------------------------------

// Runs job on the sound worker, after the jobs before it, and returns at once;
// the worker starts with the first job. A job may take its time (libraries,
// the device, the soundfont) but must never wait for the user-interface thread.
void runOnWorker(std::function<void()> job);
// True on the worker itself.
bool onWorker();
// Returns once the worker has no job queued or running.
void waitForWorkerIdle();

// --- libraries opened at run time ---------------------------------------------

// One function wanted from a library, and where its address goes.
struct LibrarySymbol {
    const char* name;
    void** slot;
};
// Opens the shared library soname (kept open for the rest of the run) and
// looks up every symbol. False, with the reason in error ("libX.so.1: cannot
// open shared object file...", or the name of the function missing), when the
// library cannot be opened or lacks any of them; the slots are then left null.
bool loadLibrary(const QString& soname, std::initializer_list<LibrarySymbol> symbols, QString& error);
// The name the loader opens for the sound library and for the synthesizer
// (a test may have put others in their place).
QString sdlLibraryName();
QString synthLibraryName();

// --- the device ----------------------------------------------------------------

// Starts opening the device (and loading the sound library) on the worker and
// returns at once. Does nothing once the device is open, being opened, or has
// failed.
void openDeviceInBackground();

// Opens the device if it is not open yet; true when it is open. On the worker
// the open is done there and then. Elsewhere the open goes to the worker and is
// waited for, at most waitMs; if it has not finished by then the answer is
// false and the open carries on, so a later call may find the device open.
bool openDevice(int64_t waitMs = kOpenWaitMs);
bool isOpen();
// True once an open has failed (until closeDevice): a cheap question that
// never starts an open.
bool openFailed();
// Why the last open failed (the back end's text); empty when it did not fail.
QString openError();
// The device's frames per second and frames per callback; 0 while closed.
int sampleRate();
int bufferFrames();

// Stops everything and closes the device; the next openDevice() tries afresh.
// The worker finishes the job it is running (jobs still queued are dropped:
// every job re-reads what is wanted when it runs, and the next request queues
// another) and ends. Runs by itself at program exit. Not on the worker.
void closeDevice();

// The music source: fills frameCount interleaved stereo frames (2 * frameCount
// values), and answers whether it holds the device (a piece is open, playing
// or not). Runs on the audio thread under the device lock, so it must not call
// back into this header. Installing nullptr removes it; once setMusicRenderer
// returns, the previous renderer is not running and is never called again, so
// its owner may then destroy what it uses.
//
// A device that has had nothing to play, and no music holding it, for a quiet
// spell (kQuietSpellMs) is closed on the worker: the sound back end's thread
// would otherwise wake the program dozens of times a second while the game
// waits for its player. The next sound or piece opens it again, as the first
// did. The worker itself ends whenever its queue is empty and the device is
// not open (closed, or failed), and the next job starts it again.
using MusicRenderer = std::function<bool(int16_t* frames, int frameCount)>;
void setMusicRenderer(MusicRenderer renderer);
constexpr int64_t kQuietSpellMs = 5000;
// Runs on the worker after a quiet spell has closed the device, before the
// freed heap goes back to the system: the music lets go of its synthesizer
// and soundfont there, to load them again with the next piece. Call it on the
// worker.
void setReleaseWhenQuiet(std::function<void()> release);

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

// Decodes a WAVE image and converts it once to the device format at
// deviceRate; nullptr when it cannot be read. Opens the sound library if no one
// has yet (an offline device has no other reason to).
WaveSamples decodeWave(const QByteArray& image, int deviceRate);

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
