// The user's turn: a card clicked in the fanned hand, or the Pay-the-Pot button.
#include "table/FMorlek.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "dialogs/FMessage.h"

namespace {
// The card size in twips, the same units as the miHandLeft and miHandTop that DrawUserHand stores
// and against which the click position is tested.
constexpr int32_t kCardWidth = 1070;
constexpr int32_t kCardHeight = 1430;
}  // namespace

// Only the position is kept; Form_Click gets no position of its own and reads these through
// CardIndexAtMouse.
void FMorlek::Form_MouseDown(int16_t, int16_t, float X, float Y)
{
    miMouseX = X;
    miMouseY = Y;
}

// gMessageKey is set before the message opens, and being modal the message holds the caller until
// it is closed.
static void showHint(const QString& key, const QString& sound)
{
    gMessageKey = key;
    PlaySoundEffect(sound);
    FMessage::Default().Show(vbModal);
}

// A click off the user's turn or outside the fan is ignored; a card clicked when none can be
// played, or one refused, only shows a hint and leaves the turn open.
void FMorlek::Form_Click()
{
    if (!mbUserTurn)
        return;
    const int32_t index = CardIndexAtMouse();
    if (index < 0)
        return;
    if (!mbUserCanPlay) {
        showHint(QStringLiteral("NOCARD"), QStringLiteral("WRONGCRD"));
        return;
    }
    const int16_t card = mvHand3[size_t(index)];
    if (!AcceptUserCard(card)) {
        showHint(QStringLiteral("WRONGCRD"), QStringLiteral("WRONGCRD"));
        return;
    }
    LayUserCard(int16_t(index), card);
}

// Example with five cards and spacing 360: the fan spans miHandLeft to miHandLeft + 2510; a click
// at miHandLeft + 800 passes the edges at 360 and 720 but not 1080, so it picks index 2, and any
// click beyond miHandLeft + 1440 picks the last card, 4.
int32_t FMorlek::CardIndexAtMouse() const
{
    const int32_t n = int32_t(mvHand3.size());
    if (n == 0)
        return -1;
    const double right = miHandLeft + double(n - 1) * miHandSpacing + kCardWidth;
    if (miMouseX < miHandLeft || miMouseX > right || miMouseY < miHandTop || miMouseY > miHandTop + kCardHeight)
        return -1;
    // Each card is taken by the strip that shows of it, the last by its whole width.
    if (n == 1)
        return 0;
    if (miMouseX > miHandLeft + double(n - 1) * miHandSpacing)
        return n - 1;
    int32_t index = 0;
    for (int32_t k = 1; k < n; ++k)
        if (miHandLeft + double(k) * miHandSpacing <= miMouseX)
            index = k;
    return index;
}

// Not a pure check: accepting the seven of hearts also sets mbHandStarted, so from then on the
// playable list decides.
bool FMorlek::AcceptUserCard(int16_t card)
{
    if (mbHandStarted)
        return std::find(mvPlayableCards.begin(), mvPlayableCards.end(), card) != mvPlayableCards.end();
    // Until it is out, only the seven of hearts, which starts the hand.
    if (card != kSevenOfHearts)
        return false;
    mbHandStarted = true;
    return true;
}

// The card is added and the list re-sorted before the wipe, so the redraw puts it in its column;
// the hand is redrawn only when play goes on.
void FMorlek::LayUserCard(int16_t index, int16_t card)
{
    PlaySoundEffect(QStringLiteral("PLAYCARD"));
    ShowCardPlayed(3, card);
    AddToCardsPlayed(card);
    RemoveCardFromHand(mvHand3, index);
    SortCardsPlayed();
    WipeTable();
    DrawCardsPlayed();

    if (mbHandOver) {
        mbUserTurn = false;
        // SettleHand's result picks between the end of the game and the deal of the next hand.
        const bool over = SettleHand(3);
        if (over) {
            EndOfGame();
        } else {
            NextHand();
            StartGame(false);
        }
        return;
    }

    // Cleared before the opponents play, so clicks and the button are ignored until ShowUserOnTurn
    // sets it again.
    mbUserTurn = false;
    DrawUserHand();
    shpPlayer[3]->setFillColor(VbColor(kNotOnTurn));
    shpPlayer[3]->repaint();
    PlayCards();
    ContinueAfterRound();
}

// While a card can be played the button only explains what to play; it pays the pot only when no
// card is playable.
void FMorlek::cmdUser_Click()
{
    if (!mbUserTurn)
        return;
    if (mbUserCanPlay) {
        QString key;
        if (!mbHandStarted) {
            key = QStringLiteral("MUSTPLAY");
        } else if (mvPlayableCards.size() == 1) {
            gMessageCardName = GetCardName(mvPlayableCards[0]);
            key = QStringLiteral("CANPLAY1");
        } else {
            key = QStringLiteral("CANPLAY2");
        }
        showHint(key, QStringLiteral("MUSTPLAY"));
        return;
    }

    PlaySoundEffect(QStringLiteral("PAYPOT"));
    mbUserTurn = false;
    lblCardNo[3]->setCaption(QString());
    PayThePot(3);
    PlayCards();
    ContinueAfterRound();
}

// Nothing more is done on a form that is closing or no longer loaded.
void FMorlek::ContinueAfterRound()
{
    if (mbClosing || !Loaded())
        return;
    if (mbHandOver) {
        if (mbGameOver)
            EndOfGame();  // which clears mbGameOver before the next game
        else
            StartGame(false);
        return;
    }
    BeginUserTurn();
}

void FMorlek::BeginUserTurn()
{
    if (mbHandStarted) {
        SortCardsPlayed();
        WipeTable();
        DrawCardsPlayed();
        DrawUserHand();
        mbUserCanPlay = CanUserPlay();
    } else {
        // The opponents only paused: the table is as dealt, and the user holds
        // the seven of hearts.
        mbUserCanPlay = true;
    }
    ShowUserOnTurn();
}

// Setting mbUserTurn is what lets Form_Click and cmdUser_Click act again.
void FMorlek::ShowUserOnTurn()
{
    mbUserTurn = true;
    shpPlayer[3]->setFillColor(VbColor(kOnTurn));
    shpPlayer[3]->repaint();
    reportMilestone(Milestone::UserTurn);
}
