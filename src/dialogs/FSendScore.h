#pragma once
// How to submit a top score: the addresses to write to, a copy of the database
// file put in the mail-out folder for attaching, and the maker's web page.
#include "platform/controls.h"
#include "platform/forms.h"

class FSendScore : public FormOf<FSendScore> {
    Q_OBJECT
public:
    FSendScore();
    ControlArray<Label> lblSendScore;
    Label* lblOpenWebPage = nullptr;
    Shape* Shape2 = nullptr;
    CommandButton* cmdCopyScore = nullptr;
    CommandButton* cmdSendScore = nullptr;

    void cmdCopyScore_Click();
    void lblOpenWebPage_Click();
    void cmdSendScore_Click();
    void OpenWebPage();

protected:
    void Form_Load() override;
};
