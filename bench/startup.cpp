// The start-up probe: the game itself, from a process start to the moment
// named on the command line, where the process leaves at once. Time it from
// outside as a whole process:
//   startup dealt   the first hand dealt and drawn on the table
//   startup turn    the user's first turn (after the opponents' opening pauses
//                   and slides, which the game makes on purpose)
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "table/FMorlek.h"
#include "Main.h"
#include "platform/forms.h"
#include "platform/settings.h"

int main(int argc, char** argv)
{
    const bool turn = argc > 1 && std::strcmp(argv[1], "turn") == 0;
    if (argc < 2 || (!turn && std::strcmp(argv[1], "dealt") != 0)) {
        std::fprintf(stderr, "usage: %s dealt|turn\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::setProgramFolder(QStringLiteral(MORLEK_PROGRAM_DIR));
    platform::InitializeLook();
    FMorlek::setMilestoneHook([turn](FMorlek& table, FMorlek::Milestone milestone) {
        if (milestone != (turn ? FMorlek::Milestone::UserTurn : FMorlek::Milestone::HandDealt))
            return;
        // Paint what the user would see now, hand it to the display, and leave.
        table.repaint();
        QCoreApplication::processEvents();
        std::fflush(nullptr);
        std::_Exit(0);
    });
    RunMorlek();
    return 1;  // the milestone never came
}
