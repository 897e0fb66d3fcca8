// The form runtime: default instances, the life-cycle events, modal and
// modeless showing, twips, and the two drawing surfaces.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/testing.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/threads.h"

namespace {

// A form that records its events, and can refuse to close.
class FProbe : public FormOf<FProbe> {
public:
    FProbe() : FormOf<FProbe>(QStringLiteral("FProbe"))
    {
        setClientSizeTwips(3000, 1500);
        button = new CommandButton(client(), QStringLiteral("&OK"));
        PlaceTwips(button, 120, 120, 1215, 375);
        setDefaultButton(button);
        setCancelButton(button);
        QObject::connect(button, &QPushButton::clicked, this, [this] { Unload(); });
        ++created;
    }
    static inline int created = 0;
    static inline QStringList events;
    static inline int16_t refuse = 0;
    static inline int16_t lastMode = -1;
    static inline std::function<void()> onActivate;
    static inline std::function<void()> onClick;
    CommandButton* button = nullptr;

protected:
    void Form_Load() override { events << QStringLiteral("Load"); }
    void Form_Activate() override
    {
        events << QStringLiteral("Activate");
        if (onActivate)
            onActivate();
    }
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override
    {
        events << QStringLiteral("QueryUnload");
        lastMode = UnloadMode;
        Cancel = refuse;
    }
    void Form_Unload(int16_t&) override { events << QStringLiteral("Unload"); }
    void Form_MouseDown(int16_t, int16_t, float, float) override { events << QStringLiteral("MouseDown"); }
    void Form_MouseUp(int16_t, int16_t, float, float) override { events << QStringLiteral("MouseUp"); }
    void Form_Click() override
    {
        events << QStringLiteral("Click");
        if (onClick)
            onClick();
    }
    void Form_DblClick() override { events << QStringLiteral("DblClick"); }
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FProbe::created = 0;
        FProbe::events.clear();
        FProbe::refuse = 0;
        FProbe::lastMode = -1;
    }
};

TEST_F(FormsTest, DefaultInstanceIsMadeAndLoadedOnceOnFirstUse)
{
    EXPECT_EQ(FProbe::Existing(), nullptr);
    FProbe& a = FProbe::Default();
    FProbe& b = FProbe::Default();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(FProbe::created, 1);
    EXPECT_EQ(FProbe::events, QStringList{QStringLiteral("Load")});
    EXPECT_TRUE(a.Loaded());
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(a.Unload());
}

TEST_F(FormsTest, UnloadReleasesTheInstanceSoTheNextUseStartsAfresh)
{
    FProbe::Default().Tag = QStringLiteral("changed");
    ASSERT_TRUE(FProbe::Default().Unload());
    EXPECT_EQ(FProbe::Existing(), nullptr);
    EXPECT_EQ(FProbe::events, (QStringList{"Load", "QueryUnload", "Unload"}));
    EXPECT_EQ(FProbe::lastMode, vbFormCode);
    EXPECT_EQ(FProbe::Default().Tag, QString());
    EXPECT_EQ(FProbe::created, 2);
    FProbe::Default().Unload();
}

TEST_F(FormsTest, QueryUnloadCanRefuseEvenTheCloseBox)
{
    FProbe& f = FProbe::Default();
    f.Show();
    FProbe::refuse = 1;
    f.close();
    EXPECT_EQ(FProbe::lastMode, vbFormControlMenu);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(FProbe::Existing(), &f);
    FProbe::refuse = 0;
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(FProbe::Existing(), nullptr);
}

TEST_F(FormsTest, ModalShowWaitsUntilTheFormUnloadsAndActivates)
{
    bool acted = false;
    testsupport::onNextModal<FProbe>([&](FProbe& f) {
        acted = true;
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isModal());
        QTest::keyClick(f.button, Qt::Key_Escape);  // the cancel button closes it
    });
    FProbe::Default().Show(vbModal);
    EXPECT_TRUE(acted);
    EXPECT_EQ(FProbe::Existing(), nullptr);
    EXPECT_TRUE(FProbe::events.contains(QStringLiteral("Activate")));
    EXPECT_EQ(FProbe::events.last(), QStringLiteral("Unload"));
}

