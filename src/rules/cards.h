#pragma once
// Cards, their names and the legal-move rule: pure functions the main window's
// procedures call.
#include <QString>
#include <cstdint>
#include <vector>

using CardList = std::vector<int16_t>;

constexpr int16_t kSevenOfHearts = 26;

inline int16_t CardSuit(int32_t card) { return int16_t(card % 4); }
inline int16_t CardRank(int32_t card) { return int16_t(card / 4); }

// "Seven of Hearts": rank word, " of ", suit word; empty for a card outside 0 to 51.
QString GetCardName(int32_t card);
// "A", "2" to "10", "J", "Q", "K"; empty for a card outside 0 to 51.
QString GetRankMark(int32_t card);

// The legal cards of a hand against the cards on the table, split by side: down
// holds the cards one rank below the lowest card of their suit on the table, in
// the order clubs, diamonds, hearts, spades; up the cards one rank above the
// highest, in the order spades, hearts, diamonds, clubs; sevens the hand's sevens,
// 24 to 27. Nothing wraps from ace to king or back.
struct LegalCards {
    CardList down;
    CardList up;
    CardList sevens;
};
LegalCards FindLegalCards(const CardList& hand, const CardList& table);

// The rule applies once the seven of hearts is on the table; before that the
// turn procedures allow only card 26 themselves.
// The user's list: the down cards, then the up cards, then the sevens.
CardList UserPlayableCards(const CardList& hand, const CardList& table);
// The opponent's two lists: down cards then sevens, and up cards then sevens.
void OpponentCandidates(const CardList& hand, const CardList& table, CardList& downCards,
                        CardList& upCards);

// Regroups a hand (the user's 13 cards after the deal) by suit in the order clubs,
// diamonds, spades, hearts, keeping the order within each suit.
void SortIntoSuits(CardList& hand);

// Table slots in twips: the column of the card's suit and the row of its rank;
// 0 for a card outside 0 to 51.
int32_t CardSlotLeft(int32_t card);
int32_t CardSlotTop(int32_t card);
