// What the options file and the music object cost the main window:
//
//   IniSave      writing the nine lines (a new file put in the old one's place)
//   IniLoad      the full read of such a file
//   FirstPlay    the music object's first Play of a run: the synthesizer made
//                and the soundfont loaded (dropped again before every iteration)
//   GetStatus    one position query of a playing piece (the music timer's
//                question every half second)
//
// The program folder is a temporary copy; the music plays into an output no
// sound card drives. Each runs in repetitions; read the median.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "media/CMidiFile.h"
#include "platform/audio_device.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/mci.h"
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

// A window with the music timer the object switches.
Form& musicWindow()
{
    static Form* window = [] {
        auto* w = new Form(QStringLiteral("BenchWindow"));
        auto* timer = new Timer(w, 500, false);
        timer->setObjectName(QStringLiteral("tmrMidi"));
        return w;
    }();
    return *window;
}

void BM_FirstPlay(benchmark::State& state)
{
    CMidiFile midi;
    for (auto _ : state) {
        state.PauseTiming();
        platform::resetMusicDevice();
        midi.setEnabled(true);
        state.ResumeTiming();
        midi.Play(musicWindow(), QStringLiteral("Circus.mid"));
        if (!midi.Active())
            state.SkipWithError("the play failed");
    }
    midi.StopPlay(musicWindow());
}
BENCHMARK(BM_FirstPlay)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetStatus(benchmark::State& state)
{
    CMidiFile midi;
    midi.setEnabled(true);
    midi.Play(musicWindow(), QStringLiteral("Circus.mid"));
    std::vector<int16_t> block(2 * 1024);
    for (int i = 0; i < 40; ++i)
        platform::audio::renderOffline(block.data(), 1024);  // about a second in
    for (auto _ : state)
        benchmark::DoNotOptimize(midi.GetStatus(QStringLiteral("Position")));
    if (!midi.Enabled() || midi.GetStatus(QStringLiteral("Position")) <= 0)
        state.SkipWithError("the piece is not playing");
    midi.StopPlay(musicWindow());
}
BENCHMARK(BM_GetStatus)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    for (const char* file : {"Circus.mid", "Plimzo.mdb"})
        QFile::copy(QDir(QStringLiteral(MORLEK_PROGRAM_DIR)).filePath(QLatin1String(file)),
                    folder.filePath(QLatin1String(file)));
    platform::setProgramFolder(folder.path());
    gDBPath = platform::AppPath();
    platform::audio::openOfflineDevice(44100, 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::resetMusicDevice();
    platform::audio::closeDevice();
    delete &musicWindow();
    platform::setProgramFolder(QString());
    return 0;
}
