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
#include "platform/picture_box.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "players/FTopTen.h"
#include "players/FUserEdit.h"
#include "players/FUserName.h"
#include "players/FUserStats.h"
#include "players/main_window_link.h"
#include "promo/FWantMore.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/options_file.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"
#include "support/scripted_mci.h"
#include "table/FMorlek.h"

namespace {

using testsupport::ScriptedDevice;

const QByteArray kAllOn = testsupport::OptionsFile{.animspd = 0, .animals = true}.bytes();

// The confirmations heard, by name, in order.
struct SoundLog : testsupport::SoundRecorder {
    SoundLog() : SoundRecorder({{108, "SOUNDON"}, {114, "MUSICON"}, {110, "ANIMALSON"}}) {}
};


class MenusTest : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        if (FMorlek* f = FMorlek::Existing())
            f->Unload();
        platform::setMciSeam(nullptr);
        platform::setSoundSeam(nullptr);
        ProgramFolderTest::TearDown();
    }
    void writeIni(const QByteArray& bytes) const
    {
        ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("morlek.ini")), bytes));
    }
    QByteArray iniBytes() const { return testsupport::readAll(path(QStringLiteral("morlek.ini"))); }
    FMorlek& load(const QByteArray& ini = kAllOn)
    {
        writeIni(ini);
        return FMorlek::Default();
    }
    // Which items of the three pairs are shown: "AaMmSs", a capital for an
    // "On" item shown, a small letter for an "Off" item shown, "-" for hidden.
    static QString pairs(FMorlek& f)
    {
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
        if (!c.caption.isEmpty()) {  // the statistics item's caption belongs to the player dialogs
            EXPECT_EQ(c.item->text(), c.caption);
        }
        EXPECT_EQ(c.item->shortcut().toString(), c.shortcut) << c.caption.toStdString();
        EXPECT_EQ(c.item->isVisible(), c.visible) << c.caption.toStdString();
    }
    for (QAction* separator : {f.mnuSep1, f.mnuSep2, f.mnuSep3, f.mnuSep4, f.mnuOption(2)})
        EXPECT_TRUE(separator->isSeparator());

    // Each menu holds its items in their fixed order.
    EXPECT_EQ(f.mnuFileH->actions(),
              (QList<QAction*>{f.mnuFile(0), f.mnuFile(1), f.mnuSep1, f.mnuSendScore, f.mnuTopTen}));
    EXPECT_EQ(f.mnuUserH->actions(), (QList<QAction*>{f.mnuUser(0), f.mnuUser(1), f.mnuSep4, f.mnuWinnings}));
    EXPECT_EQ(f.mnuOptionH->actions(),
              (QList<QAction*>{f.mnuOption(0), f.mnuOption(1), f.mnuOption(2), f.mnuOption(3), f.mnuOption(4),
                               f.mnuOption(5), f.mnuOption(6), f.mnuSep3, f.mnuAnim, f.mnuDBPath}));
    EXPECT_EQ(f.mnuHelpH->actions(), (QList<QAction*>{f.mnuHelp(0), f.mnuHelp(1), f.mnuHelp(2), f.mnuSep2,
                                                      f.mnuAbout, f.mnuDistribute}));
}

// ---- the Options items ------------------------------------------------------------

// An "On" item sets the switch and then confirms; an "Off" item confirms and
// then clears it: either way the confirmation is heard while sound is on.
TEST_F(MenusTest, EachOptionsItemSwitchesConfirmsAndSwapsItsPair)
{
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
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        SoundLog sounds;
        f.mnuOption(s.index)->trigger();
        EXPECT_EQ(s.switchState(), s.after);
        EXPECT_EQ(pairs(f), QString::fromLatin1(s.pairsAfter));
        if (s.sound)
            EXPECT_EQ(sounds.heard, std::vector<std::string>{s.sound});
        else
            EXPECT_TRUE(sounds.heard.empty());
    }
}

