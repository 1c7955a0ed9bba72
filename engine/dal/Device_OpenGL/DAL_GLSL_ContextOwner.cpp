/*
 * Hands the main GL context to one thread at a time by storing that thread's id in owner_, where 0
 * means free. Acquire repeats TryAcquire until the answer is something other than Busy.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ContextOwner.h"

#include "core/Platform.h"
#include "dal/Device_OpenGL/DAL_GLSL_Contexts.h"

namespace
{
constexpr std::uint32_t kBusySleepMilliseconds = 10;
}

DAL_GLSL_ContextOwner::Result DAL_GLSL_ContextOwner::TryAcquire()
{
    const std::uint64_t self = CallerThreadId();
    std::uint64_t expected = 0;
    if (!owner_.compare_exchange_strong(expected, self, std::memory_order_acq_rel))
        return expected == self ? Result::Acquired : Result::Busy;
    if (DAL_GLSL_MakeCurrent(provider_, mainContext_, true))
        return Result::Acquired;
    // The claim is undone, so a failed call leaves the context free for other threads.
    owner_.store(0, std::memory_order_release);
    return Result::Failed;
}

DAL_GLSL_ContextOwner::Result DAL_GLSL_ContextOwner::Acquire()
{
    for (;;)
    {
        const Result result = TryAcquire();
        if (result != Result::Busy)
            return result;
        Platform::Sleep(kBusySleepMilliseconds);
    }
}

void DAL_GLSL_ContextOwner::Release()
{
    if (!IsOwnedByCaller())
        return;
    // A context can be current on one thread only, so it is dropped before owner_ lets another
    // thread in.
    provider_.MakeCurrent(nullptr, true);
    owner_.store(0, std::memory_order_release);
}

std::uint64_t DAL_GLSL_ContextOwner::CallerThreadId()
{
    thread_local const std::uint64_t id = Platform::GetCurrentThreadId();
    return id;
}
