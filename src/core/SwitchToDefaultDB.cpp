/*
 * Both entry points go through TakeDefaultDB, which either ends the program or clears the failure
 * flags and points gDBPath at the program folder.
 */
#include "core/SwitchToDefaultDB.h"

#include "core/MainWindowLink.h"
#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/forms.h"

namespace {

// The switch itself: false, with the program ended, when it is not allowed.
bool TakeDefaultDB()
{
    if (!gUseDefaultDB) {
        platform::End();
        return false;
    }
    gDBError = false;
    gUseDefaultDB = false;
    gDBPath = platform::AppPath();
    return true;
}

}  // namespace

void SwitchToDefaultDB()
{
    MainWindowLink* window = InstalledMainWindow();
    if (!window) {
        platform::End();
        return;
    }
    if (TakeDefaultDB())
        window->ChangeUser(true);
}

bool RetryWithDefaultDB(const std::function<void()>& step)
{
    if (!gDBError)
        return true;
    if (!TakeDefaultDB())
        return false;
    step();
    // The step may itself have ended the run. Otherwise a second failed open ends it here instead
    // of switching again.
    if (platform::programEnded())
        return false;
    if (gDBError) {
        platform::End();
        return false;
    }
    return true;
}
