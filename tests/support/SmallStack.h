#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

// Runs work on a thread of its own with a small stack and waits for it. Code
// that recurses once per level of a deep input overflows such a stack at a
// depth far below what the main thread's would take, so a walk that must
// not recurse shows it with a small input. Plain POSIX threads, so that
// vitrel's tests, which link nothing of the engine, use it too.
inline bool RunOnSmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    auto entry = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}