// Ctrl and the letter alone toggle a switch, whatever the menus show and
// whether they are enabled; other shift states do nothing.
TEST_F(MenusTest, ControlKeysToggleTheSwitches)
{
    FMorlek& f = load();
    SoundLog sounds;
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
        const bool animals = gAnimalsOn, music = gMidi->Enabled(), sound = gSoundOn;
        int16_t key = c.key;
        f.Form_KeyDown(key, c.shift);
        const bool changed = animals != gAnimalsOn || music != gMidi->Enabled() || sound != gSoundOn;
        EXPECT_EQ(changed, c.toggles) << c.key << " shift " << c.shift;
        if (c.toggles) {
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
    gSoundOn = true;
    FMorlek& f = load("[Options]\r\ndb_path=APPPATH\r\nanimals=FALSE\r\nmusicon=TRUE\r\n");
    EXPECT_EQ(pairs(f), QStringLiteral("A--mSs"));
    SoundLog sounds;
    f.mnuOption(5)->trigger();  // "Turn Sound On" while it is on
    EXPECT_TRUE(gSoundOn);
    EXPECT_EQ(pairs(f), QStringLiteral("A--m-s"));
    EXPECT_EQ(sounds.heard, std::vector<std::string>{"SOUNDON"});
}

// ---- music failures and the timer ----------------------------------------------------

TEST_F(MenusTest, AFailureOffersMusicAgainAndTurningItOnPlaysAfresh)
{
    FMorlek& f = load();
    ScriptedDevice device;
    device.results[QStringLiteral("open")] = MciNoOutput;
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    ASSERT_FALSE(gMidi->Enabled());
    testsupport::onNextModal<FMidiErr>([](FMidiErr& notice) { notice.cmdOK->click(); });
    ShowMidiError(f);
    EXPECT_EQ(pairs(f), QStringLiteral("-aM--s"));
    EXPECT_FALSE(f.tmrMidi->Enabled());

    f.mnuOption(3)->trigger();
    EXPECT_TRUE(gMidi->Enabled());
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
    ShowMidiError(other);
    EXPECT_EQ(pairs(f), QStringLiteral("-aM--s"));
}

TEST_F(MenusTest, TheTimerRestartsThePieceAtItsEndWhileLooping)
{
    FMorlek& f = load();
    ScriptedDevice device;
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    ASSERT_TRUE(f.tmrMidi->Enabled());
    ASSERT_EQ(gMidi->EndOfFile(), 20480);

    device.position = QStringLiteral("20479");
    f.tmrMidi_Timer();
    EXPECT_EQ(device.count(QStringLiteral("Open ")), 1);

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
    const size_t sent = device.commands.size();
    f.tmrMidi_Timer();
    EXPECT_EQ(device.commands.size(), sent);
}

TEST_F(MenusTest, AFailingPositionQueryShowsTheNoticeFromTheTimer)
{
    FMorlek& f = load();
    ScriptedDevice device;
    gMidi->Play(f, QStringLiteral("Circus.mid"));
    device.results[QStringLiteral("status")] = MciNoOutput;
    bool shown = false;
    testsupport::onNextModal<FMidiErr>([&](FMidiErr& notice) {
        shown = true;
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
    EXPECT_EQ(gAnimDelay, 80000);
    EXPECT_EQ(pairs(f), QStringLiteral("A--m-s"));
    EXPECT_TRUE(gMidi->LoopMusic());
}

TEST_F(MenusTest, TheFileSetsTheSwitchesAndTheirPairsAtLoad)
{
    FMorlek& f = load(testsupport::OptionsFile{.user_id = 31, .maxform = 1, .soundon = false, .animspd = 25,
                                                .copylnk = true, .animals = true, .musicon = false}
                          .bytes());
    EXPECT_EQ(gLastUserID, 31);
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_EQ(gAnimDelay, 25000);
    EXPECT_FALSE(gSoundOn);
    EXPECT_TRUE(gAnimalsOn);
    EXPECT_FALSE(gMidi->Enabled());
    EXPECT_EQ(pairs(f), QStringLiteral("-aM-S-"));
    EXPECT_FALSE(f.windowStateMaximized());  // "maxform" is written, never read
}

// What one run writes at its close, the next run reads.
TEST_F(MenusTest, OptionsWrittenAtOneRunChangeTheNext)
{
    {
        FMorlek& f = load();
        SoundLog quiet;
        f.mnuOption(6)->trigger();  // sound off
        f.mnuOption(1)->trigger();  // animals off
        gAnimDelay = 40000;
        gUser.UserID = 12;
        gCopyLink = false;
        f.Unload();
    }
    EXPECT_EQ(iniBytes(), (testsupport::OptionsFile{.user_id = 12, .db_path = platform::AppPath(),
                                                    .soundon = false, .animspd = 40}
                               .bytes()));
    EXPECT_EQ(gMidi, nullptr);  // released with the window

    testsupport::closeAllForms();
    ResetGlobals();
    FMorlek& f = FMorlek::Default();
    EXPECT_FALSE(gSoundOn);
    EXPECT_FALSE(gAnimalsOn);
    EXPECT_TRUE(gMidi->Enabled());
    EXPECT_EQ(gAnimDelay, 40000);
    EXPECT_EQ(gLastUserID, 12);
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
        FMorlek& f = load();
        ScriptedDevice device;
        gMidi->Play(f, QStringLiteral("Circus.mid"));
        ASSERT_TRUE(gMidi->Active());
        device.commands.clear();
        device.results[QStringLiteral("close")] = c.closeResult;
        if (c.closeResult != 0)
            testsupport::onNextModal<FMidiErr>([](FMidiErr& notice) { notice.cmdOK->click(); });
        f.Unload();
        EXPECT_EQ(device.count(QStringLiteral("Close MIDIfile")), c.closeResult != 0 ? 2 : 1);
        EXPECT_TRUE(iniBytes().contains(QByteArray(c.musicLine) + "\r\n"));
        testsupport::closeAllForms();
    }
}

// ---- the commands on a table in play ---------------------------------------------------

// The table as the first activation leaves it: a new player confirmed, the
// user holding the seven of hearts and on turn, the window active.
class MenuCommands : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        platform::setMillisecondClock([c = clockDealingSevenTo(3)] { return c; });
        testsupport::onNextModal<FUserName>([](FUserName& d) {
            d.cboUser->setEditText(QStringLiteral("Tester"));
            d.cmdUserName[0]->click();
        });
        f->Show();
        ASSERT_TRUE(testsupport::waitFor([&] { return f && f->mbUserTurn; }));
        activate();
        hand = f->mvHand3;
        // Whether a command wrote the options shows by the file's coming back.
        QFile::remove(path(QStringLiteral("morlek.ini")));
    }
    void TearDown() override
    {
        if (FAnimate* a = FAnimate::Existing())
            a->Unload();
        MainWindowTest::TearDown();
    }
    void activate()
    {
        f->activateWindow();
        ASSERT_TRUE(testsupport::waitFor([&] { return f->isActiveWindow(); }));
    }
    // A key pressed on the table, where the focus is.
    void press(const QKeySequence& key)
    {
        QWidget* target = f->focusWidget() ? f->focusWidget() : static_cast<QWidget*>(f.data());
        QTest::keySequence(target, key);
    }
    void pressEscape()
    {
        QWidget* target = f->focusWidget() ? f->focusWidget() : static_cast<QWidget*>(f.data());
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // The hand as it stood at the user's turn, untouched.
    bool handUntouched() const
    {
        return f && f->Loaded() && f->mvHand3 == hand && f->mbUserTurn && f->miMoney3 == 195 && f->miPot == 20 &&
               f->Caption().endsWith(QLatin1String(" - Level 1 (1st Hand)"));
    }
    bool panelShown() const { return f->picHelp && !f->picHelp->isHidden(); }
    int indexOf(int16_t card) const
    {
        const auto it = std::find(f->mvHand3.begin(), f->mvHand3.end(), card);
        return int(it - f->mvHand3.begin());
    }
    bool iniWritten() const { return QFile::exists(path(QStringLiteral("morlek.ini"))); }

    CardList hand;
};

// Queues the check of the next modal dialog: it must be a T; it is closed after the check.
template <class T>
std::function<void(int&)> dialog(std::function<void(FMorlek&, T&)> check = {})
{
    return [check](int& seen) {
        testsupport::onNextModal<T>([check, &seen](T& d) {
            ++seen;
            if (check)
                check(*FMorlek::Existing(), d);
            d.Unload();
        });
    };
}

// Each item that opens a modal dialog does so from the menu and from its
// shortcut, with the help panel shown beforehand; the hand waits meanwhile.
TEST_F(MenuCommands, EachItemOpensItsDialogFromTheMenuAndItsShortcut)
{
    const struct {
        const char* what;
        std::function<QAction*(FMorlek&)> item;
        QKeySequence key;
        std::function<void(int&)> expect;
        bool panelAfter;
    } cases[] = {
        {"Send Score", [](FMorlek& w) { return w.mnuSendScore; }, QKeySequence(Qt::CTRL | Qt::Key_R),
         dialog<FSendScore>(), true},
        {"Top Ten List", [](FMorlek& w) { return w.mnuTopTen; }, QKeySequence(Qt::CTRL | Qt::Key_T),
         dialog<FTopTen>([](FMorlek&, FTopTen&) { EXPECT_EQ(gTopTenRow, 99); }), true},
        {"Edit Player Names", [](FMorlek& w) { return w.mnuUser(0); }, QKeySequence(Qt::CTRL | Qt::Key_U),
         dialog<FUserEdit>(), true},
        {"Change Player", [](FMorlek& w) { return w.mnuUser(1); }, QKeySequence(Qt::CTRL | Qt::Key_C),
         dialog<FUserName>([](FMorlek&, FUserName& d) {
             EXPECT_EQ(d.cmdUserName(1)->Caption(), QStringLiteral("&Cancel"));
         }),
         true},
        {"statistics", [](FMorlek& w) { return w.mnuWinnings; }, QKeySequence(Qt::Key_F9), dialog<FUserStats>(),
         true},
        {"Contact", [](FMorlek& w) { return w.mnuHelp(1); }, QKeySequence(Qt::Key_F3),
         dialog<FContact>([](FMorlek& w, FContact&) { EXPECT_TRUE(w.picHelp->isHidden()); }), false},
        {"About", [](FMorlek& w) { return w.mnuAbout; }, QKeySequence(Qt::CTRL | Qt::Key_B),
         dialog<FAbout>([](FMorlek& w, FAbout&) { EXPECT_TRUE(w.picHelp->isHidden()); }), false},
        {"Distributing", [](FMorlek& w) { return w.mnuDistribute; }, QKeySequence(Qt::CTRL | Qt::Key_D),
         dialog<FDistribute>([](FMorlek& w, FDistribute&) { EXPECT_FALSE(w.picHelp->isHidden()); }), true},
    };
    for (const auto& c : cases) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? " by its key" : " from the menu"));
            f->mnuHelp(0)->trigger();
            ASSERT_TRUE(panelShown());
            gTopTenRow = 3;
            int seen = 0;
            c.expect(seen);
            if (byKey)
                press(c.key);
            else
                c.item(*f)->trigger();
            EXPECT_EQ(seen, 1);
            EXPECT_EQ(testsupport::pendingModalActions(), 0);
            testsupport::clearModalActions();
            EXPECT_EQ(panelShown(), c.panelAfter);
            EXPECT_TRUE(handUntouched());
            f->cmdHelp->click();
            activate();
        }
    }
}

