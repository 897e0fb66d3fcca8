#include "platform/memory.h"

#include <malloc.h>

namespace platform {

void KeepLargeBlocksApart()
{
    // The library's own starting bound, fixed.
    (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void GiveBackFreeMemory() { (void)malloc_trim(0); }

}  // namespace platform
