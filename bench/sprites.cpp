// Masked sprites: one step of a speech-balloon-sized sprite (137 x 149) through
// a mover, one tick of the high-score balloons (three balloons, five copies
// each, on the 635 x 456 board), and one busy tick of the promotional scene's
// UFO act (the hovering UFO and four captives).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "promo/modAnimation.h"

namespace {

QImage pattern(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x + y) % 256));
    return img;
}

// A sprite and its mask: an ellipse filling the box.
platform::MaskedSprite ellipseSprite(int w, int h, QColor colour)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, w, h);
    p.end();
    return platform::SplitByAlpha(picture);
}

std::unique_ptr<PictureBox> box(const QImage& img)
{
    auto b = std::make_unique<PictureBox>(nullptr, img.width(), img.height());
    b->setPicture(img);
    return b;
}

void BM_MoverStep137x149(benchmark::State& state)
{
    const auto ms = ellipseSprite(137, 149, QColor(250, 250, 240));
    auto sprite = box(ms.sprite);
    auto mask = box(ms.mask);
    auto work = box(QImage(143, 155, QImage::Format_RGB32));
    auto bg = box(QImage(137, 149, QImage::Format_RGB32));
    auto dest = box(pattern(365, 249, 3));
    SpriteInfo rec;
    rec.X = 20;
    rec.Y = 40;
    int dir = 1;
    for (auto _ : state) {
        // Back and forth along the stage, so every step is a real move.
        if (rec.X > 200)
            dir = -1;
        else if (rec.X < 20)
            dir = 1;
        if (dir > 0)
            MoveSpriteDownRight(*sprite, *mask, *work, *bg, *dest, rec, 3, 0);
        else
            MoveSpriteDownLeft(*sprite, *mask, *work, *bg, *dest, rec, 3, 0);
        rec.X += 3 * dir;
        benchmark::DoNotOptimize(dest->image().constBits());
    }
}
BENCHMARK(BM_MoverStep137x149)->Unit(benchmark::kMicrosecond);

// The celebration's frame: per balloon, the region with the 5 rows below it,
// the old background back, the new one saved, AND and OR, and the region back.
void BM_CelebrationTickThreeBalloons(benchmark::State& state)
{
    const int sizes[3][2] = {{70, 209}, {72, 183}, {78, 208}};
    const QColor colours[3] = {QColor(220, 30, 30), QColor(30, 60, 220), QColor(30, 170, 60)};
    std::unique_ptr<PictureBox> sprite[3], mask[3], work[3], bg[3];
    for (int i = 0; i < 3; ++i) {
        const auto ms = ellipseSprite(sizes[i][0], sizes[i][1], colours[i]);
        sprite[i] = box(ms.sprite);
        mask[i] = box(ms.mask);
        work[i] = box(QImage(78, 219, QImage::Format_RGB32));
        bg[i] = box(QImage(78, 209, QImage::Format_RGB32));
    }
    auto board = box(pattern(641, 449, 11));
    int ys[3] = {400, 300, 200};
    const int xs[3] = {60, 280, 500};
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            ys[i] = ys[i] <= -200 ? 500 : ys[i] - 5;
            const int W = sizes[i][0], H = sizes[i][1];
            HDC wdc = work[i]->hDC();
            BitBlt(wdc, 0, 0, W, H + 5, board->hDC(), xs[i], ys[i], SRCCOPY);
            BitBlt(wdc, 0, 5, W, H, bg[i]->hDC(), 0, 0, SRCCOPY);
            BitBlt(bg[i]->hDC(), 0, 0, W, H, wdc, 0, 0, SRCCOPY);
            BitBlt(wdc, 0, 0, W, H, mask[i]->hDC(), 0, 0, SRCAND);
            BitBlt(wdc, 0, 0, W, H, sprite[i]->hDC(), 0, 0, SRCPAINT);
            BitBlt(board->hDC(), xs[i], ys[i], W, H + 5, wdc, 0, 0, SRCCOPY);
            board->Refresh();
        }
        benchmark::DoNotOptimize(board->image().constBits());
    }
}
BENCHMARK(BM_CelebrationTickThreeBalloons)->Unit(benchmark::kMicrosecond);

// The UFO hovering in place and four captives rising through the beam.
void BM_UfoActBusiestTick(benchmark::State& state)
{
    const auto ufo = ellipseSprite(47, 31, QColor(180, 180, 200));
    QImage strip(333, 31, QImage::Format_RGB32);
    strip.fill(Qt::black);
    {
        QPainter p(&strip);
        for (int f = 0; f < 7; ++f)
            p.drawImage(f * 48, 0, ufo.sprite);
    }
    const auto captive = ellipseSprite(20, 30, QColor(20, 20, 30));
    auto ufoSpr = box(strip);
    auto ufoMsk = box(ufo.mask);
    auto smWork = box(QImage(63, 120, QImage::Format_RGB32));
    auto smBg = box(QImage(63, 120, QImage::Format_RGB32));
    auto capSpr = box(captive.sprite);
    auto capMsk = box(captive.mask);
    auto capWork = box(QImage(36, 54, QImage::Format_RGB32));
    QImage beam(34, 55, QImage::Format_RGB32);
    beam.fill(QColor(196, 233, 255));
    auto capBg = box(beam);
    auto stage = box(pattern(365, 249, 5));

    SpriteInfo hover;
    hover.X = 158;
    hover.Y = 40;
    hover.NumFrames = 7;
    hover.FrameWidth = 48;
    SpriteInfo captives[4];
    for (int i = 0; i < 4; ++i) {
        captives[i].X = 172;
        captives[i].Y = 251 - 54 * i;
        captives[i].Changed = kTrue;
    }
    for (auto _ : state) {
        AnimateSpriteInPlace(*ufoSpr, *ufoMsk, *smWork, *smBg, *stage, hover, 0, 0);
        hover.Frame = (hover.Frame + 1) % 7;
        for (SpriteInfo& c : captives) {
            c.Y = c.Y < 39 ? 251 : c.Y - 3;
            MoveSpriteUp(*capSpr, *capMsk, *capWork, *capBg, *stage, c, 3);
        }
        benchmark::DoNotOptimize(stage->image().constBits());
    }
}
BENCHMARK(BM_UfoActBusiestTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
