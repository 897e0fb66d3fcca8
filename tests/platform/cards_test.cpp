/*
 * Tests the card-drawing calls cdtInit, cdtDraw and cdtTerm by drawing into QImage surfaces
 * through a context from platform::CreateImageDC, whose callback records each rectangle reported
 * as painted. The fixture clears Err and initialises at ratio 1 before each test, and terminates
 * after it. faceOf renders a reference face on a card-sized image, so tests can compare what they
 * drew with it pixel for pixel. The colour predicates and countPips classify pixels and pip
 * shapes, to check exact placement, opacity, overdraw, clipping, density handling, failure paths
 * and which face each card number gets.
 */
#include "platform/cards.h"
#include "platform/vberror.h"

#include <QImage>
#include <QRect>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int kW = platform::CardWidth;
constexpr int kH = platform::CardHeight;
// Surfaces start filled with it, so any pixel still equal to it was never painted.
constexpr QRgb kMagenta = 0xFFFF00FF;  // a colour no face uses

// An image filled with one colour and a context drawing into it.
struct Surface {
    QImage image;
    HDC dc = nullptr;
    // Rectangles the context's callback reported, in order; tests expect exactly one per draw that
    // paints and none for a draw that paints nothing.
    std::vector<QRect> touched;

    Surface(int w, int h, QRgb fill, qreal ratio = 1, QImage::Format format = QImage::Format_RGB32)
        : image(w, h, format)
    {
        image.fill(fill);
        image.setDevicePixelRatio(ratio);
        // The callback captures this, so the Surface must stay where it is for as long as the
        // context lives; copying is deleted for that reason.
        dc = platform::CreateImageDC(&image, [this](const QRect& r) { touched.push_back(r); });
    }
    ~Surface() { platform::DeleteImageDC(dc); }
    // A copy would delete the same context a second time and keep a callback that points at the
    // original's touched list.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// The face of card as drawn at (0, 0) on an image of exactly its size.
QImage faceOf(int card, qreal ratio = 1)
{
    // The image is sized in device pixels: at ratio 2 it is twice the card's logical size each
    // way, and drawing at logical (0, 0) fills it exactly.
    Surface s(qRound(kW * ratio), qRound(kH * ratio), kMagenta, ratio);
    EXPECT_NE(cdtDraw(s.dc, 0, 0, card, 0, 0), 0);
    QImage face = s.image.copy();
    // The returned face carries ratio 1 whatever density it was drawn at, so pixel() indexes
    // device pixels directly.
    face.setDevicePixelRatio(1);
    return face;
}

// Loose thresholds classify a pixel by its colour family rather than by an exact value.
bool isDark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
bool isWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }
bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }

class CardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Err is shared state, so each test begins clean and its Err.Number checks see only its
        // own failures.
        Err.Clear();
        int32_t w = 0;
        int32_t h = 0;
        // The third argument is the screen's density; the size reported back is the logical card
        // size, 71 by 96, and the ratio-2 test below expects the same.
        ASSERT_NE(cdtInit(w, h, 1.0), 0);
        EXPECT_EQ(w, 71);
        EXPECT_EQ(h, 96);
    }
    void TearDown() override { cdtTerm(); }
};

