#pragma once
// The one switch to the database beside the program after a failed open.
#include <functional>

// After a failed open that the diagnosis allowed to recover from (the chosen
// folder lost its file, the program folder still has one): both failure flags
// cleared, the program folder becomes the database folder, and the main window
// asks for the player again with its second button reading "&Exit". In every
// other case, and when no main window is installed, the program ends at once,
// writing nothing.
void SwitchToDefaultDB();

// The same switch where a step is simply tried again: after step failed to
// open the database (gDBError), the switch and step once more. The program
// ends at once when the switch is not allowed or the step fails again. True
// when the run goes on (also when step had not failed at all).
bool RetryWithDefaultDB(const std::function<void()>& step);
