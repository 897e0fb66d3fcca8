// The wave-sound calls: no sound card, undecodable images, what the device
// actually mixes (through an output no sound card drives, so no test waits for
// real audio), synchronous, looping and purged sounds, and the test seam.
#include <QDir>
#include <QByteArray>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/testing.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/program_folder.h"
#include "support/threads.h"

namespace audio = platform::audio;

namespace {

// A 16-bit PCM WAVE image.
QByteArray waveImage(const std::vector<int16_t>& samples, int rate = 22050, int channels = 1)
{
    QByteArray b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    b.append("data");
    u32(dataBytes);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return b;
}

// A recognisable ramp: sample i is base + 10 * i.
std::vector<int16_t> ramp(int count, int base)
{
    std::vector<int16_t> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = int16_t(base + 10 * i);
    return v;
}

constexpr int kRate = 22050;  // the same rate as the images: only mono becomes stereo
constexpr int kBuffer = 64;

std::vector<int16_t> render(int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    audio::renderOffline(out.data(), frames);
    return out;
}

bool silent(const std::vector<int16_t>& v)
{
    for (int16_t s : v)
        if (s != 0)
            return false;
    return true;
}

// The left channel of rendered frames equals the mono source (within a step of
// the converter's rounding), and both channels agree.
void expectFrames(const std::vector<int16_t>& out, size_t firstFrame, const std::vector<int16_t>& mono,
                  size_t monoFirst, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int want = mono[monoFirst + i];
        ASSERT_NEAR(out[(firstFrame + i) * 2], want, 1) << "frame " << firstFrame + i;
        ASSERT_EQ(out[(firstFrame + i) * 2], out[(firstFrame + i) * 2 + 1]) << "frame " << firstFrame + i;
    }
}

