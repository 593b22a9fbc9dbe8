#pragma once

#include <cstddef>

// Counts the heap allocations of the whole process through a replacement of
// the global operator new (and the matching delete), in
// AllocationCounter.cpp. An executable may hold only one replacement, so that
// source is linked only into the executables that watch allocations, never
// into the shared test support library.
namespace AllocationCounter {

// Calls of operator new so far, on every thread.
long Count();

// The largest size asked of operator new since the last ResetLargest().
std::size_t Largest();
void ResetLargest();

}  // namespace AllocationCounter
