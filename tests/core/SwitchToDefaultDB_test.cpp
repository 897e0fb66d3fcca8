// The one switch to the program folder's database after a failed open: where
// the main window asks for the player again, and where a step is tried again.
#include <gtest/gtest.h>
#include <vector>

#include "core/SwitchToDefaultDB.h"
#include "core/modGlobal.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/testing.h"
#include "support/main_window_double.h"
#include "support/program_folder.h"

namespace {

// Not the program folder, so whether gDBPath was switched can be seen.
const QString kLostFolder = QStringLiteral("C:\\LOST");

class DefaultDBSwitch : public testsupport::ProgramFolderTest {
protected:
    // A failed open in kLostFolder; allowed says whether the diagnosis
    // found the program folder's database to fall back on.
    static void failed(bool allowed)
    {
        gDBPath = kLostFolder;
        gDBError = true;
        gUseDefaultDB = allowed;
    }
    // After a switch the program goes on, both flags are cleared and gDBPath is the program
    // folder.
    static void expectSwitched()
    {
        EXPECT_FALSE(platform::programEnded());
        EXPECT_FALSE(gDBError);
        EXPECT_FALSE(gUseDefaultDB);
        EXPECT_EQ(gDBPath, platform::AppPath());
    }
    static void expectEndedUnswitched()
    {
        EXPECT_TRUE(platform::programEnded());
        EXPECT_TRUE(gDBError);
        EXPECT_EQ(gDBPath, kLostFolder) << "the end writes nothing, the folder stays";
    }
};

// The main window double records each request it gets in changeUsers; one entry, true, is the
// start-up player question.
TEST_F(DefaultDBSwitch, AnAllowedSwitchAsksTheMainWindowForThePlayerAtStartUp)
{
    testsupport::MainWindowDouble window;
    failed(true);
    SwitchToDefaultDB();
    expectSwitched();
    EXPECT_EQ(window.changeUsers, std::vector<bool>{true});
}

// Two ways to end: a switch not allowed, even with a window installed, and an allowed one with no
// main window.
TEST_F(DefaultDBSwitch, ASwitchNotAllowedOrWithoutAMainWindowEndsTheProgram)
{
    {
        testsupport::MainWindowDouble window;
        failed(false);
        SwitchToDefaultDB();
        expectEndedUnswitched();
        EXPECT_TRUE(window.changeUsers.empty());
    }
    // The end from the first case is cleared so the second is judged on its own.
    platform::resetProgramEnded();
    InstallMainWindow(nullptr);
    failed(true);
    SwitchToDefaultDB();
    expectEndedUnswitched();
}

TEST_F(DefaultDBSwitch, ARetryRunsTheStepOnceMoreOnTheProgramFolder)
{
    struct Case {
        const char* name;
        bool failedBefore;
        bool allowed;
        bool failsAgain;
        int steps;
        bool goesOn;
    };
    // For example the third row: the switch is made, the step runs once there and fails again, so
    // RetryWithDefaultDB returns false and the program ends.
    const Case cases[] = {
        {"no failure: nothing to retry", false, false, false, 0, true},
        {"switch allowed, the step works there", true, true, false, 1, true},
        {"switch allowed, the step fails again", true, true, true, 1, false},
        {"switch not allowed", true, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetProgramEnded();
        if (c.failedBefore) {
            failed(c.allowed);
        } else {
            gDBError = false;
            gDBPath = kLostFolder;
        }
        int steps = 0;
        QString stepFolder;
        // The step counts its runs, notes the folder it ran in, and reports through gDBError
        // whether it failed again.
        const bool goesOn = RetryWithDefaultDB([&] {
            ++steps;
            stepFolder = gDBPath;
            gDBError = c.failsAgain;
        });
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(platform::programEnded(), !c.goesOn);
        if (steps > 0) {
            EXPECT_EQ(stepFolder, platform::AppPath()) << "the retry reads the program folder's database";
        }
        // With no earlier failure the folder is left as it was.
        if (!c.failedBefore) {
            EXPECT_EQ(gDBPath, kLostFolder);
        }
    }
}

}  // namespace
