// Centring and the four small dialogs of the Options and Help menus, used as a
// person uses them.
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

#include "core/CenterForm.h"
#include "platform/testing.h"
#include "dialogs/FAbout.h"
#include "dialogs/FAnimate.h"
#include "dialogs/FContact.h"
#include "dialogs/FDistribute.h"
#include "core/maker.h"
#include "core/modGlobal.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

using testsupport::onNextModal;

// Tests CenteredEdge, then the Animation Speed, About, Contact and Distribute dialogs, driven by
// clicks and keys. A modal dialog is tested through onNextModal: the callback runs once the dialog
// is up and must close it, or Show(vbModal) never returns. expectCentred() compares a dialog's
// Left and Top with CenteredEdge of the screen size, cut down to a multiple of 15. DialogsTest
// undoes any screen-size override so that later tests see the real screen.
TEST(CenterForm, HalvesTheRoundedDifferenceTowardZero)
{
    struct Case {
        double screen, window;
        int32_t edge;
    };
    // The difference screen minus window is rounded half to even, then halved toward zero. For
    // example 11520 - 9750 = 1770 gives 885, and 15360 - 15661 = -301 gives -150.
    const Case cases[] = {
        {15360, 15360, 0},      // exactly as wide as the screen
        {15360, 15359, 0},      // 1 twip narrower: 1 \ 2
        {15360, 15357, 1},      // 3 twips narrower
        {15360, 15661, -150},   // 301 wider: toward zero, not -151
        {15360, 15360.5, 0},    // -0.5 rounds to even 0
        {15360, 15358.5, 1},    // 1.5 rounds to even 2
        {15360, 15357.5, 1},    // 2.5 rounds to even 2
        {11520, 9750, 885},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredEdge(c.screen, c.window), c.edge) << c.screen << " " << c.window;
}

class DialogsTest : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        platform::setScreenSizePixels(QSize());
        ProgramFolderTest::TearDown();
    }
};

template <class F>
void expectCentred(F& f)
{
    // The edge is cut down to a multiple of 15, e.g. 885 / 15 = 59 gives 885, and 890 would also
    // give 885.
    EXPECT_EQ(f.Left(), CenteredEdge(ScreenWidth(), f.Width()) / 15 * 15);
    EXPECT_EQ(f.Top(), CenteredEdge(ScreenHeight(), f.Height()) / 15 * 15);
}

TEST_F(DialogsTest, AnimationSpeedOpensAtTheStoredValue)
{
    struct Case {
        int32_t delay;
        int bar;
    };
    // The bar shows the delay in thousands, kept within 0 to 80: 40500 gives 40, 999000 gives 80
    // and -5000 gives 0.
    for (const Case& c : {Case{80000, 80}, Case{0, 0}, Case{40500, 40}, Case{999000, 80}, Case{-5000, 0}}) {
        gAnimDelay = c.delay;
        FAnimate& f = FAnimate::Default();
        EXPECT_EQ(f.scrAnim->Value(), c.bar) << c.delay;
        // cmdAnim[1] is OK, which unloads the dialog.
        f.cmdAnim[1]->click();
        EXPECT_EQ(FAnimate::Existing(), nullptr);
    }
}

