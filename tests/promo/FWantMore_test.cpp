// The "Want More" dialog: its opening and closing with sound, music and the web
// page, and its scene followed tick by tick against the course it must take.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/mci.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "promo/FWantMore.h"
#include "support/images.h"
#include "support/modal.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"

namespace {

using testsupport::onNextModal;

// Where a sprite's mask is black the stage shows the sprite, elsewhere what was there.
QImage composite(QImage base, const PictureBox& sprite, int sx, const PictureBox& mask, int mx, int x, int y,
                 int w, int h)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!base.rect().contains(x + i, y + j))
                continue;
            if (mask.image().pixel(mx + i, j) == 0xFF000000u)
                base.setPixel(x + i, y + j, sprite.image().pixel(sx + i, j));
        }
    return base;
}

// The first differing pixel as text, empty when the images are equal.
constexpr auto difference = &testsupport::firstDifferingPixel;

QImage penguinFrame(const FWantMore& f, int frame) { return f.picHidden->image().copy(frame * 54, 0, 50, 60); }

class WantMoreTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gSoundOn = true;
        platform::setShellSeam([this](const platform::ShellCall& c) {
            shellCalls.push_back(c);
            return 42;
        });
        platform::setMciSeam([this](const QString& command, QString& answer) -> uint32_t {
            mci << command;
            if (failOpen && command.startsWith(QLatin1String("open"), Qt::CaseInsensitive))
                return MciNoOutput;
            if (command.endsWith(QLatin1String("length"), Qt::CaseInsensitive))
                answer = QStringLiteral("30000");
            else if (command.endsWith(QLatin1String("position"), Qt::CaseInsensitive))
                answer = QString::number(position);
            return 0;
        });
        savedMidi = gMidi;
        gMidi = &midi;
        midi.setEnabled(true);
    }
    void TearDown() override
    {
        if (FWantMore* f = FWantMore::Existing())
            f->Unload();
        testsupport::closeAllForms();
        gMidi = savedMidi;
        platform::setShellSeam(nullptr);
        platform::setMciSeam(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The dialog, loaded and not yet ticking: its scene is stepped by hand.
    FWantMore& openStill()
    {
        FWantMore& f = FWantMore::Default();
        for (Timer* t : {f.tmrAnim, f.smTimer, f.tmrUFO, f.tmrMidi})
            t->setEnabled(false);
        backdrop = f.picForm->image().copy();
        return f;
    }

    CMidiFile midi;
    CMidiFile* savedMidi = nullptr;
    testsupport::SoundRecorder recorder;
    std::vector<platform::SoundCall>& sounds = recorder.calls;
    std::vector<platform::ShellCall> shellCalls;
    QStringList mci;
    bool failOpen = false;
    int position = 0;
    QImage backdrop;
};

// ---- opening and closing ------------------------------------------------------

TEST_F(WantMoreTest, OpensWithItsSceneTimersPenguinSoundAndMusic)
{
    FWantMore& f = FWantMore::Default();
    EXPECT_EQ(f.Caption(), QStringLiteral(" Want More..."));
    EXPECT_EQ(f.client()->size(), QSize(361, 335));
    EXPECT_EQ(f.picForm->geometry(), QRect(0, 0, 365, 249));
    EXPECT_EQ(f.cmdVisitWebPage->geometry(), QRect(88, 272, 185, 25));
    EXPECT_EQ(f.cmdWantMore->Caption(), QStringLiteral("&Close"));

    EXPECT_TRUE(f.tmrMidi->Enabled());
    EXPECT_TRUE(f.smTimer->Enabled());
    EXPECT_TRUE(f.tmrAnim->Enabled());
    EXPECT_FALSE(f.tmrUFO->Enabled());
    EXPECT_EQ(f.tmrAnim->Interval(), 70);
    EXPECT_EQ(f.smTimer->Interval(), 25);
    EXPECT_EQ(f.tmrUFO->Interval(), 5);
    EXPECT_EQ(f.tmrMidi->Interval(), 500);

    // The penguin chatter starts once, in the background.
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(sounds.back().name.endsWith(QLatin1String("PCluck.wav")));
    EXPECT_EQ(sounds.back().flags, SND_ASYNC);

    // The music: sweetone.mid, looping.
    EXPECT_TRUE(midi.LoopMusic());
    EXPECT_TRUE(midi.Active());
    EXPECT_FALSE(mci.filter(QStringLiteral("sweetone.mid")).isEmpty());
    EXPECT_FALSE(mci.filter(QRegularExpression(QStringLiteral("^play"), QRegularExpression::CaseInsensitiveOption))
                     .isEmpty());

    // The still penguins show the first frame of the strip.
    EXPECT_EQ(difference(f.picDest->image(), penguinFrame(f, 0)), "");
    EXPECT_EQ(difference(f.picDest2->image(), penguinFrame(f, 0)), "");
}

TEST_F(WantMoreTest, WithSoundAndMusicOffTheSceneRunsSilently)
{
    gSoundOn = false;
    midi.setEnabled(false);
    FWantMore& f = FWantMore::Default();
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(mci.isEmpty());
    EXPECT_TRUE(f.tmrAnim->Enabled());
    EXPECT_TRUE(f.smTimer->Enabled());
    f.tmrMidi_Timer();  // finds nothing to do
    EXPECT_TRUE(mci.isEmpty());
}

TEST_F(WantMoreTest, TheMusicTimerStartsThePieceAgainAtItsEnd)
{
    FWantMore& f = FWantMore::Default();
    mci.clear();
    position = 12000;
    f.tmrMidi_Timer();
    EXPECT_TRUE(mci.filter(QStringLiteral("sweetone.mid")).isEmpty());
    position = 30000;
    f.tmrMidi_Timer();
    EXPECT_FALSE(mci.filter(QStringLiteral("sweetone.mid")).isEmpty());
    EXPECT_TRUE(f.tmrMidi->Enabled());
}

TEST_F(WantMoreTest, AMusicFailureAtOpeningShowsTheNoticeOnceAndTheSceneGoesOn)
{
    failOpen = true;
    int notices = 0;
    onNextModal<FMidiErr>([&](FMidiErr& n) {
        ++notices;
        n.cmdOK->click();
    });
    FWantMore& f = FWantMore::Default();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(midi.Enabled());
    EXPECT_FALSE(f.tmrMidi->Enabled());
    EXPECT_TRUE(f.tmrAnim->Enabled());
    EXPECT_TRUE(f.smTimer->Enabled());
    // Closing finds music off: nothing more to stop, no second notice.
    f.cmdWantMore->click();
    EXPECT_EQ(FWantMore::Existing(), nullptr);
}

TEST_F(WantMoreTest, TheVisitButtonFreezesTheSceneStopsTheMusicAndOpensTheMakersPage)
{
    FWantMore& f = FWantMore::Default();
    sounds.clear();
    mci.clear();
    f.cmdVisitWebPage->click();

    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0].noSource);  // the penguin sound stopped
    for (Timer* t : {f.tmrMidi, f.tmrUFO, f.tmrAnim, f.smTimer})
        EXPECT_FALSE(t->Enabled());
    EXPECT_FALSE(midi.Active());
    EXPECT_FALSE(mci.filter(QRegularExpression(QStringLiteral("^close"), QRegularExpression::CaseInsensitiveOption))
                     .isEmpty());
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].operation, QStringLiteral("open"));
    EXPECT_EQ(shellCalls[0].file, QStringLiteral("www.tovik.example.com"));
    EXPECT_EQ(shellCalls[0].showCmd, 1);
    EXPECT_NE(FWantMore::Existing(), nullptr);  // it stays open

    // Pressed again: the music is no longer playing, the page opens again.
    mci.clear();
    f.cmdVisitWebPage->click();
    EXPECT_TRUE(mci.isEmpty());
    EXPECT_EQ(shellCalls.size(), 2u);

    // Closed afterwards: the stops repeat harmlessly, the music is not stopped again.
    f.cmdWantMore->click();
    EXPECT_TRUE(mci.isEmpty());
    EXPECT_EQ(FWantMore::Existing(), nullptr);
}

