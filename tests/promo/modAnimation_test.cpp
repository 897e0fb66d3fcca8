// The masked-sprite engine on small surfaces with known pixels: every step must
// leave the destination showing the backdrop with the sprite at its new place
// (and nothing of the old one), keep the right background for the next step,
// and reach the destination with one copy.
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "promo/modAnimation.h"

namespace {

constexpr QRgb kGarbage = 0xFFFF00FF;

QRgb backdropPixel(int x, int y) { return qRgb((x * 7) % 256, (y * 11) % 256, 77); }

QImage backdrop(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, backdropPixel(x, y));
    return img;
}

// A sprite of W x H whose corners and a diagonal are transparent, in a strip of
// frames one every frameWidth pixels; each frame has its own red.
struct SpriteFixture {
    int W, H, frames, frameWidth;
    QImage strip, mask;

    SpriteFixture(int w, int h, int n, int fw) : W(w), H(h), frames(n), frameWidth(fw)
    {
        strip = QImage(fw * (n - 1) + w, h, QImage::Format_RGB32);
        strip.fill(Qt::black);
        mask = QImage(w, h, QImage::Format_RGB32);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const bool opaque = opaqueAt(i, j);
                mask.setPixel(i, j, opaque ? 0xFF000000 : 0xFFFFFFFF);
                for (int f = 0; f < n; ++f)
                    strip.setPixel(f * fw + i, j, opaque ? colour(f, i, j) : 0xFF000000);
            }
    }
    bool opaqueAt(int i, int j) const { return (i + j) % 4 != 0; }
    static QRgb colour(int f, int i, int j) { return qRgb(100 + 40 * f, 1 + i * 9, 1 + j * 9); }

    // Draws frame f with its top-left at (x, y), only inside clip (in image coordinates).
    void drawInto(QImage& img, int f, int x, int y, QRect clip = QRect()) const
    {
        if (clip.isNull())
            clip = img.rect();
        clip &= img.rect();
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                if (opaqueAt(i, j) && clip.contains(x + i, y + j))
                    img.setPixel(x + i, y + j, colour(f, i, j));
    }
};

std::unique_ptr<PictureBox> box(const QImage& img)
{
    auto b = std::make_unique<PictureBox>(nullptr, img.width(), img.height());
    b->setPicture(img);
    return b;
}

std::unique_ptr<PictureBox> blank(int w, int h, QRgb fill = kGarbage)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return box(img);
}

// The first pixel where two images differ, as text; empty when equal.
std::string firstDifference(const QImage& got, const QImage& want, QRect area = QRect())
{
    if (area.isNull())
        area = want.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "(%d, %d): got %08X, want %08X", x, y, got.pixel(x, y),
                              want.pixel(x, y));
                return buf;
            }
    return {};
}

using Mover = void (*)(PictureBox&, PictureBox&, PictureBox&, PictureBox&, PictureBox&, SpriteInfo&, int32_t,
                       int32_t);

struct MoverCase {
    const char* name;
    Mover move;
    int sx, sy;          // direction of the step: new place = (X + sx*dx, Y + sy*dy)
    int X, Y;
    int16_t changed;
    int16_t hidden;
    int16_t numFrames;
    int32_t frame;
    int expectFrame;     // the strip frame that must be drawn
    QPoint oldWhenChanged;  // the old image, in steps (dx, dy) from (X, Y), with Changed set
    bool clearsChanged;
};

void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }

class MoverTest : public ::testing::TestWithParam<MoverCase> {};

