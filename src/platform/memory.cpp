#include "platform/memory.h"

#include <QTimer>
#include <malloc.h>

namespace platform {

void KeepLargeBlocksApart()
{
    // The library's own starting bound, fixed.
    (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void GiveBackFreeMemory() { (void)malloc_trim(0); }

void GiveBackFreeMemorySoon()
{
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setInterval(1000);
        QObject::connect(t, &QTimer::timeout, [] { GiveBackFreeMemory(); });
        return t;
    }();
    timer->start();
}

}  // namespace platform
