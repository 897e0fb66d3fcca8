/*
 * Holds the single installed main-window pointer. Removal clears it only when the caller is the
 * window installed.
 */
#include "core/MainWindowLink.h"

namespace {
MainWindowLink* gMainWindow = nullptr;
}  // namespace

MainWindowLink* InstalledMainWindow() { return gMainWindow; }

void InstallMainWindow(MainWindowLink* window) { gMainWindow = window; }

void RemoveMainWindow(const MainWindowLink* window)
{
    if (gMainWindow == window)
        gMainWindow = nullptr;
}
