// The three computer opponents: one turn each, the pause after a card that
// lets the user follow the play, and the choice of the card to lay.
#include <QCoreApplication>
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
    CardList& H = hand(seat);

    // The marker is repainted at once: the slide below holds the thread.
    shpPlayer[seat]->setFillColor(VbColor(kOnTurn));
    shpPlayer[seat]->repaint();

    Release(mvUpCards);
    Release(mvDownCards);

    if (!mbHandStarted) {
        // Until the seven of hearts is out it is the only card anyone may lay;
        // a seat without it just takes its pause, and pays nothing.
        const auto it = std::find(H.begin(), H.end(), kSevenOfHearts);
        if (it != H.end()) {
            const int16_t index = int16_t(it - H.begin());
            (this->*slide)(kSevenOfHearts);
            ShowCardPlayed(int16_t(seat), kSevenOfHearts);
            AddToCardsPlayed(kSevenOfHearts);
            PlaySoundEffect(QStringLiteral("OTH_PLAYERS"));
            RemoveCardFromHand(H, index);
            mbHandStarted = true;
        }
    } else {
        OpponentCandidates(H, mvCardsPlayed, mvDownCards, mvUpCards);
        const int16_t nDown = int16_t(mvDownCards.size());
        const int16_t nUp = int16_t(mvUpCards.size());

        if (nDown == 0 && nUp == 0) {
            // No legal card: the seat pays the pot, whatever it holds, and the
            // turn ends without sound or pause.
            money(seat) = int16_t(money(seat) - 5);
            miPot = int16_t(miPot + 5);
            ShowMoney(seat);
            ShowPot();
            imgSad[seat]->show();
            lblCardNo[seat]->hide();
            imgSuit[seat]->setPicture(QImage());
            shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));
            shpPlayer[seat]->repaint();
            return;
        }

        // Any skill outside medium and hard plays by the easy rule, so a seat
        // always lays one of its own legal cards.
        int32_t card;
        switch (gSkillIndex) {
        case 1: card = GetBestMediumCard(H, nDown, nUp); break;
        case 2: card = GetBestHardCard(H, nDown, nUp); break;
        default: card = GetBestEasyCard(H, nDown, nUp); break;
        }

        (this->*slide)(card);
        ShowCardPlayed(int16_t(seat), int16_t(card));
        AddToCardsPlayed(int16_t(card));
        PlaySoundEffect(QStringLiteral("OTH_PLAYERS"));
        const auto it = std::find(H.begin(), H.end(), card);
        if (it != H.end())
            RemoveCardFromHand(H, int16_t(it - H.begin()));
    }

    // The pause: tmrCount counts it down while the events go on. A window that
    // closes meanwhile (it may even be deleted by the events handled here) ends
    // the turn at once.
    QPointer<FMorlek> self(this);
    const bool wasVisible = isVisible();
    auto gone = [&] { return !self || self->closing() || !self->Loaded() || (wasVisible && !self->isVisible()); };
    miDelayTicks = kPauseTicks;
    // The timer runs only while a pause counts; otherwise the program rests.
    tmrCount->setEnabled(true);
    while (!mbDelayDone) {
        DoEvents();
        if (gone())
            break;
        if (mbDelayDone)
            break;
        // Sleep until the next event (the timer ticks every few milliseconds)
        // rather than spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (gone())
            break;
    }
    if (!self)
        return;
    tmrCount->setEnabled(false);
    if (gone()) {
        // Leave no half-counted pause behind for a later turn.
        miDelayTicks = 0;
        mbDelayDone = false;
        return;
    }
    mbDelayDone = false;

    shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));
    shpPlayer[seat]->repaint();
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
