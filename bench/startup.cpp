// The start-up probe: the game itself, from a process start to the moment
// named on the command line, where the process leaves at once.
//   startup paint [ROUNDS]   runs the game ROUNDS times (default 20), each from
//                            the exec to its first paint flushed to the
//                            display, and prints each phase's median and the
//                            worst start (needs a display: run under Xvfb)
//   startup promo [ROUNDS]   runs ROUNDS fresh processes that each open the
//                            promotional screen once, with music and sound
//                            on, and prints the medians from the opening to
//                            its first paint flushed (the first opening of a
//                            run: pictures, sound and music start cold)
//   startup dialog [ROUNDS]  as paint, to the player dialog's first paint
//                            flushed (the database opened: its key derived)
//   startup memory [ROUNDS]  as paint, and 2 s after the first paint prints
//                            the medians of resident (RSS), proportional
//                            (PSS) and private (USS) memory and the threads
//   startup idle             the game to the user's first turn, then waits out
//                            the sound device's quiet spell and prints the
//                            threads left and the memory
//   startup music            as idle, then opens the promotional screen over
//                            the table: memory and threads while its music
//                            plays, and 12 s after the screen closed
//   startup dealt            the first hand dealt and drawn on the table
//   startup turn             the user's first turn (after the opponents'
//                            opening pauses and slides, which the game makes
//                            on purpose)
// Time dealt and turn from outside, as a whole process.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/testing.h"
#include "smaps.h"
#include "table/FMorlek.h"
#include "Main.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "platform/audio_device.h"
#include "platform/dao.h"
#include "media/CMidiFile.h"
#include "players/FUserName.h"
#include "promo/FWantMore.h"


// The copy of the program folder a probe's child runs in, made by the probe
// before the exec so that the copying is not timed as part of the start.
constexpr const char* kFolderEnv = "MORLEK_PROBE_FOLDER";

// A copy of the program folder in folder, with the options a first run
// leaves behind, so the start asks nothing.
static bool copyProgramFolder(const QTemporaryDir& folder)
{
    // The files beside the program; the executable itself (tens of megabytes
    // with its debugging data) is not read from there.
    std::error_code copyError;
    for (const auto& entry : std::filesystem::directory_iterator(MORLEK_PROGRAM_DIR, copyError)) {
        if (entry.path().filename() == "morlek")
            continue;
        std::filesystem::copy(entry.path(), std::filesystem::path(folder.path().toStdString()) / entry.path().filename(),
                              std::filesystem::copy_options::recursive, copyError);
        if (copyError)
            break;
    }
    if (!folder.isValid() || copyError) {
        std::fprintf(stderr, "cannot copy the program folder: %s\n", copyError.message().c_str());
        return false;
    }
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("morlek.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write morlek.ini in the copy\n");
        return false;
    }
    ini.write("[Options]\r\nuser_id=0\r\ndb_path=APPPATH\r\nmaxform=0\r\nsoundon=TRUE\r\n"
              "animspd=80\r\ncopylnk=FALSE\r\nanimals=FALSE\r\nmusicon=TRUE\r\n");
    return true;
}

// Runs the game in a copy of the program folder: the player a run adds and the
// options it writes never reach the build's own. A copy the probe made before
// the exec is used as it is.
static bool useCopyOfProgramFolder(const QTemporaryDir& folder)
{
    if (const char* made = std::getenv(kFolderEnv)) {
        platform::setProgramFolder(QString::fromLocal8Bit(made));
        return true;
    }
    if (!copyProgramFolder(folder))
        return false;
    platform::setProgramFolder(folder.path());
    return true;
}
// What the program's main does before its application: the copy of the
// program folder it runs in (kept for as long as folder lives).
static bool prepareAsTheGame(const QTemporaryDir& folder)
{
    return useCopyOfProgramFolder(folder);
}
// The game's application as the program sets it up, the work ahead started.
static void setUpAsTheGame()
{
    StartWorkAhead();
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
}

