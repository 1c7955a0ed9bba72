#pragma once

#include <atomic>

// Busy-waiting lock on one word for sections of a few instructions.
// Not re-entrant: a thread that locks twice waits for ever.
class SpinLock
{
public:
    void Lock();
    // Leaves the lock free, also when it already was.
    void Unlock();
    bool IsLocked() const { return word_.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<int> word_{0};
};

class SpinLockGuard
{
public:
    explicit SpinLockGuard(SpinLock& lock) : lock_(lock) { lock_.Lock(); }
    ~SpinLockGuard() { lock_.Unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& lock_;
};
