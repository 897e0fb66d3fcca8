// bench_startup_ratio: the real game's start set against a bare Qt window's,
// both timed from outside through the X server, so that no measuring code runs
// inside either program.
//
//   bench_startup_ratio [ROUNDS]
//
// Starts the game (the executable in the program folder) and bench_bare_window
// in turn, ROUNDS times each (default 20) after a warm-up round of each that
// is not counted, and prints the median, best and worst of each figure with
// the ratio of the game's median to the bare window's:
//   first paint   from the exec to the first paint of the first window: the
//                 game's table, the bare program's only window
//   dialog paint  from the exec to the first paint of the game's second
//                 window, the player dialog it shows over the table when its
//                 options name no player (user_id=0); set against the bare
//                 window's first paint
//   RSS, PSS, USS resident, proportional and private (clean and dirty) memory
//                 2 s after the first window mapped, from smaps_rollup, and
//                 the threads then (a library's pages are shared, and so out of
//                 PSS and USS, only while another process maps them: best run
//                 with no other Qt program alive)
//
// It needs an X display without a window manager, e.g.
//   Xvfb :91 -screen 0 1024x768x24 -nolisten tcp &
//   DISPLAY=:91 build/bench/bench_startup_ratio 20
//
// How it sees a window: the probe listens on the root window for its children
// being created and mapped (with no window manager a top-level window stays a
// child of the root) and puts a Damage object on each new one. A mapped window
// counts when its _NET_WM_PID is the child's, it is not override-redirect and
// it is at least 200x100; its first paint is the first damage reported after
// its map. The clock starts just before the fork. Each game round runs in a
// fresh copy of the program folder, made before the clock starts, with the
// options of a run that has no player yet; each child gets a fresh, empty
// HOME (its runtime folder too). Both folders are removed after the round.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include "smaps.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kMemoryAfterMs = 2000;
constexpr double kRoundLimitMs = 30000;
// The options a first run leaves behind, before any player was added.
constexpr char kOptions[] =
    "[Options]\r\nuser_id=0\r\ndb_path=APPPATH\r\nmaxform=0\r\nsoundon=TRUE\r\n"
    "animspd=80\r\ncopylnk=FALSE\r\nanimals=FALSE\r\nmusicon=TRUE\r\n";

enum Figure { kFirstPaint, kDialogPaint, kRss, kPss, kUss, kThreads, kFigures };
const char* const kFigureNames[kFigures] = {"first paint",        "dialog paint",  "resident (RSS)",
                                            "proportional (PSS)", "private (USS)", "threads"};
const char* const kUnits[kFigures] = {"ms", "ms", "MB", "MB", "MB", "  "};
using Start = std::array<double, kFigures>;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The display watched, and a Damage object on each child of the root made since.
struct Watch {
    Display* dpy = nullptr;
    Window root = 0;
    int damageEvent = 0;
    Atom wmPid = 0;
    std::map<Window, Damage> damages;
};

// A window of the child's: when it mapped and first painted (-1: not yet).
struct Mapped {
    Window window;
    double mapped;
    double painted;
};

// A window can go between an event naming it and a request about it.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

long pidOf(Watch& x, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(x.dpy, w, x.wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success && data && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// One event from the display. The Damage object is made when a window is
// created, not when it maps, so that a paint coming before the request would
// reach the server is not missed; the child's windows are added to mine in the
// order they map.
void handle(Watch& x, XEvent& ev, pid_t child, std::vector<Mapped>& mine)
{
    const double at = nowMs();
    if (ev.type == CreateNotify) {
        const XCreateWindowEvent& c = ev.xcreatewindow;
        if (c.parent == x.root && !c.override_redirect && !x.damages.count(c.window))
            x.damages[c.window] = XDamageCreate(x.dpy, c.window, XDamageReportNonEmpty);
    } else if (ev.type == DestroyNotify) {
        x.damages.erase(ev.xdestroywindow.window);  // its Damage went with it
    } else if (ev.type == MapNotify) {
        const XMapEvent& m = ev.xmap;
        if (m.event != x.root || m.override_redirect)
            return;
        if (std::any_of(mine.begin(), mine.end(), [&](const Mapped& w) { return w.window == m.window; }))
            return;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x.dpy, m.window, &a) || a.width < 200 || a.height < 100)
            return;
        if (pidOf(x, m.window) != child)
            return;
        // Whatever reached the window before its map is not a paint.
        auto damage = x.damages.find(m.window);
        if (damage == x.damages.end())
            x.damages[m.window] = XDamageCreate(x.dpy, m.window, XDamageReportNonEmpty);
        else
            XDamageSubtract(x.dpy, damage->second, None, None);
        mine.push_back({m.window, at, -1});
    } else if (ev.type == x.damageEvent + XDamageNotify) {
        const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        for (Mapped& w : mine) {
            const auto damage = x.damages.find(w.window);
            if (w.painted < 0 && (n.drawable == w.window || (damage != x.damages.end() && damage->second == n.damage)))
                w.painted = at;
        }
    }
}