TEST_P(MoverTest, LeavesBackdropWithSpriteAtNewPlaceInOneCopy)
{
    const MoverCase c = GetParam();
    const int dx = 3, dy = 2;
    const SpriteFixture s(7, 6, 3, 9);
    const QImage stage = backdrop(30, 26);

    // Where the old image stands and where the new one goes.
    const QPoint old = c.changed ? QPoint(c.X + c.oldWhenChanged.x() * dx, c.Y + c.oldWhenChanged.y() * dy)
                                 : QPoint(c.X, c.Y);
    const QPoint fresh(c.X + c.sx * dx, c.Y + c.sy * dy);

    QImage destStart = stage;
    s.drawInto(destStart, 0, old.x(), old.y());
    auto dest = box(destStart);
    auto bg = blank(20, 20);
    {
        // The background saved under the old place (pixels off the stage stay garbage).
        auto stageBox = box(stage);
        BitBlt(bg->hDC(), 0, 0, s.W, s.H, stageBox->hDC(), old.x(), old.y(), SRCCOPY);
    }
    auto sprite = box(s.strip);
    auto mask = box(s.mask);
    auto work = blank(20, 20);

    SpriteInfo rec;
    rec.X = c.X;
    rec.Y = c.Y;
    rec.Changed = c.changed;
    rec.Hidden = c.hidden;
    rec.NumFrames = c.numFrames;
    rec.Frame = c.frame;
    rec.FrameWidth = s.frameWidth;

    const int64_t copiesBefore = dest->drawCount();
    c.move(*sprite, *mask, *work, *bg, *dest, rec, dx, dy);

    QImage want = stage;
    if (c.clearsChanged && c.changed) {
        // The columns of the old image right of the region are not this step's.
        const QRect region(c.X - dx, c.Y - dy, s.W + dx, s.H + 2 * dy);
        s.drawInto(want, 0, old.x(), old.y(), QRect(region.right() + 1, 0, 100, 100));
    }
    if (!c.hidden)
        s.drawInto(want, c.expectFrame, fresh.x(), fresh.y());
    EXPECT_EQ(firstDifference(dest->image(), want), "");
    EXPECT_EQ(dest->drawCount() - copiesBefore, 1);

    // The background now saved is the backdrop under the new place.
    const QRect onStage = QRect(fresh, QSize(s.W, s.H)) & stage.rect();
    EXPECT_EQ(firstDifference(bg->image().copy(0, 0, s.W, s.H),
                              stage.copy(QRect(fresh, QSize(s.W, s.H))), onStage.translated(-fresh)),
              "");

    EXPECT_EQ(rec.Changed, c.clearsChanged ? 0 : c.changed);
    EXPECT_EQ(rec.X, c.X);
    EXPECT_EQ(rec.Y, c.Y);
}

const QPoint kAbove(0, -1), kBelow(0, 1), kRightAbove(1, -1), kNone(0, 0);

INSTANTIATE_TEST_SUITE_P(
    Movers, MoverTest,
    ::testing::Values(
        MoverCase{"DownRight", MoveSpriteDownRight, 1, 1, 10, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"DownLeft", MoveSpriteDownLeft, -1, 1, 10, 8, 0, 0, 3, 2, 2, kNone, false},
        MoverCase{"UpRight", MoveSpriteUpRight, 1, -1, 10, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"UpLeft", MoveSpriteUpLeft, -1, -1, 10, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"UpLeftAfterTurn", MoveSpriteUpLeftAfterTurn, -1, -1, 10, 8, 0, 0, 3, 1, 1, kNone, true},
        // No frames: column 0 whatever Frame says.
        MoverCase{"DownRightNoFrames", MoveSpriteDownRight, 1, 1, 10, 8, 0, 0, 0, 4, 0, kNone, false},
        MoverCase{"UpLeftNoFrames", MoveSpriteUpLeft, -1, -1, 10, 8, 0, 0, 0, 4, 0, kNone, false},
        // After a turn at the top edge: the old image one step higher, partly above the stage.
        MoverCase{"DownRightAfterTurnAtTop", MoveSpriteDownRight, 1, 1, 10, 0, -1, 0, 3, 1, 1, kAbove, false},
        MoverCase{"DownLeftAfterTurnAtTop", MoveSpriteDownLeft, -1, 1, 10, 0, 1, 0, 3, 1, 1, kAbove, false},
        // After a turn at the bottom: the old image one step lower.
        MoverCase{"UpRightAfterTurn", MoveSpriteUpRight, 1, -1, 10, 12, -1, 0, 3, 1, 1, kBelow, false},
        MoverCase{"UpLeftAfterTurnBelow", MoveSpriteUpLeft, -1, -1, 10, 12, -1, 0, 3, 1, 1, kBelow, false},
        // The leaving UFO: the old image one step right and up.
        MoverCase{"UpLeftAfterTurnChanged", MoveSpriteUpLeftAfterTurn, -1, -1, 10, 12, -1, 0, 3, 2, 2,
                  kRightAbove, true},
        // Hidden: the old place is wiped, the new background saved, nothing drawn.
        MoverCase{"DownRightHidden", MoveSpriteDownRight, 1, 1, 10, 8, 0, -1, 3, 1, 1, kNone, false},
        MoverCase{"UpLeftHidden", MoveSpriteUpLeft, -1, -1, 10, 8, 0, 2, 3, 1, 1, kNone, false},
        MoverCase{"UpLeftAfterTurnHidden", MoveSpriteUpLeftAfterTurn, -1, -1, 10, 8, 0, -1, 3, 1, 1, kNone,
                  true},
        // Partly off the stage, at each edge.
        MoverCase{"DownRightOffLeft", MoveSpriteDownRight, 1, 1, -5, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"UpLeftOffLeft", MoveSpriteUpLeft, -1, -1, -2, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"UpRightOffRight", MoveSpriteUpRight, 1, -1, 25, 8, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"DownLeftOffBottom", MoveSpriteDownLeft, -1, 1, 10, 22, 0, 0, 3, 1, 1, kNone, false},
        MoverCase{"UpRightOffTop", MoveSpriteUpRight, 1, -1, 10, 1, 0, 0, 3, 1, 1, kNone, false}),
    [](const ::testing::TestParamInfo<MoverCase>& info) { return std::string(info.param.name); });

