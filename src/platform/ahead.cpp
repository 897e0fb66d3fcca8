#include "platform/ahead.h"

#include <sched.h>

namespace platform {

void lowerToIdlePriority()
{
    // For this thread alone; a system without the idle policy keeps the thread as it is.
    sched_param none{};
    (void)sched_setscheduler(0, SCHED_IDLE, &none);
}

}  // namespace platform
