#include "core/SwitchToDefaultDB.h"

#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/forms.h"

namespace {
std::function<void(bool)>& changeUserHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

void SetChangeUserHandler(std::function<void(bool bStartup)> handler)
{
    changeUserHandler() = std::move(handler);
}

void SwitchToDefaultDB()
{
    if (!gUseDefaultDB || !changeUserHandler()) {
        platform::End();
        return;
    }
    gDBError = false;
    gUseDefaultDB = false;
    gDBPath = platform::AppPath();
    changeUserHandler()(true);
}
