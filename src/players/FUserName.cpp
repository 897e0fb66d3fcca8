/*
 * Runs the player dialog. Form_Load reads every row of table user into maUsers and fills the name
 * combo with those players plus the new-player entry, and the first activation picks the
 * remembered player. cboUser_Click copies the picked entry into muOldUser and fills the opponent
 * boxes through ShowUserSettings. OK builds muNewUser from the fields, asks before a rename, draws
 * an id for a new player, then copies him into gUser, updates the main window and writes his row.
 * The answer leaves through the answer tag.
 */
#include "players/FUserName.h"

#include <QLineEdit>

#include "core/CenterForm.h"
#include "core/GetNextUserID.h"
#include "core/SwitchToDefaultDB.h"
#include "core/dbaccess.h"
#include "media/modSoundLib.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "players/FHelp.h"
#include "players/main_window_link.h"
#include "players/pictures.h"
#include "platform/vbtext.h"
#include "core/UserRow.h"

using players::kNewUserID;
using players::kNewUserText;

namespace {
constexpr int32_t kFieldLeft = 1680;
constexpr int32_t kFieldWidth = 2760;
// The tops in twips of opponent boxes 1 to 3, indexed like txtPlayer and 360 apart; the entry at 0
// is never read.
constexpr int32_t kOpponentTop[4] = {0, 705, 1065, 1425};
}  // namespace

FUserName::FUserName() : FormOf<FUserName>(QStringLiteral("FUserName"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Plim Zo! Morlek"));
    setClientSizeTwips(4680, 3120);
    setPicture(players::CaptionPicture(4680, 3120,
                                       {{QStringLiteral("Player Name:"), 240, 300},
                                        {QStringLiteral("1st Opponent:"), 240, 765},
                                        {QStringLiteral("2nd Opponent:"), 240, 1125},
                                        {QStringLiteral("3rd Opponent:"), 240, 1485},
                                        {QStringLiteral("Skill Level:"), 240, 1920}}));
    QWidget* c = client();

    cboUser = new players::NameCombo(c);
    PlaceTwips(cboUser, kFieldLeft, 225, kFieldWidth, 330);
    cboUser->onKeyPress = [this](QString& typed) { cboUser_KeyPress(typed); };
    cboUser->onLostFocus = [this] { cboUser_LostFocus(); };
    // activated fires only when the user chooses an entry, not on setCurrentIndex, so
    // SelectRememberedPlayer calls cboUser_Click itself.
    connect(cboUser, &QComboBox::activated, this, [this](int) { cboUser_Click(); });

    for (int16_t i = 1; i <= 3; ++i) {
        txtPlayer[i] = new players::NameBox(c);
        PlaceTwips(txtPlayer[i], kFieldLeft, kOpponentTop[i], kFieldWidth, 300);
        txtPlayer[i]->onKeyPress = [this, i](QString& typed) { txtPlayer_KeyPress(i, typed); };
        txtPlayer[i]->onGotFocus = [this, i] { txtPlayer_GotFocus(i); };
    }

    cboSkillLevel = new QComboBox(c);
    PlaceTwips(cboSkillLevel, kFieldLeft, 1845, 1455, 330);
    cboSkillLevel->addItem(QStringLiteral("Easy"));

    cmdUserName[0] = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdUserName[0], kFieldLeft, 2505, 1215, 375);
    cmdUserName[1] = new CommandButton(c, QStringLiteral("E&xit"));
    PlaceTwips(cmdUserName[1], kFieldLeft + kFieldWidth - 1215, 2505, 1215, 375);
    // Enter reaches OK because the name combo ignores Enter while its list is closed; Escape
    // answers like Exit, through cmdUserName_Click(1).
    setDefaultButton(cmdUserName[0]);
    setCancelButton(cmdUserName[1]);
    for (int16_t i = 0; i < 2; ++i)
        connect(cmdUserName[i], &QPushButton::clicked, this, [this, i] { cmdUserName_Click(i); });

    imgHelp = new Image(c);
    PlaceTwips(imgHelp, 240, 2460, 480, 480);
    imgHelp->setPicture(players::HelpPicture(32));
    connect(imgHelp, &Image::Click, this, &FUserName::imgHelp_Click);

    QWidget::setTabOrder(cboUser, txtPlayer[1]);
    QWidget::setTabOrder(txtPlayer[1], txtPlayer[2]);
    QWidget::setTabOrder(txtPlayer[2], txtPlayer[3]);
    QWidget::setTabOrder(txtPlayer[3], cboSkillLevel);
    QWidget::setTabOrder(cboSkillLevel, cmdUserName[0]);
    QWidget::setTabOrder(cmdUserName[0], cmdUserName[1]);
}

