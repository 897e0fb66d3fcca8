// What the options file costs the main window:
//
//   IniSave      writing the nine lines (a new file put in the old one's place)
//   IniLoad      the full read of such a file
//
// The program folder is a temporary one. Each runs in repetitions; read the
// median. (The music object is timed by bench_music.)
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

namespace {

OptionsToWrite sample()
{
    OptionsToWrite v;
    v.userId = 17;
    v.dbPath = platform::AppPath();
    v.soundOn = true;
    v.animDelay = 80000;
    v.animalsOn = true;
    v.musicOn = true;
    return v;
}

void BM_IniSave(benchmark::State& state)
{
    const OptionsToWrite values = sample();
    for (auto _ : state)
        WriteOptionsFile(values);
}
BENCHMARK(BM_IniSave)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_IniLoad(benchmark::State& state)
{
    WriteOptionsFile(sample());
    bool animals = false, music = false, sound = false;
    const OptionSwitches switches{[&](bool on) { animals = on; }, [&](bool on) { music = on; },
                                  [&](bool on) { sound = on; }};
    const QString path = OptionsFilePath();
    for (auto _ : state) {
        ReadOptionsFile(path, switches);
        benchmark::DoNotOptimize(gLastUserID);
    }
    if (!(animals && music && sound) || gLastUserID != 17)
        state.SkipWithError("the file did not read back");
}
BENCHMARK(BM_IniLoad)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A failed write or read has nobody to answer its box: report it and go on.
    platform::setMsgBoxSeam([](const platform::MsgBoxCall& call) -> int16_t {
        std::fprintf(stderr, "message box: %s: %s\n", call.title.toLocal8Bit().constData(),
                     call.prompt.toLocal8Bit().constData());
        return vbOK;
    });
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a program folder\n");
        return 1;
    }
    platform::setProgramFolder(folder.path());
    gDBPath = platform::AppPath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setProgramFolder(QString());
    return 0;
}
