// The end of a game on the main window: the game-over dialog, the top ten for
// a win, and what the answer asks for; the change of player.
#include <QEvent>
#include <QPointer>

#include "core/SwitchToDefaultDB.h"
#include "core/modGlobal.h"
#include "platform/clock.h"
#include "players/FGameOver.h"
#include "players/FTopTen.h"
#include "players/FUserName.h"
#include "table/FMorlek.h"

namespace {

// Closes a dialog when the main window closes under it, so that the run can end.
class CloseWithWindow : public QObject {
public:
    explicit CloseWithWindow(Form& dialog) : QObject(&dialog), dialog_(&dialog) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window closes by its close box or by an unload the program
        // orders (which hides it); a minimized window hides too, but only by
        // the window system's doing.
        const bool closing = event->type() == QEvent::Close ||
                             (event->type() == QEvent::Hide && !event->spontaneous());
        if (closing && dialog_ && dialog_->Loaded())
            dialog_->Unload();
        return false;
    }

private:
    QPointer<Form> dialog_;
};

}  // namespace

bool FMorlek::ShowEndDialog(Form& dialog)
{
    QPointer<FMorlek> self(this);
    QPointer<Form> shown(&dialog);
    if (dialog.Loaded()) {
        auto* watcher = new CloseWithWindow(dialog);
        installEventFilter(watcher);
        dialog.Show(vbModal);
        if (self && watcher && shown)
            removeEventFilter(watcher);
    }
    return self && !mbClosing && Loaded() && !platform::programEnded();
}

void FMorlek::EndOfGame()
{
    cmdUser->Tag = QString();
    if (!ShowEndDialog(FGameOver::Default()))
        return;
    if (gDBError) {
        SwitchToDefaultDB();
        return;
    }

    if (gUserWonGame) {
        TopTenLoad();
        if (gDBError) {
            SwitchToDefaultDB();
            return;
        }
        QPointer<FMorlek> self(this);
        const bool entered = CheckTopTen();
        if (!self || mbClosing || !Loaded())
            return;
        if (entered) {
            TopTenSave();
            if (gDBError) {
                // No list to show, so nothing else would end the celebration.
                EndHighScoreCelebration();
                SwitchToDefaultDB();
                return;
            }
            if (!ShowEndDialog(FTopTen::Default()))
                return;
            if (gDBError) {
                SwitchToDefaultDB();
                return;
            }
        }
    }

    const QString answer = cmdUser->Tag;
    if (answer == QLatin1String("YES")) {
        StartNewGame();
    } else if (answer == QLatin1String("NO")) {
        Unload();
    } else if (answer == QLatin1String("CHANGE")) {
        // The player dialog finds "CHANGE" and offers "&Cancel"; either way a
        // new game follows, with the new player or the old one.
        Ini_Save();
        if (!ShowEndDialog(FUserName::Default()))
            return;
        cmdUser->Tag = QString();
        if (gDBError) {
            SwitchToDefaultDB();
            return;
        }
        StartNewGame();
    }
}

void FMorlek::ChangeUser(bool bStartup)
{
    Ini_Save();
    cmdUser->Tag = QString();
    FUserName& dialog = FUserName::Default();
    if (CommandButton* second = dialog.cmdUserName(1))
        second->setCaption(bStartup ? QStringLiteral("&Exit") : QStringLiteral("&Cancel"));
    if (!ShowEndDialog(dialog))
        return;
    if (gDBError) {
        SwitchToDefaultDB();
        return;
    }
    if (cmdUser->Tag != QLatin1String("X")) {
        StartNewGame();
    } else if (bStartup) {
        Unload();
    }
    // Left from the Change Player command: the game goes on where it was.
}

void FMorlek::StartNewGame()
{
    mbGameOver = false;
    gHandMoney0.clear();
    gHandMoney1.clear();
    gHandMoney2.clear();
    gHandMoney3.clear();
    miHandNo = 0;
    setCaption(gTitle + QStringLiteral(" - Level 1 (1st Hand)"));
    StartGame(true);
}

void FMorlek::TopTenLoad() { ReadTopTen(maTopTen, kTopTenByScore); }

bool FMorlek::CheckTopTen()
{
    const int16_t score = gStandings[0].Funds;
    const int16_t row = TopTenPlace(maTopTen, score);
    if (row < 0)
        return false;
    gTopTenRow = row;
    if (score >= 500) {
        QPointer<FMorlek> self(this);
        CelebrateHighScore();
        // A window closed during the celebration's wait takes no entry.
        if (!self || mbClosing || !Loaded())
            return false;
    }
    InsertTopTen(maTopTen, row, TopTenRec{gUser.Name, score, gUser.SkillLevel, Now()});
    return true;
}

void FMorlek::TopTenSave() { WriteTopTen(maTopTen); }
