#include "Main.h"

#include <QApplication>

#include "table/FMorlek.h"
#include "core/modGlobal.h"

void MeasureScreen()
{
    const int32_t width = ScreenWidth() / TwipsPerPixelX();
    const int32_t height = ScreenHeight() / TwipsPerPixelY();
    gScreen640x480 = width == 640 && height == 480;
}

int RunMorlek()
{
    MeasureScreen();

    platform::setEndWhenNoFormsLoaded(true);
    FMorlek::Default().Show();
    if (platform::programEnded() || platform::loadedForms().isEmpty())
        return 0;
    return QApplication::exec();
}