// The items that open nothing modal: the help panel, the modeless speed
// dialog, and the hidden items and caption-only keys that do nothing.
TEST_F(MenuCommands, TheOtherItemsAndKeys)
{
    f->mnuAnim->trigger();
    ASSERT_NE(FAnimate::Existing(), nullptr);
    EXPECT_TRUE(FAnimate::Existing()->isVisible());
    EXPECT_FALSE(FAnimate::Existing()->isModal());
    FAnimate* first = FAnimate::Existing();
    f->mnuAnim->trigger();  // brings the open one forward
    EXPECT_EQ(FAnimate::Existing(), first);
    first->cmdAnim(1)->click();
    activate();

    press(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(panelShown());
    f->cmdHelp->click();
    EXPECT_FALSE(panelShown());

    for (const QKeySequence& key : {QKeySequence(Qt::Key_F7), QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F4)})
        press(key);
    f->mnuDBPath_Click();
    f->mnuHelp_Click(2);
    EXPECT_EQ(FAnimate::Existing(), nullptr);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(handUntouched());
}

// Alt+P opens the Players menu at once; the Pay-the-Pot button takes no part
// of it and the hand waits untouched.
TEST_F(MenuCommands, AltPOpensThePlayersMenu)
{
    press(QKeySequence(Qt::ALT | Qt::Key_P));
    EXPECT_TRUE(testsupport::waitFor([&] { return f->mnuUserH->isVisible(); }));
    EXPECT_NE(f->focusWidget(), f->cmdUser);
    f->mnuUserH->close();
    EXPECT_TRUE(handUntouched());
}

