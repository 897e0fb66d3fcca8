// The opponents' three card-choice rules on fixed generator states.
#include <gtest/gtest.h>

#include "rules/cards.h"
#include "rules/choice.h"
#include "rules/deck.h"
#include "support/card_lists.h"

namespace {

using namespace testsupport;

// The generator's next state, worked out independently in 64 bits.
int32_t Step(int32_t state) { return int32_t(int64_t(state) * 48271 % 2147483647); }

enum class Rule { Easy, Medium, Hard };

int32_t Choose(Rule rule, const CardList& hand, CardList& down, CardList& up)
{
    const int16_t nDown = int16_t(down.size());
    const int16_t nUp = int16_t(up.size());
    switch (rule) {
    case Rule::Easy:
        return GetBestEasyCard(hand, nDown, nUp, down, up);
    case Rule::Medium:
        return GetBestMediumCard(hand, nDown, nUp, down, up);
    case Rule::Hard:
        return GetBestHardCard(hand, nDown, nUp, down, up);
    }
    return -1;
}

struct ChoiceCase {
    const char* name;
    Rule rule;
    CardList hand;
    CardList down;
    CardList up;
    int32_t state;  // generator state before the choice
    int32_t card;   // the card laid
    bool draws;     // whether the rule drew a number
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceRules : public ::testing::TestWithParam<ChoiceCase> {
protected:
    void TearDown() override { gRandomSeed = 0; }
};

TEST_P(ChoiceRules, ChoosesAndEmptiesTheLists)
{
    const ChoiceCase& c = GetParam();
    CardList down = c.down;
    CardList up = c.up;
    gRandomSeed = c.state;
    EXPECT_EQ(Choose(c.rule, c.hand, down, up), c.card);
    EXPECT_EQ(gRandomSeed, c.draws ? Step(c.state) : c.state);
    EXPECT_TRUE(down.empty());
    EXPECT_TRUE(up.empty());
    EXPECT_EQ(down.capacity(), 0u);
    EXPECT_EQ(up.capacity(), 0u);
}

// The candidates of OrderOfSuits: every suit open at both ends. Down cards run
// clubs to spades, up cards spades to clubs, and the draw indexes them in that order.
const CardList kOrderHand{C(8, kClubs),      C(4, kSpades), C(9, kHearts), C(3, kDiamonds),
                          C(10, kDiamonds), C(2, kHearts), C(4, kClubs), C(11, kSpades)};
const CardList kOrderDown{C(4, kClubs), C(3, kDiamonds), C(2, kHearts), C(4, kSpades)};
const CardList kOrderUp{C(11, kSpades), C(9, kHearts), C(10, kDiamonds), C(8, kClubs)};

// The five and three of clubs below the table's six, the jack of spades above its ten.
const CardList kLeadHand{C(4, kClubs), C(2, kClubs), C(10, kSpades), C(0, kHearts)};

const ChoiceCase kChoiceCases[] = {
    // Easy: any entry, drawn over down cards then up cards.
    {"EasyLastEntry", Rule::Easy, kOrderHand, kOrderDown, kOrderUp, 1, C(8, kClubs), true},
    {"EasyFourthEntry", Rule::Easy, kOrderHand, kOrderDown, kOrderUp, 5, C(4, kSpades), true},
    {"EasyFirstEntry", Rule::Easy, kOrderHand, kOrderDown, kOrderUp, 8, C(4, kClubs), true},
    // A single card is laid, but the easy rule still draws from 0 to 0.
    {"EasySingleCardStillDraws", Rule::Easy, {22}, {22}, {}, 30000, 22, true},
    {"EasySingleUpCard", Rule::Easy, {30}, {}, {30}, 30000, 30, true},
    {"EasyLoneSeven", Rule::Easy, {25}, {25}, {25}, 1, 25, true},
    // One down card and a seven: entries 22, 24, 24.
    {"EasyDownCardOrSeven0", Rule::Easy, {22, 24}, {22, 24}, {24}, 3, 22, true},
    {"EasyDownCardOrSeven1", Rule::Easy, {22, 24}, {22, 24}, {24}, 1, 24, true},
    {"EasyDownCardOrSeven2", Rule::Easy, {22, 24}, {22, 24}, {24}, 2, 24, true},

    // Medium: the five of clubs leads two ranks down to the three; the jack none.
    {"MediumLongestLead", Rule::Medium, kLeadHand, {C(4, kClubs)}, {C(10, kSpades)}, 1,
     C(4, kClubs), false},
    // The king of spades gives the jack a lead of two as well: a draw between them.
    {"MediumTieDrawn1", Rule::Medium, {C(4, kClubs), C(2, kClubs), C(10, kSpades), C(12, kSpades)},
     {C(4, kClubs)}, {C(10, kSpades)}, 1, C(10, kSpades), true},
    {"MediumTieDrawn0", Rule::Medium, {C(4, kClubs), C(2, kClubs), C(10, kSpades), C(12, kSpades)},
     {C(4, kClubs)}, {C(10, kSpades)}, 2, C(4, kClubs), true},
    // Every lead 0: the whole sequence ties, 22, 24, 30, 24.
    {"MediumAllZero3", Rule::Medium, {22, 24, 30}, {22, 24}, {30, 24}, 1, 24, true},
    {"MediumAllZero2", Rule::Medium, {22, 24, 30}, {22, 24}, {30, 24}, 2, 30, true},
    {"MediumAllZero0", Rule::Medium, {22, 24, 30}, {22, 24}, {30, 24}, 4, 22, true},
    // A seven counts upward from its up entry: the ten of clubs is three ranks above.
    {"MediumSevenLeadsUp", Rule::Medium, {22, 14, 24, 32, 36}, {22, 24}, {24}, 1, 24, false},
    // The lead is measured to the farthest card, not the nearest: the eight of
    // hearts reaches the jack (3) past the nine, the six of diamonds the four (2)
    // past the five; counted to the nearest card they would tie.
    {"MediumFarthestCard", Rule::Medium,
     {C(7, kHearts), C(8, kHearts), C(10, kHearts), C(5, kDiamonds), C(4, kDiamonds),
      C(3, kDiamonds)},
     {C(5, kDiamonds)}, {C(7, kHearts)}, 1, C(7, kHearts), false},
    {"MediumSingleCardNoDraw", Rule::Medium, {22}, {22}, {}, 30000, 22, false},
    {"MediumLoneSevenDraws", Rule::Medium, {25}, {25}, {25}, 1, 25, true},

    // Hard: the same leads while any lead is above 0.
    {"HardLongestLead", Rule::Hard, kLeadHand, {C(4, kClubs)}, {C(10, kSpades)}, 1,
     C(4, kClubs), false},
    {"HardSevenLeadsUp", Rule::Hard, {22, 14, 24, 32, 36}, {22, 24}, {24}, 1, 24, false},
    {"HardTieOfLeadsDrawn", Rule::Hard,
     {C(4, kClubs), C(2, kClubs), C(10, kSpades), C(12, kSpades)}, {C(4, kClubs)},
     {C(10, kSpades)}, 1, C(10, kSpades), true},
    // No lead: farthest from seven. Four of hearts 3, queen of diamonds 5, eight of spades 1.
    {"HardFarthestFromSeven", Rule::Hard, {C(3, kHearts), C(11, kDiamonds), C(7, kSpades)},
     {C(3, kHearts)}, {C(7, kSpades), C(11, kDiamonds)}, 1, C(11, kDiamonds), false},
    // Aces and kings tie at the top score: entries 1, 50 drawn between.
    {"HardAceOrKing1", Rule::Hard, {1, 16, 50}, {1, 16}, {50}, 1, 50, true},
    {"HardAceOrKing0", Rule::Hard, {1, 16, 50}, {1, 16}, {50}, 2, 1, true},
    // A seven without a lead gives way to any other card.
    {"HardSevenLast", Rule::Hard, {22, 24}, {22, 24}, {24}, 1, 22, false},
    // Only sevens: all score 0 and tie, entries 24, 25, 24, 25.
    {"HardOnlySevens3", Rule::Hard, {24, 25}, {24, 25}, {24, 25}, 1, 25, true},
    {"HardOnlySevens0", Rule::Hard, {24, 25}, {24, 25}, {24, 25}, 4, 24, true},
    // A single entry is laid at once; a lone seven is two entries and draws.
    {"HardSingleCardNoDraw", Rule::Hard, {22}, {22}, {}, 30000, 22, false},
    {"HardSingleUpCardNoDraw", Rule::Hard, {51}, {}, {51}, 30000, 51, false},
    {"HardLoneSevenDraws", Rule::Hard, {25}, {25}, {25}, 1, 25, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceRules, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChoiceRules, CandidatesFromTheTableFeedTheRules)
{
    // Six of clubs lowest on the table, ten of spades highest; the hand holds the
    // five and three of clubs and the jack of spades.
    const CardList table{C(6, kClubs), C(5, kClubs), C(7, kClubs), 26, C(6, kSpades),
                         C(7, kSpades), C(8, kSpades), C(9, kSpades)};
    CardList down;
    CardList up;
    OpponentCandidates(kLeadHand, table, down, up);
    ASSERT_EQ(down, CardList({C(4, kClubs)}));
    ASSERT_EQ(up, CardList({C(10, kSpades)}));
    gRandomSeed = 1;
    EXPECT_EQ(GetBestMediumCard(kLeadHand, int16_t(down.size()), int16_t(up.size()), down, up),
              C(4, kClubs));
    EXPECT_TRUE(down.empty());
    EXPECT_TRUE(up.empty());
    gRandomSeed = 0;
}

TEST(ChoiceRules, EasyRuleFavoursASevenTwoToOne)
{
    gRandomSeed = 123456789;
    int sevens = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        CardList down{22, 24};
        CardList up{24};
        if (GetBestEasyCard({22, 24}, 2, 1, down, up) == 24)
            ++sevens;
    }
    EXPECT_NEAR(double(sevens) / draws, 2.0 / 3.0, 0.02);
    gRandomSeed = 0;
}

TEST(ChoiceRules, NoCandidateGivesNoCard)
{
    gRandomSeed = 30000;
    CardList down;
    CardList up;
    EXPECT_EQ(GetBestEasyCard({5}, 0, 0, down, up), -1);
    EXPECT_EQ(GetBestMediumCard({5}, 0, 0, down, up), -1);
    EXPECT_EQ(GetBestHardCard({5}, 0, 0, down, up), -1);
    EXPECT_EQ(gRandomSeed, 30000);
    gRandomSeed = 0;
}

struct LeadCase {
    CardList hand;
    int32_t card;
    bool downward;
    int32_t lead;
};

void PrintTo(const LeadCase& c, std::ostream* os)
{
    *os << "card " << c.card << (c.downward ? " down" : " up");
}

class Leads : public ::testing::TestWithParam<LeadCase> {};

TEST_P(Leads, ReachOfTheHandBeyondTheCandidate)
{
    EXPECT_EQ(CardLead(GetParam().hand, GetParam().card, GetParam().downward), GetParam().lead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leads,
    ::testing::Values(LeadCase{{16, 8}, 16, true, 2},      // five to three of clubs
                      LeadCase{{16, 8, 0}, 16, true, 4},   // down to the ace
                      LeadCase{{16, 20}, 16, true, 0},     // a higher club does not count
                      LeadCase{{16, 9}, 16, true, 0},      // nor another suit's lower card
                      LeadCase{{43, 51}, 43, false, 2},    // jack to king of spades
                      LeadCase{{43, 35}, 43, false, 0},    // a lower spade does not count
                      LeadCase{{24, 36}, 24, false, 3},    // a seven upward
                      LeadCase{{24, 36}, 24, true, 0},     // the same seven downward
                      LeadCase{{0}, 0, true, 0}, LeadCase{{51}, 51, false, 0}));

}  // namespace
