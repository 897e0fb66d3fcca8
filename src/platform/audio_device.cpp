#include "platform/audio_device.h"
#include "platform/testing.h"
#include "platform/memory.h"

// Only SDL's types and constants: its functions come from the table below,
// filled when the library is opened at run time.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace platform::audio {
namespace {

// ---- the sound library ----------------------------------------------------------

const char* const kSdlLibrary = "libSDL2-2.0.so.0";
const char* const kSynthLibrary = "libfluidsynth.so.3";

struct SdlApi {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::SDL_FreeWAV) FreeWAV = nullptr;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT = nullptr;
    decltype(&::SDL_ConvertAudio) ConvertAudio = nullptr;
};

// The table is filled once, under gLibraryMutex, and never changes after (the
// library stays open for the run); gSdlLoaded says it is whole.
std::mutex gLibraryMutex;
SdlApi gSdl;
bool gSdlLoaded = false;
QString gSdlNameOverride;    // a test's library name, under gLibraryMutex
QString gSynthNameOverride;  // the same for the synthesizer

template <typename F>
LibrarySymbol symbol(const char* name, F& slot)
{
    return {name, reinterpret_cast<void**>(&slot)};
}

// Opens the sound library unless it is open; false with the reason.
bool loadSdlLocked(QString& error)
{
    if (gSdlLoaded && gSdlNameOverride.isEmpty())
        return true;
    const QString name = gSdlNameOverride.isEmpty() ? QString::fromLatin1(kSdlLibrary) : gSdlNameOverride;
    SdlApi api;
    if (!loadLibrary(name,
                     {symbol("SDL_SetHint", api.SetHint), symbol("SDL_GetError", api.GetError),
                      symbol("SDL_InitSubSystem", api.InitSubSystem), symbol("SDL_QuitSubSystem", api.QuitSubSystem),
                      symbol("SDL_OpenAudioDevice", api.OpenAudioDevice),
                      symbol("SDL_PauseAudioDevice", api.PauseAudioDevice),
                      symbol("SDL_CloseAudioDevice", api.CloseAudioDevice),
                      symbol("SDL_RWFromConstMem", api.RWFromConstMem), symbol("SDL_LoadWAV_RW", api.LoadWAV_RW),
                      symbol("SDL_FreeWAV", api.FreeWAV), symbol("SDL_BuildAudioCVT", api.BuildAudioCVT),
                      symbol("SDL_ConvertAudio", api.ConvertAudio)},
                     error))
        return false;
    if (!gSdlNameOverride.isEmpty())
        return true;  // a test's stand-in that happened to load: never used for playing
    gSdl = api;
    gSdlLoaded = true;
    return true;
}

bool loadSdl(QString& error)
{
    std::lock_guard lock(gLibraryMutex);
    return loadSdlLocked(error) && gSdlLoaded && gSdlNameOverride.isEmpty();
}

// ---- the worker -------------------------------------------------------------------

// One thread runs the jobs in order. gWorkMutex guards the queue and flags;
// a job runs without it.
std::mutex gWorkMutex;
std::condition_variable gWorkChanged;
std::deque<std::function<void()>> gJobs;
std::thread gWorker;
std::thread::id gWorkerId;
bool gWorkerBusy = false;
bool gWorkerStop = false;
bool gWorkerHeld = false;  // a test holds the jobs back

bool deviceHoldsWorker();

void workerLoop()
{
    std::unique_lock lock(gWorkMutex);
    for (;;) {
        gWorkChanged.wait(lock, [] { return gWorkerStop || (!gWorkerHeld && !gJobs.empty()); });
        if (gWorkerStop)
            break;
        std::function<void()> job = std::move(gJobs.front());
        gJobs.pop_front();
        gWorkerBusy = true;
        lock.unlock();
        job();
        job = nullptr;  // whatever it holds goes before the worker counts as idle
        const bool deviceOpen = deviceHoldsWorker();
        lock.lock();
        gWorkerBusy = false;
        gWorkChanged.notify_all();
        // A device that is not open has nothing more for the worker to do (a
        // close under way has taken the thread to join it: it ends that way).
        const bool retire = !deviceOpen && gJobs.empty() && !gWorkerStop && gWorker.joinable() &&
                            gWorkerId == std::this_thread::get_id();
        if (retire) {
            // Nothing left to do: the next job starts a worker afresh.
            gWorker.detach();
            gWorkerId = {};
            return;
        }
    }
    gJobs.clear();
    gWorkerBusy = false;
    gWorkChanged.notify_all();
}

