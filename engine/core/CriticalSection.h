#pragma once

#include <atomic>
#include <cstdint>

// Re-entrant lock: the owning thread may enter again and must leave as often
// as it entered. The lock itself lives on the engine heap, so the object is
// one pointer and can be a plain member of any class. Owners call Create once
// right after construction.
class CriticalSection
{
public:
    CriticalSection() = default;
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Replaces an existing lock with a fresh one.
    void Create();
    void Enter();
    // True when the lock was taken (always so for the owning thread).
    bool TryEnter();
    int Leave();
    // Harmless on a lock that was never created, and when called twice.
    void Destroy();

    bool IsCreated() const { return lock_ != nullptr; }

private:
    // A futex-style word (0 free, 1 held, 2 held with waiters) plus the
    // owner and its entry count. Uncontended entry is one compare-exchange.
    struct Lock
    {
        std::atomic<std::uint32_t> word{0};
        std::atomic<std::uintptr_t> owner{0};
        std::uint32_t entries = 0;
    };

    Lock* lock_ = nullptr;
};

// Enters on construction and leaves on destruction.
class CriticalSectionGuard
{
public:
    explicit CriticalSectionGuard(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~CriticalSectionGuard() { section_.Leave(); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSection& section_;
};
