#pragma once
// The hint box: tells the user why his click did nothing.
#include "platform/controls.h"
#include "platform/forms.h"

class FMessage : public FormOf<FMessage> {
    Q_OBJECT
public:
    FMessage();
    Image* imgMessage = nullptr;
    ControlArray<Label> lblMessage;
    CommandButton* cmdMessage = nullptr;
    void cmdMessage_Click();

protected:
    void Form_Load() override;
};
