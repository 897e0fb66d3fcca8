/*
 * Notes whether the primary screen is exactly 640 by 480, shows the main window, and enters the
 * event loop only if the program has not ended and a window is still loaded.
 */
#include "frame/Main.h"

#include <QApplication>
#include <QScreen>

#include "frame/FMorlek.h"
#include "frame/modGlobal.h"

int RunMorlek()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is empty, which never matches 640 by 480.
    const QSize size = screen ? screen->geometry().size() : QSize();
    gScreen640x480 = size == QSize(640, 480);

    platform::setEndWhenNoFormsLoaded(true);
    FMorlek::Default().Show();
    if (platform::programEnded() || platform::loadedForms().isEmpty())
        return 0;
    return QApplication::exec();
}
