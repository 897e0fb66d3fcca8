// Pictures: what the first LoadResPicture of the table picture and the seat
// panels' first pictures cost in a fresh process (the start-up path), the
// table picture drawn from its SVG against decoded from PNG, and PNG decode
// time by zlib level (with and without an alpha channel) to choose the level
// the build writes.
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/resources.h"

namespace {

const QString kTableSvg = QStringLiteral(MORLEK_SOURCE_DIR "/resources/bitmap/100.svg");

QImage renderSvg(const QString& path)
{
    QSvgRenderer svg(path);
    QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    p.end();
    return image;
}

// Qt's PNG writer takes a quality q and compresses at zlib level (100 - q) * 9 / 91.
int qualityForLevel(int level)
{
    return 100 - (91 * level + 8) / 9;
}

// Run in a fresh process (--first-load): nothing loaded or cached yet, as at
// the game's start. Prints the nanoseconds of the table picture and of the
// seat panels' suit icons and sad face.
int firstLoad()
{
    // The game has its fonts loaded for its windows before it asks for a
    // picture; only the picture is timed here.
    benchmark::DoNotOptimize(QFontMetrics(QFont(QStringLiteral("DejaVu Sans"))).height());
    QElapsedTimer t;
    t.start();
    const QImage table = LoadResPicture(100, vbResBitmap);
    const qint64 tableNs = t.nsecsElapsed();
    t.restart();
    bool ok = !table.isNull();
    for (int id = 100; id <= 103; ++id)
        ok = !LoadResPicture(id, vbResIcon).isNull() && ok;
    ok = !platform::LoadPicture(QStringLiteral("sad")).isNull() && ok;
    const qint64 seatNs = t.nsecsElapsed();
    std::printf("%lld %lld\n", static_cast<long long>(tableNs), static_cast<long long>(seatNs));
    return ok ? 0 : 1;
}

// range(0): 0 the table picture, 1 the seat panels' pictures after it.
void BM_FirstLoad(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-load")});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(figures.value(int(state.range(0))).toDouble() / 1e9);
    }
}
BENCHMARK(BM_FirstLoad)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RenderTableSvg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(renderSvg(kTableSvg));
}
BENCHMARK(BM_RenderTableSvg)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The table picture as the program loads it since the build draws it.
void BM_DecodeTablePngResource(benchmark::State& state)
{
    if (!QFile::exists(QStringLiteral(":/bitmap/100.png"))) {
        state.SkipWithError("no PNG pictures in this build");
        return;
    }
    for (auto _ : state) {
        QImage image(QStringLiteral(":/bitmap/100.png"), "PNG");
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeTablePngResource)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// range(0): zlib level; range(1): 1 stores the alpha channel, 0 stores RGB only.
void BM_DecodeTablePngAtLevel(benchmark::State& state)
{
    const QImage image = renderSvg(kTableSvg).convertToFormat(state.range(1) ? QImage::Format_ARGB32
                                                                             : QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(qualityForLevel(int(state.range(0))));
    QElapsedTimer encode;
    encode.start();
    writer.write(image);
    state.counters["encode_ms"] = double(encode.nsecsElapsed()) / 1e6;
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        QImage decoded;
        decoded.loadFromData(bytes, "PNG");
        decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeTablePngAtLevel)
    ->ArgsProduct({{0, 1, 3, 6, 9}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--first-load")
        return firstLoad();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
