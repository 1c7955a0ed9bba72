#pragma once

// What a fatal signal tells about the crash, as the handler received it.
struct CrashFacts
{
    int signal = 0;
    // The signal's si_code: how it was raised.
    int code = 0;
    // The faulting address for memory and arithmetic faults.
    const void* address = nullptr;
    // The interrupted thread's ucontext_t; null when none is known.
    const void* context = nullptr;
};
