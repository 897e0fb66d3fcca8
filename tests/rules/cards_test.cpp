// The legal-move rule, card names and the table slots.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/cards.h"
#include "support/card_lists.h"

namespace {

using namespace testsupport;

struct RuleCase {
    const char* name;
    CardList hand;
    CardList table;
    CardList user;  // the user's list, in its order
    CardList down;  // the opponent's lists, in their order
    CardList up;
};

// Test names in listings show the case, not the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class LegalMoveRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LegalMoveRule, UserAndOpponentListsFollowTheirOrder)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(UserPlayableCards(c.hand, c.table), c.user);
    CardList down{99, 98};  // stale contents must not survive
    CardList up{97};
    OpponentCandidates(c.hand, c.table, down, up);
    EXPECT_EQ(down, c.down);
    EXPECT_EQ(up, c.up);
}

const RuleCase kRuleCases[] = {
    // Six, eight and nine of hearts and the seven of clubs against the seven of hearts.
    {"OnlySevenOfHeartsOut", {C(5, kHearts), C(7, kHearts), C(6, kClubs), C(8, kHearts)},
     {26}, {22, 30, 24}, {22, 24}, {30, 24}},
    {"NothingLegal", {C(3, kHearts), C(10, kHearts), C(0, kSpades)}, {26}, {}, {}, {}},
    // A run down to the ace offers nothing below it: no king of the suit wraps in.
    {"NoWrapBelowAce", {C(12, kClubs), C(12, kHearts)}, Join({SuitRun(kClubs, 0, 6), {26}}),
     {}, {}, {}},
    // A run up to the king offers nothing above it: no ace wraps in.
    {"NoWrapAboveKing", {C(0, kClubs), C(0, kSpades), C(0, kHearts)},
     Join({SuitRun(kClubs, 6, 12), {26}}), {}, {}, {}},
    // A whole suit on the table offers nothing at either end.
    {"WholeSuitOut", {C(0, kClubs), C(12, kSpades), C(5, kHearts)},
     Join({SuitRun(kDiamonds, 0, 12), {26}}), {C(5, kHearts)}, {C(5, kHearts)}, {}},
    // Sevens of empty suits are legal without any card of their suit out; a lone
    // seven stands in both of the opponent's lists.
    {"SevensOfEmptySuits", {C(6, kSpades), C(6, kClubs), C(2, kClubs)}, {26},
     {24, 27}, {24, 27}, {24, 27}},
    {"LoneSevenIsBothCandidates", {C(6, kDiamonds), C(11, kHearts)}, {26}, {25}, {25}, {25}},
    // Every suit open at both ends: the lowest cards are matched clubs to spades,
    // the highest ones spades to clubs, whatever order the hand holds them in.
    {"OrderOfSuits",
     {C(8, kClubs), C(4, kSpades), C(9, kHearts), C(3, kDiamonds), C(10, kDiamonds),
      C(2, kHearts), C(4, kClubs), C(11, kSpades)},
     Join({SuitRun(kClubs, 5, 7), SuitRun(kDiamonds, 4, 9), SuitRun(kHearts, 3, 8), SuitRun(kSpades, 5, 10)}),
     {C(4, kClubs), C(3, kDiamonds), C(2, kHearts), C(4, kSpades), C(11, kSpades),
      C(9, kHearts), C(10, kDiamonds), C(8, kClubs)},
     {C(4, kClubs), C(3, kDiamonds), C(2, kHearts), C(4, kSpades)},
     {C(11, kSpades), C(9, kHearts), C(10, kDiamonds), C(8, kClubs)}},
    // Down cards, then up cards, then sevens in the user's list.
    {"SevensComeLast", {27, C(8, kHearts), C(4, kHearts), 24}, Join({SuitRun(kHearts, 5, 7)}),
     {C(4, kHearts), C(8, kHearts), 24, 27}, {C(4, kHearts), 24, 27}, {C(8, kHearts), 24, 27}},
    // The two lowest cards the rule can reach: the two below a three, the ace below a two.
    {"DownToTheAce", {C(0, kSpades), C(1, kClubs)},
     Join({SuitRun(kSpades, 1, 6), SuitRun(kClubs, 2, 6), {26}}), {C(1, kClubs), C(0, kSpades)},
     {C(1, kClubs), C(0, kSpades)}, {}},
    {"UpToTheKing", {C(12, kHearts), C(11, kDiamonds)},
     Join({SuitRun(kHearts, 6, 11), SuitRun(kDiamonds, 6, 10)}), {C(12, kHearts), C(11, kDiamonds)},
     {}, {C(12, kHearts), C(11, kDiamonds)}},
    // The order of the table list does not matter (it is kept descending by the window).
    {"UnsortedTable", {C(5, kClubs), C(8, kClubs)}, {C(7, kClubs), 26, C(6, kClubs)},
     {C(5, kClubs), C(8, kClubs)}, {C(5, kClubs)}, {C(8, kClubs)}},
    {"EmptyHand", {}, {26}, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LegalMoveRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LegalMoveRule, SplitsSidesForBothVariants)
{
    const CardList hand{27, C(8, kHearts), C(4, kHearts), 24};
    const LegalCards legal = FindLegalCards(hand, SuitRun(kHearts, 5, 7));
    EXPECT_EQ(legal.down, CardList({C(4, kHearts)}));
    EXPECT_EQ(legal.up, CardList({C(8, kHearts)}));
    EXPECT_EQ(legal.sevens, CardList({24, 27}));
}

TEST(LegalMoveRule, EveryLegalCardIsANeighbourOrASeven)
{
    // Against every single-suit run containing its seven, the legal cards of a full
    // deck are exactly the two neighbours of the run that exist, plus the sevens of
    // the other suits.
    CardList deck;
    for (int16_t card = 0; card < 52; ++card)
        deck.push_back(card);
    for (int suit = 0; suit < 4; ++suit) {
        for (int low = 0; low <= 6; ++low) {
            for (int high = 6; high <= 12; ++high) {
                const CardList table = SuitRun(suit, low, high);
                CardList hand;
                for (int16_t card : deck) {
                    if (std::find(table.begin(), table.end(), card) == table.end())
                        hand.push_back(card);
                }
                const LegalCards legal = FindLegalCards(hand, table);
                const CardList expectDown = low > 0 ? CardList{C(low - 1, suit)} : CardList{};
                const CardList expectUp = high < 12 ? CardList{C(high + 1, suit)} : CardList{};
                CardList expectSevens;
                for (int s = 0; s < 4; ++s) {
                    if (s != suit)
                        expectSevens.push_back(C(6, s));
                }
                EXPECT_EQ(legal.down, expectDown) << suit << " " << low << "-" << high;
                EXPECT_EQ(legal.up, expectUp) << suit << " " << low << "-" << high;
                EXPECT_EQ(legal.sevens, expectSevens) << suit << " " << low << "-" << high;
            }
        }
    }
}

TEST(CardNames, AllFiftyTwo)
{
    const char* ranks[] = {"Ace",  "Two", "Three", "Four", "Five",  "Six", "Seven",
                           "Eight", "Nine", "Ten",  "Jack", "Queen", "King"};
    const char* marks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const char* suits[] = {"Clubs", "Diamonds", "Hearts", "Spades"};
    for (int card = 0; card < 52; ++card) {
        EXPECT_EQ(GetCardName(card),
                  QString("%1 of %2").arg(ranks[card / 4], suits[card % 4]))
            << card;
        EXPECT_EQ(GetRankMark(card), QString(marks[card / 4])) << card;
    }
    EXPECT_EQ(GetCardName(26), "Seven of Hearts");
    EXPECT_EQ(GetCardName(51), "King of Spades");
    EXPECT_EQ(GetCardName(0), "Ace of Clubs");
    EXPECT_EQ(GetRankMark(39), "10");
}

TEST(CardNames, OutsideTheDeckIsEmpty)
{
    for (int card : {-1, -4, 52, 100}) {
        EXPECT_TRUE(GetCardName(card).isEmpty()) << card;
        EXPECT_TRUE(GetRankMark(card).isEmpty()) << card;
    }
}

TEST(SortIntoSuits, GroupsClubsDiamondsSpadesHearts)
{
    // The user's hand comes sorted ascending from the deal.
    CardList hand{0, 2, 3, 9, 13, 14, 22, 27, 31, 33, 40, 46, 51};
    SortIntoSuits(hand);
    EXPECT_EQ(hand, CardList({0, 40, 9, 13, 33, 3, 27, 31, 51, 2, 14, 22, 46}));
}

TEST(SortIntoSuits, KeepsTheOrderWithinASuit)
{
    CardList hand{50, 2, 5, 48, 4, 1, 26, 15, 3, 7, 0, 11, 30};
    SortIntoSuits(hand);
    EXPECT_EQ(hand, CardList({48, 4, 0, 5, 1, 15, 3, 7, 11, 50, 2, 26, 30}));
}

TEST(SortIntoSuits, SingleSuitHandIsUnchanged)
{
    CardList hand = SuitRun(kSpades, 0, 12);
    SortIntoSuits(hand);
    EXPECT_EQ(hand, SuitRun(kSpades, 0, 12));
}

struct SlotCase {
    int32_t card;
    int32_t left;
    int32_t top;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << "card " << c.card; }

class CardSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(CardSlots, LeftAndTop)
{
    EXPECT_EQ(CardSlotLeft(GetParam().card), GetParam().left);
    EXPECT_EQ(CardSlotTop(GetParam().card), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardSlots,
                         ::testing::Values(SlotCase{26, 6480, 1560}, SlotCase{48, 2160, 0},
                                           SlotCase{3, 5040, 3120}, SlotCase{0, 2160, 3120},
                                           SlotCase{1, 3600, 3120}, SlotCase{51, 5040, 0},
                                           SlotCase{38, 6480, 780}, SlotCase{-1, 0, 0},
                                           SlotCase{52, 0, 0}));

TEST(CardSlots, ColumnsRunClubsDiamondsSpadesHeartsAndRowsFollowRank)
{
    for (int32_t card = 0; card < 52; ++card) {
        const int column[] = {0, 1, 3, 2};
        EXPECT_EQ(CardSlotLeft(card), 2160 + 1440 * column[card % 4]) << card;
        EXPECT_EQ(CardSlotTop(card), (12 - card / 4) * 260) << card;
    }
}

}  // namespace
