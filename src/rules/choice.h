#pragma once
// How a computer opponent picks the card it lays from its candidate lists.
//
// Each rule takes the opponent's hand, the counts nDown and nUp of the two
// candidate lists and the lists themselves (the main window's mvDownCards and
// mvUpCards, as OpponentCandidates built them), returns the card to lay and
// leaves both lists empty with no storage. The main window's procedures of the
// same names wrap them:
//
//   int32_t FMorlek::GetBestEasyCard(CardList& hand, int16_t nDown, int16_t nUp)
//   { return ::GetBestEasyCard(hand, nDown, nUp, mvDownCards, mvUpCards); }
//
// The candidates are the down cards (when nDown > 0) followed by the up cards
// (when nUp > 0); a seven stands in both lists, so it is two candidates. Draws
// come from GetRandomNumber. With no candidate at all (which the opponent's turn
// never asks for) the result is -1.
#include <cstdint>

#include "rules/cards.h"

// Any candidate at random; the hand is not consulted. Always draws once.
int32_t GetBestEasyCard(const CardList& hand, int16_t nDown, int16_t nUp, CardList& downCards,
                        CardList& upCards);

// The candidate that opens the way to the farthest card of the hand in the
// direction its suit grows; ties are drawn at random (no draw for a single best).
int32_t GetBestMediumCard(const CardList& hand, int16_t nDown, int16_t nUp, CardList& downCards,
                          CardList& upCards);

// As the medium rule while some candidate leads to another card of the hand;
// otherwise the candidate farthest in rank from seven, ties drawn at random. A
// single candidate is laid without a draw.
int32_t GetBestHardCard(const CardList& hand, int16_t nDown, int16_t nUp, CardList& downCards,
                        CardList& upCards);

// How far the hand's own cards of the candidate's suit reach beyond it, in ranks:
// downward for a down card, upward for an up card; 0 when none does.
int32_t CardLead(const CardList& hand, int32_t card, bool downward);
