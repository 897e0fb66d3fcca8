// The main window's pointer sounds, driven by real pointer moves over its
// client area (15 twips to the pixel), heard through the sound seam.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "support/main_window.h"

namespace {

using namespace testsupport;
constexpr int32_t kPot = kOverPotSound, kLeft = kOverPlayer1Sound, kTop = kOverPlayer2Sound,
                  kRight = kOverPlayer3Sound, kNone = 0;

class PointerSounds : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        gAnimalsOn = true;
        f->mbUserTurn = true;
    }

    // Moves the pointer to a position in twips and returns the sound it played (kNone for none).
    int32_t move(double xTwips, double yTwips)
    {
        sounds.clear();
        const QPointF local(xTwips / 15.0, yTwips / 15.0);
        QMouseEvent e(QEvent::MouseMove, local, f->client()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(f->client(), &e);
        EXPECT_LE(sounds.size(), 1u) << "at most one sound per move";
        return sounds.empty() ? kNone : sounds.front();
    }
};

struct Step {
    double x, y;
    int32_t sound;
};

}  // namespace

TEST_F(PointerSounds, CrossingIntoARegionPlaysItsAnimal)
{
    // Each path starts on a freshly opened window (remembered position 0, 0).
    const std::vector<std::vector<Step>> paths = {
        {{1000, 3000, kPot}},                                   // first move into the pot's band
        {{1000, 5000, kPot}},                                   // the pot's row is tested first
        {{2000, 3000, kNone}, {1800, 3000, kPot}, {1700, 3100, kNone}},
        {{2000, 4200, kNone}, {1800, 4200, kPot}},              // band edges belong to the pot first
        {{2000, 2505, kNone}, {1800, 2505, kPot}},
        {{1000, 2000, kNone}, {1000, 5000, kPot}},              // a jump across the band
        {{1000, 5000, kPot}, {1000, 5000, kNone}, {1000, 2000, kPot}},
        {{2000, 5000, kNone}, {1000, 5000, kLeft}, {1200, 6000, kNone}},
        {{1000, 3000, kPot}, {1000, 4500, kLeft}},
        {{2000, 1000, kNone}, {1000, 1000, kTop}, {900, 100, kNone}},
        {{1000, 3000, kPot}, {1000, 2000, kTop}},
        {{7000, 1000, kNone}, {7800, 1000, kRight}, {9000, 2000, kNone}},
        {{9000, 3000, kNone}, {9000, 2505, kRight}},
        {{7000, 5000, kNone}, {8000, 5000, kNone}, {8000, 3000, kNone}},  // the user's corner and the buttons
        {{1815, 3000, kPot}, {1816, 3000, kNone}, {1815, 3000, kPot}},
    };
    for (size_t p = 0; p < paths.size(); ++p) {
        f->PrevX = 0;
        f->PrevY = 0;
        for (size_t s = 0; s < paths[p].size(); ++s) {
            const Step& step = paths[p][s];
            EXPECT_EQ(move(step.x, step.y), step.sound) << "path " << p << " step " << s;
        }
    }
}

TEST_F(PointerSounds, AnimalsOffSilencesEveryRegionWhateverTheSoundOption)
{
    gAnimalsOn = false;
    for (bool soundOn : {true, false}) {
        gSoundOn = soundOn;
        f->PrevX = 0;
        f->PrevY = 0;
        EXPECT_EQ(move(1000, 3000), kNone);
        EXPECT_EQ(move(2000, 5000), kNone);
        EXPECT_EQ(move(1000, 5000), kNone);
        EXPECT_EQ(move(7000, 1000), kNone);
        EXPECT_EQ(move(7800, 1000), kNone);
    }
    // The position is still remembered.
    EXPECT_EQ(f->PrevX, 7800);
    EXPECT_EQ(f->PrevY, 1000);
}

TEST_F(PointerSounds, ClosedGateNeitherPlaysNorRemembers)
{
    auto help = new QWidget(f->client());
    f->picHelp = help;
    help->hide();
    ASSERT_EQ(move(2000, 3000), kNone);

    struct Gate {
        const char* what;
        bool userTurn;
        bool helpShown;
    };
    for (const Gate& g : {Gate{"opponents playing", false, false}, Gate{"help shown", true, true}}) {
        SCOPED_TRACE(g.what);
        f->mbUserTurn = g.userTurn;
        help->setVisible(g.helpShown);
        EXPECT_EQ(move(1000, 3000), kNone);
        EXPECT_EQ(move(1000, 5000), kNone);
        EXPECT_EQ(f->PrevX, 2000);
        EXPECT_EQ(f->PrevY, 3000);
    }
    // Open again: the first move is judged against the position from before.
    f->mbUserTurn = true;
    help->hide();
    EXPECT_EQ(move(1000, 3000), kPot);
}

TEST_F(PointerSounds, FarPositionsAreClampedToSixteenBits)
{
    EXPECT_EQ(move(60000, -70000), kRight);  // dragged far off to the upper right
    EXPECT_EQ(f->PrevX, 32767);
    EXPECT_EQ(f->PrevY, -32768);
    // From far beyond the right and the top, the pot's band is entered from the right.
    EXPECT_EQ(move(1000, 3000), kPot);
    EXPECT_EQ(move(-50000, 50000), kLeft);
    EXPECT_EQ(f->PrevX, -32768);
    EXPECT_EQ(f->PrevY, 32767);
    EXPECT_EQ(move(1000, 3000), kPot);  // from below the band
}

TEST_F(PointerSounds, RemembersWholeTwips)
{
    move(1000.4, 2999.6);
    EXPECT_EQ(f->PrevX, 1000);
    EXPECT_EQ(f->PrevY, 3000);
}
