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

bool play(const Request& r)
{
    using namespace platform::audio;
    const bool memory = (r.flags & SND_MEMORY) != 0;
    QString name;
    QString file;
    if (!r.noSource && !memory) {
        name = QString::fromUtf8(r.bytes);
        if (!name.isEmpty())
            file = platform::nativePath(name);
    }

    if (gSeam) {
        platform::SoundCall call;
        call.sndPlaySound = r.sndPlaySound;
        call.noSource = r.noSource;
        if (memory && !r.noSource && !r.textOnly)
            call.image = r.bytes;
        call.name = name;
        call.file = file;
        call.flags = r.flags;
        return gSeam(call);
    }

    // Stopping never opens the device: there is nothing to stop before it is.
    if (r.noSource) {
        dropPending();
        if (isOpen())
            stopWave();
        return !openFailed();
    }
    if ((r.flags & SND_PURGE) != 0) {
        const QByteArray tag = memory ? imageTag(r.bytes) : fileTag(file);
        dropPending(tag);
        if (isOpen() && playingTag() == tag)
            stopWave();
        return !openFailed();
    }
    if (memory ? r.textOnly : name.isEmpty())
        return false;
    const bool async = (r.flags & SND_ASYNC) != 0;
    const bool loop = (r.flags & SND_LOOP) != 0;
    if (loop && !async)
        return false;
    if (openFailed())
        return false;

    QByteArray image;
    QByteArray tag;
    if (memory) {
        image = r.bytes;
        tag = imageTag(image);
    } else {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        image = f.readAll();
        tag = fileTag(file);
    }
    const bool noStop = (r.flags & SND_NOSTOP) != 0;

    // An asynchronous sound waits on the worker for the device to open.
    const auto playOnceOpen = [&] {
        {
            std::lock_guard lock(gPendingMutex);
            if (noStop && gPending.active)
                return false;
            gPending = Pending{true, ++gSerial, image, tag, loop};
        }
        openDeviceInBackground();
        runOnWorker(playPending);
        return true;
    };
    if (!isOpen()) {
        if (async)
            return playOnceOpen();
        if (!openDevice(kDeviceWaitMs))
            return false;
    }

    if (noStop && wavePlaying())
        return false;
    const int rate = sampleRate();
    WaveSamples samples = decodeWave(image, rate);
    if (!samples && async && !isOpen())
        return playOnceOpen();  // closed after a quiet spell since the check above
    if (!samples)
        return false;
    const int64_t lengthMs = int64_t(samples->size() / kChannels) * 1000 / std::max(rate, 1);
    uint64_t ticket = 0;
    {
        std::lock_guard lock(gPendingMutex);
        ++gSerial;
        gPending = Pending{};
        ticket = startWave(samples, loop, tag);
    }
    if (ticket == 0 && async && !isOpen())
        return playOnceOpen();  // closed after a quiet spell since the check above
    if (ticket == 0)
        return false;
    if (!async)
        waitForWave(ticket, lengthMs + kSyncSlackMs);
    return true;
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