TEST_F(DialogsTest, AnimationSpeedIsModelessWithoutBorderAndReadsItsSpeedScale)
{
    gAnimDelay = 80000;  // the slowest setting
    FAnimate& f = FAnimate::Default();
    f.Show();
    ASSERT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.Caption(), "Animation Speed");
    EXPECT_EQ(f.lblAnim(0)->Caption(),
              "Use the scollbar below to adjust the speed your opponents cards are played.");
    EXPECT_EQ(f.lblAnim(1)->Caption(), "Slowest");
    EXPECT_EQ(f.lblAnim(3)->Caption(), "Normal");
    EXPECT_EQ(f.lblAnim(2)->Caption(), "Fastest");
    EXPECT_EQ(f.cmdAnim(0)->Caption(), "&Reset");
    EXPECT_EQ(f.cmdAnim(1)->Caption(), "&OK");
    EXPECT_EQ(f.lblAnim(0)->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    // Slowest at the left: 80 sits at the left end, 0 at the right.
    EXPECT_EQ(f.scrAnim->Min(), 80);
    EXPECT_EQ(f.scrAnim->Max(), 0);
    // value() reads 0 at the left end while Value() reads 80, so the two scales run opposite ways.
    EXPECT_EQ(f.scrAnim->value(), 0) << "the thumb stands at the left end";
    EXPECT_EQ(f.scrAnim->singleStep(), 1);
    EXPECT_EQ(f.scrAnim->pageStep(), 5);
    expectCentred(f);

    // Showing it again brings the open dialog forward without loading it again.
    f.scrAnim->setVbValue(12);
    // Default() must return the same open dialog, and the position set above must survive the
    // second Show().
    FAnimate::Default().Show();
    EXPECT_EQ(&FAnimate::Default(), &f);
    EXPECT_EQ(f.scrAnim->Value(), 12);
    f.cmdAnim[1]->click();
}

TEST_F(DialogsTest, ResetThenOkStoresFortyThousand)
{
    gAnimDelay = 80000;
    FAnimate& f = FAnimate::Default();
    f.Show();
    // Reset moves the bar to 40 and leaves the stored delay alone.
    f.cmdAnim[0]->click();
    EXPECT_EQ(f.scrAnim->Value(), 40);
    EXPECT_EQ(gAnimDelay, 80000) << "Reset stores nothing";
    EXPECT_TRUE(f.isVisible());
    f.cmdAnim[1]->click();
    // OK stores the bar times 1000.
    EXPECT_EQ(gAnimDelay, 40000);
    EXPECT_EQ(FAnimate::Existing(), nullptr);
}

TEST_F(DialogsTest, EnterAndEscapeBothStoreTheBarsValue)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        gAnimDelay = 80000;
        FAnimate& f = FAnimate::Default();
        f.Show();
        // One click on the right arrow: one step toward Fastest.
        QTest::mouseClick(f.scrAnim, Qt::LeftButton, {}, QPoint(f.scrAnim->width() - 4, f.scrAnim->height() / 2));
        EXPECT_EQ(f.scrAnim->Value(), 79);
        // One click in the track right of the thumb: five steps.
        QTest::mouseClick(f.scrAnim, Qt::LeftButton, {}, QPoint(f.scrAnim->width() / 2, f.scrAnim->height() / 2));
        EXPECT_EQ(f.scrAnim->Value(), 74);
        QTest::keyClick(&f, key);
        // Whichever key closes it, the stored delay is 74 * 1000.
        EXPECT_EQ(gAnimDelay, 74000);
        EXPECT_EQ(FAnimate::Existing(), nullptr);
    }
}

// The speed chosen with the keys alone: the bar has the focus when the dialog
// opens, and Enter keeps what the keys chose.
TEST_F(DialogsTest, AnimationSpeedIsChosenWithTheKeysAndEnterKeepsIt)
{
    struct Case {
        Qt::Key key;
        const char* name;
        int bar;  // from 40
    };
    // The bar runs from Slowest (80) at the left to Fastest (0) at the right;
    // Up, Page Up and Home go toward the left end as on any scroll bar.
    const Case cases[] = {{Qt::Key_Right, "Right", 39}, {Qt::Key_Left, "Left", 41},
                          {Qt::Key_Down, "Down", 39},   {Qt::Key_Up, "Up", 41},
                          {Qt::Key_PageDown, "Page Down", 35}, {Qt::Key_PageUp, "Page Up", 45},
                          {Qt::Key_End, "End", 0},      {Qt::Key_Home, "Home", 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gAnimDelay = 40000;
        FAnimate& f = FAnimate::Default();
        f.Show();
        // The focus is only set once the dialog is active, so the test waits for that.
        ASSERT_TRUE(testsupport::waitFor([&] { return f.isActiveWindow(); }));
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, f.scrAnim);
        // Without a focus widget the key goes to the dialog, so the case can run on after the
        // failure is reported.
        if (!focused)
            focused = &f;
        QTest::keyClick(focused, c.key);
        EXPECT_EQ(f.scrAnim->Value(), c.bar);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Return);
        EXPECT_EQ(gAnimDelay, c.bar * 1000);
        EXPECT_EQ(FAnimate::Existing(), nullptr);
        // If Enter left the dialog open, it is unloaded so the next case builds a fresh one.
        if (FAnimate* left = FAnimate::Existing())
            left->Unload();
    }
}

