// The program's random number generator, the shuffle and the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/testing.h"
#include "platform/clock.h"
#include "rules/deck.h"

namespace {

// Every test starts unseeded and ends with the real clock back.
class DeckTest : public ::testing::Test {
protected:
    void SetUp() override { gRandomSeed = 0; }
    void TearDown() override
    {
        platform::setMillisecondClock(nullptr);
        gRandomSeed = 0;
    }
    static void FixClock(uint32_t ms)
    {
        platform::setMillisecondClock([ms] { return ms; });
    }
};

struct StepCase {
    int32_t state;
    int32_t a;
    int32_t b;
    int32_t result;
    int32_t nextState;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << "state " << c.state << " range " << c.a << " " << c.b;
}

class RandomStep : public DeckTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RandomStep, ExactValues)
{
    const StepCase& c = GetParam();
    gRandomSeed = c.state;
    EXPECT_EQ(GetRandomNumber(c.a, c.b), c.result);
    EXPECT_EQ(gRandomSeed, c.nextState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomStep,
    ::testing::Values(
        // The whole positive range returns the new state itself.
        StepCase{1, 0, 2147483647, 48271, 48271},
        StepCase{48271, 0, 2147483647, 182605794, 182605794},
        StepCase{30000, 0, 2147483647, 1448130000, 1448130000},
        // Schrage's correction: 48271 * 44488 is 3399 short of the modulus.
        StepCase{44488, 0, 2147483647, 2147480248, 2147480248},
        StepCase{2147483646, 0, 2147483647, 2147435376, 2147435376},
        // A range of one value.
        StepCase{1, 5, 5, 5, 48271}, StepCase{30000, 5, 5, 5, 1448130000},
        // Either order of the bounds draws from the same range.
        StepCase{1, 0, 10, 3, 48271}, StepCase{1, 10, 0, 3, 48271},
        StepCase{1, -3, 3, 3, 48271}, StepCase{1, 0, 0, 0, 48271},
        // The celebration's ranges.
        StepCase{1, 1, 134, 32, 48271}, StepCase{1, 212, 346, 288, 48271},
        StepCase{1, 425, 560, 552, 48271}));

TEST_F(DeckTest, SequenceMatchesTheMinimalStandardInSixtyFourBits)
{
    gRandomSeed = 1;
    int64_t reference = 1;
    for (int i = 0; i < 100000; ++i) {
        reference = reference * 48271 % 2147483647;
        ASSERT_EQ(GetRandomNumber(0, 2147483647), reference) << "step " << i;
    }
}

TEST_F(DeckTest, ResultsStayInsideTheRangeWithBothEnds)
{
    gRandomSeed = 987654321;
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t r = GetRandomNumber(12, 3);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 12);
        sawLow = sawLow || r == 3;
        sawHigh = sawHigh || r == 12;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST_F(DeckTest, WideRangesDoNotOverflow)
{
    gRandomSeed = 2147483646;
    const int32_t r = GetRandomNumber(-2147483647 - 1, 2147483647);
    EXPECT_EQ(r, -2147483647 - 1 + 2147435376);
    gRandomSeed = 2147483646;
    EXPECT_EQ(GetRandomNumber(1, 2147483647), 2147435377);
}

TEST_F(DeckTest, FirstCallSeedsFromTheClock)
{
    FixClock(12345);
    EXPECT_EQ(GetRandomNumber(0, 2147483647), 595905495);  // 12345 * 48271
    EXPECT_EQ(gRandomSeed, 595905495);
}

TEST_F(DeckTest, SeededGeneratorIgnoresTheClock)
{
    FixClock(12345);
    gRandomSeed = 1;
    EXPECT_EQ(GetRandomNumber(0, 2147483647), 48271);
}

struct SeedCase {
    uint32_t clock;
    int32_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* os) { *os << "clock " << c.clock; }

class Seeding : public DeckTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(Seeding, AbsoluteValueOfTheSignedClock)
{
    FixClock(GetParam().clock);
    gRandomSeed = 777;  // seeding replaces any state
    SeedRandomNumber();
    EXPECT_EQ(gRandomSeed, GetParam().seed);
    // Whatever the clock said, the generator moves on from there.
    const int32_t first = GetRandomNumber(0, 2147483647);
    EXPECT_NE(GetRandomNumber(0, 2147483647), first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Seeding,
    ::testing::Values(SeedCase{1, 1}, SeedCase{123456789u, 123456789},
                      SeedCase{0xFFFFFFFFu, 1},                  // -1
                      SeedCase{0xFFFFFF9Cu, 100},                // -100
                      SeedCase{0x80000002u, 2147483646},         // -2147483646
                      SeedCase{2147483646u, 2147483646},
                      // No 32-bit absolute value, or a multiple of the modulus that
                      // would pin the generator on one value: the nearest good state.
                      SeedCase{0x80000000u, 2147483646},         // -2147483648
                      SeedCase{0x80000001u, 2147483646},         // -2147483647
                      SeedCase{2147483647u, 2147483646}, SeedCase{0, 1}));

std::vector<int16_t> OrderedDeck()
{
    std::vector<int16_t> deck(52);
    std::iota(deck.begin(), deck.end(), int16_t(0));
    return deck;
}

TEST_F(DeckTest, ShuffleIsAPermutation)
{
    for (uint32_t clock : {0u, 1u, 4711u, 0x80000000u, 0xFFFFFFFFu}) {
        FixClock(clock);
        std::vector<int16_t> deck = OrderedDeck();
        ShuffleDeck(deck);
        ASSERT_EQ(deck.size(), 52u);
        std::vector<int16_t> sorted = deck;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, OrderedDeck()) << clock;
        EXPECT_NE(deck, OrderedDeck()) << clock;
    }
}

TEST_F(DeckTest, ShuffleFollowsTheClockAndMovesPositions)
{
    // The same clock gives the same order of positions, applied to whatever the
    // deck holds; a hand later the deck is shuffled again from its current order.
    FixClock(4711);
    std::vector<int16_t> order = OrderedDeck();
    ShuffleDeck(order);

    std::vector<int16_t> deck(52);
    for (int i = 0; i < 52; ++i)
        deck[size_t(i)] = int16_t(51 - i);
    ShuffleDeck(deck);
    for (size_t i = 0; i < 52; ++i)
        EXPECT_EQ(deck[i], 51 - order[i]) << i;

    FixClock(4712);
    std::vector<int16_t> other = OrderedDeck();
    ShuffleDeck(other);
    EXPECT_NE(other, order);
}

TEST_F(DeckTest, ShuffleLeavesTheGameGeneratorAlone)
{
    FixClock(99);
    gRandomSeed = 30000;
    std::vector<int16_t> deck = OrderedDeck();
    ShuffleDeck(deck);
    EXPECT_EQ(gRandomSeed, 30000);
    gRandomSeed = 0;
    ShuffleDeck(deck);
    EXPECT_EQ(gRandomSeed, 0);
}

TEST_F(DeckTest, ShuffleSpreadsEveryCardOverEveryPosition)
{
    // 5200 shuffles from successive clock readings: each card should land in
    // each position about 100 times; a biased or stuck shuffle falls far outside.
    std::vector<std::vector<int>> counts(52, std::vector<int>(52, 0));
    for (uint32_t clock = 0; clock < 5200; ++clock) {
        FixClock(clock);
        std::vector<int16_t> deck = OrderedDeck();
        ShuffleDeck(deck);
        for (size_t pos = 0; pos < 52; ++pos)
            ++counts[size_t(deck[pos])][pos];
    }
    for (size_t card = 0; card < 52; ++card) {
        for (size_t pos = 0; pos < 52; ++pos) {
            EXPECT_GT(counts[card][pos], 50) << card << " at " << pos;
            EXPECT_LT(counts[card][pos], 160) << card << " at " << pos;
        }
    }
}

struct SortCase {
    const char* name;
    std::vector<int16_t> input;
    std::vector<int16_t> output;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortArrayCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortArrayCases, Ascending)
{
    std::vector<int16_t> list = GetParam().input;
    SortArray(list);
    EXPECT_EQ(list, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortArrayCases,
    ::testing::Values(
        SortCase{"Mixed", {51, 3, 26, 0}, {0, 3, 26, 51}},
        SortCase{"OneEntry", {26}, {26}},
        SortCase{"OneZero", {0}, {0}},
        SortCase{"Empty", {}, {}},
        SortCase{"Sorted", {1, 2, 3, 50}, {1, 2, 3, 50}},
        SortCase{"Reversed", {51, 47, 43, 39, 35, 31, 27, 23, 19, 15, 11, 7, 3},
                 {3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51}},
        SortCase{"DealtHand", {3, 50, 22, 7, 0, 41, 26, 13, 48, 9, 35, 18, 44},
                 {0, 3, 7, 9, 13, 18, 22, 26, 35, 41, 44, 48, 50}},
        SortCase{"TableOfOneSuit", {26, 30, 22, 34, 18}, {18, 22, 26, 30, 34}},
        // Only distinct cards are ever sorted; a repeated entry finds nothing
        // above itself and leaves the marker 99.
        SortCase{"RepeatedEntry", {5, 5}, {5, 99}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
