// The music object against a scripted music device and against the real one
// (no sound card in the tests), its error-log rows in a real database, and the
// music-failure notice.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/audio_device.h"
#include "platform/controls.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/mci.h"
#include "platform/settings.h"
#include "support/modal.h"
#include "support/scripted_mci.h"
#include "support/files.h"
#include "support/program_folder.h"

// Reaches the log directly, for texts no device gives.
class CMidiFileLogTest {
public:
    // Forwards straight to the object's LogMidiError, so a test can write a row with any action
    // and message without a device failure producing them.
    static void Log(CMidiFile& midi, const QString& action, const QString& message)
    {
        midi.LogMidiError(action, message);
    }
};

namespace {

using testsupport::ScriptedDevice;

// A window that plays music: it has the half-second timer the object switches.
class MusicWindow : public Form {
public:
    // Gives the window a timer with a 500 interval that starts off, and names it tmrMidi as well.
    // The tests only read and set its Enabled state to see what Play, StopPlay and a failure did
    // to it.
    MusicWindow() : Form(QStringLiteral("MusicWindow"))
    {
        tmrMidi = new Timer(this, 500, false);
        tmrMidi->setObjectName(QStringLiteral("tmrMidi"));
    }
    // Read by almost every test: Play should switch it on, StopPlay and most failures should leave
    // it off.
    Timer* tmrMidi;
};


// Fetches the device's own text for an error code into a zeroed 129-byte buffer, passing 128 as
// its size so the last byte always stays a terminator. It gives an empty string when the lookup
// fails. Tests compare logged messages against this text instead of writing the text out.
QString mciText(uint32_t error)
{
    char buffer[129] = {};
    return mciGetErrorStringA(error, buffer, 128) ? QString::fromUtf8(buffer) : QString();
}

class MidiTest : public testsupport::ProgramFolderTest {
protected:
    // Points gDBPath at the program folder, so rows the object logs land in the Plimzo.mdb that
    // logRows reads. Each test then starts with music on and looping.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gDBPath = platform::AppPath();
        midi.setEnabled(true);
        midi.setLoopMusic(true);
    }
    // Drops any MCI seam and resets the music device before the folder goes away, so neither a
    // scripted device nor the real device's state carries into the next test.
    void TearDown() override
    {
        platform::setMciSeam(nullptr);
        platform::resetMusicDevice();
        ProgramFolderTest::TearDown();
    }

    // Builds the exact Open text expected among device.commands: the program folder and the file
    // joined by a backslash, all in quotes, then Alias MIDIfile. For Circus.mid that is Open
    // "<folder>\Circus.mid" Alias MIDIfile.
    QString openCommand(const QString& file) const
    {
        return QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\") + file +
               QStringLiteral("\" Alias MIDIfile");
    }

    // The error log's rows, oldest first, as action and message.
    std::vector<std::pair<QString, QString>> logRows()
    {
        // Rows is the same type, declared after the fixture.
        std::vector<std::pair<QString, QString>> rows;
        // Opens the folder's Plimzo.mdb with the program's password. A failed open counts as a
        // test failure and gives no rows, instead of stopping the caller.
        auto db = dao::OpenDatabase(path(QStringLiteral("Plimzo.mdb")), false, true,
                                    QStringLiteral(";pwd=") + platform::databasePassword());
        EXPECT_TRUE(db);
        if (!db)
            return rows;
        // Ordering by rowid puts rows in insertion order, so the failure tests can treat back() as
        // the newest row.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT action, message, errordate FROM errorlog ORDER BY rowid"),
                                    dao::dbOpenSnapshot);
        EXPECT_TRUE(rs);
        while (rs && !rs->AtEOF()) {
            rows.emplace_back(rs->Fields(QStringLiteral("action")).AsText(),
                              rs->Fields(QStringLiteral("message")).AsText());
            // Each row must carry a valid errordate, although only action and message are
            // returned.
            EXPECT_TRUE(rs->Fields(QStringLiteral("errordate")).AsDate().isValid());
            rs->MoveNext();
        }
        return rows;
    }

    // A fresh object for each test. SetUp switches it on before any call.
    CMidiFile midi;
    MusicWindow window;
};

