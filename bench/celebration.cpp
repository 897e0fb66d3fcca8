// The high-score celebration.
//
//   bench_celebration [benchmark options]
//       one tick of the balloon timer with all three balloons on their way
//       (five copies each and the board's refresh).
//   bench_celebration watch <program folder>
//       the game itself, from its start to a celebration and the top-ten list
//       after it, for watching under a display (Xvfb). The game plays in a
//       temporary copy of the folder's files (build/program will do; the
//       executable is not copied): its database (the build's own when it has
//       none) and its options, whose database folder becomes the copy itself,
//       so nothing outside the copy is written. The player its options name is
//       picked, or a new one is typed in. At the user's first turn the game is
//       ended with the user winning $640; the dialogs are answered after a
//       pause a person would take, the list is left open for a few seconds,
//       and "No" ends the run.
//       Prints the pace of the balloon timer during the wait (the gaps between
//       its ticks), how long each drawing on the screen took, and the whole
//       process's processor time, wait and list apart.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

#include "platform/testing.h"
#include "Main.h"
#include "core/modGlobal.h"
#include "media/FMidiErr.h"
#include "platform/forms.h"
#include "platform/picture_box.h"
#include "platform/settings.h"
#include "players/FGameOver.h"
#include "players/FTopTen.h"
#include "players/FUserName.h"
#include "table/FMorlek.h"
#include "bench_support.h"

namespace {

void BM_BalloonTick(benchmark::State& state)
{
    FMorlek window;
    gRandomSeed = 1234;
    // All three balloons on their way before the clock runs.
    for (int i = 0; i < 60; ++i)
        window.tmrSprites_Timer();
    for (auto _ : state) {
        window.tmrSprites_Timer();
        benchmark::DoNotOptimize(window.picHighScore->image().constBits());
    }
}
BENCHMARK(BM_BalloonTick)->Unit(benchmark::kMicrosecond);

// ---- watch ---------------------------------------------------------------------

// Times the handling of every event while the celebration runs, so that a late
// balloon tick can be told apart from drawing that held it up.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!timing)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        // Drawing reaches the screen through the window's update requests.
        if (type == QEvent::UpdateRequest && receiver->isWidgetType()) {
            ++draws;
            drawNs += ns;
            maxDrawNs = std::max(maxDrawNs, ns);
        }
        return result;
    }
    bool timing = false;
    int64_t draws = 0;
    qint64 drawNs = 0;
    qint64 maxDrawNs = 0;
};

double processSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Span {
    qint64 wallNs = 0;
    double cpu = 0;
};

class Watch {
public:
    explicit Watch(TimingApplication& app) : app_(app) {}
    int run()
    {
        platform::setModalHook([this](Form& form) { answer(form); });
        FMorlek::setMilestoneHook([this](FMorlek& table, FMorlek::Milestone milestone) {
            if (milestone == FMorlek::Milestone::UserTurn && !ended_) {
                ended_ = true;
                QTimer::singleShot(1000, &table, [this, &table] { endGame(table); });
            }
        });
        const int status = RunMorlek();
        report();
        return status;
    }

private:
    void answer(Form& form)
    {
        std::printf("%8.2f s  %s shown\n", sinceStart(), form.Name().toLocal8Bit().constData());
        std::fflush(stdout);
        QPointer<Form> f(&form);
        if (auto* d = qobject_cast<FUserName*>(&form)) {
            QTimer::singleShot(800, d, [d] {
                // A first run: a new player and his opponents, as typed in.
                if (d->cboUser->currentText().startsWith(QLatin1Char('<'))) {
                    d->cboUser->setEditText(QStringLiteral("Mirela"));
                    const char* names[3] = {"Lefty", "Tops", "Righty"};
                    for (int i = 1; i <= 3; ++i)
                        d->txtPlayer[i]->setText(QString::fromLatin1(names[i - 1]));
                }
                d->cmdUserName(0)->click();
            });
        } else if (auto* d = qobject_cast<FGameOver*>(&form)) {
            QTimer::singleShot(2000, d, [d] { d->cmdYesNo(1)->click(); });
        } else if (auto* d = qobject_cast<FTopTen*>(&form)) {
            app_.timing = false;
            mark(waitEnd_);
            listShown_ = true;
            QTimer::singleShot(5000, d, [this, d] {
                mark(listEnd_);
                d->cmdTopTen(0)->click();
            });
        } else if (auto* d = qobject_cast<FMidiErr*>(&form)) {
            QTimer::singleShot(1500, d, [d] { d->cmdOK->click(); });
        } else {
            QTimer::singleShot(800, f, [f] {
                if (f)
                    f->Unload();
            });
        }
    }

