#pragma once
// What the start procedure asks of the machine before any window exists (the
// screen's size, the system folder) and the two installation aids: removing an
// older installation and putting the program's shortcut on the desktop.
//
// They work on fixed folders of a Windows system installed on drive C: and
// never look anywhere else.
#include <QString>
#include <cstdint>

// The current installation folder, as the pre-read and the older-version offer
// test it.
inline const QString kInstallFolder = QStringLiteral("C:\\Program Files\\Plimzo! Morlek v3.0");
// The older version's folder, offered for removal.
inline const QString kOlderFolder = QStringLiteral("C:\\Program Files\\Plim Zo! Morlek");
// The shortcut shipped beside the program, and its name on the desktop.
inline const QString kShippedLink = QStringLiteral("Plimzo.lnx");
inline const QString kDesktopLink = QStringLiteral("C:\\WINDOWS\\DESKTOP\\Plimzo! Morlek v3.0.LNK");

// The screen's device capability number index (8 its width, 10 its height in
// pixels).
int32_t GetScreenCaps(int32_t& index);
int32_t GetScreenWidth();
int32_t GetScreenHeight();

// The Windows system folder as GetSystemDirectoryA gives it.
QString GetSystemDir();
// The system folder, trimmed and upper-cased, is exactly C:\WINDOWS\SYSTEM:
// only such a system gets the desktop-shortcut offer.
bool IsWindows9xSystem();

// Asks whether to remove the older version when both installations are there,
// and removes its files, its folder and its shortcuts on Yes. Every step that
// fails is skipped without a word.
void RemoveOlderVersion();
// True when the program's shortcut is on the desktop (or the test failed).
bool IsLinkOnDeskTop();
// Copies the shipped shortcut to the desktop; a failure is shown in a box.
void CopyLinkToDeskTop();