bool readMemory(pid_t pid, Start& start)
{
    const SmapsMemory m = readSmapsRollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!m.read)
        return false;
    start[kRss] = m.rss;
    start[kPss] = m.pss;
    start[kUss] = m.uss;
    std::error_code error;
    const fs::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    start[kThreads] = double(std::distance(fs::begin(tasks), fs::end(tasks)));
    return !error;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One start of the program exe in folder: its figures in start, or false with
// the reason told. The game is watched up to its second window.
bool measure(Watch& x, const std::string& exe, const std::string& folder, bool game, Start& start)
{
    char home[] = "/tmp/morlek-home-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("mkdtemp");
        return false;
    }
    const std::size_t wanted = game ? 2 : 1;
    std::vector<Mapped> mine;
    bool memoryRead = false, ok = false, gone = false;
    const double began = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home, 1);
        setenv("XDG_RUNTIME_DIR", home, 1);  // made for the user alone, as Qt asks
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            unsetenv(name);
        if (chdir(folder.c_str()) == 0)
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        std::perror(exe.c_str());
        _exit(127);
    }
    while (pid > 0) {
        while (XPending(x.dpy)) {
            XEvent ev;
            XNextEvent(x.dpy, &ev);
            handle(x, ev, pid, mine);
        }
        const double now = nowMs();
        if (!memoryRead && !mine.empty() && now >= mine[0].mapped + kMemoryAfterMs) {
            memoryRead = readMemory(pid, start);
            if (!memoryRead) {
                std::fprintf(stderr, "%s: cannot read the memory of process %d\n", exe.c_str(), int(pid));
                break;
            }
        }
        const bool painted = mine.size() >= wanted && std::all_of(mine.begin(), mine.begin() + long(wanted),
                                                                  [](const Mapped& w) { return w.painted >= 0; });
        if (memoryRead && painted) {
            start[kFirstPaint] = mine[0].painted - began;
            start[kDialogPaint] = game ? mine[1].painted - began : -1;
            ok = true;
            break;
        }
        const char* missing = mine.empty()            ? "no window of its own mapped"
                              : mine[0].painted < 0   ? "its first window mapped but not painted"
                              : mine.size() < wanted  ? "no second window (the player dialog) mapped"
                              : !painted              ? "its second window mapped but not painted"
                                                      : "its memory not read";
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: the process ended (status %d) with %s\n", exe.c_str(), status, missing);
            gone = true;
            break;
        }
        if (now - began > kRoundLimitMs) {
            std::fprintf(stderr, "%s: %s after %.0f s; giving up\n", exe.c_str(), missing, kRoundLimitMs / 1000);
            break;
        }
        XFlush(x.dpy);
        pollfd pfd{ConnectionNumber(x.dpy), POLLIN, 0};
        poll(&pfd, 1, 10);
    }
    if (pid < 0)
        std::perror("fork");
    else if (!gone)
        stop(pid);
    std::error_code error;
    fs::remove_all(home, error);
    return ok;
}