TEST_F(MenuCommands, NewGameInTheMiddleOfAGameStartsAfreshWithoutAsking)
{
    // A later hand with the money moved about.
    f->miHandNo = 2;
    f->ShowHandCaption();
    f->miMoney0 = 120;
    f->miMoney3 = 310;
    f->mvHand3.resize(4);
    sounds.clear();
    press(QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(f->miHandNo, 0);
    EXPECT_EQ(f->Caption(), gTitle + QStringLiteral(" - Level 1 (1st Hand)"));
    EXPECT_EQ(f->mvHand3.size(), 13u);
    EXPECT_EQ(f->lblCardsLeft(3)->Caption(), QStringLiteral("13"));
    EXPECT_EQ(f->miMoney3, 195);
    EXPECT_EQ(f->miMoney0 + f->miMoney1 + f->miMoney2 + f->miMoney3 + f->miPot, 800);
    EXPECT_TRUE(f->mbUserTurn || f->mbHandStarted);
}

TEST_F(MenuCommands, ExitClosesWithoutAQuestionAndWritesTheOptions)
{
    press(QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_TRUE(testsupport::waitFor([&] { return !FMorlek::Existing(); }));
    EXPECT_TRUE(iniWritten());
}

// Escape on the bare table asks; over the help panel it only closes the panel.
TEST_F(MenuCommands, EscapeAsksBeforeLeaving)
{
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("The Game of Morlek"), vbNo, QStringLiteral("Are you sure you wish to exit Morlek?"));
        pressEscape();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].buttons, vbQuestion | vbYesNo);
        EXPECT_TRUE(handUntouched());
        EXPECT_FALSE(iniWritten());
    }
    {
        testsupport::MsgBoxScript none;
        f->mnuHelp(0)->trigger();
        pressEscape();
        EXPECT_FALSE(panelShown());
        f->mnuHelp(0)->trigger();
        QTest::keyClick(f->focusWidget(), Qt::Key_Return);  // Enter presses Close too
        EXPECT_FALSE(panelShown());
        EXPECT_TRUE(handUntouched());
    }
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("The Game of Morlek"), vbYes);
        pressEscape();
        EXPECT_TRUE(testsupport::waitFor([&] { return !FMorlek::Existing(); }));
        EXPECT_TRUE(iniWritten());
    }
}