// A whole bobbing flight as the balloon penguin flies it: up, turn at the top
// edge, down, turn at the bottom, off the stage at the right and back to the
// left. The stage ends exactly as it began.
TEST(Movers, AFlightThereAndBackLeavesNoTrace)
{
    const SpriteFixture s(7, 9, 1, 7);
    const QImage stage = backdrop(40, 24);
    auto dest = box(stage);
    auto sprite = box(s.strip);
    auto mask = box(s.mask);
    auto work = blank(16, 20);
    auto bg = blank(16, 20);

    SpriteInfo rec;
    rec.X = -10;
    rec.Y = 9;
    rec.Changed = kTrue;
    int dir = 1;  // 0 down right, 1 up right, 2 down left, 3 up left
    const int step = 3;
    for (int tick = 0; tick < 40; ++tick) {
        if (tick == 20)
            dir = dir == 0 ? 2 : 3;  // turn round: the new direction's old image is the last one drawn
        const int64_t before = dest->drawCount();
        switch (dir) {
        case 0: MoveSpriteDownRight(*sprite, *mask, *work, *bg, *dest, rec, step, step); break;
        case 1: MoveSpriteUpRight(*sprite, *mask, *work, *bg, *dest, rec, step, step); break;
        case 2: MoveSpriteDownLeft(*sprite, *mask, *work, *bg, *dest, rec, step, step); break;
        default: MoveSpriteUpLeft(*sprite, *mask, *work, *bg, *dest, rec, step, step); break;
        }
        EXPECT_LE(dest->drawCount() - before, 1);
        const int drawnX = rec.X + ((dir == 0 || dir == 1) ? step : -step);
        const bool down = dir == 0 || dir == 2;
        const int drawnY = rec.Y + (down ? step : -step);
        QImage want = stage;
        s.drawInto(want, 0, drawnX, drawnY);
        ASSERT_EQ(firstDifference(dest->image(), want), "") << "tick " << tick;
        rec.X = drawnX;
        if (down && rec.Y == 12) {
            dir = dir == 0 ? 1 : 3;  // the bottom turn
            rec.Changed = kTrue;
        } else if (!down && rec.Y == 0) {
            dir = dir == 1 ? 0 : 2;  // the top turn
            rec.Changed = kTrue;
        } else {
            rec.Y = drawnY;
            rec.Changed = kFalse;
        }
    }
}

