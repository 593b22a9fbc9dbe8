#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_count{0};
std::atomic<std::size_t> g_largest{0};

void Note(std::size_t size)
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
}

}  // namespace

namespace AllocationCounter {

long Count()
{
    return g_count.load();
}

std::size_t Largest()
{
    return g_largest.load();
}

void ResetLargest()
{
    g_largest = 0;
}

}  // namespace AllocationCounter

void* operator new(std::size_t size)
{
    Note(size);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// GCC takes the free below for a mismatch with operator new, not seeing that
// this operator new is the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop
