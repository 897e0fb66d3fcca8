#pragma once
// The final standings of a game, ranked through table player.
#include <array>
#include <cstdint>

// Stores the four seats' final money (seat order: left, top, right, the user)
// in table player under the seats' names and reads them back highest first
// into gStandings; seats with equal money keep their seat order. True when
// gStandings now holds this game's standings. False after a failed open
// (gDBError set), a failed statement or row (a box titled "GetStandings"), or
// an empty read-back ("Error accessing database!"): gStandings then keeps what
// it held.
bool GetStandings(const std::array<int16_t, 4>& finalAmounts);