TEST(AnimateSpriteInPlace, DrawsTheFrameThreeRightInsideTheRegionOnly)
{
    const SpriteFixture s(8, 5, 3, 10);
    QImage stage = backdrop(30, 12);
    s.drawInto(stage, 0, 6, 3);  // the previous frame, left in place underneath
    auto sprite = box(s.strip);
    auto mask = box(s.mask);
    auto work = blank(16, 8);
    auto bg = blank(16, 8, 0xFF123456);

    for (const auto& [numFrames, frame, expect, hidden] :
         {std::tuple{int16_t(3), 2, 2, int16_t(0)}, std::tuple{int16_t(0), 4, 0, int16_t(0)},
          std::tuple{int16_t(3), 1, 1, int16_t(-1)}}) {
        auto d = box(stage);
        SpriteInfo rec;
        rec.X = 3;
        rec.Y = 3;
        rec.NumFrames = numFrames;
        rec.Frame = frame;
        rec.FrameWidth = s.frameWidth;
        rec.Hidden = hidden;
        const int64_t before = d->drawCount();
        AnimateSpriteInPlace(*sprite, *mask, *work, *bg, *d, rec, 7, 7);
        QImage want = stage;
        if (!hidden)
            s.drawInto(want, expect, 6, 3, QRect(3, 3, s.W, s.H));
        EXPECT_EQ(firstDifference(d->image(), want), "") << "frame " << frame;
        EXPECT_EQ(d->drawCount() - before, 1);
        EXPECT_EQ(bg->drawCount(), 1);  // only its setting-up: never read nor written here
    }
}

// The captives' riser: Step rows of backdrop follow the sprite up, and nothing
// shows above row 66 (for a step of 3).
TEST(MoveSpriteUp, CopiesTheWorkImageClippedAtTheTopLine)
{
    const SpriteFixture s(4, 30, 1, 4);
    const int step = 3;
    QImage beam(10, 40, QImage::Format_RGB32);
    beam.fill(qRgb(196, 233, 255));
    auto sprite = box(s.strip);
    auto mask = box(s.mask);
    auto bg = box(beam);

    struct Case { int Y; int firstRow; int rows; };
    for (const Case& c : {Case{100, 97, 33}, Case{69, 66, 33}, Case{60, 66, 24}, Case{36, 0, 0}}) {
        const QImage stage = backdrop(20, 140);
        auto dest = box(stage);
        auto work = blank(12, 40);
        SpriteInfo rec;
        rec.X = 5;
        rec.Y = c.Y;
        rec.Changed = 3;
        const int64_t before = dest->drawCount();
        MoveSpriteUp(*sprite, *mask, *work, *bg, *dest, rec, step);
        EXPECT_EQ(rec.Changed, 0);
        EXPECT_EQ(dest->drawCount() - before, c.rows > 0 ? 1 : 0) << "Y " << c.Y;
        // Expected: the sprite over the beam, drawn one step higher, cut at the line.
        QImage composed = stage;
        QImage riser = stage;
        for (int y = c.Y - step; y < c.Y + s.H; ++y)
            for (int x = 5; x < 5 + s.W; ++x)
                riser.setPixel(x, y, beam.pixel(0, 0));
        s.drawInto(riser, 0, 5, c.Y - step);
        for (int y = c.firstRow; y < c.firstRow + c.rows; ++y)
            for (int x = 5; x < 5 + s.W; ++x)
                composed.setPixel(x, y, riser.pixel(x, y));
        EXPECT_EQ(firstDifference(dest->image(), composed), "") << "Y " << c.Y;
    }
}

TEST(MoveSpriteUp, ReusesTheWorkImageUntilChangedIsSetAgain)
{
    const SpriteFixture s(4, 6, 1, 4);
    auto sprite = box(s.strip);
    auto mask = box(s.mask);
    auto bg = blank(4, 9, 0xFF0000FF);
    auto work = blank(6, 10, 0xFF00FF00);
    auto dest = box(backdrop(12, 120));

    SpriteInfo rec;
    rec.X = 2;
    rec.Y = 100;
    // Before any build, whatever the work surface holds is copied.
    MoveSpriteUp(*sprite, *mask, *work, *bg, *dest, rec, 3);
    EXPECT_EQ(dest->image().pixel(2, 97), 0xFF00FF00u);
    // A build; then a later call draws the same image without reading its surfaces.
    rec.Changed = kTrue;
    MoveSpriteUp(*sprite, *mask, *work, *bg, *dest, rec, 3);
    bg->setBackColor(Qt::red);
    mask->setBackColor(Qt::black);
    rec.Y = 90;
    MoveSpriteUp(*sprite, *mask, *work, *bg, *dest, rec, 3);
    EXPECT_EQ(dest->image().pixel(2, 87), 0xFF0000FFu);  // corner (0,0) of the sprite is transparent
    EXPECT_EQ(dest->image().pixel(3, 87), SpriteFixture::colour(0, 1, 0));
    EXPECT_EQ(dest->image().pixel(3, 87 + 6), 0xFF0000FFu);  // the trailing backdrop rows
}

