#pragma once
// The top-ten dialog: the ten best winning scores, the newest entry marked,
// and a button that clears the list.
#include <functional>

#include "platform/controls.h"
#include "platform/forms.h"
#include "players/topten.h"

class FTopTen : public FormOf<FTopTen> {
    Q_OBJECT
public:
    FTopTen();

    ControlArray<Label> lblNo;
    ControlArray<Label> lblPlayer;
    ControlArray<Label> lblScore;
    ControlArray<Label> lblSkilllevel;
    ControlArray<Label> lblDate;
    ControlArray<CommandButton> cmdTopTen;
    Timer* tmrTopTen = nullptr;

    // The dialog's own copy of the list, read as it loads.
    TopTenList maTopTen;

    void TopTenLoad();
    void ShowTopTen();
    void ClearTopTen();
    void ClearTopTenLabels();
    void cmdTopTen_Click(int16_t Index);
    void tmrTopTen_Timer();
    int ticks() const { return miTicks; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    int miTicks = 0;
};
