#pragma once
// Work done ahead, on a thread of its own, while the user-interface thread
// goes on with the start.
//
// Whoever begins the work does it: the thread, once it gets a processor, or
// its user, asking for the result before that. The user then does the work at
// once itself and the thread, when it comes, drops it; the user waits only for
// work the thread has begun. The thread runs at the normal policy, a step
// below the thread that started it: on a machine busy with other work it gets
// its share of time and finishes what it began, and where it competes with the
// window's own thread for a processor, that one is favoured.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

// How far below the thread that starts it a thread of work ahead runs, in
// nice steps.
constexpr int kWorkAheadNiceness = 1;

// Lowers the calling thread kWorkAheadNiceness steps, under the policy it has.
void lowerToWorkAheadPriority();

// Waits for every thread of work ahead still running, the ones whose work was
// taken over included: called before the program leaves, so that none of them
// is still at work while the libraries it uses tear themselves down.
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
    explicit Ahead(F work) : state_(std::make_shared<State>(std::move(work)))
    {
        detail::startWorker([state = state_] {
            lowerToWorkAheadPriority();
            if (!state->claim())
                return;  // its user took it over
            T result = std::exchange(state->work, {})();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
            state->done.notify_all();
        });
    }

    // True from the start until the result is taken.
    bool pending() const { return state_ != nullptr; }

    // The result: the thread's, waited for, when it has begun the work; else
    // made here and now, and the thread drops the work. Nothing when no work
    // was started or its result is already taken.
    std::optional<T> take()
    {
        if (!state_)
            return std::nullopt;
        const std::shared_ptr<State> state = std::move(state_);
        std::optional<T> result;
        if (state->claim()) {
            result.emplace(std::exchange(state->work, {})());
        } else {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->done.wait(lock, [&] { return state->result.has_value(); });
            result = std::move(state->result);
        }
        detail::joinFinishedWorkers();
        return result;
    }

private:
    struct State {
        explicit State(std::function<T()> w) : work(std::move(w)) {}
        // True for the one caller that begins the work, the thread or the user.
        bool claim() { return !claimed.exchange(true); }

        std::atomic<bool> claimed{false};
        std::function<T()> work;  // emptied by the one who does it
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
