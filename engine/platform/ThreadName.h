#pragma once

#include <cstdint>

// Names threads for debuggers, profilers and the process list. The kernel
// keeps at most kMaxLength bytes of a name; longer names are cut there, at a
// character boundary.
namespace ThreadName
{
    constexpr unsigned kMaxLength = 15;

    // Returns the number of bytes of name that fit.
    unsigned FittingLength(const char* name);

    // threadId is a kernel thread id of this process, or kCallingThread.
    constexpr std::uint64_t kCallingThread = ~std::uint64_t{0};
    bool Set(std::uint64_t threadId, const char* name);
}