// The panel is made when it first shows, once: closing the table before
// ever showing it, or showing it again, needs no other.
TEST_F(MenuCommands, TheHelpPanelIsMadeWhenFirstShown)
{
    EXPECT_EQ(f->picHelp, nullptr);
    for (int shown = 0; shown < 2; ++shown) {
        press(QKeySequence(Qt::Key_F1));
        ASSERT_TRUE(panelShown());
        EXPECT_EQ(f->client()->findChildren<QWidget*>(QStringLiteral("picHelp")).size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f->cmdHelp);
        f->cmdHelp->click();
        EXPECT_FALSE(panelShown());
    }
}

TEST_F(MenuCommands, TheHelpPanelCoversTheTableAndKeepsItsClicks)
{
    press(QKeySequence(Qt::Key_F1));
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(f->picHelp->geometry(), QRect(0, 0, 641, 449));
    EXPECT_EQ(f->cmdHelp->Caption(), QStringLiteral("&Close"));
    EXPECT_EQ(f->cmdHelp->geometry(), QRect(528, 24, 89, 33));
    EXPECT_EQ(f->imgHelp->geometry(), QRect(16, 184, 107, 91));
    EXPECT_FALSE(f->imgHelp->Picture().isNull());
    // The panel sits over everything on the table, its buttons included.
    for (QWidget* under : std::initializer_list<QWidget*>{f->cmdUser, f->cmdWantMore, f->lblPot}) {
        QWidget* top = f->client()->childAt(under->geometry().center());
        EXPECT_TRUE(top == f->picHelp || f->picHelp->isAncestorOf(top)) << under->objectName().toStdString();
    }

    // Headings large, bold and dark blue; paragraphs smaller, regular, black.
    ASSERT_EQ(f->lblHelp.Count(), 12);
    for (const auto& [index, label] : f->lblHelp) {
        SCOPED_TRACE(index);
        const bool heading = index >= 19 && index != 20 && index != 23 && index != 18;
        EXPECT_EQ(label->font().pointSizeF(), heading ? 13.5 : 9.75);
        EXPECT_EQ(label->font().bold(), heading);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), heading ? QColor(0, 0, 192) : QColor(Qt::black));
        EXPECT_EQ(label->parentWidget(), f->picHelp);
    }
    EXPECT_EQ(f->lblHelp(24)->Caption(), QStringLiteral("How to Play:"));
    EXPECT_EQ(f->lblHelp(22)->Caption(), QStringLiteral("The Pot:"));
    EXPECT_TRUE(f->lblHelp(23)->Caption().contains(QLatin1String("you  pay the pot an addtional $5")));

    // A click where the seven of hearts lies plays nothing while the panel
    // covers it: the click goes, as the window system sends it, to what lies
    // at that point.
    sounds.clear();
    const QPoint sevenAt((f->miHandLeft + indexOf(kSevenOfHearts) * f->miHandSpacing + 180) / 15,
                         (f->miHandTop + 700) / 15);
    QWidget* under = f->client()->childAt(sevenAt);
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under == f->picHelp || f->picHelp->isAncestorOf(under));
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(f->client(), sevenAt));
    EXPECT_TRUE(handUntouched());
    EXPECT_TRUE(sounds.empty());

    f->cmdHelp->click();
    EXPECT_FALSE(panelShown());
    clickCard(indexOf(kSevenOfHearts));
    EXPECT_EQ(f->mvHand3.size(), 12u);
}