// The banner plane: frames from Frame > 0 only, and a whole pass across the
// stage from off its right edge to off its left leaves it as it was.
TEST(MoveSpritePairLeft, FliesAcrossAndLeavesNoTrace)
{
    const SpriteFixture plane(6, 5, 8, 8);
    const SpriteFixture sign(9, 5, 1, 9);
    // The plane's masks are a strip like its frames.
    QImage planeMasks(plane.strip.size(), QImage::Format_RGB32);
    planeMasks.fill(Qt::white);
    for (int f = 0; f < 8; ++f)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 6; ++i)
                planeMasks.setPixel(f * 8 + i, j, plane.mask.pixel(i, j));
    auto pSpr = box(plane.strip);
    auto pMsk = box(planeMasks);
    auto sSpr = box(sign.strip);
    auto sMsk = box(sign.mask);
    auto work = blank(40, 6);
    auto bg = blank(40, 6);
    const QImage stage = backdrop(30, 12);
    auto dest = box(stage);

    SpriteInfo rec;
    rec.X = 36;
    rec.Y = 4;
    rec.FrameWidth = 8;
    rec.Changed = kTrue;
    rec.NumFrames = 0;
    const int step = 3;
    int tick = 0;
    while (rec.X > -20) {
        rec.Frame = (tick % 10) - 2;  // includes 0 and negatives: column 0
        const int64_t before = dest->drawCount();
        MoveSpritePairLeft(*pSpr, *pMsk, *sSpr, *sMsk, *work, *bg, *dest, rec, step);
        EXPECT_LE(dest->drawCount() - before, 1);
        const int nx = rec.X - step;
        QImage want = stage;
        plane.drawInto(want, rec.Frame > 0 ? rec.Frame : 0, nx, 4);
        sign.drawInto(want, 0, nx + 8, 4);
        ASSERT_EQ(firstDifference(dest->image(), want), "") << "tick " << tick << " X " << rec.X;
        rec.X = nx;
        ++tick;
    }
    EXPECT_EQ(firstDifference(dest->image(), stage), "");
}

TEST(MoveSpritePairLeft, TakesFrameFromItsColumnWhateverNumFramesSays)
{
    const SpriteFixture plane(6, 5, 8, 8);
    QImage planeMasks(plane.strip.size(), QImage::Format_RGB32);
    planeMasks.fill(Qt::white);  // only frame 4's mask is black: a wrong column draws nothing
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
            planeMasks.setPixel(32 + i, j, plane.mask.pixel(i, j));
    auto pSpr = box(plane.strip);
    auto pMsk = box(planeMasks);
    auto sSpr = blank(2, 5, 0xFF000000);
    auto sMsk = blank(2, 5, 0xFFFFFFFF);
    auto work = blank(40, 6);
    auto bg = box(backdrop(30, 12).copy(17, 2, 8, 5));
    const QImage stage = backdrop(30, 12);
    auto dest = box(stage);
    SpriteInfo rec;
    rec.X = 17;
    rec.Y = 2;
    rec.FrameWidth = 8;
    rec.Frame = 4;
    rec.NumFrames = 0;
    MoveSpritePairLeft(*pSpr, *pMsk, *sSpr, *sMsk, *work, *bg, *dest, rec, 3);
    QImage want = stage;
    plane.drawInto(want, 4, 14, 2);
    EXPECT_EQ(firstDifference(dest->image(), want), "");
}