void FUserName::Form_Load()
{
    CenterForm(*this);
    GetPlayerData();
    if (Trim(players::AnswerTag()) == QLatin1String("CHANGE"))
        cmdUserName[1]->setCaption(QStringLiteral("&Cancel"));
    // When the chosen folder lost its database and the program folder has one:
    // one more try there.
    if (!RetryWithDefaultDB([this] { GetPlayerData(); }))
        return;
    std::vector<players::SortedEntries::Entry> entries;
    if (!mbNoUsers) {
        entries.reserve(maUsers.size());
        for (const UserRec& u : maUsers)
            entries.push_back({Trim(u.Name), u.UserID});
    }
    // Each stored player goes in as his trimmed name with his user id as item data; when no player
    // was read, the new-player entry below is the only one.
    cboUser->entries().AddItems(entries);
    // Always there, also when no player could be read.
    cboUser->entries().AddItem(kNewUserText, kNewUserID);
}

// A database that does not open, a failed query or an empty table each set mbNoUsers and leave
// maUsers as it was; otherwise each row is appended in the recordset's order.
void FUserName::GetPlayerData()
{
    DatabaseRoutine db(QStringLiteral("GetPlayerData"));
    if (!db.OpenDatabase()) {
        mbNoUsers = true;
        return;
    }
    dao::Recordset* rs = db.OpenRecordset(QStringLiteral("SELECT * FROM user"), dao::dbOpenSnapshot);
    if (!rs) {
        mbNoUsers = true;
        return;
    }
    if (rs->AtBOF() && rs->AtEOF()) {
        mbNoUsers = true;
        return;
    }
    mbNoUsers = false;
    while (!rs->AtEOF()) {
        maUsers.push_back(ReadUserRow(*rs));
        rs->MoveNext();
    }
}

void FUserName::Form_Activate()
{
    // Only the first activation selects a player here; the return from the help page selects again
    // through imgHelp_Click.
    if (!mbActivatePending)
        return;
    mbActivatePending = false;
    SelectRememberedPlayer();
}

void FUserName::SelectRememberedPlayer()
{
    const players::SortedEntries& list = cboUser->entries();
    int remembered = -1;
    int newUser = -1;
    // The whole list is scanned, so the remembered id wins wherever it sits. Example: entries with
    // ids 3 and 7 plus the new entry and gLastUserID 7 pick id 7's index; an id no entry has falls
    // back to the new entry.
    for (int i = 0; i < list.ListCount(); ++i) {
        const int32_t id = list.ItemData(i);
        if (id == gLastUserID)
            remembered = i;
        if (id == kNewUserID)
            newUser = i;
    }
    const int index = remembered >= 0 ? remembered : newUser;
    if (index < 0)
        return;
    cboUser->setCurrentIndex(index);
    cboUser_Click();
}

void FUserName::cboUser_Click()
{
    const int index = cboUser->currentIndex();
    if (index < 0)
        return;
    muOldUser.Name = cboUser->entries().List(index);
    muOldUser.UserID = cboUser->entries().ItemData(index);
    ShowUserSettings();
    if (muOldUser.UserID != kNewUserID) {
        txtPlayer[1]->setFocus();
    } else {
        // The new player's name is typed over the entry's text.
        cboUser->setFocus();
        cboUser->lineEdit()->selectAll();
    }
}

void FUserName::ShowUserSettings()
{
    // The picked id is looked up in maUsers for his trimmed opponents and his totals; the
    // new-player entry, or an id that was not read, gets "Player 1" to "Player 3" and zero totals.
    bool found = false;
    if (!mbNoUsers) {
        for (const UserRec& u : maUsers) {
            if (u.UserID != muOldUser.UserID)
                continue;
            muOldUser.Player1 = Trim(u.Player1);
            muOldUser.Player2 = Trim(u.Player2);
            muOldUser.Player3 = Trim(u.Player3);
            muOldUser.NumGames = u.NumGames;
            muOldUser.Winnings = u.Winnings;
            found = true;
        }
    }
    if (!found) {
        muOldUser.Player1 = QStringLiteral("Player 1");
        muOldUser.Player2 = QStringLiteral("Player 2");
        muOldUser.Player3 = QStringLiteral("Player 3");
        muOldUser.NumGames = 0;
        muOldUser.Winnings = 0;
    }
    txtPlayer[1]->setText(muOldUser.Player1);
    txtPlayer[2]->setText(muOldUser.Player2);
    txtPlayer[3]->setText(muOldUser.Player3);
    // The skill box is set to Easy here, whatever the player had before.
    cboSkillLevel->setCurrentIndex(cboSkillLevel->findText(QStringLiteral("Easy")));
}