// From the audio thread, which holds gMutex: only the queue's lock is taken,
// and no worker is started (one that is stopping, as the device closes, is
// left to stop: closing a quiet device is only a saving).
void runOnWorkerFromAudio(std::function<void()> job)
{
    {
        std::lock_guard lock(gWorkMutex);
        if (!gWorker.joinable() || gWorkerStop)
            return;
        gJobs.push_back(std::move(job));
    }
    gWorkChanged.notify_all();
}

// Ends the worker after the job it is running; queued jobs are dropped.
void stopWorker()
{
    std::thread worker;
    {
        std::lock_guard lock(gWorkMutex);
        if (!gWorker.joinable() || gWorkerId == std::this_thread::get_id())
            return;
        gWorkerStop = true;
        worker = std::move(gWorker);
    }
    gWorkChanged.notify_all();
    worker.join();
    std::lock_guard lock(gWorkMutex);
    gWorkerStop = false;
    gWorkerId = {};
}

// Opening: one thread (the background opener, or a caller of openDevice) is
// talking to the sound back end; everyone else waits for it or goes on without.
enum class State { Closed, Opening, Open, Offline, Failed };

constexpr int kWantedRate = 44100;
constexpr int kWantedBuffer = 1024;  // about 23 ms: short enough for a sync sound to end promptly

struct Voice {
    uint64_t ticket = 0;
    WaveSamples samples;
    size_t pos = 0;  // next value (not frame) to play
    bool loop = false;
    bool active = false;
    QByteArray tag;
};

// Everything the audio thread touches is guarded by gMutex; the user-interface
// thread waits on gChanged for a synchronous sound.
std::mutex gMutex;
std::condition_variable gChanged;
State gState = State::Closed;
QString gOpenError;
SDL_AudioDeviceID gDevice = 0;
int gRate = 0;
int gBuffer = 0;
uint64_t gCallbacks = 0;
uint64_t gNextTicket = 0;
Voice gVoice;
uint64_t gFinishedTicket = 0;
uint64_t gFinishedAt = 0;  // the callback that handed over the finished wave's last samples
MusicRenderer gMusic;
bool gExitHookSet = false;
// Callbacks in a row with nothing to play and no music holding the device.
int64_t gQuietCallbacks = 0;
std::atomic<int64_t> gQuietSpellMs{kQuietSpellMs};

std::function<void()> gReleaseWhenQuiet;  // the worker's own

// An open device (or one being opened) may hand the worker its quiet close.
bool deviceHoldsWorker()
{
    std::lock_guard lock(gMutex);
    return gState == State::Open || gState == State::Opening;
}

void closeIfStillQuiet();

// The quiet callbacks after which an open device is closed; called with gMutex held.
int64_t quietSpellCallbacksLocked()
{
    if (gBuffer <= 0)
        return 0;
    return std::max<int64_t>(1, gQuietSpellMs.load() * gRate / 1000 / gBuffer);
}

// One callback's mix, called with gMutex held.
void mixLocked(int16_t* out, int frameCount)
{
    ++gCallbacks;
    const size_t values = size_t(frameCount) * kChannels;
    bool held = gVoice.active;
    if (gMusic)
        held = gMusic(out, frameCount) || held;
    else
        std::memset(out, 0, values * sizeof(int16_t));
    gQuietCallbacks = held ? 0 : gQuietCallbacks + 1;
    if (gState == State::Open && gQuietCallbacks == quietSpellCallbacksLocked())
        runOnWorkerFromAudio(closeIfStillQuiet);

    size_t done = 0;
    while (gVoice.active && done < values) {
        const std::vector<int16_t>& wave = *gVoice.samples;
        const size_t n = std::min(values - done, wave.size() - gVoice.pos);
        for (size_t i = 0; i < n; ++i) {
            const int mixed = int(out[done + i]) + int(wave[gVoice.pos + i]);
            out[done + i] = int16_t(std::clamp(mixed, -32768, 32767));
        }
        done += n;
        gVoice.pos += n;
        if (gVoice.pos >= wave.size()) {
            if (gVoice.loop && !wave.empty()) {
                gVoice.pos = 0;
            } else {
                gVoice.active = false;
                gVoice.samples.reset();
                gFinishedTicket = gVoice.ticket;
                gFinishedAt = gCallbacks;
            }
        }
    }
}

