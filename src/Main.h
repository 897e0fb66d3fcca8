#pragma once
// The start procedure: prepares the run and shows the main window; returns the
// program's exit status when the last window has closed.
int RunMorlek();

// Measures the screen for the run: gScreen640x480 holds when it is exactly
// 640 x 480 pixels.
void MeasureScreen();
