#pragma once
// The main window: the card table and the frame of the whole program. Its
// member functions live with their subsystems: the game procedures in table/,
// the life cycle in frame/, the pointer sounds in media/.
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/forms.h"
#include "table/rules/cards.h"

class FMorlek : public FormOf<FMorlek> {
    Q_OBJECT
public:
    FMorlek();

    // Turn-marker fill colours (the platform's colour values).
    static constexpr uint32_t kNotOnTurn = 0xFF80FF;
    static constexpr uint32_t kOnTurn = 0x00FFFF;

    // ---- seat panels (control arrays by seat) ----
    ControlArray<Label> lblPlayer;
    ControlArray<Shape> shpPlayer;
    ControlArray<Label> lblCardNo;
    ControlArray<Image> imgSad;
    ControlArray<Image> imgSuit;
    ControlArray<Label> lblAmt;
    ControlArray<Label> lblCardsLeft;
    Label* lblPot = nullptr;

    // ---- the model ----
    CardList mvHand0, mvHand1, mvHand2, mvHand3;
    CardList mvCardsPlayed;
    int16_t miCardsPlayedCount = 0;
    CardList mvPlayableCards;
    CardList mvDownCards, mvUpCards;
    bool mbHandStarted = false;
    bool mbHandOver = false;
    int16_t miMoney0 = 200, miMoney1 = 200, miMoney2 = 200, miMoney3 = 200;
    int16_t miPot = 0;
    std::vector<int16_t> mvDeck;
    int32_t mlCardWidth = 0, mlCardHeight = 0;

    // The hand and the money of a seat, by seat index.
    CardList& hand(int seat);
    int16_t& money(int seat);

    // ---- cards, hands and the legal-move rule ----
    void AddToCardsPlayed(int16_t card);
    void RemoveCardFromHand(CardList& hand, int16_t index);
    void SortCardsPlayed();
    static void SortIntoSuits(CardList& hand) { ::SortIntoSuits(hand); }
    static QString GetCardName(int32_t card) { return ::GetCardName(card); }
    void ShowCardPlayed(int16_t seat, int16_t card);
    void InitializeCardArrays();
    void InitializeDisplay(bool bNewGame);
    bool CanUserPlay();

    // Shows a seat's money and the pot in their labels.
    void ShowMoney(int seat);
    void ShowPot();

protected:
    void Form_Load() override;

private:
    void buildSeatPanels();
    void failLoad();
};
