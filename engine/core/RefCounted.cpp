/*
 * Changes the reference count so that the release reaching 0 deletes the object, and uses
 * compare-and-swap loops where the change depends on the count's current value.
 */
#include "core/RefCounted.h"

std::int32_t RefCounted::Release()
{
    const std::int32_t left = DecrementRef();
    if (left == 0)
        delete this;
    return left;
}

bool RefCounted::TryAddRef()
{
    std::int32_t count = refCount_.load(std::memory_order_relaxed);
    while (count > 0)
    {
        // A failed exchange reloads count, so the loop condition tests the newest value.
        if (refCount_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

std::int32_t RefCounted::DecrementRefUnlessLast()
{
    std::int32_t count = refCount_.load(std::memory_order_relaxed);
    while (count > 1)
    {
        if (refCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return count - 1;
    }
    return 0;
}
