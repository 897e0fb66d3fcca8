// The main window's menu bar, what each item does, and the window's keys.
#include <QApplication>
#include <QMenuBar>
#include <QPointer>

#include "table/FMorlek.h"

#include "core/SwitchToDefaultDB.h"
#include "core/modGlobal.h"
#include "dialogs/FAbout.h"
#include "dialogs/FAnimate.h"
#include "dialogs/FContact.h"
#include "dialogs/FDistribute.h"
#include "dialogs/FSendScore.h"
#include "media/CMidiFile.h"
#include "media/modSoundLib.h"
#include "platform/msgbox.h"
#include "players/FTopTen.h"
#include "players/FUserEdit.h"
#include "players/FUserStats.h"

namespace {

QAction* item(QMenu* menu, const QString& caption, const QKeySequence& shortcut = QKeySequence())
{
    QAction* a = menu->addAction(caption);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

}  // namespace

void FMorlek::buildMenus()
{
    QMenuBar* bar = menuBar();

    mnuFileH = bar->addMenu(QStringLiteral("&File"));
    mnuFile[0] = item(mnuFileH, QStringLiteral("&New Game"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFile[1] = item(mnuFileH, QStringLiteral("&Exit Morlek"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuSep1 = mnuFileH->addSeparator();
    mnuSendScore = item(mnuFileH, QStringLiteral("&Send Score..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuTopTen = item(mnuFileH, QStringLiteral("&Top Ten List..."), QKeySequence(Qt::CTRL | Qt::Key_T));

    mnuUserH = bar->addMenu(QStringLiteral("&Players"));
    mnuUser[0] = item(mnuUserH, QStringLiteral("&Edit Player Names..."), QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuUser[1] = item(mnuUserH, QStringLiteral("&Change Player..."), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuSep4 = mnuUserH->addSeparator();
    mnuWinnings = item(mnuUserH, QStringLiteral("&Your Statistics..."), QKeySequence(Qt::Key_F9));

    // The key names in these captions only line up with the others; the keys
    // themselves go through Form_KeyDown, so they work while the menus are
    // locked too.
    mnuOptionH = bar->addMenu(QStringLiteral("&Options"));
    const QString pad11 = QString(11, QLatin1Char(' '));
    const QString pad14 = QString(14, QLatin1Char(' '));
    const QString pad13 = QString(13, QLatin1Char(' '));
    mnuOption[0] = item(mnuOptionH, QStringLiteral("Turn &Animals On") + pad11 + QStringLiteral("Ctrl+A"));
    mnuOption[1] = item(mnuOptionH, QStringLiteral("Turn A&nimals Off") + pad11 + QStringLiteral("Ctrl+A"));
    mnuOption[2] = mnuOptionH->addSeparator();
    mnuOption[3] = item(mnuOptionH, QStringLiteral("Turn &Music On") + pad14 + QStringLiteral("Ctrl+M"));
    mnuOption[4] = item(mnuOptionH, QStringLiteral("Turn M&usic Off") + pad14 + QStringLiteral("Ctrl+M"));
    mnuOption[5] = item(mnuOptionH, QStringLiteral("Turn &Sound On") + pad13 + QStringLiteral("Ctrl+S"));
    mnuOption[6] = item(mnuOptionH, QStringLiteral("Turn S&ound Off") + pad13 + QStringLiteral("Ctrl+S"));
    mnuSep3 = mnuOptionH->addSeparator();
    mnuAnim = item(mnuOptionH, QStringLiteral("Anima&tion Speed...") + QString(9, QLatin1Char(' ')) +
                                   QStringLiteral("F7"));
    mnuDBPath = item(mnuOptionH, QStringLiteral("&Database Path...") + QString(12, QLatin1Char(' ')) +
                                     QStringLiteral("F8"));
    for (int16_t index : {0, 1, 2, 3, 4, 5, 6})
        mnuOption[index]->setObjectName(QStringLiteral("mnuOption_%1").arg(index));

    mnuHelpH = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp[0] = item(mnuHelpH, QStringLiteral("How to &Play..."), QKeySequence(Qt::Key_F1));
    mnuHelp[1] = item(mnuHelpH, QStringLiteral("How to &Contact Us..."), QKeySequence(Qt::Key_F3));
    mnuHelp[2] = item(mnuHelpH, QStringLiteral("Playing on a Network..."), QKeySequence(Qt::Key_F4));
    mnuSep2 = mnuHelpH->addSeparator();
    mnuAbout = item(mnuHelpH, QStringLiteral("&About Morlek..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuDistribute = item(mnuHelpH, QStringLiteral("&Distributing Morlek..."), QKeySequence(Qt::CTRL | Qt::Key_D));

    // Every item runs its handler only while its menu could be opened: during
    // the high-score celebration the menus are locked and so are their keys.
    auto on = [this](QAction* action, QMenu* menu, auto handler) {
        connect(action, &QAction::triggered, this, [this, menu, handler] {
            if (MenuCommandAllowed(menu))
                handler();
        });
    };
    for (int16_t index : {0, 1}) {
        on(mnuFile[index], mnuFileH, [this, index] { mnuFile_Click(index); });
        on(mnuUser[index], mnuUserH, [this, index] { mnuUser_Click(index); });
    }
    on(mnuSendScore, mnuFileH, [this] { mnuSendScore_Click(); });
    on(mnuTopTen, mnuFileH, [this] { mnuTopTen_Click(); });
    on(mnuWinnings, mnuUserH, [this] { mnuWinnings_Click(); });
    for (int16_t index : {0, 1, 3, 4, 5, 6})
        on(mnuOption[index], mnuOptionH, [this, index] { mnuOption_Click(index); });
    on(mnuAnim, mnuOptionH, [this] { mnuAnim_Click(); });
    on(mnuDBPath, mnuOptionH, [this] { mnuDBPath_Click(); });
    for (int16_t index : {0, 1, 2})
        on(mnuHelp[index], mnuHelpH, [this, index] { mnuHelp_Click(index); });
    on(mnuAbout, mnuHelpH, [this] { mnuAbout_Click(); });
    on(mnuDistribute, mnuHelpH, [this] { mnuDistribute_Click(); });

    // The bar was measured when it was made, still empty: measured again with
    // its menus, it takes its full height above the table.
    setClientSizeTwips(ScaleWidth(), ScaleHeight());

    buildWantMoreButton();
}

bool FMorlek::MenuCommandAllowed(QMenu* menu) const
{
    // A shortcut pressed twice quickly may arrive once the first has opened its
    // dialog: the dialog is modal, so the second waits for nothing.
    return menu && menu->menuAction()->isEnabled() && !QApplication::activeModalWidget() && !mbClosing &&
           Loaded();
}

void FMorlek::mnuFile_Click(int16_t Index)
{
    switch (Index) {
    case 0:  // New Game: the running game is dropped without a question
        if (mbOpponentsPlaying) {
            // The opponents' round is on the stack; the new game starts at its end.
            mbNewGamePending = true;
            return;
        }
        miHandNo = 0;
        setCaption(gTitle + QStringLiteral(" - Level 1 (1st Hand)"));
        StartGame(true);
        break;
    case 1:  // Exit: the closing stops everything and writes the options
        Unload();
        break;
    default:
        break;
    }
}

void FMorlek::mnuUser_Click(int16_t Index)
{
    switch (Index) {
    case 0:
        FUserEdit::Default().Show(vbModal);
        if (gDBError) {
            if (mbOpponentsPlaying)
                mbSwitchDBPending = true;
            else
                SwitchToDefaultDB();
        }
        break;
    case 1:
        // A confirmed player starts a new game, which must not begin inside the
        // opponents' round: the player dialog then opens at the round's end.
        if (mbOpponentsPlaying)
            mbChangeUserPending = true;
        else
            ChangeUser(false);
        break;
    default:
        break;
    }
}

void FMorlek::mnuSendScore_Click() { FSendScore::Default().Show(vbModal); }

void FMorlek::mnuTopTen_Click()
{
    gTopTenRow = 99;  // for viewing: no new entry to mark
    FTopTen::Default().Show(vbModal);
    if (gDBError) {
        if (mbOpponentsPlaying)
            mbSwitchDBPending = true;
        else
            SwitchToDefaultDB();
    }
}

void FMorlek::mnuWinnings_Click() { FUserStats::Default().Show(vbModal); }

void FMorlek::mnuAnim_Click()
{
    // Modeless: the table stays in play while the speed is set. A second
    // showing brings the open dialog forward.
    FAnimate::Default().Show(vbModeless);
}

void FMorlek::mnuDBPath_Click() {}

void FMorlek::mnuHelp_Click(int16_t Index)
{
    switch (Index) {
    case 0:
        showHelpPanel();
        break;
    case 1:
        hideHelpPanel();
        FContact::Default().Show(vbModal);
        break;
    default:  // the network note is hidden and does nothing
        break;
    }
}

void FMorlek::mnuAbout_Click()
{
    hideHelpPanel();
    FAbout::Default().Show(vbModal);
}

void FMorlek::mnuDistribute_Click()
{
    // The help panel, if shown, stays behind the notice.
    FDistribute::Default().Show(vbModal);
}

bool FMorlek::RunDeferredCommands()
{
    const bool newGame = mbNewGamePending;
    const bool changeUser = mbChangeUserPending;
    const bool switchDB = mbSwitchDBPending;
    mbNewGamePending = mbChangeUserPending = mbSwitchDBPending = false;
    QPointer<FMorlek> self(this);
    auto handGone = [&] { return !self || mbClosing || !Loaded() || platform::programEnded(); };

    if (switchDB) {
        // Either a fresh player dialog with a new game, or the end of the run:
        // the hand is gone in every case.
        SwitchToDefaultDB();
        return true;
    }
    if (changeUser) {
        ChangeUser(false);
        if (handGone())
            return true;
        // Left without a player: the hand goes on, unless a new game was asked for too.
        if (cmdUser->Tag != QLatin1String("X"))
            return true;
    }
    if (newGame) {
        mnuFile_Click(0);
        return true;
    }
    return handGone();
}

void FMorlek::ShowOptionPair(int16_t onIndex, bool switchOn)
{
    mnuOption[onIndex]->setVisible(!switchOn);
    mnuOption[onIndex + 1]->setVisible(switchOn);
}

void FMorlek::mnuOption_Click(int16_t Index)
{
    // An "On" item sets its switch before the confirmation, an "Off" item after
    // it, so the confirmation is heard whichever way the switch goes.
    switch (Index) {
    case 0:
        gAnimalsOn = true;
        PlayAnimalSound(QStringLiteral("ANIMALSON"));
        ShowOptionPair(0, true);
        break;
    case 1:
        PlayAnimalSound(QStringLiteral("ANIMALSON"));
        gAnimalsOn = false;
        ShowOptionPair(0, false);
        break;
    case 3:
        if (gMidi)
            gMidi->setEnabled(true);
        PlaySoundEffect(QStringLiteral("MUSICON"));
        ShowOptionPair(3, true);
        break;
    case 4:
        PlaySoundEffect(QStringLiteral("MUSICON"));
        if (gMidi)
            gMidi->setEnabled(false);
        ShowOptionPair(3, false);
        break;
    case 5:
        gSoundOn = true;
        PlaySoundEffect(QStringLiteral("SOUNDON"));
        ShowOptionPair(5, true);
        break;
    case 6:
        PlaySoundEffect(QStringLiteral("SOUNDON"));
        gSoundOn = false;
        ShowOptionPair(5, false);
        break;
    default:
        break;
    }
}

void FMorlek::Form_KeyDown(int16_t& KeyCode, int16_t Shift)
{
    // Ctrl alone: Shift or Alt with it make another key.
    if (Shift != vbCtrlMask)
        return;
    switch (KeyCode) {
    case 65:  // A
        mnuOption_Click(gAnimalsOn ? 1 : 0);
        break;
    case 77:  // M
        mnuOption_Click(gMidi && gMidi->Enabled() ? 4 : 3);
        break;
    case 83:  // S
        mnuOption_Click(gSoundOn ? 6 : 5);
        break;
    default:
        break;
    }
}

void FMorlek::Form_KeyPress(int16_t& KeyAscii)
{
    if (KeyAscii != vbKeyEscape)
        return;
    KeyAscii = 0;
    // Escape over the help panel is the panel's own Close button.
    if (picHelp && !picHelp->isHidden()) {
        cmdHelp_Click();
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you wish to exit Morlek?"), vbQuestion | vbYesNo,
               QStringLiteral("The Game of Morlek")) == vbYes)
        mnuFile_Click(1);
}