using Rows = std::vector<std::pair<QString, QString>>;

// ---- playing -----------------------------------------------------------------

TEST_F(MidiTest, PlayClosesOpensReadsTheLengthSwitchesTheTimerOnAndPlays)
{
    // While this object lives, every command goes to it and is recorded in order, and it answers
    // from its own script.
    ScriptedDevice device;
    midi.Play(window, QStringLiteral("Circus.mid"));

    // Play closes any earlier piece first, then opens, asks for the length and plays. The 20480 is
    // the scripted answer to the Length question, kept as EndOfFile.
    EXPECT_EQ(device.commands, (std::vector<QString>{QStringLiteral("Close MIDIfile"), openCommand("Circus.mid"),
                                                     QStringLiteral("Status MIDIfile Length"),
                                                     QStringLiteral("Play MIDIfile")}));
    EXPECT_EQ(midi.EndOfFile(), 20480);
    EXPECT_TRUE(midi.Active());
    EXPECT_TRUE(midi.Enabled());
    EXPECT_TRUE(window.tmrMidi->Enabled());
    // A successful play writes no log row.
    EXPECT_TRUE(logRows().empty());
}

TEST_F(MidiTest, WithMusicOffNothingIsSentAndTheTimerStaysOff)
{
    ScriptedDevice device;
    // With music off, Play, GetStatus, Pause and ResumePlay all send nothing, and GetStatus
    // answers 0.
    midi.setEnabled(false);
    midi.Play(window, QStringLiteral("Circus.mid"));
    EXPECT_EQ(midi.GetStatus(QStringLiteral("Position")), 0);
    midi.Pause();
    midi.ResumePlay();

    EXPECT_TRUE(device.commands.empty());
    EXPECT_FALSE(window.tmrMidi->Enabled());
    EXPECT_FALSE(midi.Active());
}

// The answer is read as a 16-bit number: its leading number, rounded, and 0
// when there is none or it does not fit.
TEST_F(MidiTest, StatusAnswersReadAsSixteenBitNumbers)
{
    // Worked cases: 32768 is one past the 16-bit maximum and gives 0, not a wrapped -32768. 12.5
    // gives 12 and 13.5 gives 14, so halves go to the even neighbour. 125ms gives its leading 125,
    // and a leading space is skipped.
    const struct {
        const char* answer;
        int16_t value;
    } cases[] = {
        {"20480", 20480}, {"0", 0},          {"32767", 32767}, {"32768", 0},   {"40000", 0},
        {"-5", -5},       {"12.5", 12},      {"13.5", 14},     {"", 0},        {"abc", 0},
        {"125ms", 125},   {" 77", 77},       {"-32768", -32768}, {"-32769", 0},
    };
    ScriptedDevice device;
    for (const auto& c : cases) {
        // The scripted device answers the Position question with this text.
        device.position = QString::fromLatin1(c.answer);
        EXPECT_EQ(midi.GetStatus(QStringLiteral("Position")), c.value) << c.answer;
    }
    // An answer that cannot be read is not a failure: music stays on and nothing is logged.
    EXPECT_TRUE(midi.Enabled());
    EXPECT_TRUE(logRows().empty());
}

// A piece longer than 32767 units has EndOfFile 0.
TEST_F(MidiTest, ALengthBeyondSixteenBitsIsKeptAsZero)
{
    ScriptedDevice device;
    // 40000 is past 32767, so under the same rule the length is kept as 0, yet the play still goes
    // ahead.
    device.length = QStringLiteral("40000");
    midi.Play(window, QStringLiteral("Circus.mid"));
    EXPECT_EQ(midi.EndOfFile(), 0);
    EXPECT_TRUE(midi.Active());
}

