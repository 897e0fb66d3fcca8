#pragma once
// The start procedure: prepares the run and shows the main window; returns the
// program's exit status when the last window has closed.
int RunMorlek();
