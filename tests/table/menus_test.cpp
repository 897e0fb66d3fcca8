// The main window's menu bar, its Options items and keys, the options file at
// load and at closing, and the celebration's music timer; every menu command
// and shortcut on a table in play, Escape's question and the help panel.
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "dialogs/FAbout.h"
#include "dialogs/FAnimate.h"
#include "dialogs/FContact.h"
#include "dialogs/FDistribute.h"
#include "dialogs/FSendScore.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "players/FTopTen.h"
#include "players/FUserEdit.h"
#include "players/FUserName.h"
#include "players/FUserStats.h"
#include "players/player_parts.h"
#include "promo/FWantMore.h"
#include "promo/PictureBox.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"
#include "table/FMorlek.h"

namespace {

// This options text turns sound, animals and music on and uses \r\n endings. Its db_path of
// APPPATH loads as the program folder.
const QByteArray kAllOn =
    "[Options]\r\nuser_id=0\r\ndb_path=APPPATH\r\nmaxform=0\r\nsoundon=TRUE\r\nanimspd=0\r\n"
    "copylnk=FALSE\r\nanimals=TRUE\r\nmusicon=TRUE\r\n";

// The confirmations heard, by name, in order.
class SoundLog {
public:
    // The constructor keys each confirmation's wave bytes to a name, then replaces sound playback
    // with a seam. The seam records each call by name, or "?" for an unknown wave, and reports
    // success.
    SoundLog()
    {
        const std::map<int, QString> names = {{108, QStringLiteral("SOUNDON")},
                                              {114, QStringLiteral("MUSICON")},
                                              {110, QStringLiteral("ANIMALSON")}};
        // Entries are keyed by the resource's bytes, so a played sound is told apart by its
        // content, matched against call.image.
        for (const auto& [id, name] : names)
            waves_[LoadResData(id, QStringLiteral("WAVE"))] = name;
        // The seam captures this object, so it must be cleared before the log is destroyed.
        platform::setSoundSeam([this](const platform::SoundCall& call) {
            const auto it = waves_.find(call.image);
            heard.push_back(it == waves_.end() ? QStringLiteral("?") : it->second);
            return true;
        });
    }
    // Clearing the seam keeps later sound calls from reaching a destroyed log.
    ~SoundLog() { platform::setSoundSeam(nullptr); }
    std::vector<QString> heard;

private:
    // This maps wave bytes to confirmation names, filled once in the constructor.
    std::map<QByteArray, QString> waves_;
};

// A music device that plays whatever it is given, answering as scripted.
class ScriptedDevice {
public:
    // Every command string is recorded. Its first word, lowercased, picks a scripted result; a
    // nonzero result is returned as the failure code before any answer is set.
    ScriptedDevice()
    {
        platform::setMciSeam([this](const QString& command, QString& answer) -> uint32_t {
            commands.push_back(command);
            const QString verb = command.section(QLatin1Char(' '), 0, 0).toLower();
            // A result stored as 0 acts like no entry, so a case can script a clean run with 0.
            if (const auto it = results.find(verb); it != results.end() && it->second != 0)
                return it->second;
            // A status command ending in "Length" is answered with length, and any other status
            // command with position.
            if (verb == QLatin1String("status"))
                answer = command.endsWith(QLatin1String("Length")) ? length : position;
            return 0;
        });
    }
    // The seam captures this device, so it is removed before the device is destroyed.
    ~ScriptedDevice() { platform::setMciSeam(nullptr); }
    // This counts recorded commands with the given prefix. For example, "Open " matches every
    // open, whatever file it names.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : commands)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }
    std::vector<QString> commands;
    std::map<QString, uint32_t> results;
    // 20480 is the default length, which EndOfFile reports once a piece plays.
    QString length = QStringLiteral("20480");
    // The tests move position to drive the timer's end-of-piece check.
    QString position = QStringLiteral("0");
};

class MenusTest : public testsupport::ProgramFolderTest {
protected:
    // The main window is unloaded if one exists, and both seams are cleared again for tests whose
    // own logs or devices were not in scope.
    void TearDown() override
    {
        if (FMorlek* f = FMorlek::Existing())
            f->Unload();
        platform::setMciSeam(nullptr);
        platform::setSoundSeam(nullptr);
        ProgramFolderTest::TearDown();
    }
    // morlek.ini in the program folder is truncated and rewritten, so only these bytes are read at
    // load.
    void writeIni(const QByteArray& bytes) const
    {
        QFile f(path(QStringLiteral("morlek.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray iniBytes() const
    {
        QFile f(path(QStringLiteral("morlek.ini")));
        // A missing or unreadable file yields an empty array, so content checks fail instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The options file is written before FMorlek::Default creates the window, because the window
    // reads it at load.
    FMorlek& load(const QByteArray& ini = kAllOn)
    {
        writeIni(ini);
        return FMorlek::Default();
    }
    // Which items of the three pairs are shown: "AaMmSs", a capital for an
    // "On" item shown, a small letter for an "Off" item shown, "-" for hidden.
    static QString pairs(FMorlek& f)
    {
        // Item 2 is the separator and is skipped. Each other index picks its letter from marks;
        // for example, index 3 visible gives 'M'. With everything on, the string is "-a-m-s".
        QString s;
        const char* marks = "Aa-MmSs";
        for (int i : {0, 1, 3, 4, 5, 6})
            s += f.mnuOption(i)->isVisible() ? QLatin1Char(marks[i]) : QLatin1Char('-');
        return s;
    }
};

// ---- the menu tree ----------------------------------------------------------------

TEST_F(MenusTest, EveryItemHasItsCaptionShortcutAndVisibility)
{
    FMorlek& f = load();
    // Exactly four top-level menus, in this order, each tied to its menu member.
    const QList<QAction*> top = f.menuBar()->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("&Players"));
    EXPECT_EQ(top[2]->text(), QStringLiteral("&Options"));
    EXPECT_EQ(top[3]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(top[0]->menu(), f.mnuFileH);
    EXPECT_EQ(top[1]->menu(), f.mnuUserH);
    EXPECT_EQ(top[2]->menu(), f.mnuOptionH);
    EXPECT_EQ(top[3]->menu(), f.mnuHelpH);

    // This table gives each item's caption, shortcut text and visibility; an empty caption skips
    // the text check.
    const struct {
        QAction* item;
        QString caption;
        QString shortcut;
        bool visible;
    } items[] = {
        {f.mnuFile(0), QStringLiteral("&New Game"), QStringLiteral("Ctrl+N"), true},
        {f.mnuFile(1), QStringLiteral("&Exit Morlek"), QStringLiteral("Ctrl+X"), true},
        {f.mnuSendScore, QStringLiteral("&Send Score..."), QStringLiteral("Ctrl+R"), true},
        {f.mnuTopTen, QStringLiteral("&Top Ten List..."), QStringLiteral("Ctrl+T"), true},
        {f.mnuUser(0), QStringLiteral("&Edit Player Names..."), QStringLiteral("Ctrl+U"), true},
        {f.mnuUser(1), QStringLiteral("&Change Player..."), QStringLiteral("Ctrl+C"), true},
        {f.mnuWinnings, QString(), QStringLiteral("F9"), true},
        {f.mnuOption(0), QStringLiteral("Turn &Animals On           Ctrl+A"), QString(), false},
        {f.mnuOption(1), QStringLiteral("Turn A&nimals Off           Ctrl+A"), QString(), true},
        {f.mnuOption(3), QStringLiteral("Turn &Music On              Ctrl+M"), QString(), false},
        {f.mnuOption(4), QStringLiteral("Turn M&usic Off              Ctrl+M"), QString(), true},
        {f.mnuOption(5), QStringLiteral("Turn &Sound On             Ctrl+S"), QString(), false},
        {f.mnuOption(6), QStringLiteral("Turn S&ound Off             Ctrl+S"), QString(), true},
        {f.mnuAnim, QStringLiteral("Anima&tion Speed...         F7"), QString(), true},
        {f.mnuDBPath, QStringLiteral("&Database Path...            F8"), QString(), false},
        {f.mnuHelp(0), QStringLiteral("How to &Play..."), QStringLiteral("F1"), true},
        {f.mnuHelp(1), QStringLiteral("How to &Contact Us..."), QStringLiteral("F3"), true},
        {f.mnuHelp(2), QStringLiteral("Playing on a Network..."), QStringLiteral("F4"), false},
        {f.mnuAbout, QStringLiteral("&About Morlek..."), QStringLiteral("Ctrl+B"), true},
        {f.mnuDistribute, QStringLiteral("&Distributing Morlek..."), QStringLiteral("Ctrl+D"), true},
    };
    for (const auto& c : items) {
        ASSERT_NE(c.item, nullptr) << c.caption.toStdString();
        // mnuWinnings has an empty caption here, so only its shortcut and visibility are compared.
        if (!c.caption.isEmpty()) {  // the statistics item's caption belongs to the player dialogs
            EXPECT_EQ(c.item->text(), c.caption);
        }
        EXPECT_EQ(c.item->shortcut().toString(), c.shortcut) << c.caption.toStdString();
        EXPECT_EQ(c.item->isVisible(), c.visible) << c.caption.toStdString();
    }
    // The four named separators and Options item 2 must all be separators, which is why pairs()
    // skips index 2.
    for (QAction* separator : {f.mnuSep1, f.mnuSep2, f.mnuSep3, f.mnuSep4, f.mnuOption(2)})
        EXPECT_TRUE(separator->isSeparator());

    // Each menu holds its items in the designed order.
    EXPECT_EQ(f.mnuFileH->actions(),
              (QList<QAction*>{f.mnuFile(0), f.mnuFile(1), f.mnuSep1, f.mnuSendScore, f.mnuTopTen}));
    // The Players menu puts the statistics item after its separator.
    EXPECT_EQ(f.mnuUserH->actions(), (QList<QAction*>{f.mnuUser(0), f.mnuUser(1), f.mnuSep4, f.mnuWinnings}));
    // The three on/off pairs are split by Options item 2, with animation speed and database path
    // after mnuSep3.
    EXPECT_EQ(f.mnuOptionH->actions(),
              (QList<QAction*>{f.mnuOption(0), f.mnuOption(1), f.mnuOption(2), f.mnuOption(3), f.mnuOption(4),
                               f.mnuOption(5), f.mnuOption(6), f.mnuSep3, f.mnuAnim, f.mnuDBPath}));
    // The three help items come before mnuSep2, followed by About and Distributing.
    EXPECT_EQ(f.mnuHelpH->actions(), (QList<QAction*>{f.mnuHelp(0), f.mnuHelp(1), f.mnuHelp(2), f.mnuSep2,
                                                      f.mnuAbout, f.mnuDistribute}));
}

// ---- the Options items ------------------------------------------------------------

// An "On" item sets the switch and then confirms; an "Off" item confirms and
// then clears it: either way the confirmation is heard while sound is on.
TEST_F(MenusTest, EachOptionsItemSwitchesConfirmsAndSwapsItsPair)
{
    // All steps share one window and run in order, each starting from the state the last one left.
    // Sound is turned off first, so the music-off step that follows is silent.
    FMorlek& f = load();
    const struct {
        int16_t index;
        const char* pairsAfter;
        std::function<bool()> switchState;
        bool after;
        const char* sound;
    } steps[] = {
        {6, "-a-mS-", [] { return gSoundOn; }, false, "SOUNDON"},
        {4, "-aM-S-", [] { return gMidi->Enabled(); }, false, nullptr},  // silent: sound is off
        {5, "-aM--s", [] { return gSoundOn; }, true, "SOUNDON"},
        {3, "-a-m-s", [] { return gMidi->Enabled(); }, true, "MUSICON"},
        {1, "A--m-s", [] { return gAnimalsOn; }, false, "ANIMALSON"},
        {0, "-a-m-s", [] { return gAnimalsOn; }, true, "ANIMALSON"},
        {4, "-aM--s", [] { return gMidi->Enabled(); }, false, "MUSICON"},
    };
    // A fresh SoundLog per step holds only the sounds of that one trigger.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        SoundLog sounds;
        // trigger() runs the item's action as a click would.
        f.mnuOption(s.index)->trigger();
        EXPECT_EQ(s.switchState(), s.after);
        EXPECT_EQ(pairs(f), QString::fromLatin1(s.pairsAfter));
        if (s.sound)
            EXPECT_EQ(sounds.heard, std::vector<QString>{QString::fromLatin1(s.sound)});
        else
            EXPECT_TRUE(sounds.heard.empty());
    }
}

// Ctrl and the letter alone toggle a switch, whatever the menus show and
// whether they are enabled; other shift states do nothing.
TEST_F(MenusTest, ControlKeysToggleTheSwitches)
{
    // The sound log stays in place so the toggles do not play through the real sound output.
    FMorlek& f = load();
    SoundLog sounds;
    // With the Options menu disabled, any toggle seen here cannot come through the menu items.
    f.mnuOptionH->setEnabled(false);  // as during the high-score celebration
    const struct {
        int16_t key;
        int16_t shift;
        bool toggles;
    } cases[] = {
        {65, vbCtrlMask, true},  {77, vbCtrlMask, true},  {83, vbCtrlMask, true},
        {65, vbCtrlMask | vbShiftMask, false}, {65, vbAltMask, false}, {65, 0, false},
        {77, vbCtrlMask | vbAltMask, false},   {66, vbCtrlMask, false},
    };
    for (const auto& c : cases) {
        // The three switches are recorded before each key, so any change can be traced to that key
        // alone.
        const bool animals = gAnimalsOn, music = gMidi->Enabled(), sound = gSoundOn;
        int16_t key = c.key;
        // Form_KeyDown takes the key by reference, so a copy is passed.
        f.Form_KeyDown(key, c.shift);
        const bool changed = animals != gAnimalsOn || music != gMidi->Enabled() || sound != gSoundOn;
        EXPECT_EQ(changed, c.toggles) << c.key << " shift " << c.shift;
        if (c.toggles) {
            // Key codes 65, 77 and 83 are the letters A, M and S. The switch for that letter must
            // flip.
            const bool now = c.key == 65 ? gAnimalsOn : c.key == 77 ? gMidi->Enabled() : gSoundOn;
            const bool before = c.key == 65 ? animals : c.key == 77 ? music : sound;
            EXPECT_NE(now, before);
        }
    }
    // Each was toggled once: all three off, each pair offering "On".
    EXPECT_EQ(pairs(f), QStringLiteral("A-M-S-"));
}

// With no "soundon" line both sound items show; the one matching the present
// state changes nothing but hides itself.
TEST_F(MenusTest, WithBothItemsShownTheMatchingOneOnlyHidesItself)
{
    // Sound is set on before load. The file has no soundon line, so both sound items show, as "Ss"
    // in pairs.
    gSoundOn = true;
    FMorlek& f = load("[Options]\r\ndb_path=APPPATH\r\nanimals=FALSE\r\nmusicon=TRUE\r\n");
    EXPECT_EQ(pairs(f), QStringLiteral("A--mSs"));
    SoundLog sounds;
    // Triggering the item that matches the present state keeps sound on but still hides the item
    // and plays its confirmation.
    f.mnuOption(5)->trigger();  // "Turn Sound On" while it is on
    EXPECT_TRUE(gSoundOn);
    EXPECT_EQ(pairs(f), QStringLiteral("A--m-s"));
    EXPECT_EQ(sounds.heard, std::vector<QString>{QStringLiteral("SOUNDON")});
}

// ---- music failures and the timer ----------------------------------------------------

TEST_F(MenusTest, AFailureOffersMusicAgainAndTurningItOnPlaysAfresh)
{
    FMorlek& f = load();
    ScriptedDevice device;
    // Every open now fails with MciNoOutput, so Play cannot start the piece and music is disabled.
    device.results[QStringLiteral("open")] = MciNoOutput;
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    ASSERT_FALSE(gMidi->Enabled());
    // The handler is registered before ShowMidiError, so the modal notice is dismissed by clicking
    // OK instead of blocking the test.
    testsupport::onNextModal<FMidiErr>([](FMidiErr& notice) { notice.cmdOK->click(); });
    ShowMidiError(f);
    // After the notice the music pair offers "On" and the music timer is stopped.
    EXPECT_EQ(pairs(f), QStringLiteral("-aM--s"));
    EXPECT_FALSE(f.tmrMidi->Enabled());

    f.mnuOption(3)->trigger();
    EXPECT_TRUE(gMidi->Enabled());
    // Clearing the results and the command log lets the next Play open cleanly, and its open is
    // counted alone.
    device.results.clear();
    device.commands.clear();
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    EXPECT_EQ(device.count(QStringLiteral("Open ")), 1);
    EXPECT_TRUE(gMidi->Active());
    EXPECT_TRUE(f.tmrMidi->Enabled());
    gMidi->StopPlay(f);
}

// Another window's failure (the promotional screen's) turns the main window's
// music pair too: music is off for the whole program.
TEST_F(MenusTest, AnotherWindowsFailureSwitchesTheMainWindowsPair)
{
    FMorlek& f = load();
    Form other(QStringLiteral("Other"));
    testsupport::onNextModal<FMidiErr>([](FMidiErr& notice) { notice.cmdOK->click(); });
    // The notice is shown for a different form, yet the main window's pair still changes.
    ShowMidiError(other);
    EXPECT_EQ(pairs(f), QStringLiteral("-aM--s"));
}

TEST_F(MenusTest, TheTimerRestartsThePieceAtItsEndWhileLooping)
{
    FMorlek& f = load();
    ScriptedDevice device;
    // The piece plays with the device's default length of 20480, which the timer compares against.
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    ASSERT_TRUE(f.tmrMidi->Enabled());
    ASSERT_EQ(gMidi->EndOfFile(), 20480);

    // Position 20479 is one short of the end, so the tick opens nothing new.
    device.position = QStringLiteral("20479");
    f.tmrMidi_Timer();
    EXPECT_EQ(device.count(QStringLiteral("Open ")), 1);

    // Reaching 20480 makes the tick reopen the piece from the program folder and send Play last,
    // leaving two opens in all.
    device.position = QStringLiteral("20480");
    f.tmrMidi_Timer();
    EXPECT_EQ(device.count(QStringLiteral("Open \"") + platform::AppPath() + QStringLiteral("\\Circus.mid\"")), 2);
    EXPECT_EQ(device.commands.back(), QStringLiteral("Play MIDIfile"));
    EXPECT_TRUE(f.tmrMidi->Enabled());

    // Played once only when looping is off; the timer goes on polling.
    gMidi->setLoopMusic(false);
    f.tmrMidi_Timer();
    EXPECT_EQ(device.count(QStringLiteral("Open ")), 2);
    EXPECT_TRUE(f.tmrMidi->Enabled());

    // With music off the timer asks nothing.
    gMidi->setEnabled(false);
    // With music disabled, the tick must send no command, which the unchanged count proves.
    const size_t sent = device.commands.size();
    f.tmrMidi_Timer();
    EXPECT_EQ(device.commands.size(), sent);
}

TEST_F(MenusTest, AFailingPositionQueryShowsTheNoticeFromTheTimer)
{
    FMorlek& f = load();
    ScriptedDevice device;
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    // The status failure is scripted only after Play, so the piece starts normally and the first
    // timer tick fails.
    device.results[QStringLiteral("status")] = MciNoOutput;
    bool shown = false;
    testsupport::onNextModal<FMidiErr>([&](FMidiErr& notice) {
        shown = true;
        // Inside the notice the timer is already disabled, so it is stopped before the modal
        // appears and cannot tick again while the notice waits.
        EXPECT_FALSE(f.tmrMidi->Enabled());
        notice.cmdOK->click();
    });
    f.tmrMidi_Timer();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(gMidi->Enabled());
    EXPECT_EQ(pairs(f), QStringLiteral("-aM--s"));
}

// ---- the options file at load and at closing -------------------------------------------

TEST_F(MenusTest, AMissingFileLoadsTheDefaults)
{
    // Non-default globals are set and no file is written, so load must replace each value with its
    // default.
    gSoundOn = false;
    gAnimalsOn = true;
    gAnimDelay = 5;
    gLastUserID = 9;
    FMorlek& f = FMorlek::Default();
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_EQ(gLastUserID, 0);
    EXPECT_FALSE(gAnimalsOn);
    EXPECT_TRUE(gMidi->Enabled());
    EXPECT_TRUE(gSoundOn);
    // The default delay is 80000. animspd=25 loads as 25000 and 40000 is written as animspd=40, so
    // the file holds the delay divided by 1000.
    EXPECT_EQ(gAnimDelay, 80000);
    EXPECT_EQ(pairs(f), QStringLiteral("A--m-s"));
    EXPECT_TRUE(gMidi->LoopMusic());
}

TEST_F(MenusTest, TheFileSetsTheSwitchesAndTheirPairsAtLoad)
{
    FMorlek& f = load("[Options]\r\nuser_id=31\r\ndb_path=APPPATH\r\nmaxform=1\r\nsoundon=FALSE\r\n"
                      "animspd=25\r\ncopylnk=TRUE\r\nanimals=TRUE\r\nmusicon=FALSE\r\n");
    EXPECT_EQ(gLastUserID, 31);
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_EQ(gAnimDelay, 25000);
    EXPECT_FALSE(gSoundOn);
    EXPECT_TRUE(gAnimalsOn);
    EXPECT_FALSE(gMidi->Enabled());
    EXPECT_EQ(pairs(f), QStringLiteral("-aM-S-"));
    // maxform=1 in the file leaves the window not maximized.
    EXPECT_FALSE(f.windowStateMaximized());  // "maxform" is written, never read
}

// What one run writes at its close, the next run reads.
TEST_F(MenusTest, OptionsWrittenAtOneRunChangeTheNext)
{
    {
        // The first run sits in its own block, so its window reference ends at Unload.
        FMorlek& f = load();
        // A SoundLog catches the off-confirmations, so they are recorded instead of played.
        SoundLog quiet;
        f.mnuOption(6)->trigger();  // sound off
        f.mnuOption(1)->trigger();  // animals off
        // A delay of 40000 is expected in the file as animspd=40.
        gAnimDelay = 40000;
        gUser.UserID = 12;
        gCopyLink = false;
        // Unload writes the options file and releases gMidi.
        f.Unload();
    }
    EXPECT_EQ(iniBytes(), QByteArray("[Options]\r\nuser_id=12\r\ndb_path=") + platform::AppPath().toUtf8() +
                              "\r\nmaxform=0\r\nsoundon=FALSE\r\nanimspd=40\r\ncopylnk=FALSE\r\n"
                              "animals=FALSE\r\nmusicon=TRUE\r\n");
    EXPECT_EQ(gMidi, nullptr);  // released with the window

    // Forms are closed and globals reset, so the second run learns the options only from the file.
    testsupport::closeAllForms();
    ResetGlobals();
    FMorlek& f = FMorlek::Default();
    EXPECT_FALSE(gSoundOn);
    EXPECT_FALSE(gAnimalsOn);
    EXPECT_TRUE(gMidi->Enabled());
    EXPECT_EQ(gAnimDelay, 40000);
    EXPECT_EQ(gLastUserID, 12);
    // Animals and sound load off and music stays on, so the pairs read "A--mS-".
    EXPECT_EQ(pairs(f), QStringLiteral("A--mS-"));
}

// Closing while the celebration's music plays stops it; a device failing at
// that moment shows the notice, and the closing goes on to write the file.
TEST_F(MenusTest, ClosingStopsTheMusicAndWritesTheFileEvenWhenTheStopFails)
{
    const struct {
        const char* what;
        uint32_t closeResult;
        const char* musicLine;
    } cases[] = {{"a clean stop", 0, "musicon=TRUE"}, {"a failing stop", MciNoOutput, "musicon=FALSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads a fresh window from the all-on file.
        FMorlek& f = load();
        ScriptedDevice device;
        gMidi->Play(f, QStringLiteral("Circus.mid"));
        ASSERT_TRUE(gMidi->Active());
        // The log is cleared after Play, so the counts below cover only the closing.
        device.commands.clear();
        device.results[QStringLiteral("close")] = c.closeResult;
        if (c.closeResult != 0)
            testsupport::onNextModal<FMidiErr>([](FMidiErr& notice) { notice.cmdOK->click(); });
        f.Unload();
        // A failing stop sends "Close MIDIfile" twice and a clean one once. The file still gets
        // written, with musicon=FALSE after the failure.
        EXPECT_EQ(device.count(QStringLiteral("Close MIDIfile")), c.closeResult != 0 ? 2 : 1);
        EXPECT_TRUE(iniBytes().contains(QByteArray(c.musicLine) + "\r\n"));
        // Forms are closed so the next case starts without the previous window.
        testsupport::closeAllForms();
    }
}

}  // namespace
