/*
 * Rations purges through one stamp shared by all threads.
 */
#include "dal/DAL_PeriodicPurge.h"

#include <atomic>

namespace
{
std::atomic<std::uint32_t> lastPurge{0};
}

bool DAL_TakePeriodicPurge(std::uint32_t now)
{
    std::uint32_t last = lastPurge.load(std::memory_order_acquire);
    // Unsigned subtraction survives clock wrap-around; a failed exchange reloads last, so the
    // interval is tested again.
    while (now - last > kDAL_PeriodicPurgeInterval)
    {
        if (lastPurge.compare_exchange_weak(last, now, std::memory_order_acq_rel))
            return true;
    }
    return false;
}
