#include "platform/testing.h"
#include "platform/clock.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Milliseconds since the system started, by the kernel's own count.
bool uptimeMs(uint32_t& ms)
{
    QFile f(QStringLiteral("/proc/uptime"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const double seconds = f.readLine().split(' ').value(0).toDouble(&ok);
    ms = uint32_t(uint64_t(seconds * 1000.0));  // wraps as the real call does
    return ok;
}

// The clock, read between two readings of the kernel's count, lies between
// them (within a second), however long a busy machine takes over it.
// /proc/uptime has 10 ms steps; a clock from the program's start or the
// epoch would be off by far more than a second.
::testing::AssertionResult ReadsTheUptime()
{
    uint32_t before = 0, after = 0;
    uptimeMs(before);
    const uint32_t ms = timeGetTime();
    uptimeMs(after);
    if (int32_t(before - ms) < 1000 && int32_t(ms - after) < 1000)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ms << " outside " << before << " to " << after;
}

TEST(Clock, MillisecondsCountFromTheSystemStart)
{
    uint32_t up = 0;
    if (!uptimeMs(up))
        GTEST_SKIP() << "no /proc/uptime";
    EXPECT_TRUE(ReadsTheUptime());
}

TEST(Clock, SeamsReplaceTheClocksAndRestoreThem)
{
    platform::setMillisecondClock([] { return uint32_t(0xFFFFFFF0u); });
    const QDateTime fixed(QDate(2001, 12, 5), QTime(9, 30));
    platform::setWallClock([fixed] { return fixed; });
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    EXPECT_EQ(Now(), fixed);

    platform::setMillisecondClock(nullptr);
    platform::setWallClock(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());
    uint32_t up = 0;
    if (uptimeMs(up))
        EXPECT_TRUE(ReadsTheUptime());
    else
        EXPECT_NE(timeGetTime(), 0xFFFFFFF0u);
}

}  // namespace