// While the celebration locks the menus their shortcuts do nothing; the
// window's own keys still work, and Escape still asks.
TEST_F(MenuCommands, LockedMenusTakeNoShortcutsButTheWindowsKeysWork)
{
    EnableMenus(false);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_R),
          QKeySequence(Qt::CTRL | Qt::Key_T), QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_C),
          QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F3),
          QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::CTRL | Qt::Key_D)}) {
        SCOPED_TRACE(key.toString().toStdString());
        press(key);  // an unexpected dialog fails the test
        EXPECT_TRUE(handUntouched());
        EXPECT_FALSE(panelShown());
    }
    gAnimalsOn = false;
    gSoundOn = true;
    gMidi->setEnabled(true);
    press(QKeySequence(Qt::CTRL | Qt::Key_A));
    press(QKeySequence(Qt::CTRL | Qt::Key_M));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(gAnimalsOn);
    EXPECT_FALSE(gMidi->Enabled());
    EXPECT_FALSE(gSoundOn);
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("The Game of Morlek"), vbNo);
        pressEscape();
    }
    EnableMenus(true);
    press(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(panelShown());
}

// Escape answered Yes during the celebration's wait ends the wait and closes
// cleanly: board hidden, timers off, menus unlocked, the options written.
TEST_F(MenuCommands, EscapeYesDuringTheCelebrationEndsItsWaitAndCloses)
{
    f->tmrHighScore->setInterval(20);
    gMidi->setEnabled(false);  // no sound card here: the board and balloons alone
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("The Game of Morlek"), vbYes);
    bool asked = false;
    bool lockedWhenAsked = false;
    QObject::connect(f->tmrHighScore, &Timer::Timer_, f.data(), [&] {
        if (asked || f->TickCount != 2)
            return;
        asked = true;
        lockedWhenAsked = !f->mnuFileH->menuAction()->isEnabled();
        pressEscape();
    });
    QPointer<PictureBox> board(f->picHighScore);
    QPointer<Timer> sprites(f->tmrSprites);
    QMenu* file = f->mnuFileH;
    f->CelebrateHighScore();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(lockedWhenAsked);
    if (board) {
        EXPECT_TRUE(board->isHidden());
        EXPECT_FALSE(sprites->Enabled());
        EXPECT_TRUE(file->menuAction()->isEnabled());
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return !FMorlek::Existing(); }));
    EXPECT_TRUE(iniWritten());
}

