/*
 * Declares the contact dialog: two invitation labels, five address labels, the shape behind the
 * last two, and the OK button.
 */
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

class FContact : public FormOf<FContact> {
    Q_OBJECT
public:
    FContact();
    ControlArray<Label> lblContact;
    ControlArray<Label> lblRegister;
    Shape* Shape1 = nullptr;
    CommandButton* cmdContact = nullptr;
    void cmdContact_Click();

protected:
    void Form_Load() override;
};
