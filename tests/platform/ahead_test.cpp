#include "platform/ahead.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/testing.h"
#include "support/threads.h"

namespace {

int niceOfThisThread() { return getpriority(PRIO_PROCESS, id_t(gettid())); }

// Holds the threads of work ahead from beginning while it lives.
struct HeldWorkAhead {
    HeldWorkAhead() { platform::holdWorkAhead(true); }
    ~HeldWorkAhead() { release(); }
    void release() { platform::holdWorkAhead(false); }
};

// What a piece of work saw: the thread it ran on, and a token it was given,
// so that every copy of the work and of its result can be counted.
struct Made {
    std::thread::id by;
    std::shared_ptr<int> token;
};

TEST(Ahead, TheResultIsTakenOnce)
{
    platform::Ahead<int> ahead([] { return 7; });
    EXPECT_TRUE(ahead.pending());
    EXPECT_EQ(ahead.take(), 7);
    EXPECT_FALSE(ahead.pending());
    EXPECT_EQ(ahead.take(), std::nullopt);
}

TEST(Ahead, NothingStartedGivesNothing)
{
    platform::Ahead<int> none;
    EXPECT_FALSE(none.pending());
    EXPECT_EQ(none.take(), std::nullopt);
}

// The thread keeps the normal policy, which gets its share of a busy machine,
// a little below the thread that started it; the starter keeps its own.
TEST(Ahead, TheWorkRunsOnItsOwnThreadALittleBelowItsStarter)
{
    struct Seen {
        std::thread::id by;
        int policy;
        int nice;
    };
    const int starter = niceOfThisThread();
    std::promise<void> begun;
    platform::Ahead<Seen> ahead([&begun] {
        const Seen seen{std::this_thread::get_id(), sched_getscheduler(0), niceOfThisThread()};
        begun.set_value();
        return seen;
    });
    begun.get_future().wait();  // begun by the thread, not taken over here
    const auto seen = ahead.take();
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->by, std::this_thread::get_id());
    EXPECT_EQ(seen->policy, SCHED_OTHER);
    EXPECT_EQ(seen->nice, std::min(starter + platform::kWorkAheadNiceness, 19));
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    EXPECT_EQ(niceOfThisThread(), starter) << "the starter keeps its own priority";
}

// Work no thread has begun is not waited for: its taker does it at once, and
// the thread, when it comes, drops it. It is done once, nothing of it is kept,
// and its thread is joined.
TEST(Ahead, WorkNoThreadHasBegunIsDoneByItsTakerAndDroppedByTheThread)
{
    const QSet<int> before = testsupport::liveThreads();
    auto token = std::make_shared<int>(0);
    std::atomic<int> runs{0};
    HeldWorkAhead held;
    platform::Ahead<Made> ahead([token, &runs] {
        ++runs;
        return Made{std::this_thread::get_id(), token};
    });
    std::optional<Made> made = ahead.take();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->by, std::this_thread::get_id());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(token.use_count(), 2) << "the work went once done: the result alone holds the token";

    held.release();
    platform::FinishWorkAhead();
    EXPECT_EQ(runs.load(), 1) << "the thread dropped the work";
    EXPECT_TRUE(testsupport::threadsStartedSince(before).isEmpty()) << "the thread was joined";
    made.reset();
    EXPECT_EQ(token.use_count(), 1);
}

// Work its thread has begun is waited for, however long it takes, and the
// thread's result is the one taken: the work is never done a second time.
TEST(Ahead, WorkItsThreadHasBegunIsWaitedForAndItsResultTaken)
{
    const QSet<int> before = testsupport::liveThreads();
    auto token = std::make_shared<int>(0);
    std::atomic<int> runs{0};
    std::promise<void> begun, release;
    std::shared_future<void> released = release.get_future().share();
    platform::Ahead<Made> ahead([token, &runs, &begun, released] {
        ++runs;
        begun.set_value();
        released.wait();
        return Made{std::this_thread::get_id(), token};
    });
    begun.get_future().wait();
    std::future<std::optional<Made>> taken = std::async(std::launch::async, [&ahead] { return ahead.take(); });
    release.set_value();
    std::optional<Made> made = taken.get();
    ASSERT_TRUE(made);
    EXPECT_NE(made->by, std::this_thread::get_id());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(token.use_count(), 2) << "the work went once done: the result alone holds the token";

    platform::FinishWorkAhead();
    EXPECT_TRUE(testsupport::threadsStartedSince(before).isEmpty()) << "the thread was joined";
    made.reset();
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