// A fresh copy of the program folder with the options of a run that has no
// player yet. The executable is hard-linked when it can be: the game finds its
// folder from the path it was started by, which a link keeps (a symbolic one
// would lead back to the build).
bool copyProgramFolder(const std::string& folder, std::string& copy)
{
    char made[] = "/tmp/morlek-ratio-XXXXXX";
    if (!mkdtemp(made)) {
        std::perror("mkdtemp");
        return false;
    }
    copy = made;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path to = fs::path(copy) / entry.path().filename();
        if (entry.path().filename() == "morlek") {
            fs::create_hard_link(entry.path(), to, error);
            if (!error)
                continue;
            error.clear();
        }
        fs::copy(entry.path(), to, fs::copy_options::recursive, error);
        if (error)
            break;
    }
    if (error || !fs::exists(fs::path(copy) / "morlek")) {
        std::fprintf(stderr, "cannot copy the program folder %s: %s\n", folder.c_str(),
                     error ? error.message().c_str() : "no game executable in it (build morlek)");
        return false;
    }
    std::ofstream ini(copy + "/morlek.ini", std::ios::binary | std::ios::trunc);
    if (!(ini << kOptions)) {
        std::fprintf(stderr, "cannot write morlek.ini in %s\n", copy.c_str());
        return false;
    }
    return true;
}

struct Spread {
    double median, best, worst;
};
Spread spreadOf(const std::vector<Start>& starts, Figure f)
{
    std::vector<double> v;
    for (const Start& s : starts)
        v.push_back(s[f]);
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    // Another build's program folder may be given, to set it against the same bare window.
    const std::string program = argc > 2 ? argv[2] : MORLEK_PROGRAM_DIR;
    if (rounds < 1 || argc > 3) {
        std::fprintf(stderr, "usage: %s [ROUNDS [PROGRAM_FOLDER]]   (ROUNDS >= 1, default 20)\n", argv[0]);
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup_ratio needs an X display without a window manager, e.g.\n"
                             "  Xvfb :91 -screen 0 1024x768x24 -nolisten tcp &\n"
                             "  DISPLAY=:91 %s %d\n", argv[0], rounds);
        return 2;
    }
    Watch x;
    x.dpy = XOpenDisplay(nullptr);
    if (!x.dpy) {
        std::fprintf(stderr, "cannot open the display %s\n", std::getenv("DISPLAY"));
        return 2;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(x.dpy, &x.damageEvent, &damageError)) {
        std::fprintf(stderr, "the display has no Damage extension\n");
        return 2;
    }
    fcntl(ConnectionNumber(x.dpy), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(ignoreErrors);
    x.root = DefaultRootWindow(x.dpy);
    x.wmPid = XInternAtom(x.dpy, "_NET_WM_PID", False);
    XSelectInput(x.dpy, x.root, SubstructureNotifyMask);
    XSync(x.dpy, False);

    const std::string bare = MORLEK_BARE_WINDOW;
    const std::string bareFolder = fs::path(bare).parent_path().string();
    std::vector<Start> ours, theirs;
    std::fprintf(stderr, "%d rounds after a warm-up:", rounds);
    for (int round = 0; round <= rounds; ++round) {
        std::string copy;
        Start game{}, window{};
        const bool copied = copyProgramFolder(program, copy);
        const bool ok = copied && measure(x, copy + "/morlek", copy, true, game) &&
                        measure(x, bare, bareFolder, false, window);
        std::error_code error;
        if (!copy.empty())
            fs::remove_all(copy, error);
        if (!ok)
            return 1;
        if (round > 0) {
            ours.push_back(game);
            theirs.push_back(window);
        }
        std::fprintf(stderr, " %d", round);
    }
    std::fprintf(stderr, "\n");

    std::printf("Morlek (%s) against a bare Qt window, started in turn: medians of %d rounds\n",
                (program + "/morlek").c_str(), rounds);
    for (int f = 0; f < kFigures; ++f) {
        const Spread o = spreadOf(ours, Figure(f));
        // The dialog is set against the bare window's first paint.
        const Spread b = spreadOf(theirs, f == kDialogPaint ? kFirstPaint : Figure(f));
        std::printf("%-19s ours %6.1f %s (best %5.1f, worst %5.1f)   bare %6.1f %s (best %5.1f, worst %5.1f)   ratio %.2f\n",
                    kFigureNames[f], o.median, kUnits[f], o.best, o.worst, b.median, kUnits[f], b.best, b.worst,
                    o.median / b.median);
    }
    std::printf("Paints in ms from the exec (dialog paint: the player dialog's, set against the bare window's\n"
                "first paint); memory and threads 2 s after the first window mapped.\n");
    XCloseDisplay(x.dpy);
    return 0;
}
