// What the music costs the window that plays it, through the commands the
// music object sends (close, open, status length, play), into an output no
// sound card drives:
//
//   FirstPlay    the first play of a run, as the calling thread pays for it:
//                the synthesizer and the soundfont are dropped before every
//                iteration, and made again on the sound worker
//   FirstPlayUntilSound  the same, until the worker has the piece sounding
//   LaterPlay    every later play, each of the other piece than the one before
//   StatusQuery  one "Status ... Position" of a playing piece (the music
//                timer's question every half second)
//
// Each runs in repetitions; read the median. Before them, the resident memory
// of the process is printed before anything of the music is loaded, and once
// a piece has played for two seconds (the synthesizer library, its soundfont
// and the player).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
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
        state.PauseTiming();
        platform::waitForSoundWorker();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPlay)->Unit(benchmark::kMicrosecond)->Iterations(5)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FirstPlayUntilSound(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::resetMusicDevice();
        state.ResumeTiming();
        if (!play(kPieces[0]))
            state.SkipWithError("the play failed");
        platform::waitForSoundWorker();
    }
}
BENCHMARK(BM_FirstPlayUntilSound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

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
        platform::waitForSoundWorker();
        platform::audio::renderOffline(block.data(), 1024);  // the piece has started sounding
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaterPlay)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StatusQuery(benchmark::State& state)
{
    play(kPieces[0]);
    platform::waitForSoundWorker();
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

// Resident memory in KiB.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

void printMemoryAroundAPiece()
{
    const long before = residentKiB();
    if (!play(kPieces[1])) {
        std::printf("memory: the play failed\n");
        return;
    }
    platform::waitForSoundWorker();
    std::vector<int16_t> block(2 * 1024);
    for (int i = 0; i < 2 * 44100 / 1024; ++i)
        platform::audio::renderOffline(block.data(), 1024);
    const long after = residentKiB();
    std::printf("resident memory: %.1f MB before the music, %.1f MB with a piece playing (+%.1f MB)\n",
                before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    mciSendStringA("Close MIDIfile", nullptr, 0, nullptr);
    platform::resetMusicDevice();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setProgramFolder(QStringLiteral(MORLEK_PROGRAM_DIR));
    platform::audio::openOfflineDevice(44100, 1024);
    printMemoryAroundAPiece();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::resetMusicDevice();
    platform::audio::closeDevice();
    platform::setProgramFolder(QString());
    return 0;
}
