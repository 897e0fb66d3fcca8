/*
 * Picks the opponent's card from the down and up candidate lists by one of three rules. Each rule
 * flattens the lists into candidates, down cards first, each tagged with its direction, then
 * empties both lists before choosing. The easy rule draws any candidate. The medium rule keeps the
 * candidates with the greatest CardLead and draws among them. The hard rule does the same, but
 * when every lead is 0 it keeps the candidates whose rank lies farthest from seven. Every draw
 * steps the shared generator behind GetRandomNumber.
 */
#include "rules/choice.h"

#include <algorithm>
#include <cstdlib>

#include "rules/deck.h"

namespace {

// A candidate card and the list it came from; the list decides which way CardLead measures.
struct Candidate {
    int32_t card;
    bool downward;  // from the down list: its suit grows downward from it
};

// A count of 0 drops its whole list even when that list has entries, so the counts decide what is
// offered.
std::vector<Candidate> BuildCandidates(int16_t nDown, int16_t nUp, const CardList& downCards,
                                       const CardList& upCards)
{
    std::vector<Candidate> entries;
    if (nDown > 0) {
        for (int16_t card : downCards)
            entries.push_back({card, true});
    }
    if (nUp > 0) {
        for (int16_t card : upCards)
            entries.push_back({card, false});
    }
    return entries;
}

// The lists are built afresh for every turn; leave nothing behind.
void EmptyLists(CardList& downCards, CardList& upCards)
{
    // Swapping with an empty temporary releases the storage, which clear would keep.
    CardList().swap(downCards);
    CardList().swap(upCards);
}

// The single entry, or one drawn at random among several.
int32_t PickOne(const std::vector<int32_t>& cards)
{
    if (cards.size() == 1)
        return cards.front();
    // The index is drawn from 0 to size - 1; the callers always pass at least one card.
    return cards[size_t(GetRandomNumber(0, int32_t(cards.size()) - 1))];
}

// The entries whose lead is the greatest, in the order of the candidates.
std::vector<int32_t> BestLeads(const CardList& hand, const std::vector<Candidate>& entries,
                               int32_t& bestLead)
{
    std::vector<int32_t> leads;
    leads.reserve(entries.size());
    for (const Candidate& entry : entries)
        leads.push_back(CardLead(hand, entry.card, entry.downward));
    // max_element needs a non-empty range; every caller returns -1 before this when there are no
    // candidates.
    bestLead = *std::max_element(leads.begin(), leads.end());
    std::vector<int32_t> best;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (leads[i] == bestLead)
            best.push_back(entries[i].card);
    }
    return best;
}

bool Holds(const CardList& cards, int32_t card)
{
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

}  // namespace

int32_t CardLead(const CardList& hand, int32_t card, bool downward)
{
    if (card < 0 || card > 51)
        return 0;
    const int32_t suit = card % 4;
    if (downward) {
        // Scanning up from the suit's lowest card finds the farthest held card below. For card 20
        // with 4 held and 0 not, the lead is (20 - 4) / 4 = 4.
        for (int32_t other = suit; other < card; other += 4) {
            if (Holds(hand, other))
                return (card - other) / 4;
        }
    } else {
        // Scanning down from the suit's king finds the farthest held card above. For card 30 with
        // 46 held and 50 not, the lead is (46 - 30) / 4 = 4.
        for (int32_t other = 48 + suit; other > card; other -= 4) {
            if (Holds(hand, other))
                return (other - card) / 4;
        }
    }
    return 0;
}

int32_t GetBestEasyCard(const CardList& /*hand*/, int16_t nDown, int16_t nUp,
                        CardList& downCards, CardList& upCards)
{
    const std::vector<Candidate> entries = BuildCandidates(nDown, nUp, downCards, upCards);
    EmptyLists(downCards, upCards);
    if (entries.empty())
        return -1;
    // A seven is two entries, so it is twice as likely as any other card.
    return entries[size_t(GetRandomNumber(0, int32_t(entries.size()) - 1))].card;
}

int32_t GetBestMediumCard(const CardList& hand, int16_t nDown, int16_t nUp,
                          CardList& downCards, CardList& upCards)
{
    const std::vector<Candidate> entries = BuildCandidates(nDown, nUp, downCards, upCards);
    EmptyLists(downCards, upCards);
    if (entries.empty())
        return -1;
    int32_t bestLead = 0;
    return PickOne(BestLeads(hand, entries, bestLead));
}

int32_t GetBestHardCard(const CardList& hand, int16_t nDown, int16_t nUp, CardList& downCards,
                        CardList& upCards)
{
    const std::vector<Candidate> entries = BuildCandidates(nDown, nUp, downCards, upCards);
    EmptyLists(downCards, upCards);
    if (entries.empty())
        return -1;
    // A lone candidate is returned without a draw, so the generator is not stepped.
    if (entries.size() == 1)
        return entries.front().card;

    int32_t bestLead = 0;
    std::vector<int32_t> best = BestLeads(hand, entries, bestLead);
    if (bestLead > 0)
        return PickOne(best);

    // Nothing leads anywhere: get rid of the card farthest from seven.
    int32_t bestScore = -1;
    best.clear();
    for (const Candidate& entry : entries) {
        // Rank 6 is the seven, so an ace (rank 0) or a king (rank 12) scores 6 and an eight scores
        // 1.
        const int32_t score = std::abs(CardRank(entry.card) - 6);
        // A higher score restarts the tie list and an equal score joins it, so every candidate
        // with the top score ends in best.
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore)
            best.push_back(entry.card);
    }
    return PickOne(best);
}