void SDLCALL deviceCallback(void*, Uint8* stream, int len)
{
    {
        std::lock_guard lock(gMutex);
        mixLocked(reinterpret_cast<int16_t*>(stream), len / int(kChannels * sizeof(int16_t)));
    }
    gChanged.notify_all();
}

// On the worker: a device still quiet for the whole spell is closed. Opens
// asked for meanwhile queue behind this job, so they find it closed and open
// it afresh.
void closeIfStillQuiet()
{
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(gMutex);
        const int64_t spell = quietSpellCallbacksLocked();
        if (gState != State::Open || spell == 0 || gQuietCallbacks < spell || gVoice.active)
            return;
        device = gDevice;
        gDevice = 0;
        gState = State::Closed;
        gRate = 0;
        gBuffer = 0;
        gQuietCallbacks = 0;
    }
    gChanged.notify_all();
    // Closing joins the audio thread, which may be waiting for gMutex: never hold it here.
    gSdl.CloseAudioDevice(device);
    gSdl.QuitSubSystem(SDL_INIT_AUDIO);
    if (gReleaseWhenQuiet)
        gReleaseWhenQuiet();
    platform::GiveBackFreeMemory();
}

void resetVoiceLocked()
{
    gVoice = Voice{};
    gFinishedTicket = 0;
    gFinishedAt = 0;
}

bool waveDoneLocked(uint64_t ticket)
{
    if (gVoice.active && gVoice.ticket == ticket)
        return false;
    if (gFinishedTicket == ticket)
        return gCallbacks > gFinishedAt;
    return true;  // stopped, replaced, or the device went away
}

void closeAtExit() { closeDevice(); }

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints its complaints to stderr when there is no sound card;
// a missing card is a normal case here and must stay silent. The handler lives
// in the one copy of the library that SDL loads too, which is kept loaded.
void silenceAlsa()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
        set(quietAlsa);
}

// The device is closed (and the worker joined) before the statics it uses go.
void ensureExitHook()
{
    std::lock_guard lock(gWorkMutex);
    if (!gExitHookSet) {
        gExitHookSet = true;
        std::atexit(closeAtExit);
    }
}

// The slow part of an open, on the worker, without gMutex held (the back end
// may take its time). Does nothing unless an open is wanted.
void finishOpen()
{
    {
        std::lock_guard lock(gMutex);
        if (gState != State::Opening)
            return;  // done meanwhile (by a job that needed it at once), or closed
    }
    SDL_AudioDeviceID device = 0;
    QString error;
    SDL_AudioSpec have{};
    // A missing library is the same as no sound card.
    const bool loaded = loadSdl(error);
    if (loaded) {
        silenceAlsa();
        gSdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        gSdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Morlek");
    }
    if (loaded && gSdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = QString::fromUtf8(gSdl.GetError());
    } else if (loaded) {
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kWantedBuffer;
        want.callback = deviceCallback;
        // No changes allowed: SDL converts to whatever the card takes, so the mix
        // and the music always see 16-bit stereo at the rate asked for.
        device = gSdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            error = QString::fromUtf8(gSdl.GetError());
            gSdl.QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    {
        std::lock_guard lock(gMutex);
        if (device == 0) {
            gState = State::Failed;
            gOpenError = error.isEmpty() ? QStringLiteral("no audio device") : error;
        } else {
            gDevice = device;
            gRate = have.freq;
            gBuffer = have.samples;
            gCallbacks = 0;
            gQuietCallbacks = 0;
            resetVoiceLocked();
            gState = State::Open;
            gOpenError.clear();
        }
    }
    gChanged.notify_all();
    if (device != 0)
        gSdl.PauseAudioDevice(device, 0);
}

}  // namespace

