#pragma once
// The main window lies above the player dialogs, so it lends them its
// controls: the Pay-the-Pot button whose Tag carries the dialogs' answers, the
// four seat name labels and the statistics menu item.
#include <QString>

#include "core/MainWindowLink.h"

namespace players {

// The installed main window's controls (none when no window is installed);
// any of them may be missing.
using ::MainWindowControls;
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
