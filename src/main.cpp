// The program's entry: the application object, then the start procedure.
#include <QApplication>

#include "Main.h"
#include "platform/forms.h"

int main(int argc, char** argv)
{
    StartWorkAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
    return RunMorlek();
}
