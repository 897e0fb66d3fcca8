// The main window's pointer sounds: an animal speaks when the pointer crosses
// into the pot's band or an opponent's corner during the user's turn.
#include <QWidget>
#include <algorithm>
#include <limits>

#include "table/FMorlek.h"
#include "media/modSoundLib.h"
#include "platform/vbtext.h"

namespace {

// The table's regions, in twips of the client area: the left column holds the
// top opponent above the pot's band and the left opponent below it; the right
// column's top holds the right opponent.
constexpr float kLeftColumnRight = 1815;
constexpr float kRightColumnLeft = 7800;
constexpr float kPotBandTop = 2505;
constexpr float kPotBandBottom = 4200;

// A position kept as 16-bit twips: whole twips, an exact half to even, and
// clamped, since a pointer dragged far outside the window lies beyond that range.
int16_t rememberedTwips(float value)
{
    const double whole = RoundHalfEven(double(value));
    if (!(whole >= std::numeric_limits<int16_t>::min()))  // NaN too
        return std::numeric_limits<int16_t>::min();
    return int16_t(std::min<double>(whole, std::numeric_limits<int16_t>::max()));
}

}  // namespace

void FMorlek::Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    if (!mbUserTurn || (picHelp && !picHelp->isHidden()))
        return;

    // A sound plays when the pointer crosses into a region, not while it moves inside one.
    const bool inLeftColumn = X <= kLeftColumnRight;
    const bool cameFromRight = PrevX > kLeftColumnRight;
    if (inLeftColumn && ((cameFromRight && Y >= kPotBandTop && Y <= kPotBandBottom) ||
                         (Y >= kPotBandTop && PrevY < kPotBandTop) ||
                         (Y <= kPotBandBottom && PrevY > kPotBandBottom)))
        PlayAnimalSound(QStringLiteral("OVERPOT"));
    else if (inLeftColumn && Y >= kPotBandBottom && (cameFromRight || PrevY < kPotBandBottom))
        PlayAnimalSound(QStringLiteral("OVERPLAYER1"));
    else if (inLeftColumn && Y <= kPotBandTop && (cameFromRight || PrevY > kPotBandTop))
        PlayAnimalSound(QStringLiteral("OVERPLAYER2"));
    else if (X >= kRightColumnLeft && Y <= kPotBandTop && (PrevX < kRightColumnLeft || PrevY > kPotBandTop))
        PlayAnimalSound(QStringLiteral("OVERPLAYER3"));

    PrevX = rememberedTwips(X);
    PrevY = rememberedTwips(Y);
}
