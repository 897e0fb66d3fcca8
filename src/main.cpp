// The program's entry: the start-up module's Main takes over from here.
#include <QApplication>

#include "frame/Main.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    return RunMorlek();
}