bool loadLibrary(const QString& soname, std::initializer_list<LibrarySymbol> symbols, QString& error)
{
    void* lib = dlopen(soname.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = why ? QString::fromLocal8Bit(why) : soname + QStringLiteral(": cannot be opened");
        return false;
    }
    for (const LibrarySymbol& s : symbols) {
        void* address = dlsym(lib, s.name);
        if (!address) {
            error = soname + QStringLiteral(": no function ") + QString::fromLatin1(s.name);
            for (const LibrarySymbol& t : symbols)
                *t.slot = nullptr;
            dlclose(lib);
            return false;
        }
        *s.slot = address;
    }
    return true;
}

QString sdlLibraryName()
{
    std::lock_guard lock(gLibraryMutex);
    return gSdlNameOverride.isEmpty() ? QString::fromLatin1(kSdlLibrary) : gSdlNameOverride;
}

QString synthLibraryName()
{
    std::lock_guard lock(gLibraryMutex);
    return gSynthNameOverride.isEmpty() ? QString::fromLatin1(kSynthLibrary) : gSynthNameOverride;
}

void runOnWorker(std::function<void()> job)
{
    ensureExitHook();
    {
        std::lock_guard lock(gWorkMutex);
        gJobs.push_back(std::move(job));
        if (!gWorker.joinable()) {
            gWorker = std::thread(workerLoop);
            gWorkerId = gWorker.get_id();
        }
    }
    gWorkChanged.notify_all();
}

bool onWorker()
{
    std::lock_guard lock(gWorkMutex);
    return gWorker.joinable() && gWorkerId == std::this_thread::get_id();
}

void waitForWorkerIdle()
{
    std::unique_lock lock(gWorkMutex);
    if (gWorkerId == std::this_thread::get_id())
        return;
    gWorkChanged.wait(lock, [] { return !gWorker.joinable() || (gJobs.empty() && !gWorkerBusy); });
}

void openDeviceInBackground()
{
    {
        std::lock_guard lock(gMutex);
        if (gState != State::Closed)
            return;
        gState = State::Opening;
    }
    runOnWorker(finishOpen);
}

bool openDevice(int64_t waitMs)
{
    if (onWorker()) {
        {
            std::lock_guard lock(gMutex);
            if (gState == State::Open || gState == State::Offline)
                return true;
            if (gState == State::Failed)
                return false;
            gState = State::Opening;  // an open queued behind this job then finds it done
        }
        finishOpen();
    } else {
        openDeviceInBackground();
    }
    std::unique_lock lock(gMutex);
    gChanged.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(waitMs, 0)),
                      [] { return gState != State::Opening; });
    return gState == State::Open || gState == State::Offline;
}

bool isOpen()
{
    std::lock_guard lock(gMutex);
    return gState == State::Open || gState == State::Offline;
}

bool openFailed()
{
    std::lock_guard lock(gMutex);
    return gState == State::Failed;
}

QString openError()
{
    std::lock_guard lock(gMutex);
    return gOpenError;
}

int sampleRate()
{
    std::lock_guard lock(gMutex);
    return gRate;
}

int bufferFrames()
{
    std::lock_guard lock(gMutex);
    return gBuffer;
}

void closeDevice()
{
    stopWorker();
    SDL_AudioDeviceID device = 0;
    bool quitSdl = false;
    {
        std::lock_guard lock(gMutex);
        device = gDevice;
        quitSdl = gState == State::Open;
        gDevice = 0;
        gState = State::Closed;
        gOpenError.clear();
        gRate = 0;
        gBuffer = 0;
        resetVoiceLocked();
    }
    gChanged.notify_all();
    // Closing joins the audio thread, which may be waiting for gMutex: never hold it here.
    if (device != 0)
        gSdl.CloseAudioDevice(device);
    if (quitSdl)
        gSdl.QuitSubSystem(SDL_INIT_AUDIO);
}

void setMusicRenderer(MusicRenderer renderer)
{
    std::lock_guard lock(gMutex);
    gMusic = std::move(renderer);
}

void setReleaseWhenQuiet(std::function<void()> release) { gReleaseWhenQuiet = std::move(release); }

