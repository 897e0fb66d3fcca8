// The main window's card model: the hands, the cards on the table, the seat
// panels and the legal cards of the user.
#include "table/FMorlek.h"

#include "platform/resources.h"
#include "platform/vbtext.h"
#include "rules/deck.h"

// Any seat other than 0, 1 or 2, negative values included, falls through to hand 3, the hand
// CanUserPlay checks for the user.
CardList& FMorlek::hand(int seat)
{
    switch (seat) {
    case 0: return mvHand0;
    case 1: return mvHand1;
    case 2: return mvHand2;
    default: return mvHand3;
    }
}

// Seats map to money exactly as in hand(): any other value gives seat 3.
int16_t& FMorlek::money(int seat)
{
    switch (seat) {
    case 0: return miMoney0;
    case 1: return miMoney1;
    case 2: return miMoney2;
    default: return miMoney3;
    }
}

void FMorlek::AddToCardsPlayed(int16_t card)
{
    mvCardsPlayed.push_back(card);
    // The count moves with the vector, and StartGame clears both together.
    ++miCardsPlayedCount;
}

void FMorlek::RemoveCardFromHand(CardList& hand, int16_t index)
{
    // An index outside the hand leaves the hand unchanged.
    if (index >= 0 && size_t(index) < hand.size())
        hand.erase(hand.begin() + index);
}

void FMorlek::SortCardsPlayed()
{
    SortArray(mvCardsPlayed);
    // Reversing after SortArray leaves the played cards in the opposite of SortArray's order.
    std::reverse(mvCardsPlayed.begin(), mvCardsPlayed.end());
}

void FMorlek::ShowCardPlayed(int16_t seat, int16_t card)
{
    imgSad[seat]->hide();
    lblCardNo[seat]->show();
    lblCardNo[seat]->setCaption(GetRankMark(card));
    // The suit picture comes from card % 4: card 13 gives 13 % 4 = 1, so resource 101.
    imgSuit[seat]->setPicture(LoadResPicture(100 + card % 4, vbResIcon));
    // The number of cards a seat holds lives only in its label.
    const int16_t n = int16_t(Val(lblCardsLeft[seat]->Caption()));
    lblCardsLeft[seat]->setCaption(QString::number(n - 1));
    // When n was 1, the seat has just played its last card, and the raised flag ends the hand.
    if (n == 1)
        mbHandOver = true;
}

void FMorlek::InitializeCardArrays()
{
    // DealCards writes into 13 slots per seat by index, so the hands must already be this size.
    for (int seat = 0; seat < 4; ++seat)
        hand(seat).assign(13, 0);
}

void FMorlek::ShowMoney(int seat) { lblAmt[seat]->setCaption(QString::number(money(seat))); }

void FMorlek::ShowPot() { lblPot->setCaption(QStringLiteral("$") + QString::number(miPot)); }

void FMorlek::PayThePot(int seat)
{
    money(seat) = int16_t(money(seat) - 5);
    miPot = int16_t(miPot + 5);
    ShowMoney(seat);
    ShowPot();
    // The picture is loaded only the first time a seat pays.
    if (imgSad[seat]->Picture().isNull())
        imgSad[seat]->setPicture(platform::LoadPicture(QStringLiteral("sad")));
    imgSad[seat]->show();
    lblCardNo[seat]->hide();
    imgSuit[seat]->setPicture(QImage());
    shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));
    shpPlayer[seat]->repaint();
}

void FMorlek::InitializeDisplay(bool bNewGame)
{
    // Only a new game resets each stake to 200 and the pot to 0; otherwise both carry over.
    if (bNewGame) {
        for (int seat = 0; seat < 4; ++seat) {
            money(seat) = 200;
            ShowMoney(seat);
        }
        miPot = 0;
        ShowPot();
    }
    for (int seat = 0; seat < 4; ++seat) {
        shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));
        // ShowCardPlayed and SettleHand read this caption as the count of cards a seat holds.
        lblCardsLeft[seat]->setCaption(QStringLiteral("13"));
        imgSad[seat]->hide();
        lblCardNo[seat]->show();
        lblCardNo[seat]->setCaption(QString());
        imgSuit[seat]->setPicture(QImage());
    }
}

bool FMorlek::CanUserPlay()
{
    // The user's legal cards are recomputed on every call from the user's hand and the cards
    // played so far.
    mvPlayableCards = UserPlayableCards(mvHand3, mvCardsPlayed);
    return !mvPlayableCards.empty();
}