// The beam: shown row by row from the top, then put back from the bottom up.
TEST(RevealAndRestore, ShowGrowingRowsThenEraseFromTheBottom)
{
    const SpriteFixture ray(6, 10, 1, 6);
    const QImage stage = backdrop(20, 20);
    auto dest = box(stage);
    auto spr = box(ray.strip);
    auto msk = box(ray.mask);
    auto work = blank(6, 10);
    auto bg = blank(6, 10);
    QImage full = stage;
    ray.drawInto(full, 0, 4, 5);

    int16_t first = kTrue;
    int64_t before = dest->drawCount();
    RevealSprite(*spr, *msk, *work, *bg, *dest, 4, 5, first, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(dest->drawCount(), before);  // nothing drawn with no rows
    EXPECT_EQ(firstDifference(bg->image(), stage.copy(4, 5, 6, 10)), "");
    for (int rows = 2; rows <= 10; rows += 2) {
        before = dest->drawCount();
        RevealSprite(*spr, *msk, *work, *bg, *dest, 4, 5, first, rows);
        EXPECT_EQ(dest->drawCount() - before, 1);
        QImage want = stage;
        for (int y = 5; y < 5 + rows; ++y)
            for (int x = 4; x < 10; ++x)
                want.setPixel(x, y, full.pixel(x, y));
        ASSERT_EQ(firstDifference(dest->image(), want), "") << rows << " rows";
    }

    first = 1;
    for (int rows = 3; rows <= 9; rows += 3) {
        before = dest->drawCount();
        RestoreBackgroundStrip(*work, *bg, *dest, 4, 5, first, 10 - rows, rows);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(dest->drawCount() - before, 1);
        // Source is read only with First set: later changes to it are not seen.
        bg->setBackColor(Qt::red);
        QImage want = full;
        for (int y = 15 - rows; y < 15; ++y)
            for (int x = 4; x < 10; ++x)
                want.setPixel(x, y, stage.pixel(x, y));
        ASSERT_EQ(firstDifference(dest->image(), want), "") << rows << " rows";
    }
}

// The mask convention acts on whole pixels, whatever the colours.
TEST(MaskConvention, SplitByAlphaGivesAnAndOrPairThatPaintsExactColours)
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 200, 30, 255));
    picture.setPixel(1, 0, qRgba(250, 250, 250, 128));
    picture.setPixel(2, 0, qRgba(250, 250, 250, 127));
    picture.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const platform::MaskedSprite ms = platform::SplitByAlpha(picture);
    ASSERT_EQ(ms.sprite.format(), QImage::Format_RGB32);
    ASSERT_EQ(ms.mask.format(), QImage::Format_RGB32);
    EXPECT_EQ(ms.mask.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(ms.mask.pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(ms.mask.pixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ms.mask.pixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ms.sprite.pixel(1, 0), qRgb(250, 250, 250));  // straight colour, not darkened
    EXPECT_EQ(ms.sprite.pixel(2, 0), 0xFF000000u);

    QImage under(4, 1, QImage::Format_RGB32);
    under.fill(qRgb(91, 17, 163));
    auto dest = box(under);
    auto m = box(ms.mask);
    auto s = box(ms.sprite);
    BitBlt(dest->hDC(), 0, 0, 4, 1, m->hDC(), 0, 0, SRCAND);
    BitBlt(dest->hDC(), 0, 0, 4, 1, s->hDC(), 0, 0, SRCPAINT);
    EXPECT_EQ(dest->image().pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(dest->image().pixel(1, 0), qRgb(250, 250, 250));
    EXPECT_EQ(dest->image().pixel(2, 0), qRgb(91, 17, 163));
    EXPECT_EQ(dest->image().pixel(3, 0), qRgb(91, 17, 163));
}

// A block copied within one surface onto itself, shifted, comes out whole.
TEST(MaskConvention, OverlappingCopyWithinOneSurface)
{
    const QImage stage = backdrop(12, 6);
    auto b = box(stage);
    BitBlt(b->hDC(), 3, 1, 8, 4, b->hDC(), 1, 0, SRCCOPY);
    QImage want = stage;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            want.setPixel(3 + x, 1 + y, stage.pixel(1 + x, y));
    EXPECT_EQ(firstDifference(b->image(), want), "");
}

}  // namespace
