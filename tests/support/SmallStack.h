#pragma once

#include "platform/NativeThread.h"

#include <cstddef>
#include <functional>

// Runs work on a thread of its own with a small stack and waits for it. Code
// that recurses once per level of a deep input overflows such a stack at a
// depth far below what the main thread's would take, so a walk that must
// not recurse shows it with a small input.
inline bool RunOnSmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 * 1024)
{
    NativeThread thread;
    auto entry = [](void* argument) { (*static_cast<const std::function<void()>*>(argument))(); };
    if (!thread.Start(entry, const_cast<std::function<void()>*>(&work), stackBytes))
        return false;
    thread.Join();
    return true;
}