namespace {

// The moments of one start, in milliseconds since the exec.
enum Phase { kMain, kApplication, kLook, kWindowShown, kFirstPaint, kPaintFlushed, kPhases };
const char* const kPhaseNames[kPhases] = {
    "exec to main (loading the libraries)",
    "the application and its display",
    "the look (style and font)",
    "the main window built, loaded and shown",
    "its first paint begins",
    "the first paint flushed",
};
// The moments of a first opening of the promotional screen, in milliseconds
// since the click that opens it.
enum PromoPhase { kPromoShown, kPromoFirstPaint, kPromoPaintFlushed, kPromoPhases };
const char* const kPromoPhaseNames[kPromoPhases] = {
    "the screen built, loaded and shown",
    "its first paint begins",
    "its first paint flushed",
};

// What one kind of probe measures: the child's flag, its moments, and the
// moment that ends it.
struct Probe {
    const char* childFlag;
    const char* since;
    int phases;
    const char* const* names;
};
constexpr Probe kStartProbe{"--child", "the exec", kPhases, kPhaseNames};
const char* const kDialogPhaseNames[kPhases] = {
    "exec to main (loading the libraries)",
    "the application and its display",
    "the look (style and font)",
    "the player dialog built, loaded and shown",
    "its first paint begins",
    "its first paint flushed",
};
constexpr Probe kDialogProbe{"--dialog-child", "the exec", kPhases, kDialogPhaseNames};
// Resident, proportional and private memory in MB, and the threads, 2 s after
// the first paint.
enum MemoryFigure { kRss, kPss, kUss, kThreads, kMemoryFigures };
const char* const kMemoryNames[kMemoryFigures] = {
    "resident (RSS), MB",
    "proportional (PSS), MB",
    "private (USS), MB",
    "threads",
};
constexpr Probe kMemoryProbe{"--memory-child", "", kMemoryFigures, kMemoryNames};
constexpr Probe kPromoProbe{"--promo-child", "the opening", kPromoPhases, kPromoPhaseNames};

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

constexpr const char* kExecEnv = "MORLEK_PROBE_EXEC_MS";

// This process's memory: resident, proportional and private, in MB.
SmapsMemory memoryNow() { return readSmapsRollup("/proc/self/smaps_rollup"); }

// The threads of this process, by name ("QXcbEventQueue", "Thread (pooled)").
std::map<std::string, int> threadsNow()
{
    std::map<std::string, int> names;
    QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        std::ifstream comm((it.next() + QStringLiteral("/comm")).toStdString());
        std::string name;
        std::getline(comm, name);
        ++names[name];
    }
    return names;
}

void printState(const char* moment)
{
    const SmapsMemory m = memoryNow();
    const auto threads = threadsNow();
    int count = 0;
    std::string list;
    for (const auto& [name, n] : threads) {
        count += n;
        list += " " + name + (n > 1 ? " x" + std::to_string(n) : std::string());
    }
    std::printf("%-34s RSS %6.1f MB  PSS %6.1f MB  USS %6.1f MB  threads %d:%s\n", moment, m.rss, m.pss, m.uss,
                count, list.c_str());
    std::fflush(stdout);
}

