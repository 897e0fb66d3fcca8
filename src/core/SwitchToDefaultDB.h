#pragma once
// The one switch to the database beside the program after a failed open.
#include <functional>

// After a failed open that the diagnosis allowed to recover from (the chosen
// folder lost its file, the program folder still has one): both failure flags
// cleared, the program folder becomes the database folder, and the main window
// asks for the player again with its second button reading "&Exit". In every
// other case the program ends at once, writing nothing.
void SwitchToDefaultDB();

// The main window's change of player, which the switch ends in. The main window
// lives above this module, so it hands its procedure in; without one the
// switch ends the program.
void SetChangeUserHandler(std::function<void(bool bStartup)> handler);
