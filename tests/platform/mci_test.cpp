// The music device: the game's commands on its two pieces, rendered through an
// output no sound card drives (so no test waits for real audio), the pause,
// the end of a piece, the command forms, and every way an open or a command can
// fail.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/settings.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/program_folder.h"

namespace audio = platform::audio;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 441;  // 10 ms, so whole milliseconds can be rendered exactly

// One command, without waiting for what it leaves to the sound worker.
uint32_t sendNow(const QString& command, QString* answer = nullptr)
{
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    const uint32_t result = mciSendStringA(command.toUtf8().constData(), buffer, 255, nullptr);
    if (answer)
        *answer = QString::fromUtf8(buffer);
    return result;
}

// One command, and whatever it asked of the sound worker done.
uint32_t send(const QString& command, QString* answer = nullptr)
{
    const uint32_t result = sendNow(command, answer);
    platform::waitForSoundWorker();
    return result;
}

int64_t status(const QString& item)
{
    QString answer;
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile ") + item, &answer), 0u) << item.toStdString();
    bool ok = false;
    const int64_t value = answer.toLongLong(&ok);
    EXPECT_TRUE(ok) << answer.toStdString();
    return value;
}

// The open command as the music object writes it.
QString openCommand(const QString& file)
{
    return QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\") + file +
           QStringLiteral("\" Alias MIDIfile");
}

// Pulls ms milliseconds of output from the device, as a sound card would.
std::vector<int16_t> render(int64_t ms)
{
    std::vector<int16_t> out;
    std::vector<int16_t> block(size_t(kBuffer) * 2);
    for (int64_t done = 0; done < ms; done += 10) {
        audio::renderOffline(block.data(), kBuffer);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

double rms(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, v.size());
    if (from >= to)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

size_t sampleAt(int64_t ms) { return size_t(ms) * kRate / 1000 * 2; }

bool silent(const std::vector<int16_t>& v)
{
    for (int16_t s : v)
        if (s != 0)
            return false;
    return true;
}

QString errorText(uint32_t err)
{
    char buffer[129];
    std::memset(buffer, ' ', 128);
    buffer[128] = '\0';
    if (!mciGetErrorStringA(err, buffer, 128))
        return QStringLiteral("<none>");
    return QString::fromUtf8(buffer);
}

class Music : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        platform::setMciSeam(nullptr);
        audio::openOfflineDevice(kRate, kBuffer);
    }
    void TearDown() override
    {
        platform::holdSoundWorker(false);
        platform::setSoundLibraryNames(QString(), QString());
        platform::resetMusicDevice();
        audio::setMusicRenderer(nullptr);
        audio::closeDevice();
        ProgramFolderTest::TearDown();
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(testsupport::writeFile(path(name), bytes));
    }

    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// A minimal file: one track of the given events (delta times included),
// closed by an end of track unless the events already hold one.
QByteArray smf(const QByteArray& events, bool endOfTrack = true, uint16_t division = 480)
{
    QByteArray track = events;
    if (endOfTrack)
        track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray b("MThd\0\0\0\x06\0\0\0\x01", 12);
    b.append(char(division >> 8));
    b.append(char(division & 0xFF));
    b.append("MTrk");
    const uint32_t n = uint32_t(track.size());
    for (int i = 3; i >= 0; --i)
        b.append(char((n >> (8 * i)) & 0xFF));
    return b + track;
}

}  // namespace

// ---- the game's pieces ----------------------------------------------------------

TEST_F(Music, BothPiecesOpenPlayAndLastUnderTheSixteenBitLimit)
{
    for (const QString& piece : {QStringLiteral("Circus.mid"), QStringLiteral("sweetone.mid")}) {
        SCOPED_TRACE(piece.toStdString());
        ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), MciUnknownAlias);  // the object closes first; nothing is open
        ASSERT_EQ(send(openCommand(piece)), 0u);
        const int64_t length = status(QStringLiteral("Length"));
        EXPECT_GE(length, 20000);
        EXPECT_LE(length, 32000);  // read as a 16-bit number by the game
        EXPECT_EQ(status(QStringLiteral("Position")), 0);
        EXPECT_TRUE(silent(render(200)));  // opened, not yet playing

        ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
        const std::vector<int16_t> out = render(3000);
        EXPECT_EQ(status(QStringLiteral("Position")), 3000);  // counted in samples rendered
        // Music, not silence, and not clipping all the time.
        EXPECT_GT(rms(out, sampleAt(1000)), 500.0);
        EXPECT_LT(rms(out), 8000.0);
        EXPECT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
    }
}

