// Which sound plays under which switch, through the sound seam; the penguin
// file and the stop; and the shipped sounds themselves (format, length, level).
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"

namespace {

// Each test gets a recorder that collects every call reaching the sound seam. calls and seamAnswer
// are references into it; seamAnswer is the result each recorded call returns, as PlayWaveBytes
// shows.
class SoundLib : public testsupport::ProgramFolderTest {
protected:
    // The WAVE id whose bytes a recorded call played, or -1.
    static int32_t playedId(const platform::SoundCall& c) { return testsupport::SoundRecorder::waveId(c); }

    testsupport::SoundRecorder recorder;
    std::vector<platform::SoundCall>& calls = recorder.calls;
    // Set to false to make the seam report failure.
    bool& seamAnswer = recorder.answer;
};

// Pairs a sound name with the WAVE resource id it is expected to play.
struct Named {
    const char* name;
    int32_t id;
};

// MUSTPLAY shares 101 with WRONGCRD, so two names can play one resource.
const Named kEffects[] = {
    {"WRONGCRD", 101}, {"PLAYCARD", 102}, {"PAYPOT", 103},     {"OTH_PLAYERS", 104}, {"MUSTPLAY", 101},
    {"USERWON", 106},  {"OTHWON", 107},   {"SOUNDON", 108},    {"MUSICON", 114},     {"HIGHSCORE", 111},
    {"WANTMORE", 115}, {"BUTTONCLICK", 116}, {"EXITPROG", 117}, {"CLOSEFORM", 118},
};

// ANIMALSON and OVERPLAYER1 both play 110.
const Named kAnimals[] = {
    {"ANIMALSON", 110}, {"OVERPOT", 105}, {"OVERPLAYER1", 110}, {"OVERPLAYER2", 112}, {"OVERPLAYER3", 113},
};

}  // namespace

// Every effect is tried under all four switch combinations. gSoundOn alone decides whether it
// plays; gAnimalsOn changes nothing.
TEST_F(SoundLib, EffectsPlayTheirResourceFromMemorySynchronouslyOnlyWhileSoundIsOn)
{
    for (const Named& e : kEffects) {
        for (bool soundOn : {true, false}) {
            for (bool animalsOn : {true, false}) {
                SCOPED_TRACE(testing::Message() << e.name << " sound " << soundOn << " animals " << animalsOn);
                gSoundOn = soundOn;
                gAnimalsOn = animalsOn;
                calls.clear();
                PlaySoundEffect(QString::fromLatin1(e.name));
                if (!soundOn) {
                    EXPECT_TRUE(calls.empty());
                    continue;
                }
                ASSERT_EQ(calls.size(), 1u);
                // One sndPlaySound call of the resource image, from memory and synchronous.
                EXPECT_TRUE(calls[0].sndPlaySound);
                EXPECT_EQ(calls[0].flags, uint32_t(SND_MEMORY | SND_SYNC));
                EXPECT_EQ(playedId(calls[0]), e.id);
            }
        }
    }
}

// The reverse of the effects: gAnimalsOn alone decides, so animal sounds play even with the sound
// option off.
TEST_F(SoundLib, AnimalsPlayWhileAnimalSoundsAreOnWhateverTheSoundOption)
{
    for (const Named& a : kAnimals) {
        for (bool soundOn : {true, false}) {
            for (bool animalsOn : {true, false}) {
                SCOPED_TRACE(testing::Message() << a.name << " sound " << soundOn << " animals " << animalsOn);
                gSoundOn = soundOn;
                gAnimalsOn = animalsOn;
                calls.clear();
                PlayAnimalSound(QString::fromLatin1(a.name));
                if (!animalsOn) {
                    EXPECT_TRUE(calls.empty());
                    continue;
                }
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].flags, uint32_t(SND_MEMORY | SND_SYNC));
                EXPECT_EQ(playedId(calls[0]), a.id);
            }
        }
    }
}

TEST_F(SoundLib, NamesOutsideTheTablePlayNothing)
{
    gSoundOn = true;
    gAnimalsOn = true;
    // Names must match exactly. Case, leading or trailing spaces and the empty name all miss, and
    // PENGUINSOUNDS belongs only to PlayWaveFile.
    const char* unknown[] = {"playcard", "", "NOCARD", "PLAYCARD ", " OVERPOT", "OverPot", "PENGUINSOUNDS"};
    for (const char* name : unknown) {
        SCOPED_TRACE(name);
        PlaySoundEffect(QString::fromLatin1(name));
        PlayAnimalSound(QString::fromLatin1(name));
    }
    // Each table knows only its own names.
    PlaySoundEffect(QStringLiteral("OVERPOT"));
    PlaySoundEffect(QStringLiteral("ANIMALSON"));
    PlayAnimalSound(QStringLiteral("PLAYCARD"));
    PlayAnimalSound(QStringLiteral("SOUNDON"));
    // Not one of these calls reached the seam.
    EXPECT_TRUE(calls.empty());
}