TEST_F(FormsTest, EnterPressesTheDefaultButton)
{
    testsupport::onNextModal<FProbe>([](FProbe& f) { QTest::keyClick(&f, Qt::Key_Return); });
    FProbe::Default().Show(vbModal);
    EXPECT_EQ(FProbe::Existing(), nullptr);
}

// A double-click clicks once: its second press and release raise DblClick, never
// a second Click (a game must not take one double-click for two moves).
TEST_F(FormsTest, ADoubleClickClicksOnceThenRaisesDblClick)
{
    FProbe& f = FProbe::Default();
    f.Show();
    const QPoint at(150, 80);  // clear of the button
    FProbe::events.clear();
    QTest::mouseClick(f.client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(FProbe::events.join(' ').toStdString(), "MouseDown MouseUp Click");

    // What the window system delivers for the second click of a double-click.
    FProbe::events.clear();
    const QPointF local(at), global(f.client()->mapToGlobal(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.client(), &e);
    }
    EXPECT_EQ(FProbe::events.join(' ').toStdString(), "MouseDown DblClick MouseUp");

    // The next single click is a Click again.
    FProbe::events.clear();
    QTest::mouseClick(f.client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(FProbe::events.join(' ').toStdString(), "MouseDown MouseUp Click");
    f.Unload();
}

// A second form, shown beside a modal one.
class FOther : public FormOf<FOther> {
public:
    FOther() : FormOf<FOther>(QStringLiteral("FOther")) { setClientSizeTwips(3000, 1500); }
    static inline QStringList events;

protected:
    void Form_MouseDown(int16_t, int16_t, float, float) override { events << QStringLiteral("MouseDown"); }
    void Form_Click() override { events << QStringLiteral("Click"); }
};

// A modal form takes all input from the moment it shows: the window system's
// clicks on any other window of the program go nowhere until it closes.
TEST_F(FormsTest, AModalFormBlocksInputToEveryOtherWindow)
{
    FOther& other = FOther::Default();
    other.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }));
    FOther::events.clear();
    auto clickOther = [&] {
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, other.client()->mapTo(&other, QPoint(20, 20)));
    };

    bool acted = false;
    testsupport::onNextModal<FProbe>([&](FProbe& f) {
        acted = true;
        clickOther();
        EXPECT_TRUE(testsupport::handlePostedEvents());  // whatever the click set going
        EXPECT_TRUE(FOther::events.isEmpty()) << FOther::events.join(' ').toStdString();
        f.Unload();
    });
    FProbe::Default().Show(vbModal);
    EXPECT_TRUE(acted);

    // Closed, the modal form blocks nothing any more.
    clickOther();
    EXPECT_EQ(FOther::events.join(' ').toStdString(), "MouseDown Click");
    other.Unload();
}

// A dialog opened from inside a modal one.
class FInner : public FormOf<FInner> {
public:
    FInner() : FormOf<FInner>(QStringLiteral("FInner"))
    {
        setBorder(Border::FixedDialog);
        setClientSizeTwips(2000, 1000);
    }
};

bool shownActive(QWidget& w)
{
    return testsupport::waitFor([&] { return w.isVisible() && QApplication::activeWindow() == &w; });
}