TEST_F(Music, APieceEndsCleanlyAndItsPositionStaysAtItsLength)
{
    for (const QString& piece : {QStringLiteral("Circus.mid"), QStringLiteral("sweetone.mid")}) {
        SCOPED_TRACE(piece.toStdString());
        ASSERT_EQ(send(openCommand(piece)), 0u);
        const int64_t length = status(QStringLiteral("Length"));
        ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
        const std::vector<int16_t> out = render(length + 2500);

        // The synthesizer counts on past the end; the position does not.
        EXPECT_EQ(status(QStringLiteral("Position")), length);
        render(1000);
        EXPECT_EQ(status(QStringLiteral("Position")), length);

        // Playing to the very end (the last notes are released at the end, no
        // silence is written after them), then only a short fading tail.
        const double whole = rms(out, 0, sampleAt(length));
        EXPECT_GT(rms(out, sampleAt(length - 500), sampleAt(length)), whole * 0.25);
        EXPECT_LT(rms(out, sampleAt(length + 1500), sampleAt(length + 2500)), whole * 0.05);

        // Played again, it starts from its beginning.
        ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
        EXPECT_EQ(status(QStringLiteral("Position")), 0);
        const std::vector<int16_t> again = render(2000);
        EXPECT_EQ(status(QStringLiteral("Position")), 2000);
        EXPECT_GT(rms(again, sampleAt(1000)), 500.0);
        ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
    }
}

TEST_F(Music, ThePlayerDoesNotLoopByItself)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    const int64_t length = status(QStringLiteral("Length"));
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(length + 3000);
    const std::vector<int16_t> later = render(3000);
    EXPECT_LT(rms(later), 5.0);
    EXPECT_EQ(status(QStringLiteral("Position")), length);
}

TEST_F(Music, PauseHoldsThePieceAndResumeGoesOn)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("sweetone.mid"))), 0u);
    // Pause and resume before anything plays change nothing.
    EXPECT_EQ(send(QStringLiteral("Pause MIDIfile")), 0u);
    EXPECT_EQ(send(QStringLiteral("Resume MIDIfile")), 0u);
    EXPECT_TRUE(silent(render(100)));
    EXPECT_EQ(status(QStringLiteral("Position")), 0);

    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(1500);
    ASSERT_EQ(send(QStringLiteral("Pause MIDIfile")), 0u);
    EXPECT_TRUE(silent(render(1000)));
    EXPECT_EQ(status(QStringLiteral("Position")), 1500);

    ASSERT_EQ(send(QStringLiteral("Resume MIDIfile")), 0u);
    EXPECT_GT(rms(render(1000)), 300.0);
    EXPECT_EQ(status(QStringLiteral("Position")), 2500);
    // Play after a pause goes on from the pause too.
    ASSERT_EQ(send(QStringLiteral("Pause MIDIfile")), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(500);
    EXPECT_EQ(status(QStringLiteral("Position")), 3000);
    // A second play while playing is no restart.
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    EXPECT_EQ(status(QStringLiteral("Position")), 3000);
}

TEST_F(Music, CloseStopsTheSoundAndForgetsTheAlias)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(1000);
    ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
    EXPECT_TRUE(silent(render(200)));
    QString answer = QStringLiteral("unchanged");
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile Position"), &answer), MciUnknownAlias);
    EXPECT_EQ(answer, QString());
    EXPECT_EQ(send(QStringLiteral("Close MIDIfile")), MciUnknownAlias);
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciUnknownAlias);
    // The alias is free again, and the other piece opens under it.
    EXPECT_EQ(send(openCommand(QStringLiteral("sweetone.mid"))), 0u);
}

