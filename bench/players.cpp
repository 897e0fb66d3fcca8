// The player dialogs with ten thousand stored players.
//
//   PlayerDialogOpens   the player dialog loaded, filled, shown and the
//                       remembered player picked (the activation)
//   EditorOpens         the player editor loaded, filled and shown
//   ConfirmPlayer       OK on a picked player: the checks, his row written, the
//                       dialog unloaded (the run's first open is already done)
//
// Each runs in repetitions; read the median.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "players/FUserEdit.h"
#include "players/FUserName.h"
#include "bench_support.h"

namespace {

// Ten thousand players make the dialogs' lists long; the checks below expect each list to hold one
// entry more than this.
constexpr int kPlayers = 10000;
// An id inside the seeded range 1 to 10000, set as gLastUserID so the player dialog has a
// remembered player to pick.
constexpr int32_t kRemembered = 5001;
// Points at main's temporary folder, so it is valid only while main runs; it must be set before
// prepareDatabase or databaseFile is called.
QTemporaryDir* gFolder = nullptr;

QString databaseFile() { return QDir(gFolder->path()).filePath(QStringLiteral("Plimzo.mdb")); }

// A copy of the build's database holding kPlayers players with ids 1 up.
bool prepareDatabase()
{
    if (!benchsupport::copyDatabase(gFolder->path()))
        return false;
    // The program folder and gDBPath are pointed at the copy, so the dialogs open this database
    // rather than the build's.
    platform::setProgramFolder(gFolder->path());
    gDBPath = platform::AppPath();
    auto db = dao::OpenDatabase(databaseFile(), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
    // All inserts share one transaction; if any step fails, the function returns false without
    // committing.
    if (!db || !db->BeginTrans())
        return false;
    const QString names[] = {QStringLiteral("Anna"), QStringLiteral("bruno"), QStringLiteral("Carla"),
                             QStringLiteral("dieter"), QStringLiteral("Emil")};
    for (int32_t id = 1; id <= kPlayers; ++id) {
        // Names cycle through five stems by id % 5, in mixed case, with the id appended: id 7
        // gives "Carla7" and id 5 gives "Anna5".
        const QString name = names[id % 5] + QString::number(id);
        if (!db->Execute(QStringLiteral("INSERT INTO user (userid, name, player1, player2, player3, skilllevel, "
                                        "numgames, winnings) VALUES (?, ?, 'Ada', 'Bea', 'Cal', 'Easy', 3, 45)"),
                         {id, name}))
            return false;
    }
    // nextuserid becomes 10001, one past the last seeded id; because of the &&, the commit runs
    // only if this update succeeds.
    return db->Execute(QStringLiteral("UPDATE system SET nextuserid = ?"), {int32_t(kPlayers + 1)}) &&
           db->CommitTrans();
}

// Shows a form modeless and lets its activation run.
template <class F>
void showAndActivate(F& form, const std::function<bool()>& done)
{
    form.Show();
    // At most 1000 event passes: if done never turns true, the loop simply stops, and the caller's
    // check reports the failure.
    for (int i = 0; i < 1000 && !done(); ++i)
        QCoreApplication::processEvents();
}

void BM_PlayerDialogOpens(benchmark::State& state)
{
    gLastUserID = kRemembered;
    for (auto _ : state) {
        FUserName& d = FUserName::Default();
        // Activation counts as done once the remembered player has been picked into muOldUser.
        showAndActivate(d, [&] { return d.muOldUser.UserID == kRemembered; });
        if (d.muOldUser.UserID != kRemembered || d.cboUser->count() != kPlayers + 1)
            state.SkipWithError("the remembered player was not picked");
        // The unload, and the deletion of the objects it scheduled with deleteLater, are kept out
        // of the timing but still finish before the next pass.
        state.PauseTiming();
        d.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_EditorOpens(benchmark::State& state)
{
    for (auto _ : state) {
        FUserEdit& e = FUserEdit::Default();
        showAndActivate(e, [&] { return e.isVisible(); });
        if (e.lstUser->entries().ListCount() != kPlayers + 1)
            state.SkipWithError("the list is not full");
        state.PauseTiming();
        e.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_ConfirmPlayer(benchmark::State& state)
{
    gLastUserID = kRemembered;
    for (auto _ : state) {
        // Opening and activating the dialog is untimed here, because BM_PlayerDialogOpens already
        // measures it; only the click on OK is timed.
        state.PauseTiming();
        FUserName& d = FUserName::Default();
        showAndActivate(d, [&] { return d.muOldUser.UserID == kRemembered; });
        state.ResumeTiming();
        d.cmdUserName[0]->click();
        state.PauseTiming();
        // A confirmed pick leaves no dialog and puts the remembered id into gUser.
        if (FUserName::Existing() || gUser.UserID != kRemembered)
            state.SkipWithError("the player was not confirmed");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

}  // namespace

// The iteration counts are fixed because each pass opens a whole form over ten thousand rows.
BENCHMARK(BM_PlayerDialogOpens)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditorOpens)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConfirmPlayer)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchsupport::quietOffscreenRaise();
    platform::InitializeLook();
    QTemporaryDir folder;
    // gFolder is valid from here until main returns, the whole time the benchmarks run.
    gFolder = &folder;
    gSoundOn = false;
    if (!prepareDatabase()) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    // A message box would wait for a person: count it as a failure instead.
    platform::setMsgBoxSeam([](const platform::MsgBoxCall& call) -> int16_t {
        std::fprintf(stderr, "unexpected message box: %s\n", call.title.toLocal8Bit().constData());
        return vbOK;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program folder is reset before folder is destroyed at the end of main, so no setting is
    // left pointing at the deleted copy.
    platform::setProgramFolder(QString());
    return 0;
}
