#include "platform/sound.h"
#include "platform/testing.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <QFile>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/files.h"

namespace {

std::function<bool(const platform::SoundCall&)> gSeam;

// How much longer than its own length a synchronous sound may hold the caller
// before it gives up waiting (a stalled sound card must not hang the game).
constexpr int64_t kSyncSlackMs = 2000;

// A sound asked for while the device is still being opened in the background
// (see platform::prepareSound) waits this long for it; if the device is not
// ready by then, the sound plays nothing and reports failure, as with no sound
// card, and the open carries on for the sounds after it. The open starts with
// the program and the first sound comes after the user has done something, so
// in practice nothing waits; the bound keeps a stalled sound back end from
// freezing the window.
constexpr int64_t kDeviceWaitMs = 200;

// Decodes a WAVE image and converts it once to the device's format.
platform::audio::WaveSamples decode(const QByteArray& image, int deviceRate)
{
    if (image.isEmpty())
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(image.constData(), int(image.size()));
    if (!rw)
        return nullptr;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length))
        return nullptr;

    SDL_AudioCVT cvt{};
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        platform::audio::kChannels, deviceRate);
    if (built < 0 || int64_t(length) * cvt.len_mult > INT_MAX) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
    if (length > 0)
        std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    int converted = int(length);
    if (built == 1) {
        cvt.buf = work.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0)
            return nullptr;
        converted = cvt.len_cvt;
    }
    const size_t frameBytes = platform::audio::kChannels * sizeof(int16_t);
    auto samples = std::make_shared<std::vector<int16_t>>(size_t(converted) / frameBytes * platform::audio::kChannels);
    if (!samples->empty())
        std::memcpy(samples->data(), work.data(), samples->size() * sizeof(int16_t));
    return samples;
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

    if (r.noSource) {
        if (!openDevice(kDeviceWaitMs))
            return false;
        stopWave();
        return true;
    }
    if ((r.flags & SND_PURGE) != 0) {
        if (!openDevice(kDeviceWaitMs))
            return false;
        const QByteArray tag = memory ? imageTag(r.bytes) : fileTag(file);
        if (playingTag() == tag)
            stopWave();
        return true;
    }
    if (memory ? r.textOnly : name.isEmpty())
        return false;
    const bool async = (r.flags & SND_ASYNC) != 0;
    const bool loop = (r.flags & SND_LOOP) != 0;
    if (loop && !async)
        return false;
    if (!openDevice(kDeviceWaitMs))
        return false;
    if ((r.flags & SND_NOSTOP) != 0 && wavePlaying())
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
    const int rate = sampleRate();
    WaveSamples samples = decode(image, rate);
    if (!samples)
        return false;
    const int64_t lengthMs = int64_t(samples->size() / kChannels) * 1000 / std::max(rate, 1);
    const uint64_t ticket = startWave(samples, loop, tag);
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
void prepareSound() { audio::openDeviceInBackground(); }

void setSoundSeam(std::function<bool(const SoundCall&)> seam) { gSeam = std::move(seam); }
}  // namespace platform