// A stand-in for the main window: a loaded form with a music timer of its own.
class FMainProbe : public FormOf<FMainProbe> {
public:
    FMainProbe() : FormOf<FMainProbe>(QStringLiteral("FMorlek"))
    {
        tmrMidi = new Timer(this, 500, true);
        tmrMidi->setObjectName(QStringLiteral("tmrMidi"));
    }
    Timer* tmrMidi;
};

TEST_F(WantMoreTest, ClosingStopsTheMusicForTheMainWindowAndEveryTimer)
{
    FMainProbe& main = FMainProbe::Default();
    FWantMore& f = FWantMore::Default();
    QPointer<Timer> timers[4] = {f.tmrMidi, f.tmrUFO, f.tmrAnim, f.smTimer};
    ASSERT_TRUE(midi.Active());
    f.Show(vbModeless);
    sounds.clear();
    QTest::keyClick(&f, Qt::Key_Escape);  // the Close button is the cancel button
    EXPECT_EQ(FWantMore::Existing(), nullptr);
    EXPECT_FALSE(midi.Active());
    EXPECT_FALSE(main.tmrMidi->Enabled());
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(sounds[0].noSource);
    for (auto& t : timers)
        EXPECT_TRUE(!t || !t->Enabled());
    main.Unload();
}

