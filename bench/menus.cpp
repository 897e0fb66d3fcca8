// The menu commands of the main window: from the command (the item chosen, as
// its shortcut does) to its window on screen.
//
//   Opens/<item>   a modal dialog loaded, filled and painted (the run's first
//                  database open is already done)
//   AnimationSpeed the modeless speed dialog painted
//   HelpPanel      the help panel shown and drawn
//
// Each runs in repetitions; read the median.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

#include "core/modGlobal.h"
#include "core/options.h"
#include "dialogs/FAnimate.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "table/FMorlek.h"
#include "window_bench.h"

namespace {

FMorlek& mainWindow()
{
    FMorlek& f = windowbench::mainWindow();
    gUser = {1, QStringLiteral("Bencher"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"),
             QStringLiteral("Easy"), 3, 45};
    gSoundOn = false;
    return f;
}

void BM_Opens(benchmark::State& state, const std::function<QAction*(FMorlek&)>& item)
{
    FMorlek& f = mainWindow();
    QElapsedTimer clock;
    qint64 shownAt = -1;
    platform::setModalHook([&](Form& form) {
        shownAt = clock.nsecsElapsed();
        form.Unload();
    });
    item(f)->trigger();  // the first showing, with the run's first database open
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        shownAt = -1;
        clock.start();
        item(f)->trigger();
        if (shownAt < 0) {
            state.SkipWithError("the dialog did not show");
            break;
        }
        state.SetIterationTime(double(shownAt) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::setModalHook(nullptr);
}

#define MENU_BENCHMARK(name, expr)                                                                 \
    BENCHMARK_CAPTURE(BM_Opens, name, [](FMorlek& f) -> QAction* { return expr; })                 \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(20)                                                                           \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)

MENU_BENCHMARK(SendScore, f.mnuSendScore);
MENU_BENCHMARK(TopTenList, f.mnuTopTen);
MENU_BENCHMARK(EditPlayerNames, f.mnuUser(0));
MENU_BENCHMARK(ChangePlayer, f.mnuUser(1));
MENU_BENCHMARK(Statistics, f.mnuWinnings);
MENU_BENCHMARK(Contact, f.mnuHelp(1));
MENU_BENCHMARK(About, f.mnuAbout);
MENU_BENCHMARK(Distributing, f.mnuDistribute);

void BM_AnimationSpeed(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        f.mnuAnim->trigger();
        FAnimate* d = FAnimate::Existing();
        while (d && !d->painted())
            QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!d) {
            state.SkipWithError("the dialog did not show");
            break;
        }
        d->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AnimationSpeed)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HelpPanel(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        f.mnuHelp(0)->trigger();
        // The panel with its labels and picture drawn, as its first paint draws them.
        const QPixmap drawn = f.picHelp->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (f.picHelp->isHidden() || drawn.isNull()) {
            state.SkipWithError("the panel did not show");
            break;
        }
        f.cmdHelp->click();
    }
}
BENCHMARK(BM_HelpPanel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return windowbench::run(argc, argv); }
