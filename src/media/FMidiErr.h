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

// One tick of a window's music timer: while music is allowed, asks where the
// playing piece stands and starts it again once it has reached its end (when
// it is to loop); a failure on the way turns music off with the notice.
void KeepMusicLooping(Form& owner, const QString& piece);
