#pragma once
// The game-over dialog: the final standings from winner to fourth place, the
// game added to the player's record, and the question whether to play again.
// Its answer ("YES", "NO" or "CHANGE") goes back through the main window's
// Pay-the-Pot button's tag.
#include <array>
#include <functional>

#include "platform/controls.h"
#include "platform/forms.h"

class FGameOver : public FormOf<FGameOver> {
    Q_OBJECT
public:
    FGameOver();

    ControlArray<Label> lblPlayer;
    ControlArray<Label> lblAmt;
    ControlArray<CommandButton> cmdYesNo;
    Timer* tmrScore = nullptr;

    // Stores the current player's totals in his row of table user (found by
    // name; added when missing).
    void SaveUserData();
    void cmdYesNo_Click(int16_t Index);
    void tmrScore_Timer();
    bool soundPlayed() const { return mbTimerDone; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    bool mbTimerDone = false;
};
