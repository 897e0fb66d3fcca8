#pragma once
// The frame of a benchmark that drives the game's windows: an application on
// the offscreen platform, a program folder of its own with a copy of the
// database and the options a first run leaves, and message boxes that would
// wait for a person reported instead.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/modGlobal.h"
#include "core/options.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/clock.h"
#include "rules/deck.h"
#include "table/FMorlek.h"
#include "bench_support.h"

namespace windowbench {

inline bool prepareFolder(const QTemporaryDir& folder)
{
    if (!folder.isValid() || !benchsupport::copyDatabase(folder.path()))
        return false;
    platform::setProgramFolder(folder.path());
    OptionsToWrite options;
    options.dbPath = platform::AppPath();
    WriteOptionsFile(options);
    return true;
}

// The main window, loaded and installed as the start procedure installs it.
inline FMorlek& mainWindow()
{
    FMorlek& f = FMorlek::Default();
    if (f.Loaded())
        InstallMainWindow(&f);
    return f;
}

// Runs the benchmarks named on the command line, with the sound effects off.
inline int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchsupport::quietOffscreenRaise();
    platform::InitializeLook();
    QTemporaryDir folder;
    if (!prepareFolder(folder)) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }
    gSoundOn = false;
    // The wiring the start procedure makes: the deck's clock (the main window
    // is installed by mainWindow below).
    SetDeckClock(&timeGetTime);
    platform::setMsgBoxSeam([](const platform::MsgBoxCall& call) -> int16_t {
        std::fprintf(stderr, "unexpected message box: %s: %s\n", call.title.toLocal8Bit().constData(),
                     call.prompt.toLocal8Bit().constData());
        return vbOK;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (FMorlek* f = FMorlek::Existing())
        f->Unload();
    platform::setProgramFolder(QString());
    return 0;
}

}  // namespace windowbench
