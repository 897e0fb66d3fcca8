/*
 * Routes the player dialogs' answer and the current player's names to the main window's controls
 * when one is installed. Without one, the answer is kept in a static string and the names go
 * nowhere.
 */
#include "players/main_window_link.h"

#include <QAction>

#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/vbtext.h"

namespace players {

namespace {
QString& keptAnswer()
{
    // Lives for the whole program, so an answer set while a dialog closes can still be read
    // afterwards.
    static QString tag;
    return tag;
}
}  // namespace

MainWindowControls MainWindow()
{
    MainWindowLink* window = InstalledMainWindow();
    return window ? window->PlayerControls() : MainWindowControls{};
}

QString AnswerTag()
{
    const MainWindowControls w = MainWindow();
    return w.cmdUser ? w.cmdUser->Tag : keptAnswer();
}

void SetAnswerTag(const QString& tag)
{
    const MainWindowControls w = MainWindow();
    if (w.cmdUser)
        w.cmdUser->Tag = tag;
    else
        keptAnswer() = tag;
}

void ShowPlayerNames()
{
    const MainWindowControls w = MainWindow();
    const QString names[4] = {gUser.Player1, gUser.Player2, gUser.Player3, gUser.Name};
    for (int seat = 0; seat < 4; ++seat)
        if (w.lblPlayer[size_t(seat)])
            w.lblPlayer[size_t(seat)]->setCaption(names[seat]);
    if (w.mnuWinnings) {
        // Example: " Bob " gives "BOB's Stats...".
        QString caption = UCase(Trim(gUser.Name)) + QStringLiteral("'s Stats...");
        // A menu reads "&" as the mark of its access key; doubled it shows as written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        w.mnuWinnings->setText(caption);
    }
}

}  // namespace players
