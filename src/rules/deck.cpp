#include "rules/deck.h"

#include <algorithm>
#include <random>

int32_t gRandomSeed = 0;

namespace {
MillisecondClock gDeckClock = nullptr;
uint32_t ReadDeckClock() { return gDeckClock ? gDeckClock() : 0; }
}  // namespace

void SetDeckClock(MillisecondClock clock) { gDeckClock = clock; }

namespace {
// Park and Miller's minimal standard generator with the multiplier 48271, in
// 32-bit arithmetic by Schrage's method: 2147483647 = 48271 * 44488 + 3399.
constexpr int32_t kModulus = 2147483647;
constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQuotient = 44488;
constexpr int32_t kRemainder = 3399;
}  // namespace

void SeedRandomNumber()
{
    const int32_t clock = int32_t(ReadDeckClock());
    // A multiple of the modulus (0 or +-2147483647) would leave the generator
    // stuck on one value for good, and -2147483648 has no 32-bit absolute value:
    // those readings take the nearest good state instead.
    if (clock == 0)
        gRandomSeed = 1;
    else if (clock == kModulus || clock <= -kModulus)
        gRandomSeed = kModulus - 1;
    else
        gRandomSeed = clock < 0 ? -clock : clock;
}

int32_t GetRandomNumber(int32_t a, int32_t b)
{
    if (gRandomSeed == 0)
        SeedRandomNumber();

    const int32_t hi = gRandomSeed / kQuotient;
    const int32_t lo = gRandomSeed % kQuotient;
    int32_t t = kMultiplier * lo - kRemainder * hi;
    if (t <= 0)
        t += kModulus;
    gRandomSeed = t;

    // The size of the whole positive range does not fit in 32 bits.
    if (a == 0 && b == kModulus)
        return t;

    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    // Worked in 64 bits so that a wide range cannot overflow; the result always
    // lies between the two bounds.
    return int32_t(low + int64_t(t) % (high - low + 1));
}

void ShuffleDeck(std::vector<int16_t>& deck)
{
    const std::vector<int16_t> work = deck;
    const size_t count = work.size();
    if (count == 0)
        return;

    // A generator of its own, reseeded from the clock on every call, so the
    // shuffle never disturbs the sequence the opponents draw from.
    std::mt19937 generator(ReadDeckClock());

    // The new order is the order in which the positions are first drawn.
    std::vector<size_t> order;
    order.reserve(count);
    std::vector<bool> drawn(count, false);
    while (order.size() < count) {
        // r in [0, 1) with 32 bits of resolution; p is the integer part of r * count.
        const size_t p = size_t((uint64_t(generator()) * count) >> 32);
        if (!drawn[p]) {
            drawn[p] = true;
            order.push_back(p);
        }
    }
    for (size_t i = 0; i < count; ++i)
        deck[i] = work[order[i]];
}

void SortArray(std::vector<int16_t>& list)
{
    // Successive minima; 99 stands for "nothing found", above every card number.
    if (list.empty())
        return;
    const size_t n = list.size();
    std::vector<int16_t> result(n);

    int16_t current = list[0];
    for (size_t j = 1; j < n; ++j) {
        if (list[j] < current)
            current = list[j];
    }
    result[0] = current;

    for (size_t i = 1; i < n; ++i) {
        const int16_t previous = result[i - 1];
        current = 99;
        for (size_t j = 0; j < n; ++j) {
            if (list[j] > previous && list[j] < current)
                current = list[j];
        }
        result[i] = current;
    }
    list = std::move(result);
}
