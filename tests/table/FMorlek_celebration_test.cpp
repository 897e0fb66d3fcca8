// The high-score celebration on the main window: the balloons and their
// columns, the wait of five celebration ticks with the board, the music and
// the locked menus, the entry that follows, and the end when the list closes
// or the window does.
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/picture_box.h"
#include "platform/sound.h"
#include "players/FTopTen.h"
#include "support/card_lists.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/scripted_mci.h"
#include "table/FMorlek.h"

namespace {

const QDateTime kNow(QDate(2025, 6, 1), QTime(21, 0, 0));


// A music device that plays whatever it is given and records what it was told;
// its pieces stand at their end, so each check starts them again.
struct RecordingDevice : testsupport::ScriptedDevice {
    RecordingDevice() { length = position = QStringLiteral("20000"); }
};

class Celebration : public testsupport::MainWindowTest {
protected:
    // Loaded here, after its options file: music on, the database beside the program.
    bool loadsInSetUp() const override { return false; }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OptionsToWrite options;
        options.dbPath = platform::AppPath();
        options.musicOn = true;
        WriteOptionsFile(options);
        f = &FMorlek::Default();
        ASSERT_TRUE(f && f->Loaded());
        platform::setWallClock([] { return kNow; });
        ASSERT_TRUE(gMidi && gMidi->Enabled());
        gRandomSeed = 20250601;
        gUser.Name = QStringLiteral("Mirela");
        gUser.SkillLevel = QStringLiteral("Easy");
        // Five celebration ticks in a fraction of a second; the balloons keep their pace.
        f->tmrHighScore->setInterval(40);
        f->LoadCelebrationPictures();
        clean = f->picHighScore->image().copy();
    }
    void TearDown() override
    {
        testsupport::clearModalActions();
        MainWindowTest::TearDown();
    }

    // The main window's list: these scores from the top, blanks below.
    void listOf(std::vector<int16_t> scores)
    {
        for (size_t i = 0; i < 10; ++i)
            f->maTopTen[i] = TopTenRec{i < scores.size() ? QStringLiteral("Old%1").arg(i) : QString(),
                                       i < scores.size() ? scores[i] : int16_t(0), QStringLiteral("Easy"), kNow};
    }
    void winWith(int16_t score) { gStandings[0] = StandingRec{gUser.Name, score}; }

    bool menusEnabled() const
    {
        return f->mnuFileH->menuAction()->isEnabled() && f->mnuUserH->menuAction()->isEnabled() &&
               f->mnuOptionH->menuAction()->isEnabled() && f->mnuHelpH->menuAction()->isEnabled();
    }
    bool menusDisabled() const
    {
        return !f->mnuFileH->menuAction()->isEnabled() && !f->mnuUserH->menuAction()->isEnabled() &&
               !f->mnuOptionH->menuAction()->isEnabled() && !f->mnuHelpH->menuAction()->isEnabled();
    }
    bool idle() const
    {
        return f->picHighScore->isHidden() && !f->tmrHighScore->Enabled() && !f->tmrSprites->Enabled() &&
               !f->tmrMidi->Enabled() && menusEnabled();
    }

    // The board as it should look: the clean board with every balloon that
    // stands on it put through its mask (pixel AND mask, OR sprite).
    QImage expectedBoard() const
    {
        QImage img = clean.copy();
        for (int i = 0; i < 3; ++i) {
            const SpriteInfo& s = f->Sprites[size_t(i)];
            if (!s.Active || s.Changed)
                continue;  // not set off yet, or wiped out at the top last tick
            const QImage& sprite = f->picSprite(s.PicIndex)->image();
            const QImage& mask = f->picMask(s.PicIndex)->image();
            for (int y = 0; y < sprite.height(); ++y) {
                for (int x = 0; x < sprite.width(); ++x) {
                    const QPoint at(s.X + x, s.Y + y);
                    if (!img.rect().contains(at))
                        continue;
                    img.setPixel(at, (img.pixel(at) & mask.pixel(x, y)) | sprite.pixel(x, y));
                }
            }
        }
        return img;
    }

