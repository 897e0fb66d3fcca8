#pragma once
// The player dialog: who is playing. The user picks himself from the stored
// players or starts a new one, names his three opponents and confirms. The
// answer goes back through the main window's Pay-the-Pot button's tag: "O"
// when confirmed, "X" when left ("CHANGE" stays when it was there).
#include <QComboBox>
#include <vector>

#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "players/name_box.h"

class FUserName : public FormOf<FUserName> {
    Q_OBJECT
public:
    FUserName();

    players::NameCombo* cboUser = nullptr;
    ControlArray<players::NameBox> txtPlayer;  // 1 to 3: the left, top and right opponent
    QComboBox* cboSkillLevel = nullptr;
    ControlArray<CommandButton> cmdUserName;  // 0 OK, 1 Exit or Cancel
    Image* imgHelp = nullptr;

    // Every row of table user as read, and whether there was none to read.
    std::vector<UserRec> maUsers;
    bool mbNoUsers = true;
    // The entry picked in cboUser with that player's stored values, and the
    // player OK builds from the fields.
    UserRec muOldUser;
    UserRec muNewUser;

    void GetPlayerData();
    bool ValidatePlayerInput();
    void ShowUserSettings();
    void UpdateDatabase();

    void cboUser_Click();
    void cboUser_KeyPress(QString& typed);
    void cboUser_LostFocus();
    void cmdUserName_Click(int16_t Index);
    void txtPlayer_GotFocus(int16_t Index);
    void txtPlayer_KeyPress(int16_t Index, QString& typed);
    void imgHelp_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    // Picks the remembered player, else "<New User>".
    void SelectRememberedPlayer();
    // The old runtime raised the activation only when the dialog came back from
    // another of the program's windows, never after a message box: the first
    // showing and the return from the help page.
    bool mbActivatePending = true;
};