TEST_F(Music, CommandFormsIgnoreCaseQuotesAndBlanks)
{
    const QString file = platform::AppPath() + QStringLiteral("\\CIRCUS.MID");  // found whatever its case
    ASSERT_EQ(send(QStringLiteral("  OPEN   \"") + file + QStringLiteral("\"   ALIAS   Tune  ")), 0u);
    QString answer;
    EXPECT_EQ(send(QStringLiteral("status tune LENGTH"), &answer), 0u);
    EXPECT_GE(answer.toInt(), 20000);
    EXPECT_EQ(send(QStringLiteral("pLaY TUNE")), 0u);
    EXPECT_EQ(send(QStringLiteral("close tune")), 0u);

    // A file name without blanks needs no quotes; with no alias the name as
    // written is the alias.
    writeFile(QStringLiteral("tune.mid"), readFile(QStringLiteral("sweetone.mid")));
    const QString plain = platform::AppPath() + QStringLiteral("\\tune.mid");
    if (!plain.contains(QLatin1Char(' '))) {
        ASSERT_EQ(send(QStringLiteral("open ") + plain), 0u);
        EXPECT_EQ(send(QStringLiteral("status ") + plain.toUpper() + QStringLiteral(" length"), &answer), 0u);
        EXPECT_EQ(send(QStringLiteral("close ") + plain), 0u);
    }

    // The sequencer named outright plays a file of any name.
    writeFile(QStringLiteral("tune.dat"), readFile(QStringLiteral("sweetone.mid")));
    EXPECT_EQ(send(QStringLiteral("open \"") + platform::AppPath() +
                   QStringLiteral("\\tune.dat\" type sequencer alias MIDIfile")),
              0u);
    EXPECT_EQ(send(QStringLiteral("close MIDIfile")), 0u);
}

TEST_F(Music, LengthFollowsTheTempoChangesOfEveryTrack)
{
    // 480 ticks a quarter. Track 1: a quarter at 120 (500 ms), then a tempo
    // change to 60 and a quarter more (1000 ms). Track 2 ends a quarter later
    // still, at the new tempo: 2500 ms in all.
    QByteArray t1("\x00\x90\x3C\x40"             // note on at 0
                  "\x83\x60\xFF\x51\x03\x0F\x42\x40"  // at 480: tempo 1,000,000 us a quarter
                  "\x83\x60\x80\x3C\x00",            // at 960: note off
                  17);
    QByteArray file = smf(t1);
    file[11] = 2;  // two tracks
    file[9] = 1;   // format 1
    QByteArray t2("\x00\xC0\x05\x00\x90\x40\x40\x8B\x20\x40\x00\x00\xFF\x2F\x00", 15);  // running status; ends at 1440
    file += QByteArray("MTrk\0\0\0", 7) + char(t2.size()) + t2;
    writeFile(QStringLiteral("tempo.mid"), file);
    ASSERT_EQ(send(openCommand(QStringLiteral("tempo.mid"))), 0u);
    EXPECT_EQ(status(QStringLiteral("Length")), 2500);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(3000);
    EXPECT_EQ(status(QStringLiteral("Position")), 2500);
}

// ---- failures -------------------------------------------------------------------

TEST_F(Music, BadFilesFailTheOpenWithTheirOwnError)
{
    const QByteArray circus = readFile(QStringLiteral("Circus.mid"));
    QByteArray foreignChunk = smf(QByteArray("\x00\x90\x3C\x40\x60\x80\x3C\x00", 8));
    foreignChunk.insert(14, QByteArray("XYZW\0\0\0\x02hi", 10));  // an unknown chunk before the track is allowed
    struct Case {
        const char* name;
        QByteArray bytes;
        uint32_t error;
    };
    const std::vector<Case> cases{
        {"empty.mid", QByteArray(), MciNotMidiFile},
        {"text.mid", QByteArray("This is not music at all.\r\n"), MciNotMidiFile},
        {"wave.mid", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), MciNotMidiFile},
        {"half.mid", circus.left(circus.size() / 2), MciDamagedFile},
        {"header.mid", circus.left(14), MciDamagedFile},
        {"shortheader.mid", circus.left(10), MciDamagedFile},
        {"noend.mid", smf(QByteArray("\x00\x90\x3C\x40", 4), false), MciDamagedFile},
        {"cutevent.mid", smf(QByteArray("\x00\x90\x3C", 3), false), MciDamagedFile},
        {"norunning.mid", smf(QByteArray("\x00\x3C\x40", 3)), MciDamagedFile},
        {"realtime.mid", smf(QByteArray("\x00\xF8", 2)), MciDamagedFile},
        {"longdelta.mid", smf(QByteArray("\x80\x80\x80\x80\x00\x90\x3C\x40", 8)), MciDamagedFile},
        {"smpte.mid", smf(QByteArray("\x00\x90\x3C\x40", 4), true, 0xE728), MciDamagedFile},
        {"zerodivision.mid", smf(QByteArray(), true, 0), MciDamagedFile},
        {"foreignchunk.mid", foreignChunk, 0u},
        {"silence.mid", smf(QByteArray()), 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(send(openCommand(QString::fromLatin1(c.name))), c.error);
        if (c.error == 0)
            EXPECT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
        else  // nothing was left open
            EXPECT_EQ(send(QStringLiteral("Status MIDIfile Length")), MciUnknownAlias);
    }
}

