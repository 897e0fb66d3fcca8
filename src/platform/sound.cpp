#include "platform/sound.h"
#include "platform/testing.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <mutex>

#include "platform/audio_device.h"
#include "platform/files.h"

namespace {

std::function<bool(const platform::SoundCall&)> gSeam;

// How much longer than its own length a synchronous sound may hold the caller
// before it gives up waiting (a stalled sound card must not hang the game).
constexpr int64_t kSyncSlackMs = 2000;

// The device opens when the first sound is asked for. An asynchronous sound
// asked for before it is open waits on the sound worker and plays as soon as
// the open has finished (or is dropped, silently, when there turns out to be
// no sound card). A synchronous one holds its caller anyway: it waits for the
// open at most this long, then plays nothing and reports failure, so that a
// stalled sound back end cannot freeze the window.
constexpr int64_t kDeviceWaitMs = 200;

// The sound waiting for the device. gPendingMutex also orders the starts: every
// request that starts or ends a sound bumps gSerial under it, so the worker
// never starts a waiting sound after a later one has begun.
struct Pending {
    bool active = false;
    uint64_t serial = 0;
    QByteArray image;
    QByteArray tag;
    bool loop = false;
};
std::mutex gPendingMutex;
Pending gPending;
uint64_t gSerial = 0;

// On the worker, after the open it waited for.
void playPending()
{
    Pending p;
    {
        std::lock_guard lock(gPendingMutex);
        if (!gPending.active)
            return;
        p = gPending;
    }
    platform::audio::WaveSamples samples;
    if (platform::audio::isOpen())
        samples = platform::audio::decodeWave(p.image, platform::audio::sampleRate());
    std::lock_guard lock(gPendingMutex);
    if (!gPending.active || gPending.serial != p.serial)
        return;  // stopped or replaced meanwhile
    gPending = Pending{};
    if (samples)
        platform::audio::startWave(samples, p.loop, p.tag);
}

// Forgets the waiting sound (all of them with an empty tag); true if one was.
bool dropPending(const QByteArray& tag = QByteArray())
{
    std::lock_guard lock(gPendingMutex);
    if (!gPending.active || (!tag.isEmpty() && gPending.tag != tag))
        return false;
    ++gSerial;
    gPending = Pending{};
    return true;
}

QByteArray fileTag(const QString& nativeFile) { return "file:" + nativeFile.toUtf8(); }

QByteArray imageTag(const QByteArray& image)
{
    return "image:" + QByteArray::number(qsizetype(image.size())) + ':' + QByteArray::number(qHash(image));
}

struct Request {
    bool sndPlaySound = false;
    bool noSource = false;
    bool textOnly = false;  // came as text, which cannot carry a memory image
    QByteArray bytes;       // the image, or the name's bytes
    uint32_t flags = 0;
};

// What a request names: the sound's name and its native file (none for an
// image in memory, or a stop).
struct Source {
    bool memory = false;
    QString name;
    QString file;
};

Source sourceOf(const Request& r)
{
    Source s;
    s.memory = (r.flags & SND_MEMORY) != 0;
    if (!r.noSource && !s.memory) {
        s.name = QString::fromUtf8(r.bytes);
        if (!s.name.isEmpty())
            s.file = platform::nativePath(s.name);
    }
    return s;
}

bool callSeam(const Request& r, const Source& s)
{
    platform::SoundCall call;
    call.sndPlaySound = r.sndPlaySound;
    call.noSource = r.noSource;
    if (s.memory && !r.noSource && !r.textOnly)
        call.image = r.bytes;
    call.name = s.name;
    call.file = s.file;
    call.flags = r.flags;
    return gSeam(call);
}

// Stops the playing sound (or only the one of tag) and forgets the waiting
// one. Stopping never opens the device: there is nothing to stop before it is.
bool stopSound(const QByteArray& tag = QByteArray())
{
    dropPending(tag);
    if (platform::audio::isOpen() && (tag.isEmpty() || platform::audio::playingTag() == tag))
        platform::audio::stopWave();
    return !platform::audio::openFailed();
}

// One sound to start: its WAVE image, its tag and how it plays.
struct Sound {
    QByteArray image;
    QByteArray tag;
    bool async = false;
    bool loop = false;
    bool noStop = false;
};

bool readSound(const Request& r, const Source& s, Sound& sound)
{
    sound.async = (r.flags & SND_ASYNC) != 0;
    sound.loop = (r.flags & SND_LOOP) != 0;
    sound.noStop = (r.flags & SND_NOSTOP) != 0;
    if (s.memory) {
        sound.image = r.bytes;
        sound.tag = imageTag(sound.image);
        return true;
    }
    QFile f(s.file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    sound.image = f.readAll();
    sound.tag = fileTag(s.file);
    return true;
}

// An asynchronous sound waits on the worker for the device to open.
bool playOnceOpen(const Sound& sound)
{
    {
        std::lock_guard lock(gPendingMutex);
        if (sound.noStop && gPending.active)
            return false;
        gPending = Pending{true, ++gSerial, sound.image, sound.tag, sound.loop};
    }
    platform::audio::openDeviceInBackground();
    platform::audio::runOnWorker(playPending);
    return true;
}

// Starts the sound on the open device; a synchronous one is waited for.
bool playOnDevice(const Sound& sound)
{
    using namespace platform::audio;
    if (sound.noStop && wavePlaying())
        return false;
    const int rate = sampleRate();
    WaveSamples samples = decodeWave(sound.image, rate);
    if (!samples && sound.async && !isOpen())
        return playOnceOpen(sound);  // closed after a quiet spell since the caller's check
    if (!samples)
        return false;
    const int64_t lengthMs = int64_t(samples->size() / kChannels) * 1000 / std::max(rate, 1);
    uint64_t ticket = 0;
    {
        std::lock_guard lock(gPendingMutex);
        ++gSerial;
        gPending = Pending{};
        ticket = startWave(samples, sound.loop, sound.tag);
    }
    if (ticket == 0 && sound.async && !isOpen())
        return playOnceOpen(sound);  // closed after a quiet spell since the caller's check
    if (ticket == 0)
        return false;
    if (!sound.async)
        waitForWave(ticket, lengthMs + kSyncSlackMs);
    return true;
}

bool play(const Request& r)
{
    const Source s = sourceOf(r);
    if (gSeam)
        return callSeam(r, s);
    if (r.noSource)
        return stopSound();
    if ((r.flags & SND_PURGE) != 0)
        return stopSound(s.memory ? imageTag(r.bytes) : fileTag(s.file));
    if (s.memory ? r.textOnly : s.name.isEmpty())
        return false;
    if ((r.flags & SND_LOOP) != 0 && (r.flags & SND_ASYNC) == 0)
        return false;
    Sound sound;
    if (platform::audio::openFailed() || !readSound(r, s, sound))
        return false;
    if (!platform::audio::isOpen()) {
        if (sound.async)
            return playOnceOpen(sound);
        if (!platform::audio::openDevice(kDeviceWaitMs))
            return false;
    }
    return playOnDevice(sound);
}

Request fromBytes(const QByteArray& bytes, uint32_t flags, bool snd)
{
    Request r;
    r.sndPlaySound = snd;
    r.bytes = bytes;
    r.flags = flags;
    return r;
}

Request fromText(const QByteArray& text, uint32_t flags, bool snd)
{
    Request r = fromBytes(text, flags, snd);
    r.textOnly = true;
    return r;
}

Request fromText(const char* text, uint32_t flags, bool snd)
{
    Request r = fromText(QByteArray(text), flags, snd);
    r.noSource = text == nullptr;
    return r;
}

Request fromText(const QString& text, uint32_t flags, bool snd) { return fromText(text.toUtf8(), flags, snd); }

}  // namespace

bool PlaySoundA(const char* pszSound, const void*, uint32_t fdwSound) { return play(fromText(pszSound, fdwSound, false)); }
bool PlaySoundA(const QString& pszSound, const void*, uint32_t fdwSound) { return play(fromText(pszSound, fdwSound, false)); }
bool PlaySoundA(const QByteArray& pszSound, const void*, uint32_t fdwSound) { return play(fromBytes(pszSound, fdwSound, false)); }

bool sndPlaySoundA(const char* lpszSound, uint32_t fuSound) { return play(fromText(lpszSound, fuSound, true)); }
bool sndPlaySoundA(const QString& lpszSound, uint32_t fuSound) { return play(fromText(lpszSound, fuSound, true)); }
bool sndPlaySoundA(const QByteArray& lpszSound, uint32_t fuSound) { return play(fromBytes(lpszSound, fuSound, true)); }

namespace platform {
void setSoundSeam(std::function<bool(const SoundCall&)> seam) { gSeam = std::move(seam); }
}  // namespace platform