TEST_F(MidiTest, StopPlaySwitchesTheTimerOffAndClosesEvenWithMusicOff)
{
    ScriptedDevice device;
    midi.Play(window, QStringLiteral("Circus.mid"));
    midi.setEnabled(false);  // the Options menu turned music off meanwhile
    // Clearing the record leaves only what StopPlay itself sends.
    device.commands.clear();

    midi.StopPlay(window);
    // StopPlay sends Close whatever the Enabled switch says.
    EXPECT_EQ(device.commands, std::vector<QString>{QStringLiteral("Close MIDIfile")});
    EXPECT_FALSE(window.tmrMidi->Enabled());
    EXPECT_FALSE(midi.Active());
    EXPECT_TRUE(logRows().empty());
}

TEST_F(MidiTest, PauseAndResumeSendTheirCommands)
{
    ScriptedDevice device;
    // With music on, both commands are sent even though no piece was opened first.
    midi.Pause();
    midi.ResumePlay();
    EXPECT_EQ(device.commands,
              (std::vector<QString>{QStringLiteral("Pause MIDIfile"), QStringLiteral("Resume MIDIfile")}));
}

// ---- failures -------------------------------------------------------------------

// Every failing command turns music off, closes the device and writes one row
// named after the operation.
TEST_F(MidiTest, EachFailingCommandTurnsMusicOffClosesAndLogsOneRow)
{
    // timerOn is true only for the play failure. The timer is already switched on once the open
    // and the length question succeed, before the Play command fails, and the failure leaves it
    // that way.
    const struct {
        const char* what;
        const char* verb;
        const char* action;
        std::function<void(CMidiFile&, MusicWindow&)> call;
        bool timerOn;  // the timer as the failure leaves it
    } cases[] = {
        {"open", "open", "Play", [](CMidiFile& m, MusicWindow& w) { m.Play(w, QStringLiteral("Circus.mid")); }, false},
        {"play", "play", "Play", [](CMidiFile& m, MusicWindow& w) { m.Play(w, QStringLiteral("Circus.mid")); }, true},
        {"status", "status", "GetStatus", [](CMidiFile& m, MusicWindow&) { m.GetStatus(QStringLiteral("Position")); },
         false},
        {"stop", "close", "StopPlay", [](CMidiFile& m, MusicWindow& w) { m.StopPlay(w); }, false},
        {"pause", "pause", "Pause", [](CMidiFile& m, MusicWindow&) { m.Pause(); }, false},
        {"resume", "resume", "ResumePlay", [](CMidiFile& m, MusicWindow&) { m.ResumePlay(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Music and the timer are reset each round because the last round's failure turned music
        // off.
        midi.setEnabled(true);
        window.tmrMidi->setEnabled(false);
        // Rows pile up in one database across the rounds, so each round compares against the count
        // taken before its own call.
        const size_t rowsBefore = logRows().size();
        ScriptedDevice device;
        // Only the command whose verb is keyed here fails, with MciNoOutput. The stop case fails
        // through close, the command StopPlay sends.
        device.results[QString::fromLatin1(c.verb)] = MciNoOutput;

        c.call(midi, window);

        EXPECT_FALSE(midi.Enabled());
        EXPECT_FALSE(midi.Active());
        EXPECT_EQ(window.tmrMidi->Enabled(), c.timerOn);
        ASSERT_FALSE(device.commands.empty());
        // The clean-up Close is the last command sent, even when the failing command was itself a
        // close.
        EXPECT_EQ(device.commands.back(), QStringLiteral("Close MIDIfile"));
        const Rows rows = logRows();
        ASSERT_EQ(rows.size(), rowsBefore + 1);
        EXPECT_EQ(rows.back().first, QString::fromLatin1(c.action));
        // The logged message is the device's text for the code, found the same way mciText finds
        // it.
        EXPECT_EQ(rows.back().second, mciText(MciNoOutput));
    }
}

TEST_F(MidiTest, TheErrorTestFlagFailsAGoodOpenWithAnUnknownCode)
{
    ScriptedDevice device;
    // With this flag set, an open the device accepts is treated as failed with a code that has no
    // text, so the single row reads Unknown MIDI Error.
    gMidiErrorTest = true;
    midi.Play(window, QStringLiteral("Circus.mid"));

    EXPECT_FALSE(midi.Enabled());
    EXPECT_FALSE(window.tmrMidi->Enabled());
    EXPECT_EQ(device.commands.back(), QStringLiteral("Close MIDIfile"));
    EXPECT_EQ(logRows(), (Rows{{QStringLiteral("Play"), QStringLiteral("Unknown MIDI Error")}}));
}

TEST_F(MidiTest, AnErrorCodeWithoutATextLogsUnknownMidiError)
{
    ScriptedDevice device;
    // The device has no text for this code, so the message falls back to Unknown MIDI Error.
    device.results[QStringLiteral("open")] = 9999;
    midi.Play(window, QStringLiteral("Circus.mid"));
    EXPECT_EQ(logRows(), (Rows{{QStringLiteral("Play"), QStringLiteral("Unknown MIDI Error")}}));
}

// The real device: a file that is not there, or not music, fails the open.
TEST_F(MidiTest, AMissingOrForeignFileFailsThroughTheRealDevice)
{
    // No ScriptedDevice is made in this test, so the commands reach the real device. One file
    // holds plain text and the other is empty.
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("notes.mid")), "these are not notes\r\n"));
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("empty.mid")), QByteArray()));

    const struct {
        const char* file;
    } cases[] = {{"nowhere.mid"}, {"notes.mid"}, {"empty.mid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        midi.setEnabled(true);
        const size_t before = logRows().size();
        midi.Play(window, QString::fromLatin1(c.file));
        EXPECT_FALSE(midi.Enabled());
        EXPECT_FALSE(midi.Active());
        EXPECT_FALSE(window.tmrMidi->Enabled());
        const Rows rows = logRows();
        ASSERT_EQ(rows.size(), before + 1);
        EXPECT_EQ(rows.back().first, QStringLiteral("Play"));
        EXPECT_FALSE(rows.back().second.isEmpty());
        // Each real failure logs the device's own non-empty text, never the fallback.
        EXPECT_NE(rows.back().second, QStringLiteral("Unknown MIDI Error"));
    }
}