class OfflineSound : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        platform::setSoundSeam(nullptr);
        audio::openOfflineDevice(kRate, kBuffer);
    }
    void TearDown() override
    {
        audio::setMusicRenderer(nullptr);
        audio::closeDevice();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

TEST(SoundNoCard, EveryCallPlaysNothingAndFails)
{
    qputenv("SDL_AUDIODRIVER", "none");
    platform::setSoundSeam(nullptr);
    audio::closeDevice();
    const QByteArray image = waveImage(ramp(2000, 100));

    EXPECT_FALSE(sndPlaySoundA(image, SND_MEMORY | SND_SYNC));
    // The sound waits for the open only briefly; a busy machine may end it later.
    platform::waitForSoundWorker();
    EXPECT_FALSE(sndPlaySoundA(image, SND_MEMORY | SND_ASYNC));
    EXPECT_FALSE(PlaySoundA(image, nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(PlaySoundA(QStringLiteral("C:\\PCluck.wav"), nullptr, SND_ASYNC));
    EXPECT_FALSE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    EXPECT_FALSE(audio::isOpen());
    EXPECT_FALSE(audio::openError().isEmpty());
    // The music finds the same closed device.
    EXPECT_FALSE(audio::openDevice());
    EXPECT_EQ(audio::startWave(std::make_shared<std::vector<int16_t>>(100, 1), false, "x"), 0u);
    audio::closeDevice();
}

TEST_F(OfflineSound, UndecodableImagesPlayNothingAndFail)
{
    QByteArray wrongFormat = waveImage(ramp(100, 0));
    wrongFormat[20] = char(0x55);  // a compressed format the decoder does not know
    QByteArray noData = waveImage(ramp(100, 0)).left(36);
    const std::vector<QByteArray> bad = {
        QByteArray(),
        QByteArray("plain text, not a sound"),
        QByteArray("RIFF\x10\0\0\0WAVE", 12),
        waveImage(ramp(100, 0)).left(20),
        noData,
        wrongFormat,
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(sndPlaySoundA(bad[i], SND_MEMORY | SND_SYNC));
        EXPECT_FALSE(sndPlaySoundA(bad[i], SND_MEMORY | SND_ASYNC));
        EXPECT_FALSE(audio::wavePlaying());
        EXPECT_TRUE(silent(render(kBuffer)));
    }
}

TEST_F(OfflineSound, MissingFileOrEmptyNameFails)
{
    EXPECT_FALSE(PlaySoundA(platform::AppPath() + QStringLiteral("\\NoSuch.wav"), nullptr, SND_ASYNC));
    EXPECT_FALSE(PlaySoundA(QString(), nullptr, SND_ASYNC));
    EXPECT_FALSE(PlaySoundA("", nullptr, SND_ASYNC | SND_NODEFAULT));
    // A text cannot carry a memory image.
    EXPECT_FALSE(PlaySoundA("RIFF", nullptr, SND_MEMORY | SND_ASYNC));
    EXPECT_FALSE(audio::wavePlaying());
}

TEST_F(OfflineSound, AsyncImagePlaysOnceThenSilence)
{
    const std::vector<int16_t> mono = ramp(150, -700);
    ASSERT_TRUE(sndPlaySoundA(waveImage(mono), SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(audio::wavePlaying());
    const std::vector<int16_t> out = render(200);
    expectFrames(out, 0, mono, 0, mono.size());
    for (size_t f = mono.size(); f < 200; ++f)
        EXPECT_EQ(out[f * 2], 0) << f;
    EXPECT_FALSE(audio::wavePlaying());
    EXPECT_TRUE(silent(render(kBuffer)));
}

TEST_F(OfflineSound, StereoAndOtherRatesAreConvertedToTheDevice)
{
    // 11025 Hz stereo, left positive, right negative: twice as many frames at the device's rate.
    std::vector<int16_t> stereo;
    for (int i = 0; i < 100; ++i) {
        stereo.push_back(int16_t(8000));
        stereo.push_back(int16_t(-8000));
    }
    ASSERT_TRUE(sndPlaySoundA(waveImage(stereo, 11025, 2), SND_MEMORY | SND_ASYNC));
    const std::vector<int16_t> out = render(400);
    int played = 0;
    for (int f = 20; f < 180; ++f) {
        EXPECT_NEAR(out[size_t(f) * 2], 8000, 400) << f;
        EXPECT_NEAR(out[size_t(f) * 2 + 1], -8000, 400) << f;
    }
    for (int f = 0; f < 400; ++f)
        played += out[size_t(f) * 2] != 0;
    EXPECT_NEAR(played, 200, 8);
}

TEST_F(OfflineSound, SyncReturnsAfterTheSoundAndOneMoreBuffer)
{
    const std::vector<int16_t> mono = ramp(1000, 50);
    std::atomic<bool> done{false};
    // The "sound card": pulls buffers as fast as it can until the call has returned.
    std::thread card([&] {
        std::vector<int16_t> buffer(kBuffer * 2);
        while (!done) {
            audio::renderOffline(buffer.data(), kBuffer);
            std::this_thread::yield();
        }
    });
    const bool ok = sndPlaySoundA(waveImage(mono), SND_MEMORY | SND_SYNC);
    const uint64_t buffersWhenReturned = audio::callbackCount();
    const bool playingWhenReturned = audio::wavePlaying();
    done = true;
    card.join();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(playingWhenReturned);
    // Every sample handed over, and one buffer more.
    const uint64_t buffersForSound = (mono.size() + kBuffer - 1) / kBuffer;
    EXPECT_GE(buffersWhenReturned, buffersForSound + 1);
}

TEST_F(OfflineSound, AWaveIsDoneOneBufferAfterItsLastSamples)
{
    const uint64_t ticket = audio::startWave(std::make_shared<std::vector<int16_t>>(kBuffer * 2 * 3, 100), false, "t");
    ASSERT_NE(ticket, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(audio::waveDone(ticket)) << i;
        render(kBuffer);
    }
    EXPECT_FALSE(audio::wavePlaying());
    EXPECT_FALSE(audio::waveDone(ticket));  // handed over, not yet heard
    render(kBuffer);
    EXPECT_TRUE(audio::waveDone(ticket));

    // A wave that is stopped or replaced is done at once.
    const uint64_t stopped = audio::startWave(std::make_shared<std::vector<int16_t>>(1000, 1), false, "a");
    audio::stopWave();
    EXPECT_TRUE(audio::waveDone(stopped));
    const uint64_t replaced = audio::startWave(std::make_shared<std::vector<int16_t>>(1000, 1), false, "b");
    audio::startWave(std::make_shared<std::vector<int16_t>>(1000, 2), true, "c");
    EXPECT_TRUE(audio::waveDone(replaced));
}

TEST_F(OfflineSound, LoopRepeatsUntilPurged)
{
    const std::vector<int16_t> mono = ramp(100, 300);
    ASSERT_TRUE(PlaySoundA(waveImage(mono), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
    const std::vector<int16_t> out = render(250);
    expectFrames(out, 0, mono, 0, 100);
    expectFrames(out, 100, mono, 0, 100);
    expectFrames(out, 200, mono, 0, 50);
    EXPECT_TRUE(audio::wavePlaying());

    ASSERT_TRUE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    EXPECT_FALSE(audio::wavePlaying());
    EXPECT_TRUE(silent(render(kBuffer)));
}

TEST_F(OfflineSound, LoopWithoutAsyncIsRefused)
{
    EXPECT_FALSE(PlaySoundA(waveImage(ramp(100, 1)), nullptr, SND_MEMORY | SND_LOOP));
    EXPECT_FALSE(audio::wavePlaying());
}

TEST_F(OfflineSound, NewSoundEndsThePlayingOneUnlessNoStop)
{
    const std::vector<int16_t> first = ramp(100, 1000);
    const std::vector<int16_t> second = ramp(100, -2000);
    ASSERT_TRUE(PlaySoundA(waveImage(first), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
    render(30);
    // NOSTOP refuses while something plays, and the loop goes on where it was.
    EXPECT_FALSE(PlaySoundA(waveImage(second), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
    expectFrames(render(20), 0, first, 30, 20);

    ASSERT_TRUE(sndPlaySoundA(waveImage(second), SND_MEMORY | SND_ASYNC));
    const std::vector<int16_t> out = render(120);
    expectFrames(out, 0, second, 0, 100);
    EXPECT_EQ(out[110 * 2], 0);
    // With nothing playing NOSTOP plays.
    EXPECT_TRUE(PlaySoundA(waveImage(first), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
}

TEST_F(OfflineSound, FileByWindowsPathAndPurgeByName)
{
    const std::vector<int16_t> mono = ramp(80, 40);
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("Honk.wav")), waveImage(mono)));
    const QString upper = platform::AppPath() + QStringLiteral("\\HONK.WAV");  // found whatever the case
    ASSERT_TRUE(PlaySoundA(upper, nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    expectFrames(render(80), 0, mono, 0, 80);

    // Purging another sound leaves this one playing; purging this one stops it.
    EXPECT_TRUE(PlaySoundA(waveImage(mono), nullptr, SND_MEMORY | SND_PURGE));
    EXPECT_TRUE(audio::wavePlaying());
    EXPECT_TRUE(PlaySoundA(upper, nullptr, SND_PURGE));
    EXPECT_FALSE(audio::wavePlaying());

    // The same for a memory image: only the same image is purged.
    const QByteArray image = waveImage(ramp(50, 7));
    ASSERT_TRUE(sndPlaySoundA(image, SND_MEMORY | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(sndPlaySoundA(image, SND_MEMORY | SND_PURGE));
    EXPECT_FALSE(audio::wavePlaying());
}

TEST_F(OfflineSound, WaveIsMixedOnTopOfTheMusic)
{
    audio::setMusicRenderer([](int16_t* frames, int count) {
        for (int i = 0; i < count; ++i) {
            frames[2 * i] = 30000;
            frames[2 * i + 1] = -100;
        }
        return true;
    });
    std::vector<int16_t> out = render(10);
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], -100);

    ASSERT_TRUE(sndPlaySoundA(waveImage(std::vector<int16_t>(20, 5000)), SND_MEMORY | SND_ASYNC));
    out = render(10);
    EXPECT_EQ(out[0], 32767);    // saturates rather than wrapping round
    EXPECT_NEAR(out[1], 4900, 1);

    audio::setMusicRenderer(nullptr);
    out = render(10);
    EXPECT_NEAR(out[0], 5000, 1);
    EXPECT_NEAR(out[1], 5000, 1);
}

TEST(SoundSeam, RecordsEveryCallInsteadOfPlaying)
{
    qputenv("SDL_AUDIODRIVER", "none");
    audio::closeDevice();
    std::vector<platform::SoundCall> calls;
    bool answer = true;
    platform::setSoundSeam([&](const platform::SoundCall& c) {
        calls.push_back(c);
        return answer;
    });
    const QByteArray image = waveImage(ramp(10, 0));

    EXPECT_TRUE(sndPlaySoundA(image, SND_MEMORY | SND_SYNC));
    EXPECT_TRUE(sndPlaySoundA(image, SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA(QStringLiteral("C:\\Sounds\\Quack.wav"), nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    answer = false;
    EXPECT_FALSE(PlaySoundA("Moo.wav", nullptr, SND_SYNC));
    platform::setSoundSeam(nullptr);

    ASSERT_EQ(calls.size(), 5u);
    struct Want {
        bool snd;
        bool noSource;
        bool hasImage;
        const char* name;
        uint32_t flags;
    };
    const Want want[] = {
        {true, false, true, "", SND_MEMORY | SND_SYNC},
        {true, false, true, "", SND_MEMORY | SND_ASYNC},
        {false, false, false, "C:\\Sounds\\Quack.wav", SND_ASYNC | SND_LOOP},
        {false, true, false, "", SND_PURGE},
        {false, false, false, "Moo.wav", SND_SYNC},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].sndPlaySound, want[i].snd);
        EXPECT_EQ(calls[i].noSource, want[i].noSource);
        EXPECT_EQ(calls[i].image, want[i].hasImage ? image : QByteArray());
        EXPECT_EQ(calls[i].name, QString::fromLatin1(want[i].name));
        EXPECT_EQ(calls[i].flags, want[i].flags);
    }
    EXPECT_EQ(calls[2].file, platform::nativePath(QStringLiteral("C:\\Sounds\\Quack.wav")));
    // The seam stands in for the device: nothing was opened.
    EXPECT_FALSE(audio::isOpen());
}

// ---- the device opened by the first sound ----------------------------------------

class FirstSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setSoundSeam(nullptr);
        audio::closeDevice();
    }
    void TearDown() override
    {
        platform::holdSoundWorker(false);
        platform::setSoundLibraryNames(QString(), QString());
        platform::setQuietSpellMs(-1);
        audio::setMusicRenderer(nullptr);
        audio::closeDevice();
        qputenv("SDL_AUDIODRIVER", "none");
    }
};

// Waits for the device to be open (or closed).
bool deviceBecomes(bool open)
{
    return testsupport::waitFor([open] { return audio::isOpen() == open; });
}

// Waits for the device to have asked for frames through the given number of
// quiet spells of spellMs from now.
bool deviceRunsThrough(int spells, int64_t spellMs)
{
    const int64_t perSpell =
        std::max<int64_t>(1, spellMs * audio::sampleRate() / 1000 / std::max(1, audio::bufferFrames()));
    const uint64_t until = audio::callbackCount() + uint64_t(spells * perSpell);
    return testsupport::waitFor([until] { return audio::callbackCount() >= until; });
}

// A sound longer than any test waits while it plays: it plays on until purged.
QByteArray longSound(int16_t level = 1000)
{
    return waveImage(std::vector<int16_t>(size_t(kRate) * 30, level));
}

// Starts a long sound and waits for the open it asks for, however long a busy
// machine takes (a synchronous sound waits for the open only briefly); true
// once the device is taking the sound's samples.
bool startLongSound(const QByteArray& image)
{
    if (!sndPlaySoundA(image, SND_MEMORY | SND_ASYNC))
        return false;
    platform::waitForSoundWorker();
    if (!audio::isOpen() || !audio::wavePlaying())
        return false;
    const uint64_t started = audio::callbackCount();
    return testsupport::waitFor([started] { return audio::callbackCount() > started; }) && audio::wavePlaying();
}

TEST_F(FirstSound, WithoutACardTheOpenFailsQuietlyAndLaterSoundsFail)
{
    qputenv("SDL_AUDIODRIVER", "none");
    // The first asynchronous sound is accepted while the device opens.
    EXPECT_TRUE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC));
    platform::waitForSoundWorker();
    EXPECT_FALSE(audio::isOpen());
    EXPECT_FALSE(audio::wavePlaying());
    EXPECT_FALSE(audio::openError().isEmpty());
    EXPECT_FALSE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC));
    // A failed open is not tried again until the device is closed.
    EXPECT_FALSE(audio::openDevice(0));
    audio::closeDevice();
    EXPECT_TRUE(audio::openError().isEmpty());
}

// A missing sound library, or one without a function it needs, is the same as
// no sound card, with the reason kept.
TEST_F(FirstSound, AMissingSoundLibraryIsNoSoundCard)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"libSDL2-missing.so.0", "cannot open shared object file"}, {"libz.so.1", "SDL_SetHint"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio::closeDevice();
        platform::setSoundLibraryNames(QString::fromLatin1(c.name), QString());
        EXPECT_FALSE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_SYNC));
        platform::waitForSoundWorker();  // the open may end after the sound gave up waiting for it
        EXPECT_FALSE(audio::isOpen());
        EXPECT_TRUE(audio::openError().contains(QString::fromLatin1(c.name))) << audio::openError().toStdString();
        EXPECT_TRUE(audio::openError().contains(QString::fromLatin1(c.reason))) << audio::openError().toStdString();
        EXPECT_FALSE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC));
        EXPECT_FALSE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    }
    platform::setSoundLibraryNames(QString(), QString());
    audio::closeDevice();
    EXPECT_TRUE(startLongSound(longSound()));
}

// The first sound is not lost to the open: it starts once the device is open.
TEST_F(FirstSound, TheFirstSoundPlaysOnceTheDeviceIsOpen)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::holdSoundWorker(true);
    const QByteArray long1 = longSound();
    EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_ASYNC));
    EXPECT_FALSE(audio::isOpen());  // the caller did not wait for it
    // The waiting sound counts as playing for NOSTOP.
    EXPECT_FALSE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC | SND_NOSTOP));
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_TRUE(audio::isOpen());
    EXPECT_GT(audio::sampleRate(), 0);
    EXPECT_TRUE(audio::wavePlaying());
    EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_PURGE));
    EXPECT_FALSE(audio::wavePlaying());
}

