#pragma once
// The program's heap, given back to the system when it is no longer used.

namespace platform {

// From now on every large block (a window's image, a decoded picture) is
// mapped on its own and given back the moment it is freed. Left to itself,
// the C library raises that bound to the largest block freed so far, and
// blocks of that size then stay in the heap once freed.
void KeepLargeBlocksApart();

// Gives the heap's free memory back to the system now.
void GiveBackFreeMemory();

}  // namespace platform
