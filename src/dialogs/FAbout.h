/*
 * Declares the About dialog's picture, its text labels, its OK button and that button's handler.
 */
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

class FAbout : public FormOf<FAbout> {
    Q_OBJECT
public:
    FAbout();
    Image* imgAbout = nullptr;
    ControlArray<Label> lblAbout;
    CommandButton* cmdAbout = nullptr;
    void cmdAbout_Click();

protected:
    void Form_Load() override;
};