TEST_F(Music, AnEmptyPieceEndsAtOnce)
{
    writeFile(QStringLiteral("silence.mid"), smf(QByteArray()));
    ASSERT_EQ(send(openCommand(QStringLiteral("silence.mid"))), 0u);
    EXPECT_EQ(status(QStringLiteral("Length")), 0);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(100);
    EXPECT_EQ(status(QStringLiteral("Position")), 0);
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
}

TEST_F(Music, CommandErrors)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    struct Case {
        QString command;
        uint32_t error;
    };
    const std::vector<Case> cases{
        {QString(), MciUnknownCommand},
        {QStringLiteral("   "), MciUnknownCommand},
        {QStringLiteral("Seek MIDIfile to start"), MciUnknownCommand},
        {QStringLiteral("Stop MIDIfile"), MciUnknownCommand},
        {QStringLiteral("Open"), MciBadCommand},
        {QStringLiteral("Open \"C:\\Music\\a b.mid"), MciBadCommand},  // the quote never closes
        {QStringLiteral("Open x.mid Alias"), MciBadCommand},
        {QStringLiteral("Open x.mid Shareable"), MciBadCommand},
        {QStringLiteral("Open x.mid Type waveaudio Alias w"), MciUnsupportedType},
        {QStringLiteral("Play"), MciBadCommand},
        {QStringLiteral("Play MIDIfile from 0"), MciBadCommand},
        {QStringLiteral("Status MIDIfile"), MciBadCommand},
        {QStringLiteral("Status MIDIfile Length now"), MciBadCommand},
        {QStringLiteral("Status MIDIfile Volume"), MciUnknownStatus},
        {QStringLiteral("Play Tune"), MciUnknownAlias},
        {QStringLiteral("Status Tune Length"), MciUnknownAlias},
        {QStringLiteral("Pause Tune"), MciUnknownAlias},
        {QStringLiteral("Resume Tune"), MciUnknownAlias},
        {QStringLiteral("Close Tune"), MciUnknownAlias},
        {openCommand(QStringLiteral("sweetone.mid")), MciAliasInUse},
        {QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\sweetone.mid\" Alias Other"),
         MciDeviceBusy},
        {QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\NoSuch.mid\" Alias Other"),
         MciDeviceBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(send(c.command), c.error);
    }
    // None of them disturbed the open piece.
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);

    EXPECT_EQ(send(openCommand(QStringLiteral("NoSuch.mid"))), MciFileNotFound);
    EXPECT_EQ(send(openCommand(QStringLiteral("PCluck.wav"))), MciUnsupportedType);
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Folder.mid")));
    EXPECT_EQ(send(openCommand(QStringLiteral("Folder.mid"))), MciFileNotFound);
    EXPECT_EQ(mciSendStringA(nullptr, nullptr, 0, nullptr), MciUnknownCommand);
}

