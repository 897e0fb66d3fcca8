#pragma once
// Card numbers and table runs for tests that build hands and tables by hand.
#include <initializer_list>

#include "rules/cards.h"

namespace testsupport {

// Card numbers by rank (0 ace .. 12 king) and suit (0 clubs, 1 diamonds, 2 hearts, 3 spades).
constexpr int16_t C(int rank, int suit) { return int16_t(rank * 4 + suit); }
constexpr int kClubs = 0, kDiamonds = 1, kHearts = 2, kSpades = 3;

// A suit's run on the table from one rank to another.
inline CardList SuitRun(int suit, int fromRank, int toRank)
{
    CardList cards;
    for (int rank = fromRank; rank <= toRank; ++rank)
        cards.push_back(C(rank, suit));
    return cards;
}

inline CardList Join(std::initializer_list<CardList> parts)
{
    CardList all;
    for (const CardList& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace testsupport
