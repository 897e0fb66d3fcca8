// The main window's life cycle: the database check of the load step and a close
// that arrives while the opponents play.
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

#include "platform/testing.h"
#include "table/FMorlek.h"
#include "Main.h"
#include "core/modGlobal.h"
#include "platform/cards.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/vbtext.h"
#include "players/FUserName.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/msgbox_script.h"

namespace {

// Each test loads the window itself, under the conditions it is about.
class Lifecycle : public testsupport::MainWindowTest {
protected:
    bool loadsInSetUp() const override { return false; }
};

TEST_F(Lifecycle, MissingDefaultDatabaseEndsTheProgramWithOneBox)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.mdb"))));
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Fatal Error"));
    FMorlek& f = FMorlek::Default();

    ASSERT_EQ(boxes.seen().size(), 1u);
    const QString file = UCase(platform::AppPath() + QStringLiteral("\\Plimzo.mdb"));
    EXPECT_EQ(boxes.seen()[0].prompt,
              QStringLiteral("Unable to locate database file...\r\n") + file + QStringLiteral("!\r\n\r\nClosing Morlek."));
    EXPECT_EQ(boxes.seen()[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_TRUE(platform::programEnded());
    // Nothing after the check ran: the table picture was never set.
    EXPECT_TRUE(f.Picture().isNull());
}

// A card library that cannot start ends the program from the load step with an
// empty box (no run-time error lies behind it), before the database is looked
// for or the table is set.
TEST_F(Lifecycle, CardLibraryFailureEndsTheLoadWithAnEmptyBox)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.mdb"))));  // would be a second box
    platform::setCardLibraryFault(QStringLiteral("Out of memory"));
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Error Loading Program"));
    FMorlek& f = FMorlek::Default();
    platform::setCardLibraryFault(QString());

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].prompt, QString());
    EXPECT_EQ(boxes.seen()[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_TRUE(platform::programEnded());
    EXPECT_TRUE(f.Picture().isNull());
    EXPECT_EQ(f.mlCardWidth, 0);
}

// The options named another folder and the file is not there.
TEST_F(Lifecycle, MissingChosenDatabaseSwitchesToTheProgramFolderOrEnds)
{
    FMorlek& f = FMorlek::Default();
    const QString chosen = QStringLiteral("C:\\Elsewhere");
    const QString chosenFile = UCase(chosen + QStringLiteral("\\Plimzo.mdb"));
    const QString defaultFile = UCase(platform::AppPath() + QStringLiteral("\\Plimzo.mdb"));
    {
        gDBPath = chosen;
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Database Path"));
        EXPECT_TRUE(f.CheckDatabaseFile());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].prompt, QStringLiteral("Unable to locate database file...\r\n") + chosenFile +
                                              QStringLiteral("!\r\n\r\nSwitching to database file...\r\n") +
                                              defaultFile + QStringLiteral("."));
        EXPECT_EQ(gDBPath, platform::AppPath());
        EXPECT_FALSE(platform::programEnded());
    }
    {
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.mdb"))));
        gDBPath = chosen;
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Database Path")).expect(QStringLiteral("Fatal Error"));
        EXPECT_FALSE(f.CheckDatabaseFile());
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[0].prompt, QStringLiteral("Unable to locate database file...\r\n") + chosenFile +
                                              QStringLiteral("!\r\n\r\nor application database file...\r\n") +
                                              defaultFile + QStringLiteral("."));
        EXPECT_EQ(boxes.seen()[1].prompt, QStringLiteral("Closing Morlek."));
        EXPECT_TRUE(platform::programEnded());
    }
}

TEST_F(Lifecycle, DatabaseBesideTheProgramLoadsWithoutABox)
{
    FMorlek& f = FMorlek::Default();
    EXPECT_TRUE(f.Loaded());
    EXPECT_FALSE(platform::programEnded());
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_FALSE(f.Picture().isNull());
}

// Only a screen of exactly 640 x 480 pixels starts the window maximized.
TEST_F(Lifecycle, TheWindowStartsMaximizedOnlyOnA640By480Screen)
{
    const struct {
        QSize screen;
        bool maximized;
    } cases[] = {{{640, 480}, true}, {{800, 600}, false}, {{640, 400}, false}, {{1024, 768}, false}};
    for (const auto& c : cases) {
        platform::setScreenSizePixels(c.screen);
        MeasureScreen();
        EXPECT_EQ(gScreen640x480, c.maximized) << c.screen.width() << "x" << c.screen.height();
        FMorlek& f = FMorlek::Default();
        EXPECT_EQ(f.windowStateMaximized(), c.maximized) << c.screen.width() << "x" << c.screen.height();
        f.Unload();
    }
    platform::setScreenSizePixels(QSize());
}