// Watches the main window from the outside: when its table is shown, and
// when a window's first paint has gone to the display. shown, painted and
// flushed are the slots of those three moments in at[].
class PaintWatch : public QObject {
public:
    PaintWatch(const QString& window, int shown, int painted, int flushed)
        : window_(window), shown_(shown), painted_(painted), flushed_(flushed)
    {
    }
    double at[kPhases] = {};
    double since = 0;
    int memoryAfterMs = -1;  // print the memory this long after the paint instead

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched->objectName() != window_)
            return false;
        if (e->type() == QEvent::Show && !seenShow_) {
            seenShow_ = true;
            at[shown_] = nowMs() - since;
        }
        // The window is painted before its client area, and before anything the
        // paint sets going (the first activation) is queued.
        if (e->type() == QEvent::Paint && !seenPaint_) {
            seenPaint_ = true;
            at[painted_] = nowMs() - since;
            // Queued behind the paint: by then the backing store has been flushed.
            if (memoryAfterMs >= 0) {
                QTimer::singleShot(memoryAfterMs, [] {
                    const SmapsMemory m = memoryNow();
                    std::size_t threads = 0;
                    for (const auto& [name, n] : threadsNow())
                        threads += std::size_t(n);
                    std::printf("%.2f %.2f %.2f %zu\n", m.rss, m.pss, m.uss, threads);
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
                return false;
            }
            QTimer::singleShot(0, [this] {
                at[flushed_] = nowMs() - since;
                for (int i = 0; i <= flushed_; ++i)
                    std::printf("%.3f ", at[i]);
                std::printf("\n");
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString window_;
    int shown_, painted_, flushed_;
    bool seenShow_ = false, seenPaint_ = false;
};

// The game started as its main starts it, watched until the first paint of
// window flushed; with memoryAfterMs, that many milliseconds later the memory
// figures are printed in place of the moments.
int runChild(int argc, char** argv, const QString& window, int memoryAfterMs = -1)
{
    PaintWatch watch(window, kWindowShown, kFirstPaint, kPaintFlushed);
    watch.memoryAfterMs = memoryAfterMs;
    const char* exec = std::getenv(kExecEnv);
    watch.since = exec ? std::atof(exec) : nowMs();
    watch.at[kMain] = nowMs() - watch.since;
    QTemporaryDir folder;
    if (!prepareAsTheGame(folder))
        return 2;
    QApplication app(argc, argv);
    watch.at[kApplication] = nowMs() - watch.since;
    setUpAsTheGame();
    watch.at[kLook] = nowMs() - watch.since;
    app.installEventFilter(&watch);
    RunMorlek();
    return 1;  // the paint never came
}

// The promotional screen opened once, as the table's More! button opens it, in
// a run with music and sound on that has played nothing yet.
int runPromoChild(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!prepareAsTheGame(folder))
        return 2;
    QApplication app(argc, argv);
    setUpAsTheGame();
    platform::setMsgBoxSeam([](const platform::MsgBoxCall&) { return int16_t(vbOK); });
    gSoundOn = true;
    gMidi = new CMidiFile;
    gMidi->setEnabled(true);
    PaintWatch watch(QStringLiteral("FWantMore"), kPromoShown, kPromoFirstPaint, kPromoPaintFlushed);
    app.installEventFilter(&watch);
    QTimer::singleShot(0, [&watch] {
        watch.since = nowMs();
        FWantMore::Default().Show(vbModal);
    });
    QApplication::exec();
    return 1;  // the paint never came
}

// The promotional screen opened from the table, as its More! button opens it,
// music on: the memory and threads while its music plays, and after it closed
// (the music let go after the sound device's quiet spell).
void playThePromotion(const QString& copy)
{
    QTimer::singleShot(4000, [] {
        printState("4 s into the promotion's music");
        FWantMore::Default().Unload();
    });
    QTimer::singleShot(4000 + 12000, [copy] {
        printState("12 s after it closed");
        QDir(copy).removeRecursively();
        std::_Exit(0);
    });
    FWantMore::Default().Show(vbModal);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Starts the probe afresh ROUNDS times, each in a new process with a new home
// folder, and sums up the phases.
int runRounds(const char* self, const Probe& probe, int rounds)
{
    const int count = probe.phases;
    std::vector<std::vector<double>> phases(static_cast<size_t>(count));
    for (int round = 0; round <= rounds; ++round) {
        int fds[2];
        if (pipe(fds) != 0)
            return 2;
        char home[] = "/tmp/morlek-probe-XXXXXX";
        if (!mkdtemp(home))
            return 2;
        QTemporaryDir folder;
        if (!copyProgramFolder(folder))
            return 2;
        const QByteArray folderPath = folder.path().toLocal8Bit();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            setenv("HOME", home, 1);
            setenv(kFolderEnv, folderPath.constData(), 1);
            setenv(kExecEnv, std::to_string(nowMs()).c_str(), 1);
            execl(self, self, probe.childFlag, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string cleanup = std::string("rm -rf ") + home;
        if (std::system(cleanup.c_str()) != 0) {
        }
        std::vector<double> at;
        for (const char* p = out.c_str(); *p;) {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p)
                break;
            at.push_back(v);
            p = end;
        }
        if (at.size() != size_t(count)) {
            std::fprintf(stderr, "round %d: no first paint (status %d)\n", round, status);
            return 1;
        }
        if (round == 0)
            continue;  // warms the caches
        for (int i = 0; i < count; ++i)
            phases[size_t(i)].push_back(at[size_t(i)]);
    }
    if (probe.childFlag == kMemoryProbe.childFlag) {
        std::printf("%d rounds, medians 2 s after the first paint:\n", rounds);
        for (int i = 0; i < count; ++i)
            std::printf("  %-42s %7.1f\n", probe.names[i], median(phases[size_t(i)]));
        return 0;
    }
    std::printf("%d rounds, medians (ms since %s):\n", rounds, probe.since);
    double previous = 0;
    for (int i = 0; i < count; ++i) {
        const double m = median(phases[size_t(i)]);
        std::printf("  %-42s %7.1f  (+%.1f)\n", probe.names[i], m, m - previous);
        previous = m;
    }
    const auto& total = phases[size_t(count - 1)];
    std::printf("%s: median %.1f ms, best %.1f, worst %.1f\n", probe.names[count - 1], median(total),
                *std::min_element(total.begin(), total.end()), *std::max_element(total.begin(), total.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kStartProbe.childFlag) == 0)
        return runChild(argc, argv, QStringLiteral("FMorlek"));
    if (argc > 1 && std::strcmp(argv[1], kDialogProbe.childFlag) == 0)
        return runChild(argc, argv, QStringLiteral("FUserName"));
    if (argc > 1 && std::strcmp(argv[1], kMemoryProbe.childFlag) == 0)
        return runChild(argc, argv, QStringLiteral("FMorlek"), 2000);
    if (argc > 1 && std::strcmp(argv[1], kPromoProbe.childFlag) == 0)
        return runPromoChild(argc, argv);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    if (argc > 1 && std::strcmp(argv[1], "paint") == 0)
        return runRounds("/proc/self/exe", kStartProbe, rounds);
    if (argc > 1 && std::strcmp(argv[1], "promo") == 0)
        return runRounds("/proc/self/exe", kPromoProbe, rounds);
    if (argc > 1 && std::strcmp(argv[1], "dialog") == 0)
        return runRounds("/proc/self/exe", kDialogProbe, rounds);
    if (argc > 1 && std::strcmp(argv[1], "memory") == 0)
        return runRounds("/proc/self/exe", kMemoryProbe, rounds);

    const bool music = argc > 1 && std::strcmp(argv[1], "music") == 0;
    const bool idle = music || (argc > 1 && std::strcmp(argv[1], "idle") == 0);
    const bool turn = idle || (argc > 1 && std::strcmp(argv[1], "turn") == 0);
    if (argc < 2 || (!turn && std::strcmp(argv[1], "dealt") != 0)) {
        std::fprintf(stderr,
                     "usage: %s paint [ROUNDS] | dialog [ROUNDS] | memory [ROUNDS] | promo [ROUNDS] | dealt | turn "
                     "| idle | music\n",
                     argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    if (!prepareAsTheGame(folder))
        return 2;
    QApplication app(argc, argv);
    setUpAsTheGame();
    // Whoever sits down first is a new player named Bench; a notice (no options
    // file yet) is acknowledged at once.
    platform::setMsgBoxSeam([](const platform::MsgBoxCall&) { return int16_t(vbOK); });
    platform::setModalHook([](Form& form) {
        if (auto* dialog = dynamic_cast<FUserName*>(&form)) {
            dialog->cboUser->setEditText(QStringLiteral("Bench"));
            dialog->cmdUserName[0]->click();
            return;
        }
        form.Unload();
    });
    const QString copy = folder.path();
    FMorlek::setMilestoneHook([turn, idle, music, copy](FMorlek& table, FMorlek::Milestone milestone) {
        if (milestone != (turn ? FMorlek::Milestone::UserTurn : FMorlek::Milestone::HandDealt))
            return;
        // Paint what the user would see now, hand it to the display, and leave.
        table.repaint();
        QCoreApplication::processEvents();
        if (idle) {
            // The user thinks: the sound device's quiet spell passes.
            printState("the user's turn");
            QTimer::singleShot(int(platform::audio::kQuietSpellMs) + 1500, [music, copy] {
                printState("after the quiet spell");
                if (music)
                    return playThePromotion(copy);
                QDir(copy).removeRecursively();
                std::_Exit(0);
            });
            return;
        }
        std::fflush(nullptr);
        QDir(copy).removeRecursively();
        std::_Exit(0);
    });
    RunMorlek();
    return 1;  // the milestone never came
}
