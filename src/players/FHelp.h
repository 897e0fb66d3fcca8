#pragma once
// The help page of the player dialog and of the player editor: a picture of
// help text in a window as wide as the picture, chosen by gHelpForm.
#include "platform/controls.h"
#include "platform/forms.h"

class FHelp : public FormOf<FHelp> {
    Q_OBJECT
public:
    FHelp();

    CommandButton* cmdOK = nullptr;
    CommandButton* cmdOK2 = nullptr;

    void cmdOK_Click();
    void cmdOK2_Click();

protected:
    void Form_Load() override;

private:
    // Sets the window's outer width in twips, keeping its height.
    void setWindowWidth(int32_t twips);
};