// New Game pressed (twice) while an opponent waits in its pause: the round
// ends first, then one new game starts, never inside the round.
TEST_F(MenuCommands, NewGameDuringTheOpponentsRoundWaitsForItsEnd)
{
    int pressed = 0;
    QObject::connect(f->tmrCount, &Timer::Timer_, f.data(), [&] {
        if (pressed == 0 && f->opponentsPlaying()) {
            pressed = 2;
            press(QKeySequence(Qt::CTRL | Qt::Key_N));
            press(QKeySequence(Qt::CTRL | Qt::Key_N));
        }
    });
    std::vector<bool> dealtDuringRound;
    FMorlek::setMilestoneHook([&](FMorlek& w, FMorlek::Milestone m) {
        if (m == FMorlek::Milestone::HandDealt)
            dealtDuringRound.push_back(w.opponentsPlaying());
    });
    f->miHandNo = 1;
    clickCard(indexOf(kSevenOfHearts));
    ASSERT_EQ(pressed, 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return f && f->mbUserTurn; }));
    EXPECT_EQ(dealtDuringRound, std::vector<bool>{false});
    EXPECT_EQ(f->miHandNo, 0);
    EXPECT_EQ(f->Caption(), gTitle + QStringLiteral(" - Level 1 (1st Hand)"));
    EXPECT_EQ(f->miMoney3, 195);
    EXPECT_EQ(f->miMoney0 + f->miMoney1 + f->miMoney2 + f->miMoney3 + f->miPot, 800);
    EXPECT_EQ(f->lblCardsLeft(3)->Caption(), QStringLiteral("13"));
}

// Change Player during the round: the player dialog waits for the round's
// end; cancelled, the hand goes on where it was; confirmed, a new game starts.
TEST_F(MenuCommands, ChangePlayerDuringTheOpponentsRoundWaitsForItsEnd)
{
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        // The user on turn with the seven of hearts again, at a later hand.
        platform::setMillisecondClock([c = clockDealingSevenTo(3)] { return c; });
        f->mnuFile(0)->trigger();
        ASSERT_TRUE(f->mbUserTurn);
        ASSERT_LT(indexOf(kSevenOfHearts), int(f->mvHand3.size()));
        f->miHandNo = 1;
        activate();  // after the last player dialog
        bool pressed = false;
        QMetaObject::Connection hook = QObject::connect(f->tmrCount, &Timer::Timer_, f.data(), [&] {
            if (!pressed && f->opponentsPlaying()) {
                pressed = true;
                press(QKeySequence(Qt::CTRL | Qt::Key_C));
            }
        });
        bool duringRound = true;
        testsupport::onNextModal<FUserName>([&](FUserName& d) {
            duringRound = FMorlek::Existing()->opponentsPlaying();
            d.cmdUserName[confirm ? 0 : 1]->click();
        });
        clickCard(indexOf(kSevenOfHearts));
        QObject::disconnect(hook);
        ASSERT_TRUE(pressed);
        EXPECT_EQ(testsupport::pendingModalActions(), 0);
        EXPECT_FALSE(duringRound);
        EXPECT_TRUE(f->mbUserTurn);
        if (confirm) {
            EXPECT_EQ(f->cmdUser->Tag, QStringLiteral("O"));
            EXPECT_EQ(f->miHandNo, 0);
            EXPECT_EQ(f->lblCardsLeft(3)->Caption(), QStringLiteral("13"));
            EXPECT_EQ(f->miMoney3, 195);
        } else {
            EXPECT_EQ(f->cmdUser->Tag, QStringLiteral("X"));
            EXPECT_EQ(f->miHandNo, 1);
            EXPECT_EQ(f->mvHand3.size(), 12u);
            EXPECT_TRUE(f->mbHandStarted);
        }
    }
}