TEST_F(DialogsTest, AboutShowsItsTextsAndClosesOnOk)
{
    onNextModal<FAbout>([](FAbout& f) {
        EXPECT_EQ(f.Caption(), "About Plim Zo! Morlek...");
        EXPECT_EQ(f.lblAbout(0)->Caption(), "PLIM ZO! MORLEK");
        EXPECT_TRUE(f.lblAbout(0)->font().bold());
        // Only the first line is checked word for word; at least three lines must exist.
        EXPECT_GE(f.lblAbout.Count(), 3);
        EXPECT_FALSE(f.imgAbout->Picture().isNull());
        EXPECT_EQ(f.cmdAbout->Caption(), "&OK");
        expectCentred(f);
        f.cmdAbout->click();
    });
    FAbout::Default().Show(vbModal);
    EXPECT_EQ(FAbout::Existing(), nullptr);
}

TEST_F(DialogsTest, ContactShowsTheTwoLinesExactlyOverTheBackground)
{
    onNextModal<FContact>([](FContact& f) {
        EXPECT_TRUE(f.Caption().contains("Tovik Software"));
        EXPECT_EQ(f.lblContact(0)->Caption(), "You can always contact us.  We welcome your ");
        EXPECT_EQ(f.lblContact(1)->Caption(), "your comments and suggestions.");
        EXPECT_FALSE(f.Picture().isNull()) << "background bitmap 101";
        EXPECT_EQ(f.Shape1->FillColor(), QColor(255, 255, 192));
        // The last two register labels must sit on the shape.
        const int last = f.lblRegister.UBound();
        for (int i : {last - 1, last})
            EXPECT_TRUE(f.Shape1->geometry().contains(f.lblRegister(i)->geometry().center())) << i;
        EXPECT_TRUE(f.lblRegister(last)->Caption().contains(".example.com"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    FContact::Default().Show(vbModal);
    EXPECT_EQ(FContact::Existing(), nullptr);
}

TEST_F(DialogsTest, DistributeShowsBannerAndAddressAndClosesOnEnter)
{
    onNextModal<FDistribute>([](FDistribute& f) {
        EXPECT_EQ(f.Caption(), "Distributing Plim Zo! Morlek");
        EXPECT_EQ(f.Image1->size(), QSize(283, 66));
        // The picture's size is divided by its pixel ratio so it is compared in logical pixels.
        EXPECT_EQ(f.Image1->Picture().size() / f.Image1->Picture().devicePixelRatio(), QSize(283, 66));
        EXPECT_FALSE(f.Picture().isNull());
        EXPECT_TRUE(f.lblDistribute->Caption().endsWith(".example.com"));
        EXPECT_TRUE(f.Shape1->geometry().contains(f.lblDistribute->geometry().center()));
        EXPECT_EQ(f.cmdDistribute->Caption(), "&Close");
        QTest::keyClick(&f, Qt::Key_Return);
    });
    FDistribute::Default().Show(vbModal);
    EXPECT_EQ(FDistribute::Existing(), nullptr);
}

TEST_F(DialogsTest, ASecondShowingStartsAfreshAndCentresAgain)
{
    // For each screen size the dialog must open centred, even though the previous showing was
    // moved to 0, 0 before it closed.
    for (QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        platform::setScreenSizePixels(screen);
        onNextModal<FAbout>([](FAbout& f) {
            expectCentred(f);
            f.move(0, 0);
            f.cmdAbout->click();
        });
        FAbout::Default().Show(vbModal);
    }
}

}  // namespace
