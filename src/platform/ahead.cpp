#include "platform/ahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/testing.h"

namespace platform {

namespace {
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};
std::mutex gWorkersMutex;
std::vector<Worker> gWorkers;

// While held, the workers wait before they begin.
std::mutex gHoldMutex;
std::condition_variable gHoldReleased;
bool gHeld = false;

void waitWhileHeld()
{
    std::unique_lock<std::mutex> lock(gHoldMutex);
    gHoldReleased.wait(lock, [] { return !gHeld; });
}
}  // namespace

void detail::startWorker(std::function<void()> body)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), done] {
        waitWhileHeld();
        body();
        done->store(true);
    });
    std::lock_guard<std::mutex> lock(gWorkersMutex);
    gWorkers.push_back(Worker{std::move(thread), std::move(done)});
}

void detail::joinFinishedWorkers()
{
    std::vector<Worker> finished;
    {
        std::lock_guard<std::mutex> lock(gWorkersMutex);
        for (auto it = gWorkers.begin(); it != gWorkers.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(*it));
                it = gWorkers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Worker& w : finished)
        w.thread.join();  // past its last statement: returns at once
}

void FinishWorkAhead()
{
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(gWorkersMutex);
        workers.swap(gWorkers);
    }
    for (Worker& w : workers)
        w.thread.join();
}

void lowerToWorkAheadPriority()
{
    // A thread's nice value is its own on Linux, and a new thread starts with
    // its starter's. Never the idle policy: that gets no time at all while
    // other programs keep every processor busy.
    const auto self = id_t(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, self, std::min(nice + kWorkAheadNiceness, 19));
}

void holdWorkAhead(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(gHoldMutex);
        gHeld = hold;
    }
    gHoldReleased.notify_all();
}

}  // namespace platform
