// What the music costs the window that plays it, through the commands the
// music object sends (close, open, status length, play), into an output no
// sound card drives:
//
//   FirstPlay    the first play of a run: the synthesizer is made and the
//                soundfont loaded (dropped again before every iteration)
//   LaterPlay    every later play, each of the other piece than the one before
//   StatusQuery  one "Status ... Position" of a playing piece (the music
//                timer's question every half second)
//
// Each runs in repetitions; read the median.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "platform/testing.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/settings.h"

namespace {

const char* const kPieces[] = {"Circus.mid", "sweetone.mid"};

// Play as the music object does it.
bool play(const char* piece)
{
    char answer[256];
    mciSendStringA("Close MIDIfile", nullptr, 0, nullptr);
    const QByteArray open =
        "Open \"" + platform::AppPath().toUtf8() + "\\" + QByteArray(piece) + "\" Alias MIDIfile";
    if (mciSendStringA(open.constData(), nullptr, 0, nullptr) != 0)
        return false;
    if (mciSendStringA("Status MIDIfile Length", answer, 255, nullptr) != 0)
        return false;
    return mciSendStringA("Play MIDIfile", nullptr, 0, nullptr) == 0;
}

void BM_FirstPlay(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::resetMusicDevice();
        state.ResumeTiming();
        if (!play(kPieces[0]))
            state.SkipWithError("the play failed");
    }
}
BENCHMARK(BM_FirstPlay)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LaterPlay(benchmark::State& state)
{
    play(kPieces[0]);
    std::vector<int16_t> block(2 * 1024);
    size_t next = 1;
    for (auto _ : state) {
        if (!play(kPieces[next]))
            state.SkipWithError("the play failed");
        next = 1 - next;
        state.PauseTiming();
        platform::audio::renderOffline(block.data(), 1024);  // the piece has started sounding
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaterPlay)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StatusQuery(benchmark::State& state)
{
    play(kPieces[0]);
    std::vector<int16_t> block(2 * 1024);
    for (int i = 0; i < 40; ++i)
        platform::audio::renderOffline(block.data(), 1024);
    char answer[256];
    for (auto _ : state) {
        if (mciSendStringA("Status MIDIfile Position", answer, 255, nullptr) != 0)
            state.SkipWithError("the status failed");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_StatusQuery)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setProgramFolder(QStringLiteral(MORLEK_PROGRAM_DIR));
    platform::audio::openOfflineDevice(44100, 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::resetMusicDevice();
    platform::audio::closeDevice();
    platform::setProgramFolder(QString());
    return 0;
}