TEST_F(CardsTest, FaceLandsExactlyAtItsPosition)
{
    Surface s(200, 200, kMagenta);
    // Card 26 at logical (10, 20), so the face should cover x 10 to 80 and y 20 to 115.
    ASSERT_NE(cdtDraw(s.dc, 10, 20, 26, 0, 0), 0);
    // Every pixel of the face's rectangle is painted and nothing beside it.
    const QRect face(10, 20, kW, kH);
    // A full scan: every pixel inside the face differs from the background and every pixel outside
    // still equals it; the ASSERT stops at the first wrong pixel.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(s.image.pixel(x, y) == kMagenta, !face.contains(x, y)) << x << "," << y;
    // The border runs along the very edge, white face just inside it.
    for (QPoint corner : {face.topLeft(), face.topRight(), face.bottomLeft(), face.bottomRight()})
        EXPECT_TRUE(isDark(s.image.pixel(corner))) << corner.x() << "," << corner.y();
    // midX = 10 + 35 = 45 and midY = 20 + 48 = 68, the middle of each edge.
    const int midX = face.left() + kW / 2;
    const int midY = face.top() + kH / 2;
    EXPECT_TRUE(isDark(s.image.pixel(midX, face.top())));
    EXPECT_TRUE(isDark(s.image.pixel(midX, face.bottom())));
    EXPECT_TRUE(isDark(s.image.pixel(face.left(), midY)));
    EXPECT_TRUE(isDark(s.image.pixel(face.right(), midY)));
    // Two pixels in from the top and left edges the face is already white, so the dark border is
    // at most two pixels thick.
    EXPECT_TRUE(isWhite(s.image.pixel(midX, face.top() + 2)));
    EXPECT_TRUE(isWhite(s.image.pixel(face.left() + 2, midY)));
    // The owner of the surface hears of exactly the rectangle painted.
    ASSERT_EQ(s.touched.size(), 1u);
    // The reported rectangle is QRect(10, 20, 71, 96), the face's own.
    EXPECT_EQ(s.touched[0], face);
}

TEST_F(CardsTest, FaceIsOpaqueAndTheSameAnywhere)
{
    // The reference is drawn over magenta; getting the same pixels over black, white and green
    // shows that no background colour shows through the face.
    const QImage reference = faceOf(26);
    for (QRgb background : {0xFF000000u, 0xFFFFFFFFu, 0xFF0A7A30u}) {
        Surface s(160, 140, background);
        ASSERT_NE(cdtDraw(s.dc, 37, 19, 26, 0, 0), 0);
        EXPECT_EQ(s.image.copy(37, 19, kW, kH), reference) << std::hex << background;
    }
}

TEST_F(CardsTest, LaterDrawCoversEarlierAndRepeatsChangeNothing)
{
    // A fan as the user's hand lies: each card over the right part of the one before.
    Surface s(200, 120, 0xFF0A7A30);
    const int cards[] = {0, 17, 38, 51};
    // Cards go at x = 5, 29, 53 and 77, each 24 pixels right of the one before, so each later card
    // covers all but the left 24 columns of the earlier one.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(cdtDraw(s.dc, 5 + i * 24, 10, cards[i], 0, 0), 0);
    // For the three covered cards only that left strip stays visible, and it must match the same
    // strip of their reference faces.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.image.copy(5 + i * 24, 10, 24, kH), faceOf(cards[i]).copy(0, 0, 24, kH)) << i;
    // The last card lies wholly inside the 200-pixel image (x 77 to 147), so its whole face must
    // match.
    EXPECT_EQ(s.image.copy(5 + 3 * 24, 10, kW, kH), faceOf(51));

    // Drawing the same cards again in the same order leaves the picture as it was.
    const QImage once = s.image.copy();
    // Each redraw paints its card's full face again in the same order, so the covered parts end up
    // covered once more and the image matches the first pass.
    for (int i = 0; i < 4; ++i)
        cdtDraw(s.dc, 5 + i * 24, 10, cards[i], 0, 0);
    EXPECT_EQ(s.image, once);
}

