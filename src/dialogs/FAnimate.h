#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

// The speed of the opponents' card slides; the only dialog shown without
// blocking the main window.
class FAnimate : public FormOf<FAnimate> {
    Q_OBJECT
public:
    FAnimate();
    ControlArray<Label> lblAnim;
    HScrollBar* scrAnim = nullptr;
    ControlArray<CommandButton> cmdAnim;
    void cmdAnim_Click(int16_t Index);

protected:
    void Form_Load() override;
};