TEST_F(Music, AnswersFitTheBufferOrFail)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // "25000" needs six places with its closing zero.
    EXPECT_EQ(mciSendStringA("Status MIDIfile Length", buffer, 6, nullptr), 0u);
    EXPECT_STREQ(buffer, std::to_string(status(QStringLiteral("Length"))).c_str());
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(mciSendStringA("Status MIDIfile Length", buffer, 5, nullptr), MciAnswerTooLong);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[5], 'x');  // nothing written past the length given
    // With no buffer the answer is dropped.
    EXPECT_EQ(mciSendStringA("Status MIDIfile Length", nullptr, 0, nullptr), 0u);
    // A command without an answer empties the buffer it is given.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(mciSendStringA("Play MIDIfile", buffer, 8, nullptr), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Music, WithoutASoundCardThePlayFailsWithNoOutputOnce)
{
    audio::closeDevice();
    qputenv("SDL_AUDIODRIVER", "none");
    // The open is accepted before anyone knows; the length is told as usual.
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    EXPECT_GE(status(QStringLiteral("Length")), 20000);
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciNoOutput);
    EXPECT_TRUE(errorText(MciNoOutput).contains(QStringLiteral("no MIDI output"), Qt::CaseInsensitive));
    // Told once: the piece stands stopped.
    EXPECT_EQ(status(QStringLiteral("Position")), 0);
    QString mode;
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile Mode"), &mode), 0u);
    EXPECT_EQ(mode, QStringLiteral("stopped"));
    ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);

    // Known now: the next open fails at once, and nothing is left open.
    EXPECT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), MciNoOutput);
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciUnknownAlias);
    // A file that cannot be played is still told apart.
    EXPECT_EQ(send(openCommand(QStringLiteral("NoSuch.mid"))), MciFileNotFound);
}

// A failure the worker finds after the play was accepted is the answer of the
// next command, once (the music timer's position question, in the game).
TEST_F(Music, AFailureFoundAfterThePlayIsToldByTheNextCommandOnce)
{
    audio::closeDevice();
    qputenv("SDL_AUDIODRIVER", "none");
    platform::holdSoundWorker(true);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    QString answer;
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile Position"), &answer), MciNoOutput);
    EXPECT_EQ(status(QStringLiteral("Position")), 0);
    EXPECT_EQ(send(QStringLiteral("Pause MIDIfile")), 0u);
    EXPECT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
}

// No synthesizer library (or one without a function it needs) is the same as
// no sound card, and plays again once it is there.
TEST_F(Music, AMissingSynthesizerLibraryIsNoOutput)
{
    for (const char* name : {"libfluidsynth-missing.so.3", "libz.so.1"}) {
        SCOPED_TRACE(name);
        platform::resetMusicDevice();
        platform::setSoundLibraryNames(QString(), QString::fromLatin1(name));
        ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
        EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciNoOutput);
        EXPECT_EQ(status(QStringLiteral("Position")), 0);  // told once
        EXPECT_TRUE(silent(render(100)));
        ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
    }
    platform::setSoundLibraryNames(QString(), QString());
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    EXPECT_GT(rms(render(2000), sampleAt(1000)), 500.0);
}

// The play is accepted, and the piece counts as playing, before the worker has
// loaded anything; it sounds, from its start, once the worker has.
TEST_F(Music, APlayIsAcceptedBeforeAnythingIsLoaded)
{
    platform::resetMusicDevice();  // no synthesizer, no soundfont
    platform::holdSoundWorker(true);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("sweetone.mid"))), 0u);
    QString answer;
    EXPECT_EQ(sendNow(QStringLiteral("Status MIDIfile Length"), &answer), 0u);
    EXPECT_GE(answer.toInt(), 20000);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    EXPECT_EQ(sendNow(QStringLiteral("Status MIDIfile Mode"), &answer), 0u);
    EXPECT_EQ(answer, QStringLiteral("playing"));
    EXPECT_EQ(sendNow(QStringLiteral("Status MIDIfile Position"), &answer), 0u);
    EXPECT_EQ(answer, QStringLiteral("0"));
    EXPECT_TRUE(silent(render(200)));  // nothing to play yet, and no time counted
    // A pause meanwhile is kept.
    ASSERT_EQ(sendNow(QStringLiteral("Pause MIDIfile")), 0u);
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_TRUE(silent(render(200)));
    EXPECT_EQ(status(QStringLiteral("Position")), 0);
    ASSERT_EQ(send(QStringLiteral("Resume MIDIfile")), 0u);
    EXPECT_GT(rms(render(2000), sampleAt(1000)), 500.0);
    EXPECT_EQ(status(QStringLiteral("Position")), 2000);
}

