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
    // Unlocking needs no read of the word, so a release store does it; a
    // locked exchange would cost as much as taking the lock.
    word_.store(0, std::memory_order_release);
}