TEST_F(FirstSound, ALaterSoundOrAStopReplacesTheWaitingOne)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QByteArray first = longSound(1000);
    const QByteArray second = longSound(-1000);

    // A stop forgets it; the device still opens.
    platform::holdSoundWorker(true);
    EXPECT_TRUE(sndPlaySoundA(first, SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_TRUE(audio::isOpen());
    EXPECT_FALSE(audio::wavePlaying());

    // A purge of another sound leaves it waiting; the later sound replaces it.
    audio::closeDevice();
    platform::holdSoundWorker(true);
    EXPECT_TRUE(sndPlaySoundA(first, SND_MEMORY | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(sndPlaySoundA(second, SND_MEMORY | SND_PURGE));
    EXPECT_TRUE(sndPlaySoundA(second, SND_MEMORY | SND_ASYNC));
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_TRUE(audio::wavePlaying());
    EXPECT_TRUE(sndPlaySoundA(first, SND_MEMORY | SND_PURGE));
    EXPECT_TRUE(audio::wavePlaying());  // the second one plays on
    EXPECT_TRUE(sndPlaySoundA(second, SND_MEMORY | SND_PURGE));
    EXPECT_FALSE(audio::wavePlaying());
}

// Stopping a sound opens nothing: a player with sound off never loads the library.
TEST_F(FirstSound, StoppingNeverOpensTheDevice)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(PlaySoundA(static_cast<const char*>(nullptr), nullptr, SND_PURGE));
    EXPECT_TRUE(PlaySoundA(QStringLiteral("C:\\PCluck.wav"), nullptr, SND_PURGE));
    platform::waitForSoundWorker();
    EXPECT_FALSE(audio::isOpen());
    EXPECT_TRUE(audio::openError().isEmpty());
}

// Closing while the open waits, or runs, on the worker ends cleanly.
TEST_F(FirstSound, ClosingDuringTheOpen)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::holdSoundWorker(true);
    EXPECT_TRUE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC));
    audio::closeDevice();
    platform::holdSoundWorker(false);
    EXPECT_FALSE(audio::isOpen());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_ASYNC));
        audio::closeDevice();
        EXPECT_FALSE(audio::isOpen());
    }
    EXPECT_TRUE(startLongSound(longSound()));
}

