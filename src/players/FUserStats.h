#pragma once
// The current player's statistics: total winnings, games played and the
// average per game, with a reset of the two totals.
#include "platform/controls.h"
#include "platform/forms.h"

class FUserStats : public FormOf<FUserStats> {
    Q_OBJECT
public:
    FUserStats();

    ControlArray<Label> lblUserStats;
    ControlArray<Label> lblStats;  // 0 winnings, 1 games, 2 average
    ControlArray<CommandButton> cmdUserStats;  // 0 Reset, 1 Close

    void cmdUserStats_Click(int16_t Index);

    // Money as the dialog writes it: "$" and the whole dollars, "$-35" for a loss.
    static QString Dollars(int32_t amount);

protected:
    void Form_Load() override;

private:
    void ShowTotals();
};
