// The table: card slots, the fanned hand, the two drawing modes and the slides,
// checked pixel by pixel against the faces the card library draws.
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

#include "table/FMorlek.h"
#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/cards.h"
#include "support/modal.h"
#include "support/main_window.h"

namespace {

constexpr int kW = platform::CardWidth;
constexpr int kH = platform::CardHeight;

// The face of a card as the library draws it on a blank image.
QImage Face(int card, qreal ratio)
{
    QImage image(qRound(kW * ratio), qRound(kH * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    HDC dc = platform::CreateImageDC(&image);
    EXPECT_NE(cdtDraw(dc, 0, 0, card, 0, 0), 0);
    platform::DeleteImageDC(dc);
    return image;
}

// Whether the block of `a` at `at` (logical pixels) shows the block `from` of `b`;
// on a mismatch, says where.
::testing::AssertionResult SameBlock(const QImage& a, QPoint at, const QImage& b, QRect from)
{
    const qreal r = a.devicePixelRatio();
    const int w = qRound(from.width() * r), h = qRound(from.height() * r);
    const int ax = qRound(at.x() * r), ay = qRound(at.y() * r);
    const int bx = qRound(from.x() * r), by = qRound(from.y() * r);
    if (ax < 0 || ay < 0 || ax + w > a.width() || ay + h > a.height())
        return ::testing::AssertionFailure() << "block outside the image";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (a.pixel(ax + x, ay + y) != b.pixel(bx + x, by + y))
                return ::testing::AssertionFailure()
                       << "differs at device pixel (" << ax + x << ", " << ay + y << ") of the block at ("
                       << at.x() << ", " << at.y() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The same block of two images of one size.
::testing::AssertionResult SameRegion(const QImage& a, const QImage& b, QRect rect)
{
    return SameBlock(a, rect.topLeft(), b, rect);
}

class TableDrawing : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        gSoundOn = false;
    }
    qreal ratio() const { return f->surface().devicePixelRatio(); }
    QPoint slot(int card) const
    {
        return QPoint(TwipsToPixelsX(FMorlek::GetCardLeft(card)), TwipsToPixelsY(FMorlek::GetCardTop(card)));
    }
};

// ---- layout -------------------------------------------------------------------

struct SlotCase {
    int card;
    int32_t left, top;  // twips
    int px, py;         // pixels
};

class CardSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(CardSlot, TwipsAndPixels)
{
    const SlotCase& c = GetParam();
    EXPECT_EQ(FMorlek::GetCardLeft(c.card), c.left);
    EXPECT_EQ(FMorlek::GetCardTop(c.card), c.top);
    EXPECT_EQ(TwipsToPixelsX(FMorlek::GetCardLeft(c.card)), c.px);
    EXPECT_EQ(TwipsToPixelsY(FMorlek::GetCardTop(c.card)), c.py);
}

INSTANTIATE_TEST_SUITE_P(Layout, CardSlot,
                         ::testing::Values(SlotCase{26, 6480, 1560, 432, 104},   // seven of hearts
                                           SlotCase{48, 2160, 0, 144, 0},        // king of clubs
                                           SlotCase{3, 5040, 3120, 336, 208},    // ace of spades
                                           SlotCase{45, 3600, 260, 240, 17},     // queen of diamonds
                                           SlotCase{10, 6480, 2600, 432, 173},   // three of hearts: 173.3
                                           SlotCase{-1, 0, 0, 0, 0}, SlotCase{52, 0, 0, 0, 0}));

struct FanCase {
    std::vector<int16_t> hand;
    int32_t halfFan;  // twips from W \ 2 to the fan's left edge
};

class Fan : public TableDrawing, public ::testing::WithParamInterface<FanCase> {};

TEST_P(Fan, CentredOnHalfTheOuterWidth)
{
    const FanCase& c = GetParam();
    f->mvHand3 = c.hand;
    f->miHandLeft = -1;
    f->miHandTop = -1;
    f->miHandSpacing = -1;
    f->DrawUserHand();
    EXPECT_EQ(f->miHandLeft, f->Width() / 2 - c.halfFan);
    EXPECT_EQ(f->miHandTop, 5100);
    EXPECT_EQ(f->miHandSpacing, 360);
}

INSTANTIATE_TEST_SUITE_P(Layout, Fan,
                         ::testing::Values(FanCase{{0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48}, 2695},
                                           FanCase{{26}, 535}, FanCase{{1, 5}, 715}, FanCase{{1, 5, 9, 13, 17, 21, 25}, 1615}));

// ---- drawing ------------------------------------------------------------------

TEST_F(TableDrawing, HandFansOutWithAStripOfEveryCardAndTheLastWhole)
{
    f->mvHand3 = {0, 8, 20, 1, 33, 3, 31, 47, 51, 2, 14, 30, 46};
    f->DrawUserHand();
    const QImage& img = f->surface();
    const int x0 = TwipsToPixelsX(f->miHandLeft);
    const int y = TwipsToPixelsY(5100);
    EXPECT_EQ(y, 340);
    for (size_t i = 0; i < f->mvHand3.size(); ++i) {
        const QImage face = Face(f->mvHand3[i], ratio());
        const int width = i + 1 < f->mvHand3.size() ? 24 : kW;
        EXPECT_TRUE(SameBlock(img, QPoint(x0 + int(i) * 24, y), face, QRect(0, 0, width, kH))) << "card " << i;
    }
    // Nothing beside the fan changed.
    EXPECT_TRUE(SameRegion(img, blank, QRect(0, 0, img.width() / ratio(), y)));
    EXPECT_TRUE(SameRegion(img, blank, QRect(0, y, x0, kH)));
    EXPECT_TRUE(SameRegion(img, blank, QRect(x0 + 12 * 24 + kW, y, 10, kH)));
}

TEST_F(TableDrawing, ColumnsRunFromTheKingDownAndTheLowestCardShowsWhole)
{
    // Hearts seven to king, clubs five to nine, the seven of diamonds alone.
    f->mvCardsPlayed = {26, 30, 34, 38, 42, 46, 50, 16, 20, 24, 28, 32, 25};
    f->miCardsPlayedCount = int16_t(f->mvCardsPlayed.size());
    f->SortCardsPlayed();
    f->DrawCardsPlayed();
    const QImage& img = f->surface();

    // Every covered card shows its top strip of 260 twips (17 or 18 pixels).
    auto strips = [&](int top, int bottom) {
        for (int card = top; card > bottom; card -= 4) {
            const QPoint at = slot(card);
            const int strip = slot(card - 4).y() - at.y();
            EXPECT_TRUE(SameBlock(img, at, Face(card, ratio()), QRect(0, 0, kW, strip))) << "card " << card;
        }
        EXPECT_TRUE(SameBlock(img, slot(bottom), Face(bottom, ratio()), QRect(0, 0, kW, kH))) << "card " << bottom;
    };
    strips(50, 26);
    strips(32, 16);
    strips(25, 25);
    // The spades column is empty and the rows above the clubs' nine untouched.
    EXPECT_TRUE(SameRegion(img, blank, QRect(336, 0, kW, 320)));
    EXPECT_TRUE(SameRegion(img, blank, QRect(144, 0, kW, slot(32).y())));

    // Drawing it again without a wipe changes nothing.
    const QImage once = img.copy();
    f->DrawCardsPlayed();
    EXPECT_EQ(f->surface(), once);

    // The wipe takes every card away again.
    f->WipeTable();
    EXPECT_EQ(f->surface(), blank);
}

TEST_F(TableDrawing, DirectDrawingLeavesTheRetainedTableAlone)
{
    f->mvCardsPlayed = {26};
    f->DrawCardsPlayed();
    const QImage retained = f->surface().copy();

    f->SetDirectDrawing(true);
    EXPECT_FALSE(f->AutoRedraw());
    f->mvCardsPlayed = {30, 26};
    f->DrawCardsPlayed();
    f->mvHand3 = {0, 1};
    f->DrawUserHand();
    EXPECT_EQ(f->surface(), retained);
    EXPECT_TRUE(SameBlock(f->shownImage(), slot(30), Face(30, ratio()), QRect(0, 0, kW, 17)));
    EXPECT_TRUE(SameBlock(f->shownImage(), slot(26), Face(26, ratio()), QRect(0, 0, kW, kH)));

    // Back to the retained image: the next full redraw shows only the model.
    f->SetDirectDrawing(false);
    EXPECT_TRUE(f->AutoRedraw());
    f->WipeTable();
    f->mvCardsPlayed = {26};
    f->DrawCardsPlayed();
    EXPECT_EQ(f->surface(), retained);
    EXPECT_EQ(f->shownImage(), retained);
}

// ---- slides -------------------------------------------------------------------

enum class From { Left, Top, Right };

struct SlideCase {
    From from;
    int card;
    int steps;  // draws before the final one
};

void PrintTo(const SlideCase& c, std::ostream* os)
{
    static const char* const from[] = {"left", "top", "right"};
    *os << "card " << c.card << " from the " << from[int(c.from)];
}

class Slide : public TableDrawing, public ::testing::WithParamInterface<SlideCase> {};

// Counts the repaints of the client area that happen while the thread is held.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_P(Slide, LeavesItsTrailAndEndsOnTheSlot)
{
    const SlideCase& c = GetParam();
    platform::setScreenSizePixels(QSize(1024, 768));
    const QImage retained = f->surface().copy();
    const QPoint s = slot(c.card);
    const QImage face = Face(c.card, ratio());

    f->SetDirectDrawing(true);
    switch (c.from) {
    case From::Left: f->PlayFromLeft(c.card); break;
    case From::Top: f->PlayFromTop(c.card); break;
    case From::Right: f->PlayFromRight(c.card); break;
    }
    const QImage& img = f->shownImage();
    const int imgW = int(img.width() / ratio());

    // The card lies exactly on its slot.
    EXPECT_TRUE(SameBlock(img, s, face, QRect(0, 0, kW, kH)));

    // Each earlier step left the 5-pixel edge that the next step did not cover.
    int positions = 0;
    switch (c.from) {
    case From::Left:
        for (int x = 0; x <= s.x(); x += 5, ++positions)
            EXPECT_TRUE(SameBlock(img, QPoint(x, s.y()), face, QRect(0, 0, std::min(5, s.x() - x), kH))) << x;
        EXPECT_TRUE(SameRegion(img, retained, QRect(s.x() + kW, s.y(), imgW - s.x() - kW, kH)));
        break;
    case From::Top:
        for (int y = 0; y <= s.y(); y += 5, ++positions)
            EXPECT_TRUE(SameBlock(img, QPoint(s.x(), y), face, QRect(0, 0, kW, std::min(5, s.y() - y)))) << y;
        EXPECT_TRUE(SameRegion(img, retained, QRect(0, 0, s.x(), 200)));
        break;
    case From::Right:
        for (int x = 1024; x >= s.x(); x -= 5, ++positions) {
            // The right edge of the step: what the next step, 5 pixels left, left showing.
            const int from = std::max(x + kW - 5, s.x() + kW);
            const int width = x + kW - from;
            if (x + kW <= imgW && width > 0) {
                EXPECT_TRUE(SameBlock(img, QPoint(from, s.y()), face, QRect(from - x, 0, width, kH))) << x;
            }
        }
        EXPECT_TRUE(SameRegion(img, retained, QRect(0, s.y(), s.x(), kH)));
        break;
    }
    EXPECT_EQ(positions, c.steps);
    // Nothing above or below the path changed, and the retained table not at all.
    if (c.from != From::Top) {
        EXPECT_TRUE(SameRegion(img, retained, QRect(0, 0, imgW, s.y())));
    }
    EXPECT_EQ(f->surface(), retained);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Slide,
    ::testing::Values(SlideCase{From::Left, 26, 87},   // hearts: x = 0 to 430, then 432
                      SlideCase{From::Left, 0, 29},    // clubs: x = 0 to 140, then 144
                      SlideCase{From::Left, 25, 49},   // diamonds: 240 is a step of its own
                      SlideCase{From::Top, 48, 1},     // a king: one step at y = 0
                      SlideCase{From::Top, 3, 42},     // an ace: y = 0 to 205, then 208
                      SlideCase{From::Right, 0, 177},  // 1024 down to 144
                      SlideCase{From::Right, 27, 138}));

// Keeps a shown window from counting as activated, so that its first
// activation (which starts a game) never runs in these tests.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ActivationChange; }
};

// The buttons are windows of their own over the table: a card drawn straight
// to the screen across them shows beside them, never inside them, while the
// labels, drawn on the table itself, may be covered until the next redraw.
TEST_F(TableDrawing, DirectDrawingLeavesTheButtonsOnTop)
{
    NoActivation noActivation;
    f->installEventFilter(&noActivation);
    f->QWidget::show();
    ASSERT_TRUE(testsupport::waitFor([&] { return f->windowHandle() && f->windowHandle()->isExposed(); }));
    const QRect buttons[] = {f->cmdWantMore->geometry(), f->cmdUser->geometry()};
    const QImage before = f->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    f->SetDirectDrawing(true);
    // Cards over both buttons, their left edges on the buttons' left edge and
    // two columns further left, so that each card also shows beside them.
    const QPoint at(buttons[0].left() - 40, buttons[0].top());
    for (int card : {0, 51}) {
        cdtDraw(f->hDC(), at.x(), at.y(), card, 0, 0);
        cdtDraw(f->hDC(), buttons[0].left(), buttons[1].top() - 20, card, 0, 0);
    }
    const QImage after = f->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QRect& r : buttons)
        EXPECT_TRUE(SameBlock(after, r.topLeft(), before, r)) << "button at " << r.x() << ", " << r.y();
    // Beside the buttons the card is on the screen.
    EXPECT_TRUE(SameBlock(after, at, Face(51, ratio()), QRect(0, 0, 40, kH)));

    f->SetDirectDrawing(false);
    f->removeEventFilter(&noActivation);
    f->Unload();
}

TEST_F(TableDrawing, EverySlideStepIsPaintedWhileTheThreadIsHeld)
{
    NoActivation noActivation;
    f->installEventFilter(&noActivation);
    f->QWidget::show();
    ASSERT_TRUE(testsupport::waitFor([&] { return f->windowHandle() && f->windowHandle()->isExposed(); }));

    PaintCounter counter;
    f->client()->installEventFilter(&counter);
    f->SetDirectDrawing(true);
    gAnimDelay = 0;
    f->PlayFromLeft(26);
    f->client()->removeEventFilter(&counter);
    // 87 steps and the final draw, each painted before the next began.
    EXPECT_GE(counter.paints, 88);
    EXPECT_TRUE(SameBlock(f->client()->grab().toImage().convertToFormat(QImage::Format_RGB32), slot(26),
                          Face(26, ratio()), QRect(0, 0, kW, kH)));
    f->Unload();
    f->removeEventFilter(&noActivation);
}

}  // namespace
