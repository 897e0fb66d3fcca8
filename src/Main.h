#pragma once
// The start procedure: measures the screen, looks at the system, makes the
// installation offers and shows the main window; the run then goes on in the
// main window's events.
#include <QString>
#include <cstdint>

// Once the application is made: what the table's first paint and the player
// dialog need and take longest to make (the table's pictures, the database key
// and its library) is made meanwhile on threads of their own.
void StartWorkAhead();

// The whole start: the steps below, then the main window shown without waiting.
void Main();

// Every step before the main window shows: the screen measure, the system test,
// the pre-read of the options file, the older-version offer and the
// desktop-shortcut offer. False when a failure ended the start with its box.
bool MainBeforeMainWindow();

// Measures the screen for the run: gScreen640x480 holds when it is exactly
// 640 x 480 pixels.
void MeasureScreen();

// The start's error step: the error in a box titled "Morlek (Sub Main)".
void ShowMainError(int32_t number, const QString& description);

// Runs the events until the last window of the program has closed; returns the
// program's exit status.
int RunUntilLastWindowCloses();

// Main, then the events until the last window has closed.
int RunMorlek();
