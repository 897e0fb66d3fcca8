#include "platform/audio_device.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace platform::audio {
namespace {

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
std::thread gOpener;  // the background open; joined by closeDevice

// One callback's mix, called with gMutex held.
void mixLocked(int16_t* out, int frameCount)
{
    ++gCallbacks;
    const size_t values = size_t(frameCount) * kChannels;
    if (gMusic)
        gMusic(out, frameCount);
    else
        std::memset(out, 0, values * sizeof(int16_t));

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

#if defined(__linux__)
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
#else
void silenceAlsa() {}
#endif

void ensureExitHook()
{
    if (!gExitHookSet) {
        gExitHookSet = true;
        std::atexit(closeAtExit);
    }
}

// The slow part of an open, run by the thread that moved the state from Closed
// to Opening, without gMutex held (the back end may take its time).
void finishOpen()
{
    silenceAlsa();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Morlek");
    SDL_AudioDeviceID device = 0;
    QString error;
    SDL_AudioSpec have{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = QString::fromUtf8(SDL_GetError());
    } else {
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kWantedBuffer;
        want.callback = deviceCallback;
        // No changes allowed: SDL converts to whatever the card takes, so the mix
        // and the music always see 16-bit stereo at the rate asked for.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            error = QString::fromUtf8(SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
            resetVoiceLocked();
            gState = State::Open;
            gOpenError.clear();
        }
    }
    gChanged.notify_all();
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
}

}  // namespace

void openDeviceInBackground()
{
    {
        std::lock_guard lock(gMutex);
        if (gState != State::Closed)
            return;
        gState = State::Opening;
    }
    ensureExitHook();
    if (gOpener.joinable())
        gOpener.join();  // an earlier opener that has long finished
    gOpener = std::thread(finishOpen);
}

bool openDevice(int64_t waitMs)
{
    {
        std::unique_lock lock(gMutex);
        if (gState == State::Opening) {
            gChanged.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(waitMs, 0)),
                              [] { return gState != State::Opening; });
            if (gState == State::Opening)
                return false;  // still under way: this caller goes on without
        }
        if (gState == State::Open || gState == State::Offline)
            return true;
        if (gState == State::Failed)
            return false;
        gState = State::Opening;
    }
    ensureExitHook();
    finishOpen();
    std::lock_guard lock(gMutex);
    return gState == State::Open;
}

bool isOpen()
{
    std::lock_guard lock(gMutex);
    return gState == State::Open || gState == State::Offline;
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
    if (gOpener.joinable() && gOpener.get_id() != std::this_thread::get_id())
        gOpener.join();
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
        SDL_CloseAudioDevice(device);
    if (quitSdl)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void setMusicRenderer(MusicRenderer renderer)
{
    std::lock_guard lock(gMutex);
    gMusic = std::move(renderer);
}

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
