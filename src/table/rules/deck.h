#pragma once
// The deck utilities: the program's own random number generator, the shuffle
// and the ascending sort of a short list of card numbers.
#include <cstdint>
#include <vector>

// State of GetRandomNumber; 0 until seeded, then 1 to 2147483647.
extern int32_t gRandomSeed;

// Seeds gRandomSeed with the absolute value of the millisecond clock.
void SeedRandomNumber();
// Steps the generator and returns a number from the closed range between a and b
// (either order).
int32_t GetRandomNumber(int32_t a, int32_t b);
// Replaces the 52-card deck by a random permutation of itself.
void ShuffleDeck(std::vector<int16_t>& deck);
// Sorts a list of distinct card numbers into ascending order.
void SortArray(std::vector<int16_t>& list);
