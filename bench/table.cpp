// The main window's table: a full redraw (wipe, 52 cards on the table, a fanned
// 13-card hand), one slide step drawn straight to the screen without its pause,
// and whole slides at the animation speeds a player picks.
#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/testing.h"
#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/clock.h"
#include "rules/deck.h"
#include "window_bench.h"

namespace {

FMorlek* gTable = nullptr;

// Keeps the window's first activation (which would start a game) from running.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ActivationChange; }
};

const CardList kHand = {0, 8, 20, 1, 33, 3, 31, 47, 51, 2, 14, 30, 46};

CardList WholeTable()
{
    CardList cards;
    for (int card = 51; card >= 0; --card)
        cards.push_back(int16_t(card));
    return cards;
}

void BM_FullRedraw(benchmark::State& state)
{
    FMorlek& f = *gTable;
    f.SetDirectDrawing(false);
    f.mvCardsPlayed = WholeTable();
    f.mvHand3 = kHand;
    for (auto _ : state) {
        f.WipeTable();
        f.DrawCardsPlayed();
        f.DrawUserHand();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A slide from the left to the hearts column: 87 steps and the final draw, each
// drawn straight to the screen and repainted at once; no pause between them.
void BM_SlideStep(benchmark::State& state)
{
    FMorlek& f = *gTable;
    f.SetDirectDrawing(true);
    gAnimDelay = -1;
    constexpr int kDraws = 88;
    for (auto _ : state)
        f.PlayFromLeft(26);
    state.counters["per_step"] =
        benchmark::Counter(kDraws, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    f.SetDirectDrawing(false);
}
BENCHMARK(BM_SlideStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// Whole slides with their pauses, at a given animation speed.
void BM_SlideAtSpeed(benchmark::State& state)
{
    FMorlek& f = *gTable;
    f.SetDirectDrawing(true);
    gAnimDelay = int32_t(state.range(0));
    const bool fromTop = state.range(1) != 0;
    for (auto _ : state) {
        if (fromTop)
            f.PlayFromTop(3);  // an ace: 42 steps
        else
            f.PlayFromLeft(26);  // the hearts column: 87 steps
    }
    f.SetDirectDrawing(false);
}
BENCHMARK(BM_SlideAtSpeed)
    ->ArgsProduct({{0, 40000, 80000}, {0, 1}})
    ->ArgNames({"delay", "top"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A folder of its own: the window's close writes its options there.
    QTemporaryDir folder;
    if (!windowbench::prepareFolder(folder)) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }
    // A benchmark has nobody to answer a message box: report it and go on.
    platform::setMsgBoxSeam([](const platform::MsgBoxCall& call) -> int16_t {
        std::fprintf(stderr, "message box: %s\n", call.prompt.toLocal8Bit().constData());
        return vbOK;
    });
    // The start procedure's wiring: the deck's clock and the main window.
    SetDeckClock(&timeGetTime);
    gTable = &FMorlek::Default();
    if (!gTable->Loaded()) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    InstallMainWindow(gTable);
    gSoundOn = false;

    // On screen, so that direct drawing pays for its repaints.
    NoActivation noActivation;
    gTable->installEventFilter(&noActivation);
    gTable->QWidget::show();
    for (int i = 0; i < 200 && !(gTable->windowHandle() && gTable->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gTable->Unload();
    platform::setProgramFolder(QString());
    return 0;
}