    // Records, at each celebration tick, what the waiting end of the game
    // cannot see: the state while it waits.
    struct TickSeen {
        int16_t tickCount;
        bool boardShown, menusLocked, spritesRunning;
        int16_t listRow2Score;
    };
    void watchTicks()
    {
        QObject::connect(f->tmrHighScore, &Timer::Timer_, f.data(), [this] {
            ticks.push_back({f->TickCount, !f->picHighScore->isHidden(), menusDisabled(), f->tmrSprites->Enabled(),
                             f->maTopTen[2].Score});
        });
    }

    QImage clean;
    std::vector<TickSeen> ticks;
};

constexpr std::array<std::pair<int32_t, int32_t>, 3> kColumns = {{{1, 134}, {212, 346}, {425, 560}}};

// ---- the balloons ------------------------------------------------------------------

TEST_F(Celebration, BalloonsSetOffInOrderRiseInTheirColumnsAndComeBackAsTheNextBalloon)
{
    std::array<int, 3> started{0, 0, 0};
    std::array<std::vector<int>, 3> restarted;
    std::array<std::vector<int16_t>, 3> pictures;
    for (int tick = 1; tick <= 450; ++tick) {
        const auto before = f->Sprites;
        const int64_t drawsBefore = f->picHighScore->drawCount();
        std::array<int64_t, 3> composedBefore{};
        for (size_t i = 0; i < 3; ++i)
            composedBefore[i] = f->picWorkArea(int(i))->drawCount();
        f->tmrSprites_Timer();
        // Every balloon on its way is composed each tick, a balloon that sets
        // off in its starting tick too (below the board); none before it starts.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f->picWorkArea(int(i))->drawCount() > composedBefore[i], bool(f->Sprites[i].Active))
                << "record " << i << " tick " << tick;
        int drawn = 0;
        for (size_t i = 0; i < 3; ++i) {
            const SpriteInfo& was = before[i];
            const SpriteInfo& s = f->Sprites[i];
            if (!s.Active)
                continue;
            const int32_t h = f->picSprite(s.PicIndex)->ScaleHeight();
            if (s.Y < f->picHighScore->ScaleHeight() && s.Y + h + 5 > 0)
                ++drawn;
            if (!was.Active) {
                started[i] = tick;
                pictures[i].push_back(s.PicIndex);
            } else if (was.Changed) {
                restarted[i].push_back(tick);
                pictures[i].push_back(s.PicIndex);
            }
            if (!was.Active || was.Changed) {
                EXPECT_EQ(s.Y, 500) << "record " << i << " tick " << tick;
                EXPECT_GE(s.X, kColumns[i].first) << "record " << i << " tick " << tick;
                EXPECT_LE(s.X, kColumns[i].second) << "record " << i << " tick " << tick;
            } else {
                EXPECT_EQ(s.Y, was.Y - 5) << "record " << i << " tick " << tick;
                EXPECT_EQ(s.X, was.X) << "record " << i << " tick " << tick;
            }
            // Erased at the top at -200, and only there.
            EXPECT_EQ(bool(s.Changed), s.Y == -200) << "record " << i << " tick " << tick;
            EXPECT_FALSE(s.Hidden);
        }
        // One copy onto the board per balloon whose step reaches it; the board
        // is never redrawn whole.
        EXPECT_EQ(f->picHighScore->drawCount() - drawsBefore, drawn) << "tick " << tick;
        ASSERT_TRUE(testsupport::SameImage(f->picHighScore->image(), expectedBoard())) << "tick " << tick;
    }
    // The second sets off 7 ticks after the first, the third 54 ticks after it;
    // each rises 140 ticks, is wiped out in the next and comes back in the one after.
    EXPECT_EQ(started, (std::array<int, 3>{1, 8, 55}));
    EXPECT_EQ(restarted[0], (std::vector<int>{142, 283, 424}));
    EXPECT_EQ(restarted[1], (std::vector<int>{149, 290, 431}));
    EXPECT_EQ(restarted[2], (std::vector<int>{196, 337}));
    EXPECT_EQ(pictures[0], (std::vector<int16_t>{0, 1, 2, 0}));
    EXPECT_EQ(pictures[1], (std::vector<int16_t>{1, 2, 0, 1}));
    EXPECT_EQ(pictures[2], (std::vector<int16_t>{2, 0, 1}));
    // The spare record is never touched.
    EXPECT_EQ(f->Sprites[3].Active, 0);
    EXPECT_EQ(f->Sprites[3].Y, 0);
}

