#pragma once
// Work done ahead, on a thread of its own, while the user-interface thread
// goes on with the start.
//
// The thread runs at the lowest priority there is: it takes a processor only
// when nothing else wants it. At any other priority it slows the start it is
// meant to shorten, since the window system's server and the program's own
// event threads then wait for it now and then. Its user takes the result when
// it is ready, waits a little when it is not, and otherwise does the work
// itself: a machine busy with other work never makes the user wait long.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

// Lowers the calling thread to the lowest priority there is.
void lowerToIdlePriority();

// Waits for every thread of work ahead still running, the ones given up
// included: called before the program leaves, so that none of them is still
// at work while the libraries it uses tear themselves down.
void FinishWorkAhead();

namespace detail {
// Runs body on a thread of its own, joined once it is done.
void startWorker(std::function<void()> body);
// Joins the threads that are done.
void joinFinishedWorkers();
}  // namespace detail

template <class T>
class Ahead {
public:
    Ahead() = default;

    // Starts `work` (returning T) on its thread.
    template <class F>
    explicit Ahead(F work) : state_(std::make_shared<State>())
    {
        detail::startWorker([state = state_, work = std::move(work)]() mutable {
            lowerToIdlePriority();
            T result = work();
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->abandoned)
                return;
            state->result = std::move(result);
            state->done.notify_all();
        });
    }

    // True from the start until the result is taken or given up.
    bool pending() const { return state_ != nullptr; }

    // The result, waiting at most `wait` for it; nothing when it is not ready
    // by then, and the work is given up. Nothing too when it was never started
    // or its result is already taken.
    std::optional<T> take(std::chrono::milliseconds wait)
    {
        if (!state_)
            return std::nullopt;
        const std::shared_ptr<State> state = std::move(state_);
        std::unique_lock<std::mutex> lock(state->mutex);
        state->done.wait_for(lock, wait, [&] { return state->result.has_value(); });
        state->abandoned = true;
        std::optional<T> result = std::move(state->result);
        lock.unlock();
        detail::joinFinishedWorkers();
        return result;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        bool abandoned = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
