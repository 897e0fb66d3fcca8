// The table: where each card lies, drawing the cards on the table and the
// user's fanned hand, the table wipe, and the slides that bring an opponent's
// card to its slot.
#include <chrono>
#include <thread>

#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "platform/cards.h"

namespace {

// The layout's own card size and fan spacing, in twips.
constexpr int32_t kCardWidthTwips = 1070;
constexpr int32_t kHandTopTwips = 5100;
constexpr int32_t kHandSpacingTwips = 360;

// A slide moves its card 5 pixels a step.
constexpr int32_t kSlideStep = 5;

// The animation-speed option counts passes of a pause before each slide step
// (0 fastest, 80000 slowest). A pass lasts this long whatever the processor:
// 80000 then holds each step about 13.6 ms, so a card crossing to the hearts
// column (87 steps) takes about 1.2 s, slow enough to follow at ease; 40000
// takes about 0.6 s; 0 is one pass, well under a microsecond.
constexpr std::chrono::nanoseconds kSlidePassTime{170};

// Sleeping wakes a little late; the last stretch of a pause is waited out
// on the clock, so a step lasts what the option says and costs no more.
constexpr std::chrono::microseconds kSlideSpinTime{300};

// The pause before a slide step: gAnimDelay + 1 passes, read afresh each time;
// none when it is negative. The thread is held on purpose: the slide's steps
// are repainted as they are drawn, and nothing else may run in between. It
// sleeps through the pause rather than spin, so a slide leaves the processor
// to others.
void SlidePause()
{
    const int32_t delay = gAnimDelay;
    if (delay < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + (int64_t(delay) + 1) * kSlidePassTime;
    if (until - Clock::now() > kSlideSpinTime)
        std::this_thread::sleep_until(until - kSlideSpinTime);
    while (Clock::now() < until) {
    }
}

}  // namespace

int32_t FMorlek::GetCardLeft(int32_t card) { return CardSlotLeft(card); }

int32_t FMorlek::GetCardTop(int32_t card) { return CardSlotTop(card); }

void FMorlek::DrawCardsPlayed()
{
    // The list is in descending card numbers, so each column runs from its king
    // down and every card covers all but the top strip of the one above it.
    for (int16_t card : mvCardsPlayed)
        cdtDraw(hDC(), TwipsToPixelsX(GetCardLeft(card)), TwipsToPixelsY(GetCardTop(card)), card, 0, 0);
}

void FMorlek::DrawUserHand()
{
    miHandSpacing = int16_t(kHandSpacingTwips);
    const int32_t n = int32_t(mvHand3.size());
    // The fan is centred on half the window's outer width.
    const int32_t w = Width();
    miHandLeft = int16_t(w / 2 - ((n - 1) * kHandSpacingTwips + kCardWidthTwips) / 2);
    miHandTop = int16_t(kHandTopTwips);

    const int32_t x0 = TwipsToPixelsX(miHandLeft);
    const int32_t y = TwipsToPixelsY(miHandTop);
    // The step is converted once, so every card moves by the same number of pixels.
    const int32_t step = TwipsToPixelsX(miHandSpacing);
    for (int32_t i = 0; i < n; ++i)
        cdtDraw(hDC(), x0 + i * step, y, mvHand3[size_t(i)], 0, 0);
}

void FMorlek::WipeTable() { Cls(); }

void FMorlek::SetDirectDrawing(bool direct) { setAutoRedraw(!direct); }

void FMorlek::PlayFromLeft(int32_t card)
{
    const int32_t xs = TwipsToPixelsX(GetCardLeft(card));
    const int32_t ys = TwipsToPixelsY(GetCardTop(card));
    for (int32_t x = 0; x <= xs; x += kSlideStep) {
        SlidePause();
        cdtDraw(hDC(), x, ys, card, 0, 0);
    }
    // The steps need not land on the slot; the last draw puts it there.
    SlidePause();
    cdtDraw(hDC(), xs, ys, card, 0, 0);
}

void FMorlek::PlayFromTop(int32_t card)
{
    const int32_t xs = TwipsToPixelsX(GetCardLeft(card));
    const int32_t ys = TwipsToPixelsY(GetCardTop(card));
    for (int32_t y = 0; y <= ys; y += kSlideStep) {
        SlidePause();
        cdtDraw(hDC(), xs, y, card, 0, 0);
    }
    SlidePause();
    cdtDraw(hDC(), xs, ys, card, 0, 0);
}

void FMorlek::PlayFromRight(int32_t card)
{
    const int32_t xs = TwipsToPixelsX(GetCardLeft(card));
    const int32_t ys = TwipsToPixelsY(GetCardTop(card));
    // From the screen's right edge, so the card comes in from beyond the window
    // (clipped there) unless the window fills the screen.
    for (int32_t x = TwipsToPixelsX(ScreenWidth()); x >= xs; x -= kSlideStep) {
        SlidePause();
        cdtDraw(hDC(), x, ys, card, 0, 0);
    }
    SlidePause();
    cdtDraw(hDC(), xs, ys, card, 0, 0);
}
