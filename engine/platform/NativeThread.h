#pragma once

#include <pthread.h>

#include <cstddef>

// One system thread: started with an entry function and joined once.
class NativeThread
{
public:
    using Entry = void (*)(void* argument);

    NativeThread() = default;
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // stackSize 0 takes the system's default; any other size is raised to
    // the system's minimum and whole pages. False when already started or
    // when the system refuses the thread.
    bool Start(Entry entry, void* argument, std::size_t stackSize);
    // Waits for the thread to end; nothing when not started.
    void Join();
    bool IsStarted() const { return started_; }

private:
    pthread_t handle_{};
    bool started_ = false;
};
