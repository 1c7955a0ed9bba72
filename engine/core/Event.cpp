/*
 * Builds a waitable event from a flag, a mutex and a condition variable, held in a State that
 * lives from Create to Close. Set raises the flag, and a wait on an auto-reset event lowers it
 * again.
 */
#include "core/Event.h"

#include <chrono>

Event::~Event()
{
    Close();
}

bool Event::Create(const char* name, bool initialState, bool manualReset)
{
    // A second Create discards the old State, so no thread may still be waiting on it.
    Close();
    state_ = new State();
    state_->isSet = initialState;
    name_ = name;
    manualReset_ = manualReset;
    return true;
}

void Event::Set()
{
    if (state_ == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(state_->mutex);
        state_->isSet = true;
    }
    if (manualReset_)
        state_->signalled.notify_all();
    else
        state_->signalled.notify_one();
}

void Event::Reset()
{
    if (state_ == nullptr)
        return;
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->isSet = false;
}

int Event::Wait()
{
    if (state_ == nullptr)
        return -1;
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Testing the flag catches a Set that came before the wait and ignores spurious wake-ups.
    state_->signalled.wait(lock, [this] { return state_->isSet; });
    if (!manualReset_)
        state_->isSet = false;
    return 0;
}

bool Event::WaitFor(unsigned milliseconds)
{
    if (state_ == nullptr)
        return false;
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (!state_->signalled.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return state_->isSet; }))
        return false;
    // Still under the lock, so no second waiter can see the same signal.
    if (!manualReset_)
        state_->isSet = false;
    return true;
}

void Event::Close()
{
    delete state_;
    state_ = nullptr;
}
