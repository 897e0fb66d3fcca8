#include "platform/ahead.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Ahead, TheResultIsTakenOnce)
{
    platform::Ahead<int> ahead([] { return 7; });
    EXPECT_TRUE(ahead.pending());
    EXPECT_EQ(ahead.take(60s), 7);
    EXPECT_FALSE(ahead.pending());
    EXPECT_EQ(ahead.take(60s), std::nullopt);
}

TEST(Ahead, NothingStartedGivesNothing)
{
    platform::Ahead<int> none;
    EXPECT_FALSE(none.pending());
    EXPECT_EQ(none.take(0ms), std::nullopt);
}

TEST(Ahead, TheWorkRunsOnItsOwnThreadAtIdlePriority)
{
    const std::thread::id caller = std::this_thread::get_id();
    platform::Ahead<std::pair<bool, int>> ahead(
        [caller] { return std::make_pair(std::this_thread::get_id() != caller, sched_getscheduler(0)); });
    const auto seen = ahead.take(60s);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->first);
    EXPECT_EQ(seen->second, SCHED_IDLE);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the caller keeps its own priority";
}

// Work not done within the wait is given up: the caller goes on without it,
// and what the work makes after is destroyed, never handed to anybody.
TEST(Ahead, WorkLateForItsWaitIsGivenUpAndItsResultDestroyed)
{
    struct Made {
        std::shared_ptr<std::atomic<int>> destroyed;
        explicit Made(std::shared_ptr<std::atomic<int>> d) : destroyed(std::move(d)) {}
        Made(Made&& other) noexcept : destroyed(std::move(other.destroyed)) {}
        Made& operator=(Made&& other) noexcept
        {
            destroyed = std::move(other.destroyed);
            return *this;
        }
        ~Made()
        {
            if (destroyed)
                ++*destroyed;
        }
    };
    auto destroyed = std::make_shared<std::atomic<int>>(0);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    platform::Ahead<Made> ahead([destroyed, released] {
        released.wait();
        return Made(destroyed);
    });
    EXPECT_FALSE(ahead.take(20ms).has_value());
    EXPECT_FALSE(ahead.pending());
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (destroyed->load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(destroyed->load(), 1);
}

}  // namespace