// A modal form belongs to the window that was active when it opened: the
// window manager is told its owner and a dialog's type, and it offers neither
// a minimise nor a maximise button (it goes down with its owner), even where
// the form asked for one; the window that shows modeless keeps its button.
TEST_F(FormsTest, AModalFormNamesItsOwnerAndOffersOnlyTheCloseBox)
{
    FOther& other = FOther::Default();
    other.setMinButton(true);
    other.Show();
    ASSERT_TRUE(shownActive(other));
    EXPECT_EQ(other.windowType(), Qt::Window);
    EXPECT_TRUE(other.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(other.windowHandle()->transientParent(), nullptr);

    auto onlyTheCloseBox = [](QWidget& w) {
        const Qt::WindowFlags flags = w.windowFlags();
        EXPECT_EQ(w.windowType(), Qt::Dialog);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    };
    bool inner = false;
    testsupport::onNextModal<FProbe>([&](FProbe& probe) {
        EXPECT_EQ(probe.windowHandle()->transientParent(), other.windowHandle());
        onlyTheCloseBox(probe);
        ASSERT_TRUE(shownActive(probe));
        // A dialog of the dialog belongs to the dialog.
        testsupport::onNextModal<FInner>([&](FInner& d) {
            inner = true;
            EXPECT_EQ(d.windowHandle()->transientParent(), probe.windowHandle());
            onlyTheCloseBox(d);
            d.Unload();
        });
        FInner::Default().Show(vbModal);
        probe.Unload();
    });
    FProbe& probe = FProbe::Default();
    probe.setMinButton(true);
    probe.Show(vbModal);
    EXPECT_TRUE(inner);
    other.Unload();
}

// When a modal form closes, the window it belonged to has the keyboard again
// at once, also where no window manager hands it on: its shortcuts work
// without a click on it first.
TEST_F(FormsTest, TheKeyboardGoesBackToTheOwnerWhenAModalFormCloses)
{
    FOther& other = FOther::Default();
    other.Show();
    ASSERT_TRUE(shownActive(other));
    bool innerClosed = false;
    testsupport::onNextModal<FProbe>([&](FProbe& probe) {
        ASSERT_TRUE(shownActive(probe));
        testsupport::onNextModal<FInner>([&](FInner& d) {
            ASSERT_TRUE(shownActive(d));
            d.Unload();
        });
        FInner::Default().Show(vbModal);
        innerClosed = true;
        EXPECT_TRUE(shownActive(probe)) << "the outer dialog did not get the keyboard back";
        probe.Unload();
    });
    FProbe::Default().Show(vbModal);
    EXPECT_TRUE(innerClosed);
    EXPECT_TRUE(shownActive(other)) << "the owner did not get the keyboard back";
    other.Unload();
}

// A form of fixed size asked to show maximised on a screen too small for it
// (the table on 640 x 480) shows its whole client area, menu bar included,
// letting the frame leave the screen first; one that fits shows whole, centred.
TEST_F(FormsTest, ShownMaximisedOnASmallScreenTheClientAreaShowsWhole)
{
    const QSize screen(640, 480);
    platform::setScreenSizePixels(screen);
    const struct {
        int32_t width, height;  // client twips
        bool wider;             // than the screen
    } cases[] = {{9630, 6690, true}, {9000, 6690, false}, {4500, 3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        FProbe& f = FProbe::Default();
        f.setClientSizeTwips(c.width, c.height);
        f.menuBar()->addMenu(QStringLiteral("&File"));
        f.setWindowStateMaximized(true);
        f.Show();
        ASSERT_TRUE(testsupport::waitFor([&] { return f.painted(); }));
        QCoreApplication::processEvents();
        const QRect client = f.geometry();  // the menu bar and the client area
        const QRect outer = f.frameGeometry();
        if (c.wider) {
            // At the screen's left edge; a window system that keeps frames on
            // the screen (this one does) puts it just inside.
            EXPECT_LE(client.left(), f.frameMargins().left());
        } else {
            EXPECT_GE(client.left(), 0);
            EXPECT_LE(client.right(), screen.width() - 1);
        }
        EXPECT_GE(client.top(), 0);
        EXPECT_LE(client.bottom(), screen.height() - 1);
        if (outer.height() <= screen.height()) {
            // Room for the whole window: all of it, in the middle.
            EXPECT_LE(std::abs(outer.top() + outer.bottom() + 1 - screen.height()), 1) << outer.top();
        } else {
            // Only the frame above the client area is cut, as little as may be.
            EXPECT_EQ(client.bottom(), screen.height() - 1);
        }
        f.Unload();
    }
    platform::setScreenSizePixels(QSize());
}

// The activation (which may start a game or open a dialog) comes only once the
// form's first paint is on the screen, never over a blank window.
TEST_F(FormsTest, ActivationComesAfterTheFirstPaint)
{
    FProbe& f = FProbe::Default();
    int paintsAtActivation = -1;
    int paints = 0;
    struct PaintCount : QObject {
        int* count;
        explicit PaintCount(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    f.client()->installEventFilter(&counter);
    FProbe::onActivate = [&] { paintsAtActivation = paints; };
    f.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return FProbe::events.contains(QStringLiteral("Activate")); }));
    EXPECT_GE(paintsAtActivation, 1);
    EXPECT_TRUE(f.painted());
    FProbe::onActivate = nullptr;
    f.client()->removeEventFilter(&counter);
    f.Unload();
}

// Work waiting for a first paint runs once, as the window begins it, and never
// for a window that has painted before.
TEST_F(FormsTest, WorkForTheFirstPaintRunsOnceAsAWindowBeginsIt)
{
    FProbe& f = FProbe::Default();
    int runs = 0;
    bool paintedBefore = true;
    platform::whenFirstPainted([&] {
        ++runs;
        paintedBefore = f.painted();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "no window was on its way to the screen";
    f.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return f.painted(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(paintedBefore);
    f.client()->repaint();
    f.Hide();
    f.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    f.Unload();
}

// The menu bar's overflow arrow is the style's own picture at each of its sizes.
TEST(Look, TheMenuBarsOverflowArrowIsTheStylesOwn)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(which);
        const QIcon ours = QApplication::style()->standardIcon(which);
        const QIcon own = fusion->standardIcon(which);
        ASSERT_EQ(ours.availableSizes().size(), 3);
        ASSERT_EQ(ours.availableSizes(), own.availableSizes());
        for (const QSize& size : own.availableSizes())
            EXPECT_EQ(ours.pixmap(size, 1.0).toImage(), own.pixmap(size, 1.0).toImage());
    }
}

// Every window of the program shows the program's icon, from the first one on.
TEST_F(FormsTest, AShownFormCarriesTheProgramIcon)
{
    FProbe& f = FProbe::Default();
    f.Show();
    const QList<QSize> sizes = platform::ProgramIcon().availableSizes();
    ASSERT_EQ(sizes.size(), 8);
    ASSERT_TRUE(f.windowHandle());
    // At once the sizes up to 64 px, all of them a second later.
    for (const QSize& size : f.windowHandle()->icon().availableSizes())
        EXPECT_TRUE(sizes.contains(size)) << size.width();
    EXPECT_TRUE(f.windowHandle()->icon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(testsupport::waitFor([&] { return f.windowHandle()->icon().availableSizes() == sizes; }));
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes(), sizes);
    f.Unload();
}

// A click whose handler unloads its form, and lets the form go at once, leaves
// nothing behind: the client it came through is not touched afterwards.
TEST_F(FormsTest, AClickThatUnloadsItsFormEndsCleanly)
{
    FProbe& f = FProbe::Default();
    f.Show();
    QPointer<QWidget> client(f.client());
    FProbe::onClick = [&f] {
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QTest::mouseClick(f.client(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    FProbe::onClick = nullptr;
    EXPECT_TRUE(client.isNull());
    EXPECT_EQ(FProbe::Existing(), nullptr);
    EXPECT_TRUE(FProbe::events.contains(QStringLiteral("Click")));
}

// The yielding wait: the events run while it waits (a timer ends it), and a
// stop that the events bring ends it at once, without asking done() again.
TEST(YieldingWait, EndsWhenTheEventsMakeItDoneOrStopIt)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "done");
        bool flag = false;
        int doneAsksAfterFlag = 0;
        QTimer::singleShot(5, [&] { flag = true; });
        auto done = [&] {
            doneAsksAfterFlag += flag && stopped ? 1 : 0;
            return !stopped && flag;
        };
        const bool result = WaitWithEvents(done, [&] { return stopped && flag; });
        EXPECT_TRUE(flag);
        EXPECT_EQ(result, !stopped);
        EXPECT_EQ(doneAsksAfterFlag, 0);
    }
}

// A form whose button's handler waits (in a message box, a modal form or
// DoEvents) and then goes on with its own members.
class FWaiter : public FormOf<FWaiter> {
public:
    FWaiter() : FormOf<FWaiter>(QStringLiteral("FWaiter"))
    {
        setClientSizeTwips(3000, 1500);
        button = new CommandButton(client(), QStringLiteral("&Go"));
        PlaceTwips(button, 120, 120, 1215, 375);
        QObject::connect(button, &QPushButton::clicked, this, [this] {
            QPointer<FWaiter> self(this);
            wait();
            aliveAfterWait = !self.isNull();
            if (self)
                finishedWith = button->Caption();
        });
    }
    static inline std::function<void()> wait;
    static inline bool aliveAfterWait = false;
    static inline bool unloaded = false;
    CommandButton* button = nullptr;
    QString finishedWith;

protected:
    void Form_Unload(int16_t&) override { unloaded = true; }
};

// What a wait's own event loop may do meanwhile: unload the waiting form and
// carry out every deletion it is allowed to.
void unloadTheWaiterAndLetFormsGo()
{
    if (FWaiter* f = FWaiter::Existing())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form unloaded while its handler waits is released and hidden at once, but
// its handler goes on with a live form; the form goes once the handler is done.
TEST_F(FormsTest, AFormUnloadedWhileItsHandlerWaitsLivesUntilTheHandlerReturns)
{
    struct Case {
        const char* waitsIn;
        std::function<void()> wait;
    };
    const Case cases[] = {
        {"a message box",
         [] {
             platform::setMsgBoxSeam([](const platform::MsgBoxCall&) -> int16_t {
                 unloadTheWaiterAndLetFormsGo();
                 return vbYes;
             });
             MsgBox(QStringLiteral("Sure?"), vbQuestion | vbYesNo, QStringLiteral("Question"));
             testsupport::installUnexpectedMsgBoxSeam();
         }},
        {"a modal form",
         [] {
             testsupport::onNextModal<FProbe>([](FProbe& probe) {
                 unloadTheWaiterAndLetFormsGo();
                 probe.Unload();
             });
             FProbe::Default().Show(vbModal);
         }},
        {"DoEvents",
         [] {
             QMetaObject::invokeMethod(qApp, &unloadTheWaiterAndLetFormsGo, Qt::QueuedConnection);
             DoEvents();
         }},
        {"a yielding wait, asleep until the next event",
         [] {
             bool done = false;
             QTimer::singleShot(5, qApp, [&done] {
                 unloadTheWaiterAndLetFormsGo();
                 done = true;
             });
             WaitWithEvents([&done] { return done; }, [] { return false; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitsIn);
        FWaiter::aliveAfterWait = false;
        FWaiter::unloaded = false;
        FWaiter::wait = c.wait;
        FWaiter& f = FWaiter::Default();
        f.Show();
        QPointer<FWaiter> form(&f);
        QTest::mouseClick(f.button, Qt::LeftButton);
        EXPECT_TRUE(FWaiter::unloaded);
        EXPECT_TRUE(FWaiter::aliveAfterWait);
        if (!form) {
            ADD_FAILURE() << "the form was destroyed under its handler";
            continue;
        }
        EXPECT_EQ(form->finishedWith, QStringLiteral("&Go"));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(FWaiter::Existing(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the form goes once its handler has returned";
    }
    FWaiter::wait = nullptr;
}

TEST(Twips, ConvertToTheNearestPixelWithHalvesToEven)
{
    struct Case {
        double twips;
        int32_t pixels;
    };
    const Case cases[] = {{0, 0},       {7, 0},       {7.5, 0},     {8, 1},   {22.5, 2},
                          {37.5, 2},    {52.5, 4},    {260, 17},    {3120, 208}, {2340, 156},
                          {9630, 642},  {-7.5, 0},    {-22.5, -2},  {360, 24}};
    for (const Case& c : cases) {
        EXPECT_EQ(TwipsToPixelsX(c.twips), c.pixels) << c.twips;
        EXPECT_EQ(TwipsToPixelsY(c.twips), c.pixels) << c.twips;
    }
}

TEST(Twips, FormGeometryIsInTwipsAndIncludesTheFrame)
{
    FProbe& f = FProbe::Default();
    EXPECT_EQ(f.ScaleWidth(), 3000);
    EXPECT_EQ(f.ScaleHeight(), 1500);
    f.Move(1500, 3000);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 3000);
    f.setBorder(Form::Border::None);
    EXPECT_EQ(f.Width(), 3000);
    EXPECT_EQ(f.Height(), 1500);
    f.Unload();
}

// The outer size is the client area and the frame the window system draws:
// the same frame before the window is shown as once it is on the screen, so a
// window centred as it loads stays centred.
TEST(Twips, TheFrameIsTheOneTheWindowSystemDraws)
{
    FProbe& f = FProbe::Default();
    const int32_t width = f.Width(), height = f.Height();
    const int32_t left = (ScreenWidth() - width) / 2, top = (ScreenHeight() - height) / 2;
    f.Move(left, top);
    f.Show();
    ASSERT_TRUE(testsupport::waitFor([&] { return f.painted(); }));
    ASSERT_TRUE(testsupport::handlePostedEvents());  // the placing the first paint queued
    const QMargins frame = f.windowHandle()->frameMargins();
    EXPECT_EQ(f.frameMargins(), frame);
    EXPECT_EQ(f.Width(), 3000 + (frame.left() + frame.right()) * 15);
    EXPECT_EQ(f.Height(), 1500 + (frame.top() + frame.bottom()) * 15);
    EXPECT_EQ(f.Width(), width);
    EXPECT_EQ(f.Height(), height);
    EXPECT_EQ(f.Left(), left / 15 * 15);
    EXPECT_EQ(f.Top(), top / 15 * 15);
    EXPECT_EQ(f.frameGeometry().width(), f.Width() / 15);
    f.Unload();
}

TEST(ControlArrays, KeepTheirOwnIndices)
{
    ControlArray<QWidget> a;
    QWidget w0, w3;
    a[0] = &w0;
    a[3] = &w3;
    EXPECT_EQ(a(0), &w0);
    EXPECT_EQ(a(3), &w3);
    EXPECT_EQ(a(1), nullptr);
    EXPECT_EQ(a.UBound(), 3);
    EXPECT_EQ(a.Count(), 2);
}

QRgb pixel(const QImage& image, int x, int y) { return image.pixel(QPoint(x, y) * image.devicePixelRatio()); }

void fillRect(HDC dc, const QRect& r, QColor color)
{
    QImage* image = platform::ImageOf(dc);
    {
        QPainter p(image);
        p.fillRect(r, color);
    }
    platform::NotifyDrawn(dc, QRect(r.topLeft() * image->devicePixelRatio(), r.size() * image->devicePixelRatio()));
}

TEST(Surfaces, DirectDrawingLeavesTheRetainedImageAsItWas)
{
    FProbe& f = FProbe::Default();
    f.setBackColor(Qt::darkGreen);
    fillRect(f.hDC(), QRect(0, 0, 10, 10), Qt::red);
    EXPECT_EQ(pixel(f.shownImage(), 5, 5), QColor(Qt::red).rgb());

    f.setAutoRedraw(false);
    fillRect(f.hDC(), QRect(20, 0, 10, 10), Qt::blue);
    EXPECT_EQ(pixel(f.shownImage(), 25, 5), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixel(f.shownImage(), 5, 5), QColor(Qt::red).rgb()) << "the screen starts from the table as it stood";
    EXPECT_EQ(pixel(f.surface(), 25, 5), QColor(Qt::darkGreen).rgb()) << "the retained image is untouched";

    // Back to the retained image: the screen keeps showing until the next wipe.
    f.setAutoRedraw(true);
    EXPECT_EQ(pixel(f.shownImage(), 25, 5), QColor(Qt::blue).rgb());
    f.Cls();
    EXPECT_EQ(pixel(f.shownImage(), 25, 5), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(pixel(f.shownImage(), 5, 5), QColor(Qt::darkGreen).rgb());
    f.Unload();
}

TEST(Surfaces, WipeRestoresThePicture)
{
    FProbe& f = FProbe::Default();
    QImage picture(QSize(100, 50), QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    f.setPicture(picture);
    fillRect(f.hDC(), QRect(0, 0, 100, 100), Qt::black);
    f.Cls();
    EXPECT_EQ(pixel(f.surface(), 50, 25), QColor(Qt::yellow).rgb());
    EXPECT_NE(pixel(f.surface(), 50, 75), QColor(Qt::yellow).rgb());
    f.Unload();
}

// A wipe is laid on when the surface is next needed: whatever is drawn after
// it, on the retained image or straight on the screen, stays drawn.
TEST(Surfaces, DrawingAfterAWipeStaysDrawn)
{
    FProbe& f = FProbe::Default();
    f.setBackColor(Qt::darkGreen);
    fillRect(f.hDC(), QRect(0, 0, 10, 10), Qt::red);
    f.Cls();
    f.Cls();
    fillRect(f.hDC(), QRect(20, 0, 10, 10), Qt::blue);
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(pixel(f.surface(), 25, 5), QColor(Qt::blue).rgb());

    f.setAutoRedraw(false);
    f.Cls();
    fillRect(f.hDC(), QRect(40, 0, 10, 10), Qt::red);
    EXPECT_EQ(pixel(f.shownImage(), 45, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(pixel(f.shownImage(), 25, 5), QColor(Qt::darkGreen).rgb()) << "the wipe came first";
    f.setAutoRedraw(true);
    f.Unload();
}

// A picture given by its source is read at every wipe, drawn like any other,
// and never kept by the form; a source that gives nothing is refused.
TEST(Surfaces, APictureSourceIsReadAtEveryWipe)
{
    FProbe& f = FProbe::Default();
    int reads = 0;
    ASSERT_TRUE(f.setPictureSource([&reads] {
        ++reads;
        QImage picture(QSize(100, 50), QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        return picture;
    }));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(pixel(f.surface(), 50, 25), QColor(Qt::yellow).rgb());
    fillRect(f.hDC(), QRect(0, 0, 100, 100), Qt::black);
    f.Cls();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pixel(f.surface(), 50, 25), QColor(Qt::yellow).rgb());
    EXPECT_NE(pixel(f.surface(), 50, 75), QColor(Qt::yellow).rgb());

    EXPECT_FALSE(f.setPictureSource([] { return QImage(); }));
    EXPECT_TRUE(f.Picture().isNull());
    f.Unload();
}

// A picture the size of the whole form is the form's surface itself, one copy
// in memory, until something is drawn; the drawing leaves the picture as it was.
TEST(Surfaces, APictureTheSizeOfTheFormIsItsSurfaceUntilDrawnOn)
{
    FProbe& f = FProbe::Default();
    QImage picture(f.surface().size(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(f.surface().devicePixelRatio());
    picture.fill(Qt::yellow);
    f.setPicture(picture);
    EXPECT_EQ(f.surface().constBits(), picture.constBits());
    fillRect(f.hDC(), QRect(0, 0, 10, 10), Qt::red);
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(pixel(f.surface(), 50, 25), QColor(Qt::yellow).rgb());
    EXPECT_EQ(picture.pixel(5, 5), QColor(Qt::yellow).rgb());
    f.Cls();
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::yellow).rgb());
    f.Unload();
}

// A window's first surface laid ahead, on the worker that decodes its picture,
// is handed to the one wipe that asks for just that picture, size and colour,
// and is what the wipe would have laid itself.
TEST(Surfaces, AFirstSurfaceLaidAheadIsTheOneTheWipeLays)
{
    const QColor rim(0x5a, 0x37, 0x16);
    // A little wider than the picture, as the table is.
    const QSize size = platform::ReadResPicture(100, vbResBitmap).size() + QSize(1, 0);
    auto wipedWith = [&](const QImage& picture) {
        FProbe& f = FProbe::Default();
        f.setClientSizeTwips(size.width() * TwipsPerPixelX(), size.height() * TwipsPerPixelY());
        f.setBackColor(rim);
        f.setPicture(picture);
        const QImage surface = f.surface().copy();
        f.Unload();
        return surface;
    };
    const QImage own = wipedWith(platform::ReadResPicture(100, vbResBitmap));
    ASSERT_EQ(own.size(), size);

    // Pictures an earlier start left waiting would hold the next one back.
    const QIcon icon = platform::ProgramIcon();
    for (const QSize& s : icon.availableSizes())
        (void)icon.pixmap(s, 1.0);
    (void)platform::ReadResPicture(100, vbResBitmap);
    platform::DecodeAhead({100}, {100, size, rim});
    const QImage picture = platform::ReadResPicture(100, vbResBitmap);

    // Asked for anything else, nothing is handed over, and nothing is used up.
    QImage same = picture.copy();
    EXPECT_TRUE(platform::TakeSurfaceAhead(same, size, rim).isNull()) << "another picture alike";
    EXPECT_TRUE(platform::TakeSurfaceAhead(picture, size + QSize(0, 1), rim).isNull());
    EXPECT_TRUE(platform::TakeSurfaceAhead(picture, size, Qt::black).isNull());

    EXPECT_EQ(wipedWith(picture), own);
    EXPECT_TRUE(platform::TakeSurfaceAhead(picture, size, rim).isNull()) << "the wipe took it";
}

// Made the size it already is, a form keeps what it holds; another size starts
// afresh in its back colour.
TEST(Surfaces, ResizedToItsOwnSizeAFormKeepsItsDrawing)
{
    FProbe& f = FProbe::Default();
    f.setBackColor(Qt::darkGreen);
    f.Cls();
    fillRect(f.hDC(), QRect(0, 0, 10, 10), Qt::red);
    f.setClientSizeTwips(f.ScaleWidth(), f.ScaleHeight());
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::red).rgb());
    f.setClientSizeTwips(f.ScaleWidth() + 300, f.ScaleHeight());
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::darkGreen).rgb());
    fillRect(f.hDC(), QRect(0, 0, 10, 10), Qt::red);
    EXPECT_EQ(pixel(f.surface(), 5, 5), QColor(Qt::red).rgb()) << "drawing reaches the new surface";
    f.Unload();
}

using testsupport::liveThreads;
using testsupport::threadsStartedSince;

// The client is copied to the screen rectangle by rectangle, unscaled: no paint
// of a table-sized window, clipped around its buttons, starts helper threads.
TEST(Surfaces, PaintingAFormStartsNoThread)
{
    FProbe& f = FProbe::Default();
    f.setClientSizeTwips(9600, 7200);
    f.setBackColor(Qt::darkGreen);
    f.Show();
    QCoreApplication::processEvents();
    const QSet<int> before = liveThreads();
    for (bool direct : {false, true}) {
        f.setAutoRedraw(!direct);
        fillRect(f.hDC(), QRect(300, 300, 4, 4), Qt::red);
        f.client()->repaint();
        f.client()->repaint(QRegion(10, 10, 300, 200) - QRegion(f.button->geometry()));
    }
    EXPECT_TRUE(threadsStartedSince(before).isEmpty());
    EXPECT_EQ(f.client()->grab().toImage().pixel(300, 300), QColor(Qt::red).rgb());
    f.Unload();
}

TEST(ProgramEnd, NoFormShowsAfterTheEnd)
{
    FProbe& f = FProbe::Default();
    platform::End();  // the test main records it instead of stopping
    EXPECT_TRUE(platform::programEnded());
    f.Show();
    EXPECT_FALSE(f.isVisible());
    platform::resetProgramEnded();
    f.Unload();
}

}  // namespace