TEST_F(Celebration, BalloonsComeBackAcrossTheirWholeColumns)
{
    // Many restarts: every place the columns allow is possible, none outside.
    std::array<std::pair<int32_t, int32_t>, 3> seen = {{{9999, -1}, {9999, -1}, {9999, -1}}};
    for (int tick = 0; tick < 141 * 400; ++tick) {
        f->tmrSprites_Timer();
        for (size_t i = 0; i < 3; ++i) {
            const SpriteInfo& s = f->Sprites[i];
            if (s.Active && s.Y == 500) {
                seen[i].first = std::min(seen[i].first, s.X);
                seen[i].second = std::max(seen[i].second, s.X);
            }
        }
    }
    EXPECT_EQ(seen, kColumns);
    EXPECT_TRUE(testsupport::SameImage(f->picHighScore->image(), expectedBoard()));
}

TEST_F(Celebration, TheCelebrationTimerEndsTheWaitAtItsFifthTickAndOnlyCountsAfter)
{
    struct Case {
        int16_t countBefore;
        bool doneAfter;
        int16_t countAfter;
    };
    const Case cases[] = {
        {0, false, 1}, {3, false, 4}, {4, true, 5}, {5, false, 6}, {200, false, 201},
        // At its ceiling the count stays, rather than come round to the fifth tick again.
        {32767, false, 32767},
    };
    for (const Case& c : cases) {
        f->TickCount = c.countBefore;
        f->mbHighScoreDone = false;
        f->tmrHighScore_Timer();
        EXPECT_EQ(f->mbHighScoreDone, c.doneAfter) << c.countBefore;
        EXPECT_EQ(f->TickCount, c.countAfter) << c.countBefore;
    }
}

// ---- the celebration of a new entry ---------------------------------------------------

TEST_F(Celebration, AScoreOf500WaitsFiveTicksThenEntersAndGoesOnUntilTheListCloses)
{
    RecordingDevice device;
    listOf({900, 800, 400, 300});
    winWith(500);
    watchTicks();

    ASSERT_TRUE(f->CheckTopTen());

    // The wait: five ticks, each with the board up, the balloons rising, the
    // menus locked and the list not yet changed.
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t t = 0; t < 5; ++t) {
        EXPECT_EQ(ticks[t].tickCount, int16_t(t + 1));
        EXPECT_TRUE(ticks[t].boardShown);
        EXPECT_TRUE(ticks[t].menusLocked);
        EXPECT_TRUE(ticks[t].spritesRunning);
        EXPECT_EQ(ticks[t].listRow2Score, 400) << "the score went in before the wait was over";
    }
    EXPECT_FALSE(f->mbHighScoreDone);
    EXPECT_EQ(gTopTenRow, 2);
    EXPECT_EQ(f->maTopTen[2].Score, 500);
    EXPECT_EQ(f->maTopTen[2].Name, QStringLiteral("Mirela"));
    EXPECT_EQ(f->maTopTen[3].Score, 400);
    EXPECT_TRUE(f->Sprites[0].Active);
    ASSERT_GE(device.commands.size(), 4u);
    EXPECT_EQ(device.commands[0], QStringLiteral("Close MIDIfile"));
    EXPECT_TRUE(device.commands[1].startsWith(QStringLiteral("Open \"")));
    EXPECT_TRUE(device.commands[1].endsWith(QStringLiteral("\\Circus.mid\" Alias MIDIfile")));
    EXPECT_EQ(device.commands[3], QStringLiteral("Play MIDIfile"));

    // After the wait everything goes on while the list is shown.
    EXPECT_FALSE(f->picHighScore->isHidden());
    EXPECT_TRUE(f->tmrSprites->Enabled());
    EXPECT_TRUE(f->tmrHighScore->Enabled());
    EXPECT_TRUE(f->tmrMidi->Enabled());
    EXPECT_TRUE(gMidi->Active());
    EXPECT_TRUE(menusDisabled());

    bool roseWithTheListOpen = false;
    testsupport::onNextModal<FTopTen>([&](FTopTen& list) {
        const int32_t y = f->Sprites[0].Y;
        roseWithTheListOpen = testsupport::waitFor([&] { return f->Sprites[0].Y != y; });
        list.cmdTopTen(0)->click();
    });
    FTopTen::Default().Show(vbModal);
    EXPECT_TRUE(roseWithTheListOpen);

    // Closing the list ends it all.
    EXPECT_TRUE(idle());
    EXPECT_FALSE(gMidi->Active());
    EXPECT_EQ(device.commands.back(), QStringLiteral("Close MIDIfile"));
    EXPECT_TRUE(gMidi->Enabled());
}

