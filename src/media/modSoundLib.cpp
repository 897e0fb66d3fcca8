/*
 * Maps sound names to WAVE resources through two lookup tables, each gated by its own global
 * switch. A matched resource is played synchronously from memory; a name in neither table plays
 * nothing. PlayWaveFile instead plays a file from disk through PlaySoundA, after stopping any
 * current sound.
 */
#include "media/modSoundLib.h"

#include <array>

#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound.h"

namespace {

struct NamedSound {
    const char* name;
    int32_t waveId;
};

// In the order the names are compared; two names may share one sound.
constexpr std::array<NamedSound, 14> kSoundEffects = {{
    {"WRONGCRD", 101},
    {"PLAYCARD", 102},
    {"PAYPOT", 103},
    {"OTH_PLAYERS", 104},
    {"MUSTPLAY", 101},
    {"USERWON", 106},
    {"OTHWON", 107},
    {"SOUNDON", 108},
    {"MUSICON", 114},
    {"HIGHSCORE", 111},
    {"WANTMORE", 115},
    {"BUTTONCLICK", 116},
    {"EXITPROG", 117},
    {"CLOSEFORM", 118},
}};

constexpr std::array<NamedSound, 5> kAnimalSounds = {{
    {"ANIMALSON", 110},
    {"OVERPOT", 105},
    {"OVERPLAYER1", 110},
    {"OVERPLAYER2", 112},
    {"OVERPLAYER3", 113},
}};

// The resource's sound, from memory, synchronously: the window waits while it plays.
constexpr int32_t kFromMemorySync = SND_MEMORY | SND_SYNC;

template <size_t N>
void playNamed(const std::array<NamedSound, N>& table, const QString& soundName)
{
    for (const NamedSound& s : table) {
        // The first exact, case-sensitive match wins; later entries are not searched.
        if (soundName == QLatin1String(s.name)) {
            // Loaded afresh for each request and released after it; nothing is cached.
            const QByteArray wave = LoadResData(s.waveId, QStringLiteral("WAVE"));
            PlayWaveBytes(wave, kFromMemorySync);
            return;
        }
    }
}

}  // namespace

void PlaySoundEffect(const QString& SoundName)
{
    if (!gSoundOn)
        return;
    playNamed(kSoundEffects, SoundName);
}

void PlayAnimalSound(const QString& SoundName)
{
    if (!gAnimalsOn)
        return;
    playNamed(kAnimalSounds, SoundName);
}

void PlayWaveFile(QString SoundName, bool Loop, bool Wait)
{
    if (!gSoundOn)
        return;
    // Any playing sound is purged before the new one is started.
    StopSound();
    QString fileName;
    if (SoundName == QLatin1String("PENGUINSOUNDS"))
        fileName = platform::AppPath() + QStringLiteral("\\PCluck.wav");
    // Wait takes precedence: with Wait set, Loop is ignored and the call returns when the sound
    // ends.
    uint32_t flags = SND_SYNC;
    if (!Wait)
        flags = Loop ? (SND_ASYNC | SND_LOOP) : SND_ASYNC;
    PlaySoundA(fileName, nullptr, flags);
}

bool PlayWaveBytes(const QByteArray& bytes, int32_t flags)
{
    return sndPlaySoundA(bytes, uint32_t(flags));
}

void StopSound()
{
    // A null sound name with the purge flag stops what is playing rather than starting anything.
    PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE);
}