// A device with nothing to play closes after a quiet spell, so that a game
// waiting for its player is not woken by the sound back end; the next sound
// opens it again and is heard.
TEST_F(FirstSound, AQuietDeviceClosesAndTheNextSoundOpensItAgain)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::setQuietSpellMs(100);
    const QByteArray long1 = longSound();
    ASSERT_TRUE(startLongSound(long1));
    EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_PURGE));
    EXPECT_TRUE(deviceBecomes(false));
    EXPECT_TRUE(audio::openError().isEmpty());  // closed, not failed

    EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_ASYNC));
    platform::waitForSoundWorker();
    EXPECT_TRUE(audio::isOpen());
    EXPECT_TRUE(audio::wavePlaying());
    // A playing sound keeps it open well past the spell.
    EXPECT_TRUE(deviceRunsThrough(4, 100));
    EXPECT_TRUE(audio::isOpen());
    EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_PURGE));
    EXPECT_TRUE(deviceBecomes(false));
}

using testsupport::liveThreads;
using testsupport::threadsStartedSince;

// After the quiet spell no thread of the sound is left: neither the back
// end's nor the worker that closed it. The next sound starts them again.
TEST_F(FirstSound, AQuietCloseLeavesNoSoundThreadBehind)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::setQuietSpellMs(100);
    const QSet<int> before = liveThreads();
    const QByteArray long1 = longSound();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(startLongSound(long1));
        EXPECT_FALSE(threadsStartedSince(before).isEmpty());
        EXPECT_TRUE(sndPlaySoundA(long1, SND_MEMORY | SND_PURGE));
        EXPECT_TRUE(deviceBecomes(false));
        EXPECT_TRUE(testsupport::waitFor([&] { return threadsStartedSince(before).isEmpty(); }));
    }
    // Nor does an open that failed: there is no sound card to wait for.
    audio::closeDevice();
    qputenv("SDL_AUDIODRIVER", "none");
    EXPECT_FALSE(sndPlaySoundA(waveImage(ramp(100, 1)), SND_MEMORY | SND_SYNC));
    platform::waitForSoundWorker();  // the open may end after the sound gave up waiting for it
    EXPECT_TRUE(audio::openFailed());
    EXPECT_TRUE(testsupport::waitFor([&] { return threadsStartedSince(before).isEmpty(); }));
}

// Music holds the device while its owner says so (a piece open, even paused).
TEST_F(FirstSound, MusicHoldsTheDeviceOpenThroughTheQuiet)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::setQuietSpellMs(100);
    std::atomic<bool> held{true};
    audio::setMusicRenderer([&held](int16_t* frames, int count) {
        std::fill(frames, frames + 2 * count, int16_t(0));
        return held.load();
    });
    audio::openDeviceInBackground();
    platform::waitForSoundWorker();  // however long the open takes on a busy machine
    ASSERT_TRUE(audio::isOpen());
    EXPECT_TRUE(deviceRunsThrough(4, 100));
    EXPECT_TRUE(audio::isOpen());
    held = false;
    EXPECT_TRUE(deviceBecomes(false));
}
