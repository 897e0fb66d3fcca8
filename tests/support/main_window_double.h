#pragma once
// A stand-in for the main window, installed for its lifetime where the program
// installs the real one: the controls it lends the player dialogs, the money
// captions the game-over dialog reads, and a record of what was asked of it.
#include <QString>
#include <array>
#include <vector>

#include "core/MainWindowLink.h"

namespace testsupport {

class MainWindowDouble final : public MainWindowLink {
public:
    MainWindowDouble() : previous_(InstalledMainWindow()) { InstallMainWindow(this); }
    ~MainWindowDouble() { InstallMainWindow(previous_); }
    MainWindowDouble(const MainWindowDouble&) = delete;
    MainWindowDouble& operator=(const MainWindowDouble&) = delete;

    MainWindowControls PlayerControls() override { return controls; }
    QString MoneyCaption(int seat) override { return money[size_t(seat)]; }
    void ChangeUser(bool bStartup) override { changeUsers.push_back(bStartup); }
    void EndHighScoreCelebration() override { ++celebrationEnds; }

    MainWindowControls controls;
    std::array<QString, 4> money;
    std::vector<bool> changeUsers;  // each change of player asked for, by its bStartup
    int celebrationEnds = 0;

private:
    MainWindowLink* previous_;
};

}  // namespace testsupport