TEST_F(Celebration, ScoresThatAreNotCelebrated)
{
    struct Case {
        const char* what;
        std::vector<int16_t> list;
        int16_t score;
        bool enters;
    };
    const std::vector<int16_t> tenOf500(10, 500);
    const std::vector<int16_t> tenOf900(10, 900);
    const Case cases[] = {
        {"499 enters at once", {900, 450}, 499, true},
        {"500 equal to all ten", tenOf500, 500, false},
        {"a big win below ten better scores", tenOf900, 850, false},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        listOf(c.list);
        winWith(c.score);
        gTopTenRow = 42;
        EXPECT_EQ(f->CheckTopTen(), c.enters) << c.what;
        EXPECT_EQ(gTopTenRow, c.enters ? 1 : 42) << c.what;
        EXPECT_TRUE(device.commands.empty()) << c.what;
        EXPECT_FALSE(f->Sprites[0].Active) << c.what;
        EXPECT_EQ(f->TickCount, 0) << c.what;
        EXPECT_TRUE(idle()) << c.what;
    }
}

TEST_F(Celebration, ASecondCelebrationWaitsItsOwnFiveTicksAndTheBalloonsGoOnFromWhereTheyStood)
{
    RecordingDevice device;
    f->CelebrateHighScore();
    f->EndHighScoreCelebration();
    ASSERT_TRUE(idle());
    ASSERT_GE(f->TickCount, 5);
    const SpriteInfo stood = f->Sprites[0];
    ASSERT_TRUE(stood.Active);

    std::vector<int32_t> firstMove;
    QObject::connect(f->tmrSprites, &Timer::Timer_, f.data(), [&] {
        if (firstMove.empty())
            firstMove.push_back(f->Sprites[0].Y);
    });
    watchTicks();
    f->CelebrateHighScore();
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_EQ(f->TickCount, 5);
    ASSERT_FALSE(firstMove.empty());
    EXPECT_EQ(firstMove[0], stood.Changed ? 500 : stood.Y - 5);
    f->EndHighScoreCelebration();
    EXPECT_TRUE(idle());
}

TEST_F(Celebration, WithMusicOffTheCelebrationIsSilent)
{
    RecordingDevice device;
    gMidi->setEnabled(false);
    listOf({});
    winWith(640);
    ASSERT_TRUE(f->CheckTopTen());
    EXPECT_TRUE(f->tmrSprites->Enabled());
    EXPECT_FALSE(f->tmrMidi->Enabled());
    f->EndHighScoreCelebration();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(device.commands.empty());
}

TEST_F(Celebration, AMusicFailureShowsTheNoticeOnceAndTheBalloonsRiseWithoutMusic)
{
    // The real music device: no sound card here, and in one case no piece either.
    for (const bool removePiece : {true, false}) {
        if (removePiece) {
            ASSERT_TRUE(QFile::remove(path(QStringLiteral("Circus.mid"))));
        }
        gMidi->setEnabled(true);
        f->mnuOption[3]->setVisible(false);
        f->mnuOption[4]->setVisible(true);
        int notices = 0;
        testsupport::onNextModal<FMidiErr>([&](FMidiErr& notice) {
            ++notices;
            notice.cmdOK->click();
        });
        listOf({});
        winWith(500);
        ASSERT_TRUE(f->CheckTopTen());
        EXPECT_EQ(notices, 1);
        EXPECT_FALSE(gMidi->Enabled());
        EXPECT_TRUE(f->mnuOption[3]->isVisible()) << "the menu offers music again";
        EXPECT_FALSE(f->tmrMidi->Enabled());
        EXPECT_TRUE(f->tmrSprites->Enabled());
        EXPECT_TRUE(f->Sprites[0].Active);
        f->EndHighScoreCelebration();  // no second notice: nothing is playing
        EXPECT_TRUE(idle());
    }
}

