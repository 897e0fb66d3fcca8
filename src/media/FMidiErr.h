#pragma once
// The music-failure notice, and what a caller does when its music call found
// the device failing.
#include <QGroupBox>

#include "platform/controls.h"
#include "platform/forms.h"

class FMidiErr : public FormOf<FMidiErr> {
    Q_OBJECT
public:
    FMidiErr();
    Image* imgMidiErr = nullptr;
    QGroupBox* Frame1 = nullptr;
    Label* lblMidiErr = nullptr;
    CommandButton* cmdOK = nullptr;
    void cmdOK_Click();

protected:
    void Form_Load() override;
};

// The caller's answer to a music failure (music is already off by then): the
// window's music timer off, the main window's Options menu offering to turn
// music on again, and the notice, shown modally.
void ShowMidiError(Form& frm);
