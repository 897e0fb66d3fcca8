// The real message box, as the player meets it: in the middle of the screen,
// owned by the window it speaks for, with only a close box, and the keyboard
// back with that window once it is answered.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "support/modal.h"
#include "support/msgbox_script.h"

namespace {

class FOwner : public FormOf<FOwner> {
public:
    FOwner() : FormOf<FOwner>(QStringLiteral("FOwner"))
    {
        setMinButton(true);
        setClientSizeTwips(4500, 3000);
    }
};

// What a shown box looked like, taken while it waited for its answer.
struct SeenBox {
    bool shown = false;
    QRect frame;
    QWindow* transientParent = nullptr;
    Qt::WindowFlags flags;
};

// Shows a real box (no script in its place) and presses its escape button
// once it is on the screen.
int16_t showRealBox(const QString& prompt, int32_t buttons, SeenBox& seen)
{
    platform::setMsgBoxSeam(nullptr);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        poll.stop();
        seen.shown = true;
        seen.frame = box->frameGeometry();
        seen.transientParent = box->windowHandle()->transientParent();
        seen.flags = box->windowFlags();
        box->escapeButton()->click();
    });
    poll.start();
    const int16_t answer = MsgBox(prompt, buttons, QStringLiteral("Box"));
    testsupport::installUnexpectedMsgBoxSeam();
    return answer;
}

class MsgBoxTest : public ::testing::Test {
protected:
    void TearDown() override { platform::setScreenSizePixels(QSize()); }
};

// Short or long, one button or three, a box stands in the middle of the
// screen the game measures (within a pixel: an odd remainder is cut).
TEST_F(MsgBoxTest, ABoxStandsInTheMiddleOfTheScreen)
{
    const struct {
        QSize screen;
        const char* prompt;
        int32_t buttons;
    } cases[] = {
        {QSize(), "Done.", vbOKOnly},
        {QSize(1024, 768), "Are you sure that you want to quit?", vbYesNo + vbQuestion},
        {QSize(640, 480),
         "Unable to locate database file...\r\nC:\\SOMEWHERE\\PLIMZO.MDB!\r\n\r\nSwitching to database "
         "file...\r\nC:\\PROGRAM FILES\\PLIM ZO! MORLEK V3.0\\PLIMZO.MDB.",
         vbYesNoCancel + vbExclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        platform::setScreenSizePixels(c.screen);
        const QSize screen = c.screen.isValid() ? c.screen : QGuiApplication::primaryScreen()->geometry().size();
        SeenBox seen;
        showRealBox(QString::fromLatin1(c.prompt), c.buttons, seen);
        ASSERT_TRUE(seen.shown);
        EXPECT_LE(std::abs(seen.frame.center().x() * 2 + 1 - screen.width()), 2) << seen.frame.x();
        EXPECT_LE(std::abs(seen.frame.center().y() * 2 + 1 - screen.height()), 2) << seen.frame.y();
    }
}

// A box belongs to the active window, offers only its close box, and once
// answered the window has the keyboard again.
TEST_F(MsgBoxTest, ABoxBelongsToTheActiveWindowAndHandsTheKeyboardBack)
{
    FOwner& owner = FOwner::Default();
    owner.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &owner; }));
    SeenBox seen;
    EXPECT_EQ(showRealBox(QStringLiteral("Quit?"), vbYesNo, seen), vbNo);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.transientParent, owner.windowHandle());
    EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &owner; }));
    owner.Unload();
}

}  // namespace
