/*
 * Lets the player add, rename or delete entries in table user and edit the three opponent names
 * stored with each. Form_Load fills the list with every stored name and id plus the new-player
 * entry, and leaves the four boxes disabled. Picking an entry enables them and loads that row.
 * Save validates the boxes, draws a fresh id for a new player or confirms a rename, updates gUser
 * for the current user's row, writes the row and returns to idle. Delete refuses the current user,
 * confirms, then removes the row and its list entry. Whenever a database step sets gDBError, the
 * editor unloads.
 */
#include "players/FUserEdit.h"

#include "core/CenterForm.h"
#include "core/GetNextUserID.h"
#include "core/dbaccess.h"
#include "media/modSoundLib.h"
#include "platform/msgbox.h"
#include "players/FHelp.h"
#include "players/main_window_link.h"
#include "players/pictures.h"
#include "platform/vbtext.h"

using players::kNewUserID;
using players::kNewUserText;

namespace {
constexpr int32_t kBoxLeft = 3840;
constexpr int32_t kBoxTop[4] = {420, 840, 1260, 1680};
}  // namespace

FUserEdit::FUserEdit() : FormOf<FUserEdit>(QStringLiteral("FUserEdit"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Add, Edit or Delete a Player Name"));
    setClientSizeTwips(6120, 3240);
    setPicture(players::CaptionPicture(6120, 3240,
                                       {{QStringLiteral("Select Player:"), 240, 150},
                                        {QStringLiteral("Player Name:"), 2400, 480},
                                        {QStringLiteral("1st Opponent:"), 2400, 900},
                                        {QStringLiteral("2nd Opponent:"), 2400, 1320},
                                        {QStringLiteral("3rd Opponent:"), 2400, 1740}}));
    QWidget* c = client();

    for (int16_t i = 0; i < 4; ++i) {
        txtUser[i] = new players::NameBox(c);
        PlaceTwips(txtUser[i], kBoxLeft, kBoxTop[i], 2040, 300);
        // The key handler gets the typed text by reference, so clearing it drops the key.
        txtUser[i]->onKeyPress = [this, i](QString& typed) { txtUser_KeyPress(i, typed); };
        txtUser[i]->onGotFocus = [this, i] { txtUser_GotFocus(i); };
    }

    lstUser = new players::NameList(c);
    PlaceTwips(lstUser, 240, 420, 1935, 2100);
    lstUser->onClick = [this] { lstUser_Click(); };

    const QString captions[3] = {QStringLiteral("&Save"), QStringLiteral("&Delete"), QStringLiteral("&Close")};
    for (int16_t i = 0; i < 3; ++i) {
        cmdUser[i] = new CommandButton(c, captions[i]);
        PlaceTwips(cmdUser[i], 2400 + 1200 * i, 2400, 1095, 375);
        connect(cmdUser[i], &QPushButton::clicked, this, [this, i] { cmdUser_Click(i); });
    }
    setDefaultButton(cmdUser[0]);
    setCancelButton(cmdUser[2]);

    imgHelp = new Image(c);
    PlaceTwips(imgHelp, 240, 2640, 480, 480);
    imgHelp->setPicture(players::HelpPicture(32));
    connect(imgHelp, &Image::Click, this, &FUserEdit::imgHelp_Click);

    QWidget::setTabOrder(txtUser[0], txtUser[1]);
    QWidget::setTabOrder(txtUser[1], txtUser[2]);
    QWidget::setTabOrder(txtUser[2], txtUser[3]);
    QWidget::setTabOrder(txtUser[3], lstUser);
    QWidget::setTabOrder(lstUser, cmdUser[0]);
    QWidget::setTabOrder(cmdUser[0], cmdUser[1]);
    QWidget::setTabOrder(cmdUser[1], cmdUser[2]);
}

void FUserEdit::Form_Load()
{
    CenterForm(*this);
    LoadUserList();
    // Nothing is editable until an entry is picked, because the boxes have no row to belong to
    // yet.
    EnableUserFields(false);
}

void FUserEdit::Form_Activate()
{
    // A failed open while loading the list (or later) closes the editor; the
    // main window then makes the switch or ends the program.
    if (gDBError)
        Unload();
}

void FUserEdit::LoadUserList()
{
    DatabaseRoutine db(QStringLiteral("Load User List"));
    if (!db.OpenDatabase())
        return;
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM user"), dao::dbOpenSnapshot);
    if (!rs)
        return;
    std::vector<players::SortedEntries::Entry> entries;
    while (!rs->AtEOF()) {
        // Names are trimmed of blanks as they are read, so list text compares equal to the trimmed
        // names the editor saves.
        entries.push_back({Trim(rs->Fields(QStringLiteral("name")).AsText()),
                           rs->Fields(QStringLiteral("userid")).AsLong()});
        rs->MoveNext();
    }
    lstUser->entries().AddItems(entries);
    // The new-player entry is added after the stored names and carries kNewUserID, which
    // lstUser_Click and SaveEditedUser test to tell a new player from a stored one.
    lstUser->entries().AddItem(kNewUserText, kNewUserID);
}

void FUserEdit::ClearUserFields()
{
    for (int i = 0; i < 4; ++i)
        txtUser[i]->setText(QString());
}

void FUserEdit::EnableUserFields(bool enabled)
{
    for (int i = 0; i < 4; ++i)
        txtUser[i]->setEnabled(enabled);
    cmdUser[0]->setEnabled(enabled);
    // Close is left out, so the editor can always be left.
    cmdUser[1]->setEnabled(enabled);
}

void FUserEdit::GoIdle()
{
    ClearUserFields();
    EnableUserFields(false);
    // Nothing stays selected, so any entry (the same one too) can be picked next.
    lstUser->setListIndexQuietly(-1);
    lstUser->setFocus();
}

void FUserEdit::lstUser_Click()
{
    const int index = lstUser->ListIndex();
    // A negative index means no entry is selected, so there is nothing to load.
    if (index < 0)
        return;
    muSelUser.Name = lstUser->entries().List(index);
    muSelUser.UserID = lstUser->entries().ItemData(index);
    EnableUserFields(true);
    // Delete is offered only for a stored player who is not the current user (gLastUserID), the
    // same rule DeleteSelectedUser enforces with a message.
    cmdUser[1]->setEnabled(muSelUser.UserID != kNewUserID && muSelUser.UserID != gLastUserID);
    LoadUserForm();
    if (gDBError) {
        Unload();
        return;
    }
    // A stored player's name is usually kept, so the focus goes to the first opponent. A new
    // player starts in the name box with its text selected for overtyping.
    if (muSelUser.UserID != kNewUserID) {
        txtUser[1]->setFocus();
    } else {
        txtUser[0]->setFocus();
        txtUser[0]->selectAll();
    }
}

void FUserEdit::LoadUserForm()
{
    DatabaseRoutine db(QStringLiteral("Load User Form"));
    if (!db.OpenDatabase())
        return;
    dao::Recordset* rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM user WHERE userid = ") + QString::number(muSelUser.UserID), dao::dbOpenSnapshot);
    if (!rs)
        return;
    // With no row for this id, as for the new-player entry, the boxes get the placeholder name and
    // the default opponents Player 1 to Player 3.
    if (rs->AtBOF() && rs->AtEOF()) {
        txtUser[0]->setText(kNewUserText);
        txtUser[1]->setText(QStringLiteral("Player 1"));
        txtUser[2]->setText(QStringLiteral("Player 2"));
        txtUser[3]->setText(QStringLiteral("Player 3"));
        return;
    }
    txtUser[0]->setText(rs->Fields(QStringLiteral("name")).AsText());
    txtUser[1]->setText(rs->Fields(QStringLiteral("player1")).AsText());
    txtUser[2]->setText(rs->Fields(QStringLiteral("player2")).AsText());
    txtUser[3]->setText(rs->Fields(QStringLiteral("player3")).AsText());
}

void FUserEdit::txtUser_KeyPress(int16_t Index, QString& typed)
{
    // KeyOverLimit is given the current text, its selected part and the typed text. When it
    // reports the limit passed, the key is dropped.
    if (players::KeyOverLimit(txtUser[Index]->text(), txtUser[Index]->selectedText(), typed))
        typed.clear();
}

void FUserEdit::txtUser_GotFocus(int16_t Index)
{
    // An empty box has nothing to select; otherwise typing replaces the whole text.
    if (!txtUser[Index]->text().isEmpty())
        txtUser[Index]->selectAll();
}

bool FUserEdit::ValidateUserInput()
{
    // The edited copy keeps the selected entry's id, which SaveEditedUser replaces only for a new
    // player. Each box is trimmed, so "  Ann " is checked and stored as "Ann".
    muEditUser.UserID = muSelUser.UserID;
    muEditUser.Name = Trim(txtUser[0]->text());
    muEditUser.Player1 = Trim(txtUser[1]->text());
    muEditUser.Player2 = Trim(txtUser[2]->text());
    muEditUser.Player3 = Trim(txtUser[3]->text());

    const QString invalid = QStringLiteral("Invalid name");
    const QString opponents[3] = {muEditUser.Player1, muEditUser.Player2, muEditUser.Player3};
    const QString ordinal[3] = {QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd")};
    // Each failure shows its message, moves the focus to the offending box and returns false, so
    // only the first fault found is reported.
    auto fault = [](const QString& text, const QString& title, QWidget* box) {
        MsgBox(text, vbExclamation, title);
        box->setFocus();
        return false;
    };
    // A name starting with '<' or ending with '>' is refused, whatever lies between.
    if (muEditUser.Name.endsWith(QLatin1Char('>')) || muEditUser.Name.startsWith(QLatin1Char('<')))
        return fault(muEditUser.Name + QStringLiteral(" is not a valid user name!"),
                     QStringLiteral("Invalid User Name"), txtUser[0]);
    if (muEditUser.Name.isEmpty())
        return fault(QStringLiteral("User name cannot be blank!"), invalid, txtUser[0]);
    // Blank opponents are checked in order, so with the first and third both blank only the first
    // is reported.
    for (int i = 0; i < 3; ++i)
        if (opponents[i].isEmpty())
            return fault(ordinal[i] + QStringLiteral(" Opponent name cannot be blank!"), invalid, txtUser[i + 1]);
    if (players::NameLength(muEditUser.Name) > players::kMaxNameLength)
        return fault(QStringLiteral("User name cannot be more") + vbCrLf + QStringLiteral("than 12 characters!"),
                     invalid, txtUser[0]);
    for (int i = 0; i < 3; ++i)
        if (players::NameLength(opponents[i]) > players::kMaxNameLength)
            return fault(ordinal[i] + QStringLiteral(" Opponent name cannot be") + vbCrLf +
                             QStringLiteral("more than 12 characters!"),
                         invalid, txtUser[i + 1]);
    return true;
}

void FUserEdit::cmdUser_Click(int16_t Index)
{
    switch (Index) {
    case 0: SaveEditedUser(); break;
    case 1: DeleteSelectedUser(); break;
    // Close, and any index past Delete, unloads the editor.
    default: Unload();
    }
}

void FUserEdit::SaveEditedUser()
{
    if (!ValidateUserInput())
        return;
    // A new player needs a fresh id before writing. A stored player whose name changed must
    // confirm the rename, and refusing ends the save.
    if (muSelUser.UserID == kNewUserID) {
        if (!DrawNewUserID())
            return;
    } else if (muEditUser.Name != muSelUser.Name && !ConfirmRename()) {
        return;
    }
    // When the edited row is the current user's, gUser and the names shown in the main window take
    // the new names at once.
    if (muEditUser.UserID == gLastUserID) {
        gUser.Name = muEditUser.Name;
        gUser.Player1 = muEditUser.Player1;
        gUser.Player2 = muEditUser.Player2;
        gUser.Player3 = muEditUser.Player3;
        players::ShowPlayerNames();
    }
    const QVariant result = UpdateDatabase();
    // UpdateDatabase returns the string "ERROR" on failure and the number 0 on success, so the
    // value's type alone decides the outcome.
    if (result.typeId() != QMetaType::QString) {
        MsgBox(QStringLiteral("User record saved!"), vbExclamation, QStringLiteral("Saving User Information"));
        // Only a new player needs a list entry; for a rename, ConfirmRename has already changed
        // the existing entry.
        if (muSelUser.UserID == kNewUserID)
            lstUser->entries().AddItem(muEditUser.Name, muEditUser.UserID);
        GoIdle();
    } else if (gDBError) {
        Unload();
    } else {
        GoIdle();
    }
}

bool FUserEdit::DrawNewUserID()
{
    QString failure;
    // failure receives the text passed on to ShowNewPlayerNotStored when the id comes back as 0.
    muEditUser.UserID = GetNextUserID(&failure);
    if (gDBError) {
        Unload();
        return false;
    }
    if (muEditUser.UserID == 0) {
        // Without a number of his own the new player could only take another's row.
        ShowNewPlayerNotStored(muEditUser.Name, failure);
        return false;
    }
    return true;
}

bool FUserEdit::ConfirmRename()
{
    const QString question = QStringLiteral("Do you wish to change the user") + vbCrLf + QStringLiteral("name ") +
                             muSelUser.Name + QStringLiteral(" -> ") + muEditUser.Name + QStringLiteral("?") +
                             vbCrLf + vbCrLf + QStringLiteral("Note: To add a NEW user select") + vbCrLf +
                             QStringLiteral("<New User> from the user list.");
    // Answering No puts the old name back in the box and returns the focus there, so the save is
    // abandoned and the row is left unchanged.
    if (MsgBox(question, vbQuestion | vbYesNo, QStringLiteral("User Name has changed...")) != vbYes) {
        txtUser[0]->setText(muSelUser.Name);
        txtUser[0]->setFocus();
        return false;
    }
    players::SortedEntries& list = lstUser->entries();
    // Every list entry showing the old name gets the new one. The entry's id stays, so later
    // lookups by id still find it.
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == muSelUser.Name)
            list.setList(i, muEditUser.Name);
    return true;
}

void FUserEdit::DeleteSelectedUser()
{
    // The current user's row is kept: deleting it is refused with a message.
    if (muSelUser.UserID == gLastUserID) {
        MsgBox(QStringLiteral("You cannot delete yourself") + vbCrLf + QStringLiteral("since you are the current user!"),
               vbExclamation, QStringLiteral("Delete User"));
        return;
    }
    if (MsgBox(QStringLiteral("Do you wish to delete") + vbCrLf + muSelUser.Name + QStringLiteral(" as a user?"),
               vbQuestion | vbYesNo, QStringLiteral("Delete User")) != vbYes)
        return;
    DeleteUser();
    if (gDBError) {
        Unload();
        return;
    }
    players::SortedEntries& list = lstUser->entries();
    // The selection is cleared quietly first. The entry is then found by id rather than by name,
    // because two players may share a name.
    lstUser->setListIndexQuietly(-1);
    list.RemoveItem(list.IndexOfItemData(muSelUser.UserID));
    GoIdle();
}

QVariant FUserEdit::UpdateDatabase()
{
    const QVariant failed(QStringLiteral("ERROR"));
    DatabaseRoutine db(QStringLiteral("Update Database"));
    if (!db.OpenDatabase())
        return failed;
    dao::Recordset* rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM user where userid = ") + QString::number(muEditUser.UserID), dao::dbOpenDynaset);
    if (!rs)
        return failed;
    // A missing row is added with the id and starting values: skill Easy, no games and no
    // winnings. An existing row is edited instead. The names are written in both cases.
    if (rs->AtBOF() && rs->AtEOF()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("userid")) = muEditUser.UserID;
        rs->Fields(QStringLiteral("skilllevel")) = QStringLiteral("Easy");
        rs->Fields(QStringLiteral("numgames")) = int16_t(0);
        rs->Fields(QStringLiteral("winnings")) = int16_t(0);
    } else {
        rs->Edit();
    }
    rs->Fields(QStringLiteral("name")) = muEditUser.Name;
    rs->Fields(QStringLiteral("player1")) = muEditUser.Player1;
    rs->Fields(QStringLiteral("player2")) = muEditUser.Player2;
    rs->Fields(QStringLiteral("player3")) = muEditUser.Player3;
    rs->Update();
    // A row that was not written (the file locked by another program, the
    // disk full) is not reported as saved.
    if (db.Failed()) {
        MsgBox(db.ErrorText(), vbExclamation, db.OperationName());
        return failed;
    }
    return QVariant(0);
}

void FUserEdit::DeleteUser()
{
    DatabaseRoutine db(QStringLiteral("Delete User"));
    if (!db.OpenDatabase())
        return;
    // Only the selected player's row is removed here, by id; the caller removes the list entry.
    db.Execute(QStringLiteral("DELETE FROM user where userid = ") + QString::number(muSelUser.UserID));
}

void FUserEdit::imgHelp_Click()
{
    PlaySoundEffect(QStringLiteral("BUTTONCLICK"));
    // FHelp reads gHelpForm as it loads, so the value must be set before showing; this one selects
    // the wider editor page. Showing it modally holds the editor until help closes.
    gHelpForm = QStringLiteral("FUserEdit");
    FHelp::Default().Show(vbModal);
}