DeviceLock::DeviceLock() { gMutex.lock(); }
DeviceLock::~DeviceLock() { gMutex.unlock(); }

uint64_t callbackCount()
{
    std::lock_guard lock(gMutex);
    return gCallbacks;
}

uint64_t startWave(WaveSamples samples, bool loop, const QByteArray& tag)
{
    std::lock_guard lock(gMutex);
    if (gState != State::Open && gState != State::Offline)
        return 0;
    gVoice.ticket = ++gNextTicket;
    gVoice.samples = std::move(samples);
    gVoice.pos = 0;
    gVoice.loop = loop;
    gVoice.tag = tag;
    gVoice.active = gVoice.samples && !gVoice.samples->empty();
    if (!gVoice.active)
        gVoice.samples.reset();  // nothing to play: over as soon as it began
    return gVoice.ticket;
}

bool wavePlaying()
{
    std::lock_guard lock(gMutex);
    return gVoice.active;
}

QByteArray playingTag()
{
    std::lock_guard lock(gMutex);
    return gVoice.active ? gVoice.tag : QByteArray();
}

void stopWave()
{
    {
        std::lock_guard lock(gMutex);
        gVoice.active = false;
        gVoice.samples.reset();
        gVoice.tag.clear();
    }
    gChanged.notify_all();
}

bool waveDone(uint64_t ticket)
{
    std::lock_guard lock(gMutex);
    return waveDoneLocked(ticket);
}

void waitForWave(uint64_t ticket, int64_t timeoutMs)
{
    std::unique_lock lock(gMutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    gChanged.wait_until(lock, deadline, [ticket] { return waveDoneLocked(ticket); });
}

WaveSamples decodeWave(const QByteArray& image, int deviceRate)
{
    QString error;
    if (image.isEmpty() || !loadSdl(error))
        return nullptr;
    SDL_RWops* rw = gSdl.RWFromConstMem(image.constData(), int(image.size()));
    if (!rw)
        return nullptr;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!gSdl.LoadWAV_RW(rw, 1, &spec, &data, &length))
        return nullptr;

    SDL_AudioCVT cvt{};
    const int built =
        gSdl.BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, deviceRate);
    if (built < 0 || int64_t(length) * cvt.len_mult > INT_MAX) {
        gSdl.FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
    if (length > 0)
        std::memcpy(work.data(), data, length);
    gSdl.FreeWAV(data);
    int converted = int(length);
    if (built == 1) {
        cvt.buf = work.data();
        cvt.len = int(length);
        if (gSdl.ConvertAudio(&cvt) != 0)
            return nullptr;
        converted = cvt.len_cvt;
    }
    const size_t frameBytes = kChannels * sizeof(int16_t);
    auto samples = std::make_shared<std::vector<int16_t>>(size_t(converted) / frameBytes * kChannels);
    if (!samples->empty())
        std::memcpy(samples->data(), work.data(), samples->size() * sizeof(int16_t));
    return samples;
}

bool openOfflineDevice(int rate, int buffer)
{
    closeDevice();
    std::lock_guard lock(gMutex);
    gState = State::Offline;
    gRate = rate;
    gBuffer = buffer;
    gCallbacks = 0;
    resetVoiceLocked();
    return true;
}

void renderOffline(int16_t* out, int frameCount)
{
    {
        std::lock_guard lock(gMutex);
        if (gState != State::Offline)
            return;
        mixLocked(out, frameCount);
    }
    gChanged.notify_all();
}

}  // namespace platform::audio

namespace platform {

void setSoundLibraryNames(const QString& sdl, const QString& synth)
{
    std::lock_guard lock(audio::gLibraryMutex);
    audio::gSdlNameOverride = sdl;
    audio::gSynthNameOverride = synth;
}

void holdSoundWorker(bool hold)
{
    {
        std::lock_guard lock(audio::gWorkMutex);
        audio::gWorkerHeld = hold;
    }
    audio::gWorkChanged.notify_all();
}

void waitForSoundWorker() { audio::waitForWorkerIdle(); }

void setQuietSpellMs(int64_t ms) { audio::gQuietSpellMs = ms < 0 ? audio::kQuietSpellMs : ms; }

}  // namespace platform