// The table shows that when waiting, the flags are 0 whether looping or not. Only without waiting
// does loop change them: 9 against 1.
TEST_F(SoundLib, PenguinFileStopsFirstThenPlaysWithTheFlagsOfWaitAndLoop)
{
    gSoundOn = true;
    struct Case {
        bool loop;
        bool wait;
        uint32_t flags;
    };
    const Case cases[] = {
        {false, true, 0}, {true, true, 0}, {true, false, 9}, {false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " wait " << c.wait);
        calls.clear();
        seamAnswer = false;  // the stop comes first even when the sound then fails
        PlayWaveFile(QStringLiteral("PENGUINSOUNDS"), c.loop, c.wait);
        ASSERT_EQ(calls.size(), 2u);
        // The first call is a purge with no source.
        EXPECT_TRUE(calls[0].noSource);
        EXPECT_EQ(calls[0].flags, uint32_t(SND_PURGE));
        // The second call is a file play, not sndPlaySound, named by the program folder and a
        // backslash.
        EXPECT_FALSE(calls[1].sndPlaySound);
        EXPECT_EQ(calls[1].name, platform::AppPath() + QStringLiteral("\\PCluck.wav"));
        EXPECT_EQ(calls[1].flags, c.flags);
        // The file the build put beside the program.
        EXPECT_TRUE(QFile::exists(calls[1].file));
        // The seam resolves that name to the real PCluck.wav beside the program.
        EXPECT_EQ(calls[1].file, path(QStringLiteral("PCluck.wav")));
    }
}

// The penguin file obeys gSoundOn. Animal sounds being on does not let it through, and not even
// the stop is sent.
TEST_F(SoundLib, PenguinFileDoesNothingWhileSoundIsOff)
{
    gSoundOn = false;
    gAnimalsOn = true;
    PlayWaveFile(QStringLiteral("PENGUINSOUNDS"), false, false);
    EXPECT_TRUE(calls.empty());
}

// The name match is case-sensitive. Lowercase still stops first, then passes an empty name with
// SND_ASYNC, which plays nothing.
TEST_F(SoundLib, OtherFileNamesStopAndThenPlayNothing)
{
    gSoundOn = true;
    PlayWaveFile(QStringLiteral("penguinsounds"), false, false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].noSource);
    EXPECT_FALSE(calls[1].noSource);
    EXPECT_EQ(calls[1].name, QString());
    EXPECT_EQ(calls[1].flags, uint32_t(SND_ASYNC));
}

TEST_F(SoundLib, StopSoundPurgesWithNoName)
{
    gSoundOn = false;  // the stop does not ask the switch
    StopSound();
    // A single purge with no source and no sndPlaySound.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].noSource);
    EXPECT_FALSE(calls[0].sndPlaySound);
    EXPECT_EQ(calls[0].flags, uint32_t(SND_PURGE));
}

// Resource 109 is in neither table, so this tests PlayWaveBytes directly: the image and flags pass
// through unchanged, and the return value is seamAnswer.
TEST_F(SoundLib, PlayWaveBytesPassesImageAndFlagsAndReportsTheResult)
{
    const QByteArray image = LoadResData(109, QStringLiteral("WAVE"));
    EXPECT_TRUE(PlayWaveBytes(image, SND_MEMORY | SND_ASYNC));
    seamAnswer = false;
    EXPECT_FALSE(PlayWaveBytes(image, SND_MEMORY));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].image, image);
    EXPECT_EQ(calls[0].flags, uint32_t(SND_MEMORY | SND_ASYNC));
    EXPECT_EQ(calls[1].flags, uint32_t(SND_MEMORY));
}

TEST_F(SoundLib, WithoutASoundCardTheGameGoesOnSilently)
{
    // With the SDL driver set to none and no seam, every path runs against the real device, which
    // never opens. Each call must return normally, and PlayWaveBytes reports false.
    qputenv("SDL_AUDIODRIVER", "none");
    platform::setSoundSeam(nullptr);
    platform::audio::closeDevice();
    gSoundOn = true;
    gAnimalsOn = true;
    for (const Named& e : kEffects)
        PlaySoundEffect(QString::fromLatin1(e.name));
    for (const Named& a : kAnimals)
        PlayAnimalSound(QString::fromLatin1(a.name));
    PlayWaveFile(QStringLiteral("PENGUINSOUNDS"), true, false);
    StopSound();
    EXPECT_FALSE(PlayWaveBytes(LoadResData(102, QStringLiteral("WAVE")), SND_MEMORY));
    EXPECT_FALSE(platform::audio::isOpen());
}

// --- the sounds the program ships ---------------------------------------------

