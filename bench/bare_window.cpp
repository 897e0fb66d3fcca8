// bench_bare_window: the yardstick bench_startup_ratio sets the game's start
// against. A Qt main window of the game's shape and nothing else: a menu bar
// of four menus with one item each over a central area of the table's size.
// Every start costs the libraries, the display connection, the style and the
// fonts that any Qt window pays; what the game spends beyond this is its own.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt Window"));
    for (const char* title : {"&Game", "&Options", "&Statistics", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    auto* central = new QWidget(&window);
    central->setFixedSize(642, 446);
    window.setCentralWidget(central);
    window.show();
    return app.exec();
}
