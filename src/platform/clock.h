#pragma once
// The clocks the game reads: the millisecond clock since start (timeGetTime) and
// the wall-clock date and time (Now). Tests put a fixed clock in their place.
#include <QDateTime>
#include <cstdint>
#include <functional>

// Milliseconds since the system started, wrapping at 2^32 like the real call.
uint32_t timeGetTime();
// The local date and time.
QDateTime Now();
