// The main window's menu bar and its keyboard shortcuts.
#include <QMenuBar>

#include "table/FMorlek.h"

#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "media/modSoundLib.h"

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
    for (int16_t index : {0, 1, 3, 4, 5, 6})
        connect(mnuOption[index], &QAction::triggered, this, [this, index] { mnuOption_Click(index); });

    mnuHelpH = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp[0] = item(mnuHelpH, QStringLiteral("How to &Play..."), QKeySequence(Qt::Key_F1));
    mnuHelp[1] = item(mnuHelpH, QStringLiteral("How to &Contact Us..."), QKeySequence(Qt::Key_F3));
    mnuHelp[2] = item(mnuHelpH, QStringLiteral("Playing on a Network..."), QKeySequence(Qt::Key_F4));
    mnuSep2 = mnuHelpH->addSeparator();
    mnuAbout = item(mnuHelpH, QStringLiteral("&About Morlek..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuDistribute = item(mnuHelpH, QStringLiteral("&Distributing Morlek..."), QKeySequence(Qt::CTRL | Qt::Key_D));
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