TEST_F(WantMoreTest, TheCloseBoxClosesToo)
{
    FWantMore& f = FWantMore::Default();
    f.close();
    EXPECT_EQ(FWantMore::Existing(), nullptr);
    EXPECT_FALSE(midi.Active());
}

TEST_F(WantMoreTest, EveryOpeningStartsTheSceneAfresh)
{
    FWantMore& first = openStill();
    const QImage clean = backdrop;
    for (int i = 0; i < 80; ++i)
        first.tmrAnim_Timer();  // a balloon was shown, and the balloon penguin called
    first.smGo = true;
    first.smPhase = 1;
    for (int i = 0; i < 90; ++i)
        first.smTimer_Timer();  // the balloon penguin is on the stage now
    ASSERT_NE(difference(first.picForm->image(), clean), "");
    first.cmdWantMore->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    FWantMore& second = FWantMore::Default();
    EXPECT_EQ(second.miAnimState, 0);
    EXPECT_EQ(second.smPhase, 0);
    EXPECT_FALSE(second.smGo);
    EXPECT_EQ(second.muSmSprite.X, 0);
    EXPECT_EQ(second.mlUFOTicks, 0);
    EXPECT_EQ(difference(second.picForm->image(), clean), "");
}

// Opened and closed a hundred times while its timers run, with the buttons
// pressed in the middle of the UFO's act: nothing is left behind.
TEST_F(WantMoreTest, OpeningAndClosingQuicklyLeavesNothingBehind)
{
    for (int i = 0; i < 100; ++i) {
        FWantMore& f = FWantMore::Default();
        f.Show(vbModeless);
        if (i % 10 == 0) {
            f.smGo = true;
            f.smPhase = 3;  // straight into the UFO's act
            ASSERT_TRUE(testsupport::waitFor([&] { return f.mlUFOTicks > 40; }));
            if (i % 20 == 0)
                f.cmdVisitWebPage->click();
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 3);
        }
        f.cmdWantMore->click();
        ASSERT_EQ(FWantMore::Existing(), nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int left = 0;
    for (QWidget* w : QApplication::allWidgets())
        left += w->objectName() == QLatin1String("FWantMore") || dynamic_cast<PictureBox*>(w) != nullptr;
    EXPECT_EQ(left, 0);
}

// Closed, the screen leaves none of its pictures kept behind it.
TEST_F(WantMoreTest, ClosedItKeepsNoPictureOfItsOwn)
{
    platform::ForgetUnusedPictures();
    const int before = platform::KeptPictureCount();
    FWantMore& f = FWantMore::Default();
    f.Show(vbModeless);
    QCoreApplication::processEvents();
    EXPECT_GT(platform::KeptPictureCount(), before);
    f.cmdWantMore->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ForgetUnusedPictures();
    EXPECT_EQ(platform::KeptPictureCount(), before);
}

// ---- the talking penguins -------------------------------------------------------

TEST_F(WantMoreTest, TalkingPenguinsGoThroughTheirStatesTickByTick)
{
    FWantMore& f = openStill();
    // The state a tick runs in, from the first tick on.
    const std::vector<std::pair<int, int>> stateAt = {
        {1, 1},   {25, 1},  {26, 2},  {41, 2},  {42, 3},  {57, 3},  {58, 4},  {73, 4},  {74, 5},
        {105, 5}, {106, 6}, {153, 6}, {154, 1}, {185, 1}, {186, 2}, {202, 3}, {218, 4}, {234, 5},
        {266, 6}, {314, 1}};
    size_t next = 0;
    const int64_t drawnBefore = f.picDest->drawCount() + f.picDest2->drawCount();
    for (int tick = 1; tick <= 314; ++tick) {
        const int stateBefore = tick == 1 ? 1 : f.miAnimState;
        f.tmrAnim_Timer();
        if (next < stateAt.size() && stateAt[next].first == tick) {
            EXPECT_EQ(stateBefore, stateAt[next].second) << "tick " << tick;
            ++next;
        }
        if (tick == 25) {
            // The first state keeps the still penguins.
            EXPECT_EQ(f.picDest->drawCount() + f.picDest2->drawCount(), drawnBefore);
        }
    }
    EXPECT_EQ(next, stateAt.size());
}

TEST_F(WantMoreTest, TheBalloonsSpeakInTurnAndChangeTheirWordsEachCycle)
{
    FWantMore& f = openStill();
    auto left = [&](int pic) {
        return composite(backdrop, *f.picSprite[pic], 0, *f.picMask[0], 0, 0, 104, 133, 145);
    };
    auto right = [&](int pic) {
        return composite(backdrop, *f.picSprite[pic], 0, *f.picMask[1], 0, 232, 104, 133, 145);
    };
    struct Expect { int tick; std::function<QImage()> stage; };
    const std::vector<Expect> expected = {
        {41, [&] { return backdrop; }},
        {42, [&] { return left(0); }},
        {56, [&] { return left(0); }},
        {57, [&] { return backdrop; }},
        {58, [&] { return right(1); }},
        {73, [&] { return backdrop; }},
        {202, [&] { return left(2); }},
        {218, [&] { return right(3); }},
        {362, [&] { return left(0); }},
        {378, [&] { return right(1); }},
    };
    size_t next = 0;
    for (int tick = 1; next < expected.size(); ++tick) {
        f.tmrAnim_Timer();
        if (expected[next].tick == tick) {
            EXPECT_EQ(difference(f.picForm->image(), expected[next].stage()), "") << "tick " << tick;
            ++next;
        }
    }
}

TEST_F(WantMoreTest, InTheLastStateTheRightPenguinRunsFourFramesBehind)
{
    FWantMore& f = openStill();
    for (int tick = 1; tick <= 108; ++tick)
        f.tmrAnim_Timer();
    // Tick 109: the left penguin's frame becomes 4, and the right one starts at 0.
    const int expectRight[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    for (int i = 0; i < 9; ++i) {
        f.tmrAnim_Timer();
        const int leftFrame = (4 + i) % 8;
        EXPECT_EQ(difference(f.picDest->image(), penguinFrame(f, leftFrame)), "") << "tick " << 109 + i;
        EXPECT_EQ(difference(f.picDest2->image(), penguinFrame(f, expectRight[i])), "") << "tick " << 109 + i;
    }
}

TEST_F(WantMoreTest, EveryStateFiveSendsTheBalloonPenguinOnItsNextAct)
{
    FWantMore& f = openStill();
    const std::vector<std::pair<int, int>> phaseAfter = {{73, 0}, {74, 1}, {233, 1}, {234, 2}, {394, 3}, {554, 1}};
    size_t next = 0;
    for (int tick = 1; next < phaseAfter.size(); ++tick) {
        f.tmrAnim_Timer();
        if (phaseAfter[next].first == tick) {
            EXPECT_EQ(f.smPhase, phaseAfter[next].second) << "tick " << tick;
            EXPECT_EQ(f.smGo, phaseAfter[next].second != 0) << "tick " << tick;
            ++next;
        }
    }
}

// ---- the balloon penguin ----------------------------------------------------------

// One whole flight there and one back: at every tick the stage shows the
// backdrop with one penguin where the step put it, and at the end nothing.
TEST_F(WantMoreTest, TheBalloonPenguinFliesAcrossAndBackLeavingNoTrace)
{
    FWantMore& f = openStill();
    for (int phase = 1; phase <= 2; ++phase) {
        f.smPhase = phase;
        f.smGo = true;
        int ticks = 0;
        int moves = 0;
        while (f.smGo && ticks < 400) {
            const SpriteInfo before = f.muSmSprite;
            const int32_t dirBefore = f.mlSmDir;
            const bool started = f.mbSmStarted;
            f.smTimer_Timer();
            ++ticks;
            if (!started) {
                EXPECT_EQ(f.muSmSprite.X, phase == 1 ? -40 : 400);
                EXPECT_EQ(f.muSmSprite.Y, 48);
                continue;
            }
            if (ticks <= 51) {
                EXPECT_EQ(f.muSmSprite.X, before.X) << "waits before it flies";
                continue;
            }
            ++moves;
            const bool rightward = dirBefore < 2;
            const bool down = dirBefore == 0 || dirBefore == 2;
            const int drawnX = before.X + (rightward ? 3 : -3);
            const int drawnY = before.Y + (down ? 3 : -3);
            ASSERT_EQ(f.muSmSprite.X, drawnX);
            const int pic = rightward ? 0 : 1;
            const QImage want =
                composite(backdrop, *f.picSmSprite[pic], 0, *f.picSmMask[pic], 0, drawnX, drawnY, 39, 104);
            ASSERT_EQ(difference(f.picForm->image(), want), "") << "phase " << phase << " tick " << ticks;
            EXPECT_GE(drawnY, -3);
            EXPECT_LE(drawnY, 51);
        }
        EXPECT_FALSE(f.smGo);
        EXPECT_EQ(f.muSmSprite.X, phase == 1 ? 401 : -41);
        EXPECT_EQ(moves, 147);
        EXPECT_EQ(f.mlSmTicks, 0);
        EXPECT_EQ(difference(f.picForm->image(), backdrop), "") << "phase " << phase;
    }
}

TEST_F(WantMoreTest, TheThirdActHandsTheStageToTheUfo)
{
    FWantMore& f = openStill();
    f.smPhase = 3;
    f.smGo = true;
    for (int i = 0; i < 3; ++i) {
        f.tmrUFO->setEnabled(false);
        f.smTimer_Timer();
        EXPECT_TRUE(f.tmrUFO->Enabled());
        EXPECT_FALSE(f.mbSmStarted);
    }
    f.smTimer->setEnabled(true);
    f.tmrUFO_Timer();  // the act's first tick
    EXPECT_FALSE(f.smTimer->Enabled());
    EXPECT_EQ(difference(f.picForm->image(), backdrop), "");
}

// ---- the UFO and the banner plane ----------------------------------------------

TEST_F(WantMoreTest, TheUfoActRunsItsCourseAndLeavesTheStageAsItFoundIt)
{
    FWantMore& f = openStill();
    f.smPhase = 3;
    f.smGo = true;
    f.tmrUFO->setEnabled(true);
    std::map<std::string, int> count;
    std::vector<int32_t> planeFrames;
    int tick = 0;
    int firstCaptiveTick = 0;
    while (f.tmrUFO->Enabled() && tick < 5000) {
        const bool approaching = f.mlUFOTicks > 35 && f.mlApproachStep == 3;
        const int32_t ufoX = f.maFlyers[0].X;
        const int32_t rays = f.mlRayRows;
        const int32_t restored = f.mlRestoreRows;
        const int32_t leavingY = f.maFlyers[1].Y;
        const int32_t pause = f.mlPauseTicks;
        const int32_t planeX = f.maFlyers[2].X;
        const int32_t planeFrame = f.maFlyers[2].Frame;
        f.tmrUFO_Timer();
        ++tick;
        if (tick == 1) {
            // The first tick only sets up the act and draws nothing.
            EXPECT_FALSE(f.smTimer->Enabled());
            EXPECT_EQ(difference(f.picForm->image(), backdrop), "");
            continue;
        }

        if (tick == 36) {
            EXPECT_EQ(difference(f.picForm->image(), backdrop), "") << "nothing drawn while it waits";
        } else if (tick == 37) {
            EXPECT_EQ(ufoX, -40);
            const QImage want = composite(backdrop, *f.picUFO, 0, *f.picUFOMask, 0, -37, 40, 47, 31);
            EXPECT_EQ(difference(f.picForm->image(), want), "") << "drawn at X + 3";
        } else if (tick == 105) {
            // Hovering: drawn in place at 161, 40.
            const int frame = (f.maFlyers[0].Frame + 6) % 7;
            const QImage want = composite(backdrop, *f.picUFO, frame * 48, *f.picUFOMask, 0, 161, 40, 44, 31);
            EXPECT_EQ(difference(f.picForm->image(), want), "") << "hovering frame " << frame;
            EXPECT_EQ(f.maFlyers[0].X, 158);
        }
        if (approaching)
            ++count["approach"];
        if (f.mlRayRows != rays && f.mlRayRows < 200)
            ++count["beam"];
        if (f.mlRayRows == 195 && rays == 190) {
            // The whole beam, as far as the stage reaches, below the UFO.
            const QImage want = composite(backdrop, *f.picRay, 0, *f.picRay_Msk, 0, 108, 66, 148, 195);
            QImage got = f.picForm->image().copy(0, 66, 365, 183);
            EXPECT_EQ(difference(got, want.copy(0, 66, 365, 183)), "");
        }
        if (f.mbCaptiveDrawn && f.mlRestoreRows == 0) {
            ++count["captives"];
            if (!firstCaptiveTick)
                firstCaptiveTick = tick;
        }
        if (f.mlRestoreRows != restored && f.mlRestoreRows <= 200)
            ++count["pullback"];
        if (f.maFlyers[1].Y != leavingY)
            ++count["leave"];
        if (f.mlPauseTicks != pause)
            ++count["pause"];
        if (f.maFlyers[2].X != planeX) {
            ++count["plane"];
            planeFrames.push_back(planeFrame);
        }
    }
    EXPECT_EQ(count["approach"], 67);
    EXPECT_EQ(count["beam"], 39);
    // The last approach tick is the first of the hover; the beam starts on the
    // eleventh, grows for 39 ticks, and 41 ticks after that the captives rise.
    const int beamStart = 36 + 67 + 10;
    EXPECT_EQ(firstCaptiveTick, beamStart + 39 + 41);
    EXPECT_GT(count["captives"], 140);
    EXPECT_EQ(count["pullback"], 40);
    EXPECT_EQ(count["leave"], 28);
    EXPECT_EQ(f.maFlyers[1].Y, -41);
    EXPECT_EQ(count["pause"], 151);
    EXPECT_EQ(count["plane"], 217);
    EXPECT_EQ(f.maFlyers[2].X, -251);

    // The propeller: each frame for three moves, up to the last and back down.
    const std::vector<int32_t> firstFrames = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4,
                                              5, 5, 5, 6, 6, 6, 7, 7, 7, 6, 6, 6, 5, 5, 5};
    ASSERT_GE(planeFrames.size(), firstFrames.size());
    EXPECT_EQ(std::vector<int32_t>(planeFrames.begin(), planeFrames.begin() + 30), firstFrames);
    EXPECT_EQ(planeFrames[42], 0);  // back down to the first frame, then up again
    EXPECT_EQ(planeFrames[45], 1);

    // The end hands the stage back, clean.
    EXPECT_FALSE(f.tmrUFO->Enabled());
    EXPECT_TRUE(f.smTimer->Enabled());
    EXPECT_EQ(f.smPhase, 0);
    EXPECT_FALSE(f.smGo);
    EXPECT_EQ(f.mlUFOTicks, 0);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(f.maCaptives[i].Y, 251);
    EXPECT_EQ(difference(f.picForm->image(), backdrop), "");

    // The balloon penguin stays still until the next state five.
    const SpriteInfo still = f.muSmSprite;
    for (int i = 0; i < 60; ++i)
        f.smTimer_Timer();
    EXPECT_EQ(f.muSmSprite.X, still.X);
    EXPECT_EQ(difference(f.picForm->image(), backdrop), "");
}

TEST_F(WantMoreTest, CaptivesJoinAtTheirHeightsAndVanishAfterTheFirstHasRisenTwice)
{
    FWantMore& f = openStill();
    f.tmrUFO->setEnabled(true);
    // To the captives' first tick.
    while (!f.mbCaptiveDrawn)
        f.tmrUFO_Timer();
    std::vector<int32_t> firstYWhenJoined;
    bool wasActive[4] = {true, false, false, false};
    int tick = 0;
    while (f.mbCaptiveDrawn && tick < 2000) {
        f.tmrUFO_Timer();
        ++tick;
        for (int i = 1; i <= 3; ++i)
            if (!wasActive[i] && f.maCaptives[i].Active) {
                wasActive[i] = true;
                firstYWhenJoined.push_back(f.maCaptives[0].Y + 3);  // its height when the follower was started
                EXPECT_EQ(f.maCaptives[i].Y, 248);
            }
    }
    EXPECT_EQ(firstYWhenJoined, (std::vector<int32_t>{197, 143, 89}));
    EXPECT_TRUE(f.mbLastRound);
    EXPECT_GE(f.miCaptiveLoops, 2);
    for (int i = 0; i <= 3; ++i)
        EXPECT_LE(f.maCaptives[i].Y, 35) << "captive " << i << " gone at the top";
    // The first tick with no captive draws back the first five rows of the beam.
    EXPECT_EQ(f.mlRestoreRows, 5);
}

// A press of the visit button in the middle of the act freezes the stage.
TEST_F(WantMoreTest, TheVisitButtonDuringTheUfoActFreezesTheStage)
{
    FWantMore& f = FWantMore::Default();
    f.Show(vbModeless);
    f.smGo = true;
    f.smPhase = 3;
    ASSERT_TRUE(testsupport::waitFor([&] { return f.mlRayRows > 50; }));
    f.cmdVisitWebPage->click();
    const QImage frozen = f.picForm->image().copy();
    const int32_t ticks = f.mlUFOTicks;
    for (Timer* t : {f.tmrAnim, f.smTimer, f.tmrUFO, f.tmrMidi})
        EXPECT_FALSE(t->Enabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.mlUFOTicks, ticks);
    EXPECT_EQ(difference(f.picForm->image(), frozen), "");
    f.cmdWantMore->click();
    EXPECT_EQ(FWantMore::Existing(), nullptr);
}

}  // namespace
