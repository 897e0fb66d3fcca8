#include "rules/cards.h"

#include <algorithm>
#include <array>

namespace {

const std::array<const char*, 13> kRankWords = {"Ace",   "Two",  "Three", "Four", "Five",
                                                "Six",   "Seven", "Eight", "Nine", "Ten",
                                                "Jack",  "Queen", "King"};
const std::array<const char*, 13> kRankMarks = {"A", "2", "3",  "4", "5", "6", "7",
                                                "8", "9", "10", "J", "Q", "K"};
const std::array<const char*, 4> kSuitWords = {"Clubs", "Diamonds", "Hearts", "Spades"};

// Left edge of each suit's column; the columns run clubs, diamonds, spades, hearts.
const std::array<int32_t, 4> kSuitColumns = {2160, 3600, 6480, 5040};

bool IsCard(int32_t card) { return card >= 0 && card <= 51; }

bool Holds(const CardList& cards, int32_t card)
{
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

}  // namespace

QString GetCardName(int32_t card)
{
    if (!IsCard(card))
        return QString();
    return QString::fromLatin1(kRankWords[size_t(CardRank(card))]) + QStringLiteral(" of ") +
           QString::fromLatin1(kSuitWords[size_t(CardSuit(card))]);
}

QString GetRankMark(int32_t card)
{
    if (!IsCard(card))
        return QString();
    return QString::fromLatin1(kRankMarks[size_t(CardRank(card))]);
}

LegalCards FindLegalCards(const CardList& hand, const CardList& table)
{
    // The runs on the table always contain their seven, so only the ends of each
    // run matter: the lowest card of every suit (clubs to spades) and the highest
    // (scanned from the king of spades down, so spades to clubs).
    std::vector<int32_t> lowest;
    for (int32_t suit = 0; suit <= 3; ++suit) {
        for (int32_t card = suit; card <= 51; card += 4) {
            if (Holds(table, card)) {
                lowest.push_back(card);
                break;
            }
        }
    }
    std::vector<int32_t> highest;
    for (int32_t k = 0; k <= 3; ++k) {
        for (int32_t card = 51 - k; card >= 0; card -= 4) {
            if (Holds(table, card)) {
                highest.push_back(card);
                break;
            }
        }
    }

    // Below an ace or above a king the neighbour falls outside 0 to 51 and can
    // never be in a hand, so the rule cannot wrap round.
    LegalCards legal;
    for (int32_t low : lowest) {
        if (Holds(hand, low - 4))
            legal.down.push_back(int16_t(low - 4));
    }
    for (int32_t high : highest) {
        if (Holds(hand, high + 4))
            legal.up.push_back(int16_t(high + 4));
    }
    for (int32_t seven = 24; seven <= 27; ++seven) {
        if (Holds(hand, seven))
            legal.sevens.push_back(int16_t(seven));
    }
    return legal;
}

CardList UserPlayableCards(const CardList& hand, const CardList& table)
{
    LegalCards legal = FindLegalCards(hand, table);
    CardList playable = std::move(legal.down);
    playable.insert(playable.end(), legal.up.begin(), legal.up.end());
    playable.insert(playable.end(), legal.sevens.begin(), legal.sevens.end());
    return playable;
}

void OpponentCandidates(const CardList& hand, const CardList& table, CardList& downCards,
                        CardList& upCards)
{
    // A seven can start its suit either way, so it stands in both lists.
    LegalCards legal = FindLegalCards(hand, table);
    downCards = std::move(legal.down);
    downCards.insert(downCards.end(), legal.sevens.begin(), legal.sevens.end());
    upCards = std::move(legal.up);
    upCards.insert(upCards.end(), legal.sevens.begin(), legal.sevens.end());
}

void SortIntoSuits(CardList& hand)
{
    static constexpr std::array<int16_t, 4> kSuitOrder = {0, 1, 3, 2};
    CardList work;
    work.reserve(hand.size());
    for (int16_t suit : kSuitOrder) {
        for (int16_t card : hand) {
            if (card % 4 == suit)
                work.push_back(card);
        }
    }
    // A hand holding something other than a card keeps it at the end rather than
    // losing it.
    for (int16_t card : hand) {
        if (card % 4 < 0)
            work.push_back(card);
    }
    hand = std::move(work);
}

int32_t CardSlotLeft(int32_t card)
{
    if (!IsCard(card))
        return 0;
    return kSuitColumns[size_t(CardSuit(card))];
}

int32_t CardSlotTop(int32_t card)
{
    if (!IsCard(card))
        return 0;
    return (12 - CardRank(card)) * 260;
}
