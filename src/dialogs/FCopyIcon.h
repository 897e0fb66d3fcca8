#pragma once
// The desktop-icon offer at start: copies the program's shortcut to the desktop
// on Yes, and can be told not to ask again.
#include <QCheckBox>

#include "platform/controls.h"
#include "platform/forms.h"

class FCopyIcon : public FormOf<FCopyIcon> {
    Q_OBJECT
public:
    FCopyIcon();
    ControlArray<Label> lblCopyIcon;
    QCheckBox* chkDontAsk = nullptr;
    ControlArray<CommandButton> cmdYesNo;
    Image* imgThinker = nullptr;
    void cmdYesNo_Click(int16_t Index);

protected:
    void Form_Load() override;
};
