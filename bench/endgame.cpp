// The end of a game.
//
//   LastCardToGameOver  from the user's last card to the game-over dialog on
//                       screen: the settlement, the player's record stored, the
//                       standings ranked through the database (the run's first
//                       database open is already done)
//   TopTenCheck         TopTenLoad, CheckTopTen and TopTenSave for a winning
//                       score that enters the list
//   TopTenDialogOpens   the top-ten dialog loaded, filled and on screen
//
// Each runs in repetitions; read the median.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "platform/clock.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "players/FGameOver.h"
#include "players/FTopTen.h"
#include "table/FMorlek.h"
#include "window_bench.h"

namespace {

constexpr int16_t kSevenOfClubs = 24;

FMorlek& mainWindow()
{
    FMorlek& f = windowbench::mainWindow();
    gAnimDelay = -1;
    f.tmrCount->setInterval(1);
    gUser = {1, QStringLiteral("Bencher"), QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cal"),
             QStringLiteral("Easy"), 0, 0};
    return f;
}

// The fourth hand at the user's turn, his last card a seven: he goes out with
// $205, below every entry of the top ten, so the answer "YES" starts the next game.
void lastHand(FMorlek& f)
{
    f.InitializeDisplay(true);
    f.mvCardsPlayed = {26};
    f.miCardsPlayedCount = 1;
    f.mbHandStarted = true;
    const CardList hands[4] = {{0, 4}, {1, 5, 9}, {2, 6}, {kSevenOfClubs}};
    for (int seat = 0; seat < 4; ++seat) {
        f.hand(seat) = hands[seat];
        f.lblCardsLeft[seat]->setCaption(QString::number(hands[seat].size()));
        f.money(seat) = seat == 3 ? 150 : 100;
        f.ShowMoney(seat);
    }
    f.miPot = 20;
    f.miHandNo = 3;
    f.mbGameOver = false;
    f.mbHandOver = false;
    f.BeginUserTurn();
}

// A press and release of the left button, as the window system delivers them.
void click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void BM_LastCardToGameOver(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    QElapsedTimer clock;
    qint64 shownAt = 0;
    platform::setModalHook([&](Form& form) {
        if (auto* d = dynamic_cast<FGameOver*>(&form)) {
            shownAt = clock.nsecsElapsed();
            d->cmdYesNo(0)->click();
        } else {
            form.Unload();
        }
    });
    lastHand(f);
    f.cmdUser->click();  // the run's first database open, outside the figures
    for (auto _ : state) {
        lastHand(f);
        shownAt = -1;
        const int32_t x = f.miHandLeft + 1070 / 2;
        clock.start();
        click(f.client(), QPoint(x / 15, (f.miHandTop + 700) / 15));
        if (shownAt < 0) {
            state.SkipWithError("the game-over dialog did not show");
            break;
        }
        state.SetIterationTime(double(shownAt) / 1e9);
    }
    platform::setModalHook(nullptr);
}
BENCHMARK(BM_LastCardToGameOver)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TopTenCheck(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    f.TopTenLoad();
    static int16_t score = 250;  // on across repetitions: the table keeps the last ones
    for (auto _ : state) {
        // Each win a dollar better than the last, so every one enters (below
        // $500, which would be celebrated).
        gStandings[0] = {gUser.Name, ++score};
        f.TopTenLoad();
        if (!f.CheckTopTen()) {
            state.SkipWithError("the score did not enter");
            break;
        }
        f.TopTenSave();
        if (gDBError) {
            state.SkipWithError("the database failed");
            break;
        }
    }
}
BENCHMARK(BM_TopTenCheck)->Unit(benchmark::kMicrosecond)->Iterations(25)->Repetitions(9)->ReportAggregatesOnly(true);

// Its two database halves alone.
void BM_TopTenLoadOnly(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    for (auto _ : state)
        f.TopTenLoad();
}
BENCHMARK(BM_TopTenLoadOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TopTenSaveOnly(benchmark::State& state)
{
    FMorlek& f = mainWindow();
    f.TopTenLoad();
    for (auto _ : state)
        f.TopTenSave();
}
BENCHMARK(BM_TopTenSaveOnly)->Unit(benchmark::kMicrosecond)->Iterations(25)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TopTenDialogOpens(benchmark::State& state)
{
    mainWindow();
    QElapsedTimer clock;
    qint64 shownAt = -1;
    platform::setModalHook([&](Form& form) {
        shownAt = clock.nsecsElapsed();
        form.Unload();
    });
    for (auto _ : state) {
        gTopTenRow = 99;
        shownAt = -1;
        clock.start();
        FTopTen::Default().Show(vbModal);
        if (shownAt < 0) {
            state.SkipWithError("the list did not show");
            break;
        }
        state.SetIterationTime(double(shownAt) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::setModalHook(nullptr);
}
BENCHMARK(BM_TopTenDialogOpens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return windowbench::run(argc, argv); }
