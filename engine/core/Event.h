#pragma once

#include <condition_variable>
#include <mutex>

// Waitable event with the two kinds of reset: a manual-reset event stays
// signalled until Reset and releases every waiter; an auto-reset event
// releases exactly one waiter and turns unsignalled again.
class Event
{
public:
    Event() = default;
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The name is kept for diagnostics only. Returns whether the event exists.
    bool Create(const char* name, bool initialState, bool manualReset);
    void Set();
    void Reset();
    // Blocks until signalled; returns 0. An event that was never created
    // returns -1 at once instead of blocking for ever.
    int Wait();
    // Like Wait, but gives up after the time-out: true when signalled.
    bool WaitFor(unsigned milliseconds);
    // Harmless when called twice.
    void Close();

    bool IsCreated() const { return state_ != nullptr; }
    const char* Name() const { return name_; }
    bool IsManualReset() const { return manualReset_; }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable signalled;
        bool isSet = false;
    };

    bool manualReset_ = false;
    const char* name_ = nullptr;
    State* state_ = nullptr;
};