TEST_F(Celebration, ClosingTheWindowDuringTheWaitEndsItAtOnceWithNothingEntered)
{
    RecordingDevice device;
    listOf({900, 800, 400});
    winWith(700);
    QPointer<FMorlek> window = f;
    QObject::connect(f->tmrHighScore, &Timer::Timer_, f.data(), [window] {
        if (window && window->TickCount == 2)
            window->close();  // the close box
    });
    QFile::remove(path(QStringLiteral("morlek.ini")));

    EXPECT_FALSE(f->CheckTopTen());

    EXPECT_EQ(FMorlek::Existing(), nullptr);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("morlek.ini")))) << "the options were written";
    EXPECT_EQ(device.commands.back(), QStringLiteral("Close MIDIfile"));
    if (window) {
        EXPECT_EQ(window->TickCount, 2);
        EXPECT_TRUE(window->picHighScore->isHidden());
        EXPECT_FALSE(window->tmrSprites->Enabled());
        EXPECT_FALSE(window->tmrHighScore->Enabled());
        EXPECT_FALSE(window->tmrMidi->Enabled());
        EXPECT_EQ(window->maTopTen[2].Score, 400) << "nothing entered";
    }
}

TEST_F(Celebration, ThePointerOverTheBoardLeavesTheTableUnderItAlone)
{
    // The user's turn with a hand to click and the animals on: over the bare
    // table the move below plays the pot's animal and the press a hint sound.
    gAnimalsOn = true;
    give(3, {testsupport::C(1, testsupport::kSpades), testsupport::C(2, testsupport::kSpades)});
    lay({});
    f->mbUserTurn = true;
    f->picHighScore->show();
    sounds.clear();
    auto send = [&](QEvent::Type type, QPointF twips, Qt::MouseButton button) {
        const QPointF at = twips / 15.0;
        QMouseEvent e(type, at, f->picHighScore->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(f->picHighScore, &e);
    };
    send(QEvent::MouseMove, {1000, 3000}, Qt::NoButton);
    send(QEvent::MouseButtonPress, {f->miHandLeft + 200.0, f->miHandTop + 700.0}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {f->miHandLeft + 200.0, f->miHandTop + 700.0}, Qt::LeftButton);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(f->mvHand3.size(), 2u);
    f->picHighScore->hide();
}

TEST_F(Celebration, EnableMenusLocksAndUnlocksTheFourTopMenusOnly)
{
    EnableMenus(false);
    EXPECT_TRUE(menusDisabled());
    // The items keep their own state: they come back with their menus.
    EXPECT_TRUE(f->mnuFile[0]->isEnabled());
    EXPECT_TRUE(f->mnuHelp[0]->isEnabled());
    EnableMenus(true);
    EXPECT_TRUE(menusEnabled());
}

TEST_F(Celebration, TheWindowsOwnKeysWorkWhileTheMenusAreLocked)
{
    RecordingDevice device;
    bool musicWasOn = true;
    QObject::connect(f->tmrHighScore, &Timer::Timer_, f.data(), [&] {
        if (f->TickCount != 2)
            return;
        int16_t key = 77;  // Ctrl+M
        f->Form_KeyDown(key, vbCtrlMask);
        musicWasOn = gMidi->Enabled();
    });
    f->CelebrateHighScore();
    EXPECT_FALSE(musicWasOn);
    EXPECT_TRUE(f->mnuOption[3]->isVisible());
    f->EndHighScoreCelebration();
    EXPECT_TRUE(idle());
}

}  // namespace
