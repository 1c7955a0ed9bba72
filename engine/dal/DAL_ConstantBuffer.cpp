/*
 * Keeps one atomic count for the whole program; raising it returns the new value, first 1.
 */
#include "dal/DAL_ConstantBuffer.h"

namespace
{
std::atomic<std::uint32_t> constantChangeCounter{0};
}

std::uint32_t DAL_RaiseConstantChangeCounter()
{
    return constantChangeCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

std::uint32_t DAL_GetConstantChangeCounter()
{
    return constantChangeCounter.load(std::memory_order_acquire);
}
