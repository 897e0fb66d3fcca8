#pragma once
// The main window lives above every other window and module, yet the database
// switch, the player dialogs, the game-over dialog and the top-ten dialog must
// reach it. It implements this interface; the start procedure installs it
// (tests install the window or a stand-in), and they all call through here.
#include <QString>
#include <array>

class CommandButton;
class Label;
class QAction;

// The controls the player dialogs write: the Pay-the-Pot button whose Tag
// carries the dialogs' answers, the four seat name labels and the statistics
// menu item. Any of them may be missing.
struct MainWindowControls {
    CommandButton* cmdUser = nullptr;
    std::array<Label*, 4> lblPlayer{};
    QAction* mnuWinnings = nullptr;
};

class MainWindowLink {
public:
    virtual MainWindowControls PlayerControls() = 0;
    // The caption of a seat's money label (seat 0 to 3).
    virtual QString MoneyCaption(int seat) = 0;
    // The change of player; at start-up the dialog's second button reads
    // "&Exit" and leaving it ends the run.
    virtual void ChangeUser(bool bStartup) = 0;
    // Ends the high-score celebration, if one runs.
    virtual void EndHighScoreCelebration() = 0;

protected:
    ~MainWindowLink() = default;
};

// The installed main window; nullptr while there is none.
MainWindowLink* InstalledMainWindow();
// Installs window in place of the one before (nullptr: none).
void InstallMainWindow(MainWindowLink* window);
// Removes window when it is the installed one: a window going away calls it.
void RemoveMainWindow(const MainWindowLink* window);
