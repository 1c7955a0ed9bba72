#include "core/SpinLock.h"

#include <immintrin.h>

void SpinLock::Lock()
{
    int expected = 0;
    while (!word_.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
    {
        expected = 0;
        // Eases the sibling hyper-thread while another thread holds the word.
        _mm_pause();
    }
}

void SpinLock::Unlock()
{
    word_.exchange(0, std::memory_order_release);
}
