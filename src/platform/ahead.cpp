#include "platform/ahead.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sched.h>
#include <vector>

namespace platform {

namespace {
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};
std::mutex gWorkersMutex;
std::vector<Worker> gWorkers;
}  // namespace

void detail::startWorker(std::function<void()> body)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), done] {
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

void lowerToIdlePriority()
{
    // For this thread alone; a system without the idle policy keeps the thread as it is.
    sched_param none{};
    (void)sched_setscheduler(0, SCHED_IDLE, &none);
}

}  // namespace platform
