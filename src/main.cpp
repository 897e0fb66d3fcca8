// The program's entry: the application object, then the start procedure.
#include <QApplication>

#include "Main.h"
#include "platform/ahead.h"
#include "platform/forms.h"
#include "platform/memory.h"

int main(int argc, char** argv)
{
    platform::KeepLargeBlocksApart();
    QApplication app(argc, argv);
    // Not before: the work competes with the application's own start, and
    // Qt's image readers are not to be used while it is being made.
    StartWorkAhead();
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
    const int status = RunMorlek();
    platform::FinishWorkAhead();
    return status;
}
