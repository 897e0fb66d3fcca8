#pragma once
// The main window lies above the player dialogs, so it lends them its
// controls: the Pay-the-Pot button whose Tag carries the dialogs' answers, the
// four seat name labels and the statistics menu item.
#include <QString>
#include <array>
#include <functional>

class CommandButton;
class Label;
class QAction;

namespace players {

// Any of the controls may be missing.
struct MainWindowControls {
    CommandButton* cmdUser = nullptr;
    std::array<Label*, 4> lblPlayer{};
    QAction* mnuWinnings = nullptr;
};
// Returns the lookup it replaces.
std::function<MainWindowControls()> SetMainWindowLookup(std::function<MainWindowControls()> lookup);
MainWindowControls MainWindow();

// The answer tag (the Pay-the-Pot button's Tag). Without a main window the
// answer is kept here, so a dialog still answers.
QString AnswerTag();
void SetAnswerTag(const QString& tag);

// The current player's names at the seats (left, top, right opponent, then the
// user) and in the statistics item: "BOB's Stats...". An "&" in a name shows
// as written.
void ShowPlayerNames();

}  // namespace players
