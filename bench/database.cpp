// What one database routine costs: open the file, one query, release.
//
//   FirstOpen         the first open of a file in a run (the key is derived)
//   OpenQueryRelease  every later routine (the key is known)
//   GetNextUserID     a routine that also writes and commits one row
//   ...LargeLog       the same read after ten thousand music-failure rows
//
// Each runs in repetitions; read the median.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/testing.h"
#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "core/GetNextUserID.h"
#include "bench_support.h"

namespace {

// Points at the temporary folder owned by main, and is set before any benchmark runs.
QTemporaryDir* gFolder = nullptr;

QString databaseFile() { return QDir(gFolder->path()).filePath(QStringLiteral("Plimzo.mdb")); }

// Each benchmark starts from the build's database, so rows written by an earlier one (new user
// ids, the ten thousand log rows) never carry over. A failed copy is only reported.
void useFreshCopy()
{
    if (!benchsupport::copyDatabase(gFolder->path()))
        std::fprintf(stderr, "cannot copy the build's database\n");
    platform::setProgramFolder(gFolder->path());
    gDBPath = platform::AppPath();
}

// Returns false if the open or the query fails. Summing every score makes the loop read each row.
bool readTopTen()
{
    DatabaseRoutine db(QStringLiteral("TopTenLoad"));
    if (!db.OpenDatabase())
        return false;
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM topten ORDER BY score DESC"),
                                          dao::dbOpenSnapshot);
    if (!rs)
        return false;
    int n = 0;
    for (; !rs->AtEOF(); rs->MoveNext())
        n += rs->Fields(QStringLiteral("score")).AsInteger();
    benchmark::DoNotOptimize(n);
    return true;
}

void BM_FirstOpen(benchmark::State& state)
{
    useFreshCopy();
    for (auto _ : state) {
        // Every iteration opens as if for the first time in the run, so the key is derived each
        // time.
        dao::DBEngine().ForgetDerivedKeys();
        if (!readTopTen())
            state.SkipWithError("the routine failed");
    }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenQueryRelease(benchmark::State& state)
{
    useFreshCopy();
    // The key is derived here, outside the timing, so each timed open finds it known.
    readTopTen();  // the run's first open
    for (auto _ : state)
        if (!readTopTen())
            state.SkipWithError("the routine failed");
}
BENCHMARK(BM_OpenQueryRelease)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetNextUserID(benchmark::State& state)
{
    useFreshCopy();
    // An untimed first call. In the loop, an id of 0 counts as failure.
    GetNextUserID();
    for (auto _ : state)
        if (GetNextUserID() == 0)
            state.SkipWithError("no id");
}
BENCHMARK(BM_GetNextUserID)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenQueryRelease_LargeLog(benchmark::State& state)
{
    useFreshCopy();
    {
        // The file is opened directly with the database password. The block releases this handle
        // before any routine opens the file.
        auto d = dao::OpenDatabase(databaseFile(), false, false, QStringLiteral(";pwd=") + platform::databasePassword());
        if (!d || !d->BeginTrans()) {
            state.SkipWithError("cannot fill the log");
            return;
        }
        // One transaction holds all ten thousand inserts, committed once.
        for (int i = 0; i < 10000; ++i)
            d->Execute(QStringLiteral("INSERT INTO errorlog (action, message, errordate) VALUES (?, ?, ?)"),
                       {QStringLiteral("Play"), QStringLiteral("The device is busy: error %1").arg(i),
                        QDateTime::currentDateTime()});
        d->CommitTrans();
    }
    // The first open after the fill is kept out of the timing.
    readTopTen();
    for (auto _ : state)
        if (!readTopTen())
            state.SkipWithError("the routine failed");
}
BENCHMARK(BM_OpenQueryRelease_LargeLog)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clears the program folder before the temporary folder holding the database is removed at the
    // end of main.
    platform::setProgramFolder(QString());
    return 0;
}