// Showing the window starts one game; a later activation (after a dialog or
// another window had the focus) leaves the hand alone.
TEST_F(Lifecycle, OnlyTheFirstActivationStartsAGame)
{
    platform::setMillisecondClock([] { return 777u; });
    gAnimDelay = 0;
    FMorlek& f = FMorlek::Default();
    QPointer<FMorlek> guard(&f);
    // The player dialog comes first: a new player confirms it.
    testsupport::onNextModal<FUserName>([](FUserName& d) {
        d.cboUser->setEditText(QStringLiteral("Tester"));
        d.cmdUserName[0]->click();
    });
    f.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return guard && guard->mbUserTurn; }));
    const CardList hand = f.mvHand3;
    const int16_t money = f.miMoney3, pot = f.miPot;
    ASSERT_EQ(money, 195);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return other.isActiveWindow(); }));
    f.activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return guard && guard->isActiveWindow(); }));
    ASSERT_TRUE(testsupport::handlePostedEvents());  // the activation event runs from the event loop

    ASSERT_TRUE(guard);
    EXPECT_EQ(f.mvHand3, hand);
    EXPECT_EQ(f.miMoney3, money);
    EXPECT_EQ(f.miPot, pot);
    EXPECT_EQ(f.miHandNo, 0);
    EXPECT_TRUE(f.mbUserTurn);
    other.hide();
}

// The user closes the window while the left opponent waits in its pause: the
// close waits until the round is over, then the window unloads cleanly.
TEST_F(Lifecycle, ACloseDuringTheOpponentsRoundWaitsForTheRoundToEnd)
{
    platform::setMillisecondClock([] { return 777u; });
    FMorlek* f = &FMorlek::Default();
    ASSERT_TRUE(f->Loaded());
    gAnimDelay = -1;
    gUser.Name = QStringLiteral("You");
    QPointer<FMorlek> guard(f);

    // Every opponent pauses in its opening turn, whether it holds the seven or not.
    bool started = false, returned = false, closeRequested = false, loadedAfterClose = false;
    std::set<int> onTurnAfterClose;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!guard || !guard->Loaded())
            return;
        if (!closeRequested) {
            // The close box, as soon as the left opponent is in its pause.
            if (!started || guard->shpPlayer(0)->FillColor() != VbColor(FMorlek::kOnTurn))
                return;
            EXPECT_FALSE(returned) << "the round ended before the close came";
            closeRequested = true;
            f->close();
            loadedAfterClose = guard && guard->Loaded();
            return;
        }
        for (int seat = 0; seat < 3; ++seat)
            if (guard->shpPlayer(seat)->FillColor() == VbColor(FMorlek::kOnTurn))
                onTurnAfterClose.insert(seat);
    });
    watch.start();
    QTimer::singleShot(0, [&] {
        started = true;
        f->StartGame(true);
        returned = true;
    });

    ASSERT_TRUE(testsupport::waitFor([&] { return returned; }));
    watch.stop();
    EXPECT_TRUE(closeRequested);
    EXPECT_TRUE(loadedAfterClose) << "the close must wait for the round";
    // The top and right opponents still took their turns after the close.
    EXPECT_TRUE(onTurnAfterClose.count(1));
    EXPECT_TRUE(onTurnAfterClose.count(2));
    EXPECT_EQ(FMorlek::Existing(), nullptr);
    EXPECT_TRUE(!guard || !guard->Loaded());
    EXPECT_FALSE(platform::loadedForms().contains(guard.data()));
    EXPECT_TRUE(testsupport::waitFor([&] { return !guard || !guard->isVisible(); }));
}

}  // namespace

namespace {

// No options file: one notice, then the defaults, with each Options pair
// showing the item that turns its switch the other way.
TEST_F(Lifecycle, AMissingOptionsFileIsAnnouncedAndTheDefaultsHold)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("morlek.ini"))));
    gSoundOn = false;
    gAnimDelay = 0;
    gLastUserID = 77;
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("The Morlek Game"));
    FMorlek& f = FMorlek::Default();

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].prompt, platform::AppPath() + QStringLiteral("\\morlek.ini not found!\r\n"
                                                                           "Loading MORLEK using defaults."));
    EXPECT_EQ(boxes.seen()[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(gDBPath, platform::AppPath());
    EXPECT_EQ(gLastUserID, 0);
    EXPECT_TRUE(gSoundOn);
    EXPECT_FALSE(gAnimalsOn);
    EXPECT_EQ(gAnimDelay, 80000);
    // Visible: animals on, music off, sound off.
    const std::vector<std::pair<int, bool>> visible = {{0, true}, {1, false}, {3, false},
                                                       {4, true}, {5, false}, {6, true}};
    for (const auto& [index, shown] : visible)
        EXPECT_EQ(f.mnuOption(index)->isVisible(), shown) << "Options item " << index;
}

}  // namespace