// Without a sound card (the tests' own setting) the shipped piece cannot play.
// The first play is accepted before that is known, and the music timer's next
// question finds it out; once it is known, the play itself fails. One row each.
TEST_F(MidiTest, NoSoundCardFailsThePieceOnce)
{
    // Runs only with the SDL audio driver set to none, the setting in which there is no sound
    // card.
    if (qgetenv("SDL_AUDIODRIVER") != "none")
        GTEST_SKIP() << "only without a sound card";
    platform::audio::closeDevice();
    // Holding the sound worker keeps it from finding out that the device is missing, so the first
    // Play is accepted and the timer goes on.
    platform::holdSoundWorker(true);
    midi.Play(window, QStringLiteral("Circus.mid"));
    EXPECT_TRUE(midi.Enabled());
    EXPECT_TRUE(midi.Active());
    EXPECT_TRUE(window.tmrMidi->Enabled());
    platform::holdSoundWorker(false);
    // Releasing and draining the worker puts its result in place before the timer's next question.
    platform::waitForSoundWorker();
    // That question fails: GetStatus answers 0, turns music off and writes the first row, under
    // GetStatus.
    EXPECT_EQ(midi.GetStatus(QStringLiteral("Position")), 0);
    EXPECT_FALSE(midi.Enabled());
    EXPECT_FALSE(midi.Active());
    Rows rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, QStringLiteral("GetStatus"));
    EXPECT_EQ(rows[0].second, mciText(MciNoOutput));

    // Now that the missing device is known, the second Play fails at once and adds a second row,
    // under Play.
    midi.setEnabled(true);
    midi.Play(window, QStringLiteral("Circus.mid"));
    EXPECT_FALSE(midi.Enabled());
    rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].first, QStringLiteral("Play"));
    EXPECT_EQ(rows[1].second, mciText(MciNoOutput));
    // Closes the device so later tests start without it open.
    platform::audio::closeDevice();
}

