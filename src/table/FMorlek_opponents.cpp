// The three computer opponents: one turn each, the pause after a card that
// lets the user follow the play, and the choice of the card to lay.
#include <QPointer>
#include <algorithm>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "rules/choice.h"

namespace {

// The pause after an opponent's card, in ticks of tmrCount.
constexpr int16_t kPauseTicks = 20;

// Empties a candidate list down to no storage at all.
void Release(CardList& list) { CardList().swap(list); }

}  // namespace

void FMorlek::LeftPlayerTurn() { OpponentTurn(0, &FMorlek::PlayFromLeft); }

void FMorlek::TopPlayerTurn() { OpponentTurn(1, &FMorlek::PlayFromTop); }

void FMorlek::RightPlayerTurn() { OpponentTurn(2, &FMorlek::PlayFromRight); }

void FMorlek::OpponentTurn(int seat, void (FMorlek::*slide)(int32_t))
{
    // The marker is repainted at once: the slide below holds the thread.
    shpPlayer[seat]->setFillColor(VbColor(kOnTurn));
    shpPlayer[seat]->repaint();

    Release(mvUpCards);
    Release(mvDownCards);

    if (!mbHandStarted) {
        // A seat without the seven of hearts just takes its pause, and pays nothing.
        LayFirstCard(seat, slide);
    } else {
        const int32_t card = ChooseOpponentCard(seat);
        if (card < 0) {
            // No legal card: the seat pays, whatever it holds, and the turn
            // ends without sound or pause.
            PayThePot(seat);
            return;
        }
        LayOpponentCard(seat, slide, int16_t(card));
    }

    if (!PauseAfterCard())
        return;
    shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));
    shpPlayer[seat]->repaint();
}

void FMorlek::LayFirstCard(int seat, void (FMorlek::*slide)(int32_t))
{
    // Until the seven of hearts is out it is the only card anyone may lay.
    const CardList& H = hand(seat);
    if (std::find(H.begin(), H.end(), kSevenOfHearts) == H.end())
        return;
    LayOpponentCard(seat, slide, kSevenOfHearts);
    mbHandStarted = true;
}

int32_t FMorlek::ChooseOpponentCard(int seat)
{
    const CardList& H = hand(seat);
    OpponentCandidates(H, mvCardsPlayed, mvDownCards, mvUpCards);
    const int16_t nDown = int16_t(mvDownCards.size());
    const int16_t nUp = int16_t(mvUpCards.size());
    if (nDown == 0 && nUp == 0)
        return -1;
    // Any skill outside medium and hard plays by the easy rule, so a seat
    // always lays one of its own legal cards.
    switch (gSkillIndex) {
    case 1: return GetBestMediumCard(H, nDown, nUp);
    case 2: return GetBestHardCard(H, nDown, nUp);
    default: return GetBestEasyCard(H, nDown, nUp);
    }
}

void FMorlek::LayOpponentCard(int seat, void (FMorlek::*slide)(int32_t), int16_t card)
{
    CardList& H = hand(seat);
    (this->*slide)(card);
    ShowCardPlayed(int16_t(seat), card);
    AddToCardsPlayed(card);
    PlaySoundEffect(QStringLiteral("OTH_PLAYERS"));
    const auto it = std::find(H.begin(), H.end(), card);
    if (it != H.end())
        RemoveCardFromHand(H, int16_t(it - H.begin()));
}

bool FMorlek::PauseAfterCard()
{
    // tmrCount counts the pause down while the events go on. A window that
    // closes meanwhile (it may even be deleted by the events handled here)
    // ends the turn at once.
    QPointer<FMorlek> self(this);
    const bool wasVisible = isVisible();
    auto gone = [&] { return !self || self->closing() || !self->Loaded() || (wasVisible && !self->isVisible()); };
    miDelayTicks = kPauseTicks;
    // The timer runs only while a pause counts; otherwise the program rests.
    tmrCount->setEnabled(true);
    const bool paused = WaitWithEvents([this] { return mbDelayDone; }, gone);
    if (!self)
        return false;
    tmrCount->setEnabled(false);
    if (!paused) {
        // Leave no half-counted pause behind for a later turn.
        miDelayTicks = 0;
        mbDelayDone = false;
        return false;
    }
    mbDelayDone = false;
    return true;
}

void FMorlek::tmrCount_Timer()
{
    if (miDelayTicks != 0) {
        --miDelayTicks;
        if (miDelayTicks == 0)
            mbDelayDone = true;
    } else {
        // Nothing to count: no tick is needed until the next pause starts it.
        tmrCount->setEnabled(false);
    }
}

int32_t FMorlek::GetBestEasyCard(const CardList& hand, int16_t nDown, int16_t nUp)
{
    return ::GetBestEasyCard(hand, nDown, nUp, mvDownCards, mvUpCards);
}

int32_t FMorlek::GetBestMediumCard(const CardList& hand, int16_t nDown, int16_t nUp)
{
    return ::GetBestMediumCard(hand, nDown, nUp, mvDownCards, mvUpCards);
}

int32_t FMorlek::GetBestHardCard(const CardList& hand, int16_t nDown, int16_t nUp)
{
    return ::GetBestHardCard(hand, nDown, nUp, mvDownCards, mvUpCards);
}