// A shortcut pressed again while its dialog is open opens no second one.
TEST_F(MenuCommands, ACommandWhileItsDialogIsOpenDoesNothing)
{
    int shown = 0;
    testsupport::onNextModal<FTopTen>([&](FTopTen& d) {
        ++shown;
        FMorlek* w = FMorlek::Existing();
        w->mnuTopTen->trigger();
        w->mnuFile(0)->trigger();
        w->mnuHelp(0)->trigger();
        EXPECT_TRUE(!w->picHelp || w->picHelp->isHidden());
        d.Unload();
    });
    press(QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(handUntouched());
}

// After the list and after the editor, a database gone from its folder (with
// one in the program folder) switches once: a new player dialog offering
// "&Exit", then a new game on the program folder's database.
TEST_F(MenuCommands, ADatabaseFailureInTheListOrTheEditorSwitchesOnce)
{
    const struct {
        const char* what;
        std::function<void(FMorlek&)> command;
    } cases[] = {{"Top Ten List", [](FMorlek& w) { w.mnuTopTen->trigger(); }},
                 {"Edit Player Names", [](FMorlek& w) { w.mnuUser(0)->trigger(); }}};
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("elsewhere")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gDBPath = platform::AppPath() + QStringLiteral("\\elsewhere");
        f->miHandNo = 2;
        bool offeredExit = false;
        testsupport::onNextModal([&](Form& form) {
            auto* d = dynamic_cast<FUserName*>(&form);
            ASSERT_NE(d, nullptr) << form.Name().toStdString();
            offeredExit = d->cmdUserName(1)->Caption() == QLatin1String("&Exit");
            d->cboUser->setEditText(QStringLiteral("Tester"));
            d->cmdUserName[0]->click();
        });
        c.command(*f);
        testsupport::clearModalActions();
        EXPECT_TRUE(offeredExit);
        EXPECT_EQ(gDBPath, platform::AppPath());
        EXPECT_FALSE(gDBError);
        EXPECT_EQ(f->miHandNo, 0);
        activate();
    }
}

TEST_F(MenuCommands, ThePromotionalButtonOpensItsScreenUnderOurPointer)
{
    const QCursor cursor = f->cmdWantMore->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(9, 1));
    gMidi->setEnabled(false);  // no sound card here: the scene alone
    int seen = 0;
    dialog<FWantMore>()(seen);
    QTest::mouseClick(f->cmdWantMore, Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(handUntouched());
}

// A name with "&" in it shows as written in the statistics item.
TEST_F(MenuCommands, TheStatisticsItemShowsAnAmpersandAsWritten)
{
    gUser.Name = QStringLiteral(" Tom & Jerry ");
    players::ShowPlayerNames();
    EXPECT_EQ(f->mnuWinnings->text(), QStringLiteral("TOM && JERRY's Stats..."));
    EXPECT_TRUE(QKeySequence::mnemonic(f->mnuWinnings->text()).isEmpty());
}

}  // namespace