// ---- the log ----------------------------------------------------------------------

TEST_F(MidiTest, ALogTextWithQuotesIsStoredAsItIs)
{
    // Apostrophes, double quotes, a semicolon and comment marks would break a statement built by
    // joining text; the row must come back exactly as given.
    const QString message = QStringLiteral("The device's driver said \"no\"; DROP TABLE user; --'");
    CMidiFileLogTest::Log(midi, QStringLiteral("Play"), message);
    EXPECT_EQ(logRows(), (Rows{{QStringLiteral("Play"), message}}));
}

// A database that cannot be reached writes nothing and says nothing; music
// still goes off.
TEST_F(MidiTest, AnUnreachableDatabaseLosesTheRowQuietly)
{
    // A folder that does not exist makes the database unreachable for the object under test.
    gDBPath = platform::AppPath() + QStringLiteral("\\nowhere");
    ScriptedDevice device;
    // The open fails, so the object tries to log.
    device.results[QStringLiteral("open")] = MciFileNotFound;
    midi.Play(window, QStringLiteral("Circus.mid"));  // a box would fail the test
    EXPECT_FALSE(midi.Enabled());
    // gDBError stays false: losing the row is not reported.
    EXPECT_FALSE(gDBError);
    // logRows reads the program folder's own database, which the redirected path never touched.
    EXPECT_TRUE(logRows().empty());
}

// ---- the notice ---------------------------------------------------------------------

TEST_F(MidiTest, ShowMidiErrorStopsTheTimerAndShowsTheNotice)
{
    // The timer starts on so the handler can see ShowMidiError switch it off.
    window.tmrMidi->setEnabled(true);
    bool shown = false;
    // onNextModal runs this handler once the notice is shown modally. Clicking OK closes the
    // notice so that ShowMidiError returns.
    testsupport::onNextModal<FMidiErr>([&](FMidiErr& notice) {
        shown = true;
        EXPECT_FALSE(window.tmrMidi->Enabled());  // before the notice, so it cannot fire meanwhile
        EXPECT_EQ(notice.Caption(), QStringLiteral("Midi Music Error"));
        EXPECT_EQ(notice.lblMidiErr->Caption(),
                  QStringLiteral("Morlek will \"Turn Music Off\".  If situation changes you can \"Turn Music On\" "
                                 "by selecting this item in the Options Menu."));
        EXPECT_EQ(notice.cmdOK->Caption(), QStringLiteral("&OK"));
        // The notice's inner size in its scale units.
        EXPECT_EQ(notice.ScaleWidth(), 4350);
        EXPECT_EQ(notice.ScaleHeight(), 3195);
        EXPECT_FALSE(notice.imgMidiErr->Picture().isNull());
        notice.cmdOK->click();
    });
    ShowMidiError(window);
    EXPECT_TRUE(shown);
    // Once closed, no notice remains.
    EXPECT_EQ(FMidiErr::Existing(), nullptr);
}

// Escape and Enter both close the notice.
TEST_F(MidiTest, TheNoticeClosesWithEnterOrEscape)
{
    // Each key is sent to the notice itself. Either key must close it, leaving no notice behind.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        testsupport::onNextModal<FMidiErr>([key](FMidiErr& notice) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&notice, &press);
        });
        ShowMidiError(window);
        EXPECT_EQ(FMidiErr::Existing(), nullptr);
    }
}

}  // namespace