    void endGame(FMorlek& table)
    {
        const int16_t money[4] = {120, 60, 20, 640};
        for (int seat = 0; seat < 4; ++seat) {
            table.money(seat) = money[seat];
            table.ShowMoney(seat);
        }
        table.mbGameOver = true;
        // The same balloons every time.
        gRandomSeed = 1234;
        QObject::connect(table.tmrSprites, &Timer::Timer_, &table, [this] {
            if (!started_) {
                started_ = true;
                app_.timing = true;
                mark(waitStart_);
                std::printf("%8.2f s  celebration started\n", sinceStart());
                std::fflush(stdout);
            }
            if (!listShown_) {
                const qint64 now = clock_.nsecsElapsed();
                if (lastTick_ >= 0)
                    gaps_.push_back(now - lastTick_);
                lastTick_ = now;
            }
        });
        table.EndOfGame();
    }

    void mark(Span& span)
    {
        span.wallNs = clock_.nsecsElapsed();
        span.cpu = processSeconds();
    }
    double sinceStart() const { return double(clock_.nsecsElapsed()) / 1e9; }

    static double share(const Span& from, const Span& to)
    {
        const double wall = double(to.wallNs - from.wallNs) / 1e9;
        return wall > 0 ? 100.0 * (to.cpu - from.cpu) / wall : 0;
    }

    void report()
    {
        if (!started_ || gaps_.empty() || !listShown_) {
            std::printf("no celebration was seen\n");
            return;
        }
        std::sort(gaps_.begin(), gaps_.end());
        auto ms = [](qint64 ns) { return double(ns) / 1e6; };
        const size_t n = gaps_.size();
        const size_t over = size_t(std::count_if(gaps_.begin(), gaps_.end(), [](qint64 g) { return g > 20'000'000; }));
        std::printf("wait: %.2f s, %zu balloon ticks\n", double(waitEnd_.wallNs - waitStart_.wallNs) / 1e9, n + 1);
        std::printf("gap between ticks (ms): median %.2f, 99th %.2f, max %.2f; over 20 ms: %zu\n", ms(gaps_[n / 2]),
                    ms(gaps_[std::min(n - 1, n * 99 / 100)]), ms(gaps_.back()), over);
        std::printf("drawing on the screen during the wait: %lld updates, mean %.2f ms, longest %.2f ms\n",
                    static_cast<long long>(app_.draws), app_.draws ? ms(app_.drawNs) / double(app_.draws) : 0.0,
                    ms(app_.maxDrawNs));
        std::printf("processor, whole process: %.1f%% of one core during the wait, %.1f%% with the list open\n",
                    share(waitStart_, waitEnd_), share(waitEnd_, listEnd_));
    }

    TimingApplication& app_;
    QElapsedTimer clock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    bool ended_ = false;
    bool started_ = false;
    bool listShown_ = false;
    qint64 lastTick_ = -1;
    std::vector<qint64> gaps_;
    Span waitStart_, waitEnd_, listEnd_;
};

// The options a first run leaves, for a folder that has none.
const QByteArray kFirstRunOptions = "[Options]\r\nuser_id=0\r\ndb_path=APPPATH\r\nmaxform=0\r\nsoundon=TRUE\r\n"
                                    "animspd=80\r\ncopylnk=FALSE\r\nanimals=FALSE\r\nmusicon=TRUE\r\n";

// Copies the files of the program folder from into copy, and makes the copy's
// options name the copy as the database folder.
bool prepareWatchFolder(const QString& from, const QString& copy)
{
    const QDir source(from);
    if (!source.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", from.toLocal8Bit().constData());
        return false;
    }
    for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName() == QLatin1String("morlek"))
            continue;
        if (!QFile::copy(file.filePath(), QDir(copy).filePath(file.fileName()))) {
            std::fprintf(stderr, "cannot copy %s\n", file.filePath().toLocal8Bit().constData());
            return false;
        }
        QFile::setPermissions(QDir(copy).filePath(file.fileName()),
                              QFile::permissions(file.filePath()) | QFileDevice::WriteOwner);
    }
    if (!QFile::exists(QDir(copy).filePath(QStringLiteral("Plimzo.mdb"))) && !benchsupport::copyDatabase(copy))
        return false;
    QFile ini(QDir(copy).filePath(QStringLiteral("morlek.ini")));
    QByteArray options = kFirstRunOptions;
    if (ini.open(QIODevice::ReadOnly)) {
        // Every line as it was but the database folder's.
        options.clear();
        for (const QByteArray& line : ini.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            options += line.startsWith("db_path") ? QByteArray("db_path=APPPATH\r") : line;
            options += '\n';
        }
        ini.close();
    }
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(options) != options.size()) {
        std::fprintf(stderr, "cannot write the copy's morlek.ini\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "watch") == 0) {
        if (argc < 3) {
            std::fprintf(stderr, "usage: %s watch <program folder>\n", argv[0]);
            return 2;
        }
        TimingApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Morlek"));
        QTemporaryDir copy;
        if (!copy.isValid() || !prepareWatchFolder(QString::fromLocal8Bit(argv[2]), copy.path()))
            return 1;
        std::printf("playing in %s\n", copy.path().toLocal8Bit().constData());
        platform::setProgramFolder(copy.path());
        platform::InitializeLook();
        Watch watch(app);
        return watch.run();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