// Close, open again, play again, and close the device, while the worker has
// not yet made the piece ready: nothing of the old piece sounds, the new one
// does, and nothing waits forever.
TEST_F(Music, CommandsWhileTheLoadIsUnderWay)
{
    platform::resetMusicDevice();
    platform::holdSoundWorker(true);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Close MIDIfile")), 0u);
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_TRUE(silent(render(300)));

    platform::holdSoundWorker(true);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Close MIDIfile")), 0u);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("sweetone.mid"))), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);  // playing already: no second start
    platform::holdSoundWorker(false);
    platform::waitForSoundWorker();
    EXPECT_GT(rms(render(1500), sampleAt(1000)), 500.0);
    EXPECT_EQ(status(QStringLiteral("Position")), 1500);

    // The device closed (as at the program's end) before the worker ran, and
    // while it runs.
    platform::holdSoundWorker(true);
    ASSERT_EQ(sendNow(QStringLiteral("Close MIDIfile")), 0u);
    ASSERT_EQ(sendNow(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
    audio::closeDevice();
    platform::holdSoundWorker(false);
    for (int i = 0; i < 5; ++i) {
        audio::openOfflineDevice(kRate, kBuffer);
        platform::resetMusicDevice();
        ASSERT_EQ(sendNow(openCommand(QStringLiteral("Circus.mid"))), 0u);
        ASSERT_EQ(sendNow(QStringLiteral("Play MIDIfile")), 0u);
        audio::closeDevice();
    }
    audio::openOfflineDevice(kRate, kBuffer);
    ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    EXPECT_GT(rms(render(2000), sampleAt(1000)), 500.0);
}

TEST_F(Music, ADeviceThatGoesAwayFailsThePlay)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    audio::closeDevice();
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciNoOutput);
    EXPECT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
}

TEST_F(Music, AMissingOrBrokenSoundfontFailsTheOpen)
{
    const QString realFont = platform::soundfontPath();
    platform::resetMusicDevice();
    writePlatformIni("[platform]\nsoundfont=" + path(QStringLiteral("none.sf2")).toUtf8() + "\n");
    EXPECT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), MciNoSoundfont);

    // Cut short, and not a soundfont at all.
    QFile real(realFont);
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("broken.sf2"), real.read(100000));
    writeFile(QStringLiteral("notes.sf2"), QByteArray("These are not instruments.\n"));
    for (const char* name : {"broken.sf2", "notes.sf2"}) {
        SCOPED_TRACE(name);
        writePlatformIni("[platform]\nsoundfont=" + path(QString::fromLatin1(name)).toUtf8() + "\n");
        EXPECT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), MciNoSoundfont);
    }
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), MciUnknownAlias);

    // Once the setting is mended the next open loads it.
    writePlatformIni("[platform]\n");
    ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    EXPECT_GT(rms(render(2000), sampleAt(1000)), 500.0);
}

// The instruments cut for the music at build time play both pieces exactly
// as the full General MIDI soundfont they were cut from.
TEST_F(Music, TheCutInstrumentsSoundAsTheFullSoundfont)
{
    const QString full = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(full))
        GTEST_SKIP() << "no full soundfont installed";
    ASSERT_EQ(platform::soundfontPath(), path(QStringLiteral("Morlek.sf2")));
    EXPECT_LT(QFileInfo(platform::soundfontPath()).size() * 4, QFileInfo(full).size());
    for (const QString& piece : {QStringLiteral("Circus.mid"), QStringLiteral("sweetone.mid")}) {
        SCOPED_TRACE(piece.toStdString());
        std::vector<int16_t> heard[2];
        for (int font = 0; font < 2; ++font) {
            platform::resetMusicDevice();
            writePlatformIni(font == 0 ? QByteArray("[platform]\n") : "[platform]\nsoundfont=" + full.toUtf8() + "\n");
            ASSERT_EQ(send(openCommand(piece)), 0u);
            ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
            heard[font] = render(6000);
            ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
        }
        EXPECT_GT(rms(heard[0]), 300.0);
        EXPECT_TRUE(heard[0] == heard[1]);
    }
}

// A device closed after its quiet spell lets go of the synthesizer and its
// soundfont; the next piece loads them again and is heard.
TEST_F(Music, AQuietSpellReleasesTheInstrumentsUntilTheNextPiece)
{
    audio::closeDevice();
    qputenv("SDL_AUDIODRIVER", "dummy");
    platform::setQuietSpellMs(100);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(send(openCommand(QStringLiteral("Circus.mid"))), 0u);
        ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
        platform::waitForSoundWorker();
        EXPECT_TRUE(platform::musicInstrumentsLoaded());
        EXPECT_TRUE(testsupport::waitFor([] { return status(QStringLiteral("Position")) > 100; }));
        ASSERT_EQ(send(QStringLiteral("Close MIDIfile")), 0u);
        EXPECT_TRUE(testsupport::waitFor([] { return !audio::isOpen(); }));
        platform::waitForSoundWorker();
        EXPECT_FALSE(platform::musicInstrumentsLoaded());
    }
    platform::setQuietSpellMs(-1);
    qputenv("SDL_AUDIODRIVER", "none");
}

