// Card drawing: one cdtDraw, and the full redraw of the table (the wipe, 52 cards
// at their slots, a 13-card hand) at one and two device pixels per pixel.
#include "platform/cards.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTableW = 642;
constexpr int kTableH = 446;

// Column by suit (clubs, diamonds, hearts, spades) and row by rank, in pixels.
int slotLeft(int card)
{
    // Indexed by card % 4, so the suit is the low two bits of the card number: card 2 lands at 432
    // and card 3 at 336.
    static const int left[4] = {144, 240, 432, 336};
    return left[card % 4];
}
// The row comes from the rank card / 4, with higher ranks nearer the top: cards 48 to 51 sit at 0,
// card 4 at 11 * 260 / 15 = 190.67, rounded to 191, and cards 0 to 3 at 208.
int slotTop(int card) { return int(std::nearbyint((12 - card / 4) * 260 / 15.0)); }

struct Table {
    QImage background;
    QImage image;
    HDC dc = nullptr;

    // Paints the striped background once at the device size (642 by 446 at ratio 1, 1284 by 892 at
    // ratio 2); every drawing then goes through dc into image, and the destructor releases dc.
    explicit Table(qreal ratio)
    {
        const int w = qRound(kTableW * ratio);
        const int h = qRound(kTableH * ratio);
        background = QImage(w, h, QImage::Format_RGB32);
        QPainter p(&background);
        p.fillRect(background.rect(), QColor(14, 104, 52));
        p.setPen(QColor(30, 130, 70));
        for (int x = 0; x < w; x += 7)
            p.drawLine(x, 0, x + h / 2, h);
        p.end();
        // The ratio is set only after painting, so the stripes were drawn in device pixels.
        background.setDevicePixelRatio(ratio);
        image = QImage(w, h, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        dc = platform::CreateImageDC(&image);
    }
    ~Table() { platform::DeleteImageDC(dc); }

    void wipe()
    {
        // A raw byte copy is only valid because both images share one size and format.
        std::memcpy(image.bits(), background.constBits(), size_t(background.sizeInBytes()));
    }

    void redraw()
    {
        wipe();
        // Cards are drawn from 51 down to 0, so where neighbouring rows overlap, the lower rank is
        // drawn last and lies on top.
        for (int card = 51; card >= 0; --card)
            cdtDraw(dc, slotLeft(card), slotTop(card), card, 0, 0);
        for (int i = 0; i < 13; ++i)
            cdtDraw(dc, 141 + i * 24, 340, (i * 4 + i / 4) % 52, 0, 0);
    }
};

void BM_CardDraw(benchmark::State& state)
{
    Table table(qreal(state.range(0)));
    for (int card = 0; card < 52; ++card)
        cdtDraw(table.dc, 0, 0, card, 0, 0);  // faces are rendered on first draw: before timing
    int i = 0;
    for (auto _ : state) {
        const int card = i % 52;
        // Spreads the draws over the table: i = 1 draws at (37, 13), and the moduli keep every
        // left edge below 560 and every top below 340.
        cdtDraw(table.dc, (i * 37) % 560, (i * 13) % 340, card, 0, 0);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardDraw)->Arg(1)->Arg(2)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FullRedraw(benchmark::State& state)
{
    Table table(qreal(state.range(0)));
    // An untimed first redraw, so the timed loop starts from cards already drawn once.
    table.redraw();
    for (auto _ : state) {
        table.redraw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CardInit(benchmark::State& state)
{
    for (auto _ : state) {
        int32_t w = 0;
        int32_t h = 0;
        // Each iteration builds the cards again at the benchmark's ratio; w and h are not used.
        cdtInit(w, h, qreal(state.range(0)));
    }
}
BENCHMARK(BM_CardInit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A platform chosen in the environment is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int32_t w = 0;
    int32_t h = 0;
    // The benchmarks need cards ready at ratio 1, so a failure ends the program before any
    // benchmark runs.
    if (!cdtInit(w, h, 1.0)) {
        std::fprintf(stderr, "cdtInit failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cdtTerm();
    return 0;
}