TEST_F(CardsTest, ClipsAtEveryEdgeAndOutside)
{
    constexpr int W = 120;
    constexpr int H = 110;
    constexpr QRgb bg = 0xFF204060;
    const QImage face = faceOf(45);
    struct Case {
        int32_t x;
        int32_t y;
    };
    // Cases are a face partly off each edge and corner, one pixel on ((W-1, H-1) and (-70, -95)),
    // just off ((-71, 0) ends at x = -1; (W, 0) starts past the last column), far off, and int32
    // extremes where position plus size would overflow 32 bits.
    const Case cases[] = {
        {-30, 5},          {5, -40},        {W - 20, 5},      {5, H - 30},     {-30, -40},
        {W - 20, H - 30},  {-70, -95},      {W - 1, H - 1},   {-71, 0},        {0, -96},
        {W, 0},            {0, H},          {-5000, 20},      {INT32_MAX, 0},  {0, INT32_MIN},
        {INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases) {
        Surface s(W, H, bg);
        ASSERT_NE(cdtDraw(s.dc, c.x, c.y, 45, 0, 0), 0) << c.x << "," << c.y;
        bool anyPainted = false;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // The offsets are taken in 64 bits because x - INT32_MIN would overflow int.
                const int64_t fx = int64_t(x) - c.x;
                const int64_t fy = int64_t(y) - c.y;
                // A pixel shows the face when its offset from the card's origin lies in [0, kW) by
                // [0, kH).
                const bool onFace = fx >= 0 && fx < kW && fy >= 0 && fy < kH;
                anyPainted |= onFace;
                const QRgb want = onFace ? face.pixel(int(fx), int(fy)) : bg;
                ASSERT_EQ(s.image.pixel(x, y), want) << "card at " << c.x << "," << c.y << " pixel " << x << ","
                                                     << y;
            }
        }
        // When anything lands, the report is the face clipped to the image: for (-30, 5) that is
        // QRect(-30, 5, 71, 96) cut to QRect(0, 5, 41, 96). Only in-range cases reach it, so
        // building that QRect cannot overflow.
        if (anyPainted) {
            ASSERT_EQ(s.touched.size(), 1u);
            EXPECT_EQ(s.touched[0], QRect(c.x, c.y, kW, kH).intersected(s.image.rect()));
        } else {
            // A card wholly off the image still counts as a successful draw but reports no
            // rectangle.
            EXPECT_TRUE(s.touched.empty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(CardsTest, HighDensityTargetTakesLogicalPositions)
{
    int32_t w = 0;
    int32_t h = 0;
    // Re-initialises at ratio 2 over the fixture's ratio 1; the reported size stays logical.
    ASSERT_NE(cdtInit(w, h, 2.0), 0);
    EXPECT_EQ(w, 71);
    EXPECT_EQ(h, 96);
    Surface s(400, 300, kMagenta, 2.0);
    // Logical (10, 5) on a ratio-2 image lands at device (20, 10) and covers 142 by 192 device
    // pixels.
    ASSERT_NE(cdtDraw(s.dc, 10, 5, 26, 0, 0), 0);
    const QRect face(20, 10, 2 * kW, 2 * kH);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(s.image.pixel(x, y) == kMagenta, !face.contains(x, y)) << x << "," << y;
    // The one-pixel border is two device pixels thick, the face white inside.
    const int midX = face.left() + kW;
    EXPECT_TRUE(isDark(s.image.pixel(midX, face.top())));
    // The two top rows are dark and the fourth is white: one logical border pixel becomes two
    // device pixels.
    EXPECT_TRUE(isDark(s.image.pixel(midX, face.top() + 1)));
    EXPECT_TRUE(isWhite(s.image.pixel(midX, face.top() + 3)));
    EXPECT_TRUE(isDark(s.image.pixel(midX, face.bottom() - 1)));
    // face.top() + kH = 10 + 96 = 106 is the vertical middle; right() - 1 is the second border
    // column.
    EXPECT_TRUE(isDark(s.image.pixel(face.right() - 1, face.top() + kH)));
    ASSERT_EQ(s.touched.size(), 1u);
    EXPECT_EQ(s.touched[0], face);

    // Rendered at the density, not enlarged: the picture has detail that a
    // pixel-doubled one-to-one face cannot have.
    const QImage sharp = faceOf(26, 2.0);
    ASSERT_NE(cdtInit(w, h, 1.0), 0);
    // With re-initialisation back to 1, the one-to-one face is doubled by QImage::scaled, whose
    // default fast transformation repeats each pixel, so it cannot hold finer detail than the
    // original.
    const QImage doubled = faceOf(26).scaled(2 * kW, 2 * kH);
    int differing = 0;
    for (int y = 0; y < 2 * kH; ++y)
        for (int x = 0; x < 2 * kW; ++x)
            differing += sharp.pixel(x, y) != doubled.pixel(x, y);
    // Out of 142 x 192 = 27264 pixels, over 500 must differ for the face to count as rendered at
    // the density.
    EXPECT_GT(differing, 500);
}

TEST_F(CardsTest, TargetOfAnotherDensityGetsFacesAtItsDensity)
{
    // Faces prepared for the screen at one ratio, drawn on an image at two.
    Surface s(200, 220, kMagenta, 2.0);
    // The screen is at ratio 1 while the image is at 2, so logical (3, 4) lands at device (6, 8)
    // and the face must still be drawn at the image's density.
    ASSERT_NE(cdtDraw(s.dc, 3, 4, 9, 0, 0), 0);
    const QImage drawn = s.image.copy(6, 8, 2 * kW, 2 * kH);
    int32_t w = 0;
    int32_t h = 0;
    // The reference is drawn with the screen also at ratio 2.
    ASSERT_NE(cdtInit(w, h, 2.0), 0);
    QImage expected = faceOf(9, 2.0);
    // Given ratio 2, like the image the drawn copy was taken from.
    expected.setDevicePixelRatio(2.0);
    EXPECT_EQ(drawn, expected);
    // And the one-to-one faces still serve one-to-one images.
    Surface plain(80, 100, kMagenta);
    ASSERT_NE(cdtDraw(plain.dc, 0, 0, 9, 0, 0), 0);
    // Now that the screen is at 2, a ratio-1 image still gets a 71-pixel face: column 70 is border
    // and column 71 is untouched.
    EXPECT_FALSE(isWhite(plain.image.pixel(kW - 1, 50)));
    EXPECT_EQ(plain.image.pixel(kW, 50), kMagenta);
}

TEST_F(CardsTest, FailsAndDrawsNothingWithoutTheLibrary)
{
    Surface s(100, 120, kMagenta);
    const QImage before = s.image.copy();
    // Undoes the fixture's initialisation, so the draw below has no library to use.
    cdtTerm();
    Err.Clear();
    EXPECT_EQ(cdtDraw(s.dc, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(Err.Number, 0);
    EXPECT_EQ(s.image, before);
    EXPECT_TRUE(s.touched.empty());

    int32_t w = 0;
    int32_t h = 0;
    ASSERT_NE(cdtInit(w, h, 1.0), 0);
    // After a new init the same context draws again.
    EXPECT_NE(cdtDraw(s.dc, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(s.image, before);

    const QImage drawn = s.image.copy();
    // cdtTerm reports success with a nonzero result.
    EXPECT_NE(cdtTerm(), 0);
    Err.Clear();
    EXPECT_EQ(cdtDraw(s.dc, 20, 20, 5, 0, 0), 0);
    EXPECT_NE(Err.Number, 0);
    EXPECT_EQ(s.image, drawn);
}

TEST_F(CardsTest, RejectsWhatItCannotDraw)
{
    Surface s(100, 120, kMagenta);
    const QImage before = s.image.copy();
    struct Case {
        int32_t card;
        int32_t type;
    };
    // Card numbers run 0 to 51, so -1, 52, 1000 and INT32_MIN are out of range; type 1 is refused
    // as well. Each must fail with an error and draw nothing.
    for (const Case c : {Case{-1, 0}, Case{52, 0}, Case{1000, 0}, Case{INT32_MIN, 0}, Case{0, 1}}) {
        Err.Clear();
        EXPECT_EQ(cdtDraw(s.dc, 0, 0, c.card, c.type, 0), 0) << c.card << " type " << c.type;
        EXPECT_NE(Err.Number, 0);
    }
    EXPECT_EQ(s.image, before);
    EXPECT_TRUE(s.touched.empty());

    Err.Clear();
    // A null context fails with an error and no drawing.
    EXPECT_EQ(cdtDraw(nullptr, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(Err.Number, 0);

    // A context on a 16-bit RGB16 image is refused, and that image stays unchanged.
    Surface narrow(100, 120, 0xFF00FF00, 1, QImage::Format_RGB16);
    const QImage narrowBefore = narrow.image.copy();
    Err.Clear();
    EXPECT_EQ(cdtDraw(narrow.dc, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(Err.Number, 0);
    EXPECT_EQ(narrow.image, narrowBefore);
}

// Pixels of the suit's own colour that touch each other, counted as pips.
int countPips(const QImage& face, const QRect& area, bool red)
{
    // Red suits are found by red pixels, black ones by dark pixels.
    const auto inked = [&](int x, int y) {
        const QRgb c = face.pixel(x, y);
        return red ? isRed(c) : isDark(c);
    };
    // Sized for the whole face and indexed y * width + x, so area must lie inside the face.
    std::vector<char> seen(size_t(face.width() * face.height()), 0);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[size_t(y * face.width() + x)] || !inked(x, y))
                continue;
            ++count;
            std::vector<QPoint> todo{{x, y}};
            seen[size_t(y * face.width() + x)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                // Only the four side neighbours join a shape, so two pips touching only at a
                // corner count as two.
                for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    // Neighbours outside area are skipped, so a shape cut by the area's edge
                    // counts only by its part inside.
                    if (!area.contains(q) || seen[size_t(q.y() * face.width() + q.x())] || !inked(q.x(), q.y()))
                        continue;
                    seen[size_t(q.y() * face.width() + q.x())] = 1;
                    todo.push_back(q);
                }
            }
        }
    }
    return count;
}

TEST_F(CardsTest, FacesFollowTheCardNumbering)
{
    std::vector<QImage> faces;
    for (int card = 0; card < 52; ++card)
        faces.push_back(faceOf(card, 2.0));
    // All 52 * 51 / 2 = 1326 pairs must differ.
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            ASSERT_NE(faces[size_t(a)], faces[size_t(b)]) << a << " and " << b;

    // The middle of the card, between the two corner indices (device pixels at 2).
    const QRect middle(2 * 15, 2 * 4, 2 * 41, 2 * 88);
    const QRect index(2 * 2, 2 * 3, 2 * 12, 2 * 24);
    for (int card = 0; card < 52; ++card) {
        // Cards are numbered rank * 4 + suit: card 26 is rank 6, suit 2, a red suit.
        const int rank = card / 4;
        const int suit = card % 4;
        const bool red = suit == 1 || suit == 2;
        const QImage& face = faces[size_t(card)];
        // Hearts and diamonds are red, clubs and spades black, in the index too.
        EXPECT_EQ(countPips(face, index, true) > 0, red) << card;
        EXPECT_EQ(countPips(face, index, false) > 0, !red) << card;
        if (rank >= 1 && rank <= 9) {
            // Rank r from 1 to 9 shows r + 1 pips: card 9 is rank 2, suit 1, so three red pips.
            EXPECT_EQ(countPips(face, middle, red), rank + 1) << "card " << card;
        }
        // Rank 0 shows a single pip in the middle, except for suit 3, which this check leaves out.
        if (rank == 0 && suit != 3) {
            EXPECT_EQ(countPips(face, middle, red), 1) << "card " << card;
        }
        // Court cards carry a framed figure on a tinted ground; number cards are white there.
        EXPECT_EQ(isWhite(face.pixel(2 * 18, 2 * 30)), rank < 10) << "card " << card;
    }
}

TEST(CardsInit, ReportsTheCardSizeAtTheScreensDensity)
{
    int32_t w = 0;
    int32_t h = 0;
    // No fixture here: without a ratio the screen's density is used, and the logical size is still
    // 71 by 96.
    ASSERT_NE(cdtInit(w, h), 0);
    EXPECT_EQ(w, 71);
    EXPECT_EQ(h, 96);
    Surface s(100, 100, kMagenta);
    EXPECT_NE(cdtDraw(s.dc, 0, 0, 0, 0, 0), 0);
    cdtTerm();

    Err.Clear();
    // A ratio of zero is refused with an error.
    EXPECT_EQ(cdtInit(w, h, 0.0), 0);
    EXPECT_NE(Err.Number, 0);
}

}  // namespace
