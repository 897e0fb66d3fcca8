/*
 * Declares the distribution dialog: its banner, address label, backing shape and closing button,
 * plus the button's handler and the load step.
 */
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

class FDistribute : public FormOf<FDistribute> {
    Q_OBJECT
public:
    FDistribute();
    Image* Image1 = nullptr;
    Label* lblDistribute = nullptr;
    Shape* Shape1 = nullptr;
    CommandButton* cmdDistribute = nullptr;
    void cmdDistribute_Click();

protected:
    void Form_Load() override;
};
