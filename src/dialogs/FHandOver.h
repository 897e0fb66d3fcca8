#pragma once
// The standings between hands: who went out, the pot he took, and every
// seat's money after each hand of the game so far.
#include "platform/controls.h"
#include "platform/forms.h"

class FHandOver : public FormOf<FHandOver> {
    Q_OBJECT
public:
    FHandOver();
    Label* lblWinner = nullptr;
    Label* lblTotPot = nullptr;
    ControlArray<Label> lblPlayer;
    ControlArray<Label> lblScoreOne;
    ControlArray<Label> lblScoreTwo;
    ControlArray<Label> lblScoreThree;
    ControlArray<Label> lblScoreUser;
    CommandButton* cmdOK = nullptr;
    Timer* tmrScore = nullptr;

    // The seat that leads after the latest hand; ties go to the later seat.
    int16_t GetHighScore();
    void tmrScore_Timer();
    void cmdOK_Click();
    bool soundPlayed() const { return mbSoundPlayed; }

protected:
    void Form_Load() override;

private:
    ControlArray<Label>& scores(int seat);
    Label* scoreLabel(int seat, int32_t top);
    bool mbSoundPlayed = false;
};
