#include "platform/testing.h"
#include "platform/clock.h"

#include <QFile>
#include <cstdlib>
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

TEST(Clock, MillisecondsCountFromTheSystemStart)
{
    uint32_t before = 0;
    if (!uptimeMs(before))
        GTEST_SKIP() << "no /proc/uptime";
    const uint32_t ms = timeGetTime();
    // /proc/uptime has 10 ms steps; a clock from the program's start or the
    // epoch would be off by far more than a second.
    EXPECT_LT(std::abs(int32_t(ms - before)), 1000) << ms << " against " << before;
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
        EXPECT_LT(std::abs(int32_t(timeGetTime() - up)), 1000);
    else
        EXPECT_NE(timeGetTime(), 0xFFFFFFF0u);
}

}  // namespace