namespace {

// What readWave found. ok is set only once a data chunk follows a PCM fmt chunk, and samples are
// read as 16-bit little-endian whatever bits says.
struct WaveFacts {
    bool ok = false;
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads four bytes at an offset as an unsigned little-endian value. Bytes 10 00 00 00 hex give 16.
// The caller must leave four bytes from at.
uint32_t le32(const QByteArray& b, qsizetype at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Walks the RIFF chunks and returns with ok false on a bad header, a RIFF size that disagrees with
// the byte count, a chunk that runs past the end, or a format other than PCM.
WaveFacts readWave(const QByteArray& b)
{
    WaveFacts w;
    // The RIFF size counts everything after the first eight bytes, so a 44-byte file must hold 36
    // there.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE" || le32(b, 4) + 8 != uint32_t(b.size()))
        return w;
    bool haveFormat = false;
    // The loop runs while a full eight-byte chunk header fits: four bytes of id, then four of
    // size.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = qsizetype(le32(b, at + 4));
        if (at + 8 + size > b.size())
            return w;
        if (id == "fmt " && size >= 16) {
            // The low 16 bits at body offset 0 are the format tag, and 1 means PCM.
            if ((le32(b, at + 8) & 0xFFFF) != 1)
                return w;  // PCM only
            // Channels sit at body offset 2, the rate at 4 and bits per sample at 14. The 16-bit
            // fields are masked out of a 32-bit read.
            w.channels = int(le32(b, at + 10) & 0xFFFF);
            w.rate = int(le32(b, at + 12));
            w.bits = int(le32(b, at + 22) & 0xFFFF);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Takes bytes in pairs, so an odd trailing byte is left out.
            for (qsizetype i = 0; i + 1 < size; i += 2)
                w.samples.push_back(int16_t(uint16_t(uint8_t(b[at + 8 + i])) | uint16_t(uint8_t(b[at + 9 + i])) << 8));
            w.ok = true;
        }
        // Chunk bodies are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return w;
}

// Loudness of the audible part: the RMS of the 20 ms blocks within 30 dB of the loudest.
double gatedLevelDb(const WaveFacts& w)
{
    // rate/50 samples make 20 ms: 441 at 22050 Hz. A shorter last block is averaged over its own
    // length.
    const size_t block = size_t(w.rate) / 50;
    std::vector<double> energies;
    for (size_t start = 0; start < w.samples.size(); start += block) {
        const size_t end = std::min(w.samples.size(), start + block);
        double e = 0;
        for (size_t i = start; i < end; ++i)
            e += double(w.samples[i]) * w.samples[i];
        // The block's mean square, its energy per sample.
        energies.push_back(e / double(end - start));
    }
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0;
    int n = 0;
    for (double e : energies)
        if (e >= loudest * 0.001) {
            sum += e;
            ++n;
        }
    // RMS over the kept blocks in dB against full scale 32768. An RMS of 3277 gives about -20 dB.
    return 20.0 * std::log10(std::sqrt(sum / n) / 32768.0);
}

}  // namespace

// Resources 101 to 118 and the PCluck.wav beside the program, each checked for format, length,
// peak, loudness and quiet edges.
TEST_F(SoundLib, ShippedSoundsAreShortEvenAndFreeOfClipping)
{
    std::vector<std::pair<QString, QByteArray>> sounds;
    for (int32_t id = 101; id <= 118; ++id)
        sounds.emplace_back(QString::number(id), LoadResData(id, QStringLiteral("WAVE")));
    QFile penguin(path(QStringLiteral("PCluck.wav")));
    ASSERT_TRUE(penguin.open(QIODevice::ReadOnly));
    sounds.emplace_back(QStringLiteral("PCluck.wav"), penguin.readAll());

    // No two sounds may share bytes: the set's size must equal the count.
    QSet<QByteArray> distinct;
    for (const auto& [name, bytes] : sounds) {
        SCOPED_TRACE(name.toStdString());
        distinct.insert(bytes);
        const WaveFacts w = readWave(bytes);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050);
        // At 22050 Hz, 0.03 s is about 662 samples and 2.5 s is 55125.
        const double seconds = double(w.samples.size()) / w.rate;
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 2.5);  // a synchronous sound holds the window while it plays
        int peak = 0;
        for (int16_t s : w.samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_LE(peak, 29500);  // at least 1 dB below full scale
        const double level = gatedLevelDb(w);
        // Gated loudness between -20 and -15 dB keeps the sounds about equally loud.
        EXPECT_GE(level, -20.0);
        EXPECT_LE(level, -15.0);
        // It starts and ends quietly: no click at either edge.
        EXPECT_LT(std::abs(int(w.samples.front())), 200);
        EXPECT_LT(std::abs(int(w.samples.back())), 200);
    }
    EXPECT_EQ(distinct.size(), qsizetype(sounds.size()));
}

TEST_F(SoundLib, ShippedSoundsDecodeForTheDevice)
{
    platform::setSoundSeam(nullptr);
    // An offline device at 44100 with 512 takes the real decoding path without a sound card.
    platform::audio::openOfflineDevice(44100, 512);
    for (int32_t id = 101; id <= 118; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(PlayWaveBytes(LoadResData(id, QStringLiteral("WAVE")), SND_MEMORY | SND_ASYNC));
        // After each asynchronous play the device reports a wave playing, so the resource decoded.
        EXPECT_TRUE(platform::audio::wavePlaying());
    }
    gSoundOn = true;
    // The looping penguin file plays too, and StopSound then leaves nothing playing.
    PlayWaveFile(QStringLiteral("PENGUINSOUNDS"), true, false);
    EXPECT_TRUE(platform::audio::wavePlaying());
    StopSound();
    EXPECT_FALSE(platform::audio::wavePlaying());
    platform::audio::closeDevice();
}