TEST_F(Music, ErrorTexts)
{
    // Every error number has a text of its own.
    const std::vector<uint32_t> known{MciUnknownCommand, MciBadCommand,    MciFileNotFound,   MciNotMidiFile,
                                      MciDamagedFile,    MciNoOutput,      MciNoSoundfont,    MciUnknownAlias,
                                      MciAliasInUse,     MciUnsupportedType, MciDeviceBusy,   MciSynthFailed,
                                      MciAnswerTooLong,  MciUnknownStatus};
    QStringList texts;
    for (uint32_t err : known) {
        const QString text = errorText(err);
        EXPECT_NE(text, QStringLiteral("<none>")) << err;
        EXPECT_FALSE(texts.contains(text)) << err;
        texts << text;
    }
    EXPECT_TRUE(errorText(MciFileNotFound).contains(QStringLiteral("found")));
    EXPECT_TRUE(errorText(MciNotMidiFile).contains(QStringLiteral("not a MIDI file")));

    // A number it does not know (the music object's test code 2 among them)
    // leaves the buffer as it was.
    for (uint32_t err : {0u, 2u, 300u, 315u, 0xFFFFFFFFu}) {
        char buffer[16] = "unchanged";
        EXPECT_FALSE(mciGetErrorStringA(err, buffer, sizeof buffer)) << err;
        EXPECT_STREQ(buffer, "unchanged");
    }
    // A short buffer gets the start of the text, closed by a zero.
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_TRUE(mciGetErrorStringA(MciNotMidiFile, small, 5));
    EXPECT_STREQ(small, "The ");
    EXPECT_EQ(small[5], 'x');
    EXPECT_FALSE(mciGetErrorStringA(MciNotMidiFile, small, 0));
    EXPECT_FALSE(mciGetErrorStringA(MciNotMidiFile, nullptr, 8));
}

TEST_F(Music, TheSeamAnswersInsteadOfTheDevice)
{
    std::vector<QString> commands;
    platform::setMciSeam([&](const QString& command, QString& answer) -> uint32_t {
        commands.push_back(command);
        if (command.startsWith(QStringLiteral("Status")))
            answer = QStringLiteral("40000");
        return command.startsWith(QStringLiteral("Open")) ? 0u : (command.startsWith(QStringLiteral("Play")) ? 2u : 0u);
    });
    EXPECT_EQ(send(openCommand(QStringLiteral("NoSuch.mid"))), 0u);
    QString answer;
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile Length"), &answer), 0u);
    EXPECT_EQ(answer, QStringLiteral("40000"));
    EXPECT_EQ(send(QStringLiteral("Play MIDIfile")), 2u);
    platform::setMciSeam(nullptr);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], openCommand(QStringLiteral("NoSuch.mid")));
    // Nothing reached the device.
    EXPECT_EQ(send(QStringLiteral("Status MIDIfile Length")), MciUnknownAlias);
}

TEST_F(Music, WaveSoundsMixOnTopOfTheMusic)
{
    ASSERT_EQ(send(openCommand(QStringLiteral("sweetone.mid"))), 0u);
    ASSERT_EQ(send(QStringLiteral("Play MIDIfile")), 0u);
    render(1000);
    // A steady wave on top: the mix moves by its value wherever nothing clips.
    const uint64_t ticket =
        audio::startWave(std::make_shared<std::vector<int16_t>>(size_t(kBuffer) * 2 * 10, int16_t(10000)), false, "w");
    ASSERT_NE(ticket, 0u);
    const std::vector<int16_t> mixed = render(100);
    double mean = 0;
    for (int16_t s : mixed)
        mean += s;
    mean /= double(mixed.size());
    EXPECT_GT(mean, 8000.0);
    EXPECT_EQ(status(QStringLiteral("Position")), 1100);  // and the music went on under it
}
