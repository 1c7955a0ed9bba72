#pragma once

#include "core/Event.h"
#include "core/String.h"

#include "platform/NativeThread.h"

#include <atomic>
#include <cstdint>
#include <map>

class Thread;

// Orders registry keys by their bytes.
struct ThreadKeyLess
{
    bool operator()(const String& left, const String& right) const;
};

using ThreadRegistryMap = std::map<String, Thread*, ThreadKeyLess>;

// A named worker thread that calls one step function over and over until the
// function returns a negative value or the thread is stopped. Pauses happen
// between two steps, never inside one. Every Thread is listed in a
// process-wide registry while it exists.
class Thread
{
public:
    // Called as step(userData, value); a negative result ends the thread.
    using StepFunction = std::int64_t (*)(void* userData, std::int32_t value);

    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kPauseRequested = 1;
    static constexpr std::int32_t kPaused = 2;

    // A null name registers the thread under the registry's entry count (or
    // the next free number). Placement on a processor and priority are left
    // to the system's scheduler here. Creates no system thread yet.
    Thread(const char* name, StepFunction step, void* userData, std::int32_t value, bool startPaused,
           std::uint32_t stackSize, std::int32_t idealProcessor, std::int32_t priority);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the system thread when a step function is set. False when there
    // is no step function, the thread already runs, or the system refused it:
    // owners must then do the work some other way.
    bool Start();
    bool Create();

    // Asks the thread to pause before its next step; returns the previous
    // pause state (0 when not running). A caller that looks at shared work
    // after this call cannot miss work published before a Resume that did
    // not see the request.
    std::int32_t RequestPause();
    // Releases a paused thread, waiting first for a requested pause to take
    // effect. Called by the thread itself during its step, it withdraws a
    // pending pause request instead.
    void Resume();
    // Ends the thread when a step function is set. A paused thread runs one
    // more step before it ends.
    void Stop();
    void Join();

    const String& GetName() const { return name_; }
    // The system's id of the running thread; 0 when not running.
    std::uint64_t GetThreadId() const { return threadId_.load(std::memory_order_acquire); }
    std::int32_t GetPauseState() const { return pauseState_.load(std::memory_order_acquire); }
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    // True once Stop or Join was called, until the next start.
    bool IsStopRequested() const { return stopFlag_.load(std::memory_order_acquire) != 0; }

    // The registered thread running with this id; null for 0 or none.
    static Thread* Find(std::uint64_t threadId);
    static void GetRegistrySnapshot(ThreadRegistryMap& result);

private:
    static void Entry(void* self);
    void Run();
    bool IsCallingThread() const;

    String name_;
    String registryKey_;
    NativeThread native_;
    std::uint32_t stackSize_;
    bool startPaused_;
    StepFunction step_;
    void* userData_;
    std::int32_t value_;
    Event resumeEvent_;
    std::atomic<std::int32_t> pauseState_{kRunning};
    std::atomic<std::int32_t> stopFlag_{0};
    std::atomic<std::uint64_t> threadId_{0};
    std::atomic<bool> running_{false};
    // Set by the thread as it leaves its loop: nobody waits for its pause then.
    std::atomic<bool> ended_{false};
};

// Names a thread for debuggers and the process list; kCallingThread names the
// caller. The system keeps 15 bytes of the name; the registry keeps it whole.
constexpr std::uint64_t kCallingThread = ~std::uint64_t{0};
void SetDebuggerThreadName(std::uint64_t threadId, const char* name);
