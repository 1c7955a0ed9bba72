#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

#include <atomic>
#include <cstdint>

// Which thread has the device's main context current. Taking it is one
// compare-exchange, so two threads never both believe they own it.
class DAL_GLSL_ContextOwner
{
public:
    enum class Result
    {
        Acquired,
        Busy,
        Failed,
    };

    DAL_GLSL_ContextOwner(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context mainContext)
        : provider_(provider), mainContext_(mainContext)
    {
    }

    // Makes the caller the owner with the main context current; Acquired
    // also when it already owns it. Failed when the context could not be
    // made current (the caller then does not own it).
    Result TryAcquire();
    // Waits in 10 ms sleeps while another thread owns it.
    Result Acquire();
    // Owner only: makes no context current and frees it.
    void Release();
    std::uint64_t GetOwnerThread() const { return owner_.load(std::memory_order_acquire); }
    bool IsOwnedByCaller() const { return GetOwnerThread() == CallerThreadId(); }
    // The calling thread's id, asked of the system once per thread: owner
    // checks run on every drawing call.
    static std::uint64_t CallerThreadId();

private:
    DAL_GLSL_ContextProvider& provider_;
    DAL_GLSL_Context mainContext_;
    std::atomic<std::uint64_t> owner_{0};
};