// Each time the focus moves from the name field to another control of the dialog, the opponent
// boxes are refilled from the picked entry, so earlier edits in them are replaced.
void FUserName::cboUser_LostFocus() { ShowUserSettings(); }

void FUserName::cboUser_KeyPress(QString& typed)
{
    // KeyOverLimit counts the text less the selection the key replaces. With a 12-character name
    // and nothing selected the key is swallowed; with 3 characters selected it counts 9 and the
    // key goes in.
    if (players::KeyOverLimit(cboUser->currentText(), cboUser->lineEdit()->selectedText(), typed))
        typed.clear();
}

void FUserName::txtPlayer_KeyPress(int16_t Index, QString& typed)
{
    if (players::KeyOverLimit(txtPlayer[Index]->text(), txtPlayer[Index]->selectedText(), typed))
        typed.clear();
}

void FUserName::txtPlayer_GotFocus(int16_t Index)
{
    if (!txtPlayer[Index]->text().isEmpty())
        txtPlayer[Index]->selectAll();
}

bool FUserName::ValidatePlayerInput()
{
    // Games and winnings come from muOldUser, the stored totals or zero for a new player, so OK
    // never changes them.
    muNewUser.UserID = muOldUser.UserID;
    muNewUser.Name = Trim(cboUser->currentText());
    muNewUser.Player1 = Trim(txtPlayer[1]->text());
    muNewUser.Player2 = Trim(txtPlayer[2]->text());
    muNewUser.Player3 = Trim(txtPlayer[3]->text());
    muNewUser.SkillLevel = Trim(cboSkillLevel->currentText());
    muNewUser.NumGames = muOldUser.NumGames;
    muNewUser.Winnings = muOldUser.Winnings;

    const QString invalid = QStringLiteral("Invalid name");
    const QString opponents[3] = {muNewUser.Player1, muNewUser.Player2, muNewUser.Player3};
    const QString ordinal[3] = {QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd")};

    // Each fault shows its message, puts the focus on the offending field and makes the validation
    // false; the checks stop at the first fault, in this order: brackets, blanks, lengths, skill.
    auto fault = [](const QString& text, const QString& title, QWidget* field) {
        MsgBox(text, vbExclamation, title);
        field->setFocus();
        return false;
    };
    // A name that starts with "<" or ends with ">" is refused before any other check, so "<Bob"
    // fails here rather than on length.
    if (muNewUser.Name.endsWith(QLatin1Char('>')) || muNewUser.Name.startsWith(QLatin1Char('<')))
        return fault(muNewUser.Name + QStringLiteral(" is not a valid Player Name!") + vbCrLf +
                         QStringLiteral("Enter your own Player & Opponent Names."),
                     QStringLiteral("Invalid Player Name"), cboUser);
    if (muNewUser.Name.isEmpty())
        return fault(QStringLiteral("User name cannot be blank!"), invalid, cboUser);
    for (int i = 0; i < 3; ++i)
        if (opponents[i].isEmpty())
            return fault(ordinal[i] + QStringLiteral(" Opponent name cannot be blank!"), invalid, txtPlayer[i + 1]);
    // NameLength counts characters as a person does, so a name of 12 emoji passes while 13 letters
    // fail.
    if (players::NameLength(muNewUser.Name) > players::kMaxNameLength)
        return fault(QStringLiteral("User name cannot be more") + vbCrLf + QStringLiteral("than 12 characters!"),
                     invalid, cboUser);
    for (int i = 0; i < 3; ++i)
        if (players::NameLength(opponents[i]) > players::kMaxNameLength)
            return fault(ordinal[i] + QStringLiteral(" Opponent name cannot be") + vbCrLf +
                             QStringLiteral("more than 12 characters!"),
                         invalid, txtPlayer[i + 1]);
    const QString& skill = muNewUser.SkillLevel;
    if (skill != QLatin1String("Easy") && skill != QLatin1String("Medium") && skill != QLatin1String("Hard"))
        return fault(QStringLiteral("Skilllevel is invalid!"), QStringLiteral("Invalid SkillLevel"), cboSkillLevel);
    return true;
}

void FUserName::cmdUserName_Click(int16_t Index)
{
    if (Index == 1) {
        players::SetAnswerTag(QStringLiteral("X"));
        PlaySoundEffect(QStringLiteral("EXITPROG"));
        Unload();
        return;
    }

    if (!ValidatePlayerInput())
        return;
    // Only a stored player whose name was changed is asked; a new player's name is never compared.
    if (muNewUser.UserID != kNewUserID && muNewUser.Name != muOldUser.Name) {
        const QString question = QStringLiteral("Do you wish to change the user") + vbCrLf + QStringLiteral("name ") +
                                 muOldUser.Name + QStringLiteral(" -> ") + muNewUser.Name + QStringLiteral("?") +
                                 vbCrLf + vbCrLf + QStringLiteral("Note: To add a NEW user select") + vbCrLf +
                                 QStringLiteral("<New User> from the user list.");
        if (MsgBox(question, vbQuestion | vbYesNo, QStringLiteral("User Name has changed...")) != vbYes) {
            // No puts the stored name back in the field and leaves the dialog open with nothing
            // saved.
            cboUser->setEditText(muOldUser.Name);
            txtPlayer[1]->setFocus();
            return;
        }
    }
    if (muNewUser.UserID == kNewUserID) {
        QString failure;
        muNewUser.UserID = GetNextUserID(&failure);
        // A database error closes the dialog without an answer of its own; Form_Unload then sets
        // "X" unless a tag is already there.
        if (gDBError) {
            Unload();
            return;
        }
        if (muNewUser.UserID == 0) {
            // Without a number of his own the new player could only take another's row.
            ShowNewPlayerNotStored(muNewUser.Name, failure);
            return;
        }
    }
    // From here the player is the current one: gLastUserID makes him the selection the next time
    // the dialog opens, and gUser carries him to the main window.
    gLastUserID = muNewUser.UserID;
    gUser.UserID = muNewUser.UserID;
    gUser.Name = muNewUser.Name;
    gUser.Player1 = muNewUser.Player1;
    gUser.Player2 = muNewUser.Player2;
    gUser.Player3 = muNewUser.Player3;
    gUser.SkillLevel = muNewUser.SkillLevel;
    gUser.NumGames = muNewUser.NumGames;
    gUser.Winnings = muNewUser.Winnings;
    // The main window shows the new names before the row is written, so they show even when the
    // write reports a failure.
    players::ShowPlayerNames();
    UpdateDatabase();
    players::SetAnswerTag(QStringLiteral("O"));
    Unload();
}

void FUserName::UpdateDatabase()
{
    DatabaseRoutine db(QStringLiteral("UpdateDatabase"));
    if (!db.OpenDatabase())
        return;
    dao::Recordset* rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM user where userid = ") + QString::number(gUser.UserID), dao::dbOpenDynaset);
    if (!rs)
        return;
    // No row with this id, as for a new player, adds one that carries the id; otherwise the
    // existing row is edited in place.
    if (rs->AtBOF() && rs->AtEOF()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("userid")) = gUser.UserID;
    } else {
        rs->Edit();
    }
    rs->Fields(QStringLiteral("name")) = gUser.Name;
    WriteUserDetails(*rs, gUser);
    rs->Update();
    // The row is written whole or not at all; a row that was not written
    // (the file locked by another program, the disk full) is said so.
    if (db.Failed())
        MsgBox(db.ErrorText(), vbExclamation, db.OperationName());
}

void FUserName::Form_Unload(int16_t&)
{
    // Closing by the window's close box leaves the tag empty, and it is answered here as "X"; a
    // tag already set, such as "O" or "CHANGE", stays.
    if (players::AnswerTag().isEmpty())
        players::SetAnswerTag(QStringLiteral("X"));
}

void FUserName::imgHelp_Click()
{
    PlaySoundEffect(QStringLiteral("BUTTONCLICK"));
    gHelpForm = QStringLiteral("FUserName");
    // The guard becomes null if the dialog is destroyed during the modal help loop, so nothing is
    // called on a deleted form.
    QPointer<FUserName> guard(this);
    FHelp::Default().Show(vbModal);
    // Back from the help page the dialog is active again: the activation
    // picks the remembered player once more.
    if (guard && Loaded())
        SelectRememberedPlayer();
}
