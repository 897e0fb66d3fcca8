/*
 * Supplies the millisecond and wall clocks, each answering from a test-installed function when one
 * is set and from the system otherwise.
 */
#include "platform/clock.h"
#include "platform/testing.h"

#include <time.h>

namespace {
std::function<uint32_t()> gMsClock;
std::function<QDateTime()> gWallClock;
}  // namespace

uint32_t timeGetTime()
{
    if (gMsClock)
        return gMsClock();
    // CLOCK_BOOTTIME counts from the system's start, as the Windows call does.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // The 64-bit millisecond count is truncated to 32 bits, so the value wraps about every 49.7
    // days.
    return uint32_t(ms);
}

QDateTime Now()
{
    return gWallClock ? gWallClock() : QDateTime::currentDateTime();
}

namespace platform {
void setMillisecondClock(std::function<uint32_t()> clock) { gMsClock = std::move(clock); }
void setWallClock(std::function<QDateTime()> clock) { gWallClock = std::move(clock); }
}  // namespace platform
