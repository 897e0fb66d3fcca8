#pragma once
// The player editor: add, rename and delete stored players and change their
// opponents' names. It never chooses who plays, and it cannot delete the
// current player; saving the current player brings his names up to date on
// the main window.
#include <QVariant>

#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "players/name_box.h"

class FUserEdit : public FormOf<FUserEdit> {
    Q_OBJECT
public:
    FUserEdit();

    players::NameList* lstUser = nullptr;
    ControlArray<players::NameBox> txtUser;  // 0 the name, 1 to 3 the left, top and right opponent
    ControlArray<CommandButton> cmdUser;     // 0 Save, 1 Delete, 2 Close
    Image* imgHelp = nullptr;

    // The selected entry (its number and text), and the player Save builds.
    UserRec muSelUser;
    UserRec muEditUser;

    void LoadUserList();
    void ClearUserFields();
    void EnableUserFields(bool enabled);
    void LoadUserForm();
    bool ValidateUserInput();
    // The number 0 after a save, the text "ERROR" after a failure.
    QVariant UpdateDatabase();
    void DeleteUser();

    void lstUser_Click();
    void cmdUser_Click(int16_t Index);
    void txtUser_GotFocus(int16_t Index);
    void txtUser_KeyPress(int16_t Index, QString& typed);
    void imgHelp_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // Save: the boxes into the selected player's row (a new player's after
    // drawing his id, a renamed one's after his question).
    void SaveEditedUser();
    // A new player's id into muEditUser; false when none could be drawn.
    bool DrawNewUserID();
    // The rename question; on Yes the list shows the new name.
    bool ConfirmRename();
    // Delete: the selected player, after the question, unless he is the current one.
    void DeleteSelectedUser();
    // Back to no entry selected, the boxes empty and disabled.
    void GoIdle();
};
