#pragma once
// The deck utilities: the program's own random number generator, the shuffle
// and the ascending sort of a short list of card numbers.
#include <cstdint>
#include <vector>

// State of GetRandomNumber; 0 until seeded, then 1 to 2147483646.
extern int32_t gRandomSeed;

// The millisecond clock that seeds the generator and the shuffle. The rules
// read no clock of their own: the program hands in the system's (a test, a
// fixed one). Until then every reading is 0.
using MillisecondClock = uint32_t (*)();
void SetDeckClock(MillisecondClock clock);

// Seeds gRandomSeed with the absolute value of the millisecond clock read as a
// signed 32-bit number. Readings that would stall the generator or have no
// absolute value take the nearest good state: 0 gives 1; 2147483647,
// -2147483647 and -2147483648 give 2147483646.
void SeedRandomNumber();
// Steps the generator (seeding it first while gRandomSeed is 0) and returns a
// number from the closed range between a and b (either order); for (0, 2147483647)
// the new state itself.
int32_t GetRandomNumber(int32_t a, int32_t b);
// Replaces the 52-card deck by a random permutation of itself: the order in which
// its positions are first drawn from a second generator seeded from the
// millisecond clock (a fixed clock gives a fixed shuffle). gRandomSeed is untouched.
void ShuffleDeck(std::vector<int16_t>& deck);
// Sorts a list of distinct card numbers into ascending order (successive minima;
// an entry that finds nothing above the previous one becomes 99).
void SortArray(std::vector<int16_t>& list);
