/*
 * Implements a re-entrant lock on one atomic word that threads sleep on when it is taken. The
 * owner tag and entry count let the holder enter again without touching the word. Create has to
 * come before Enter, TryEnter or Leave, since these use lock_ directly.
 */
#include "core/CriticalSection.h"

namespace
{
    constexpr std::uint32_t kFree = 0;
    constexpr std::uint32_t kHeld = 1;
    constexpr std::uint32_t kHeldWithWaiters = 2;

    // A distinct non-zero number per live thread: the address of a
    // thread-local byte.
    std::uintptr_t CurrentThreadTag()
    {
        thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }
}

CriticalSection::~CriticalSection()
{
    Destroy();
}

void CriticalSection::Create()
{
    Destroy();
    lock_ = new Lock();
}

void CriticalSection::Enter()
{
    const std::uintptr_t self = CurrentThreadTag();
    // Relaxed order is enough: only this thread stores its own tag, so no other thread can make
    // the comparison true.
    if (lock_->owner.load(std::memory_order_relaxed) == self)
    {
        ++lock_->entries;
        return;
    }
    std::uint32_t expected = kFree;
    // A thread that had to wait takes the word as held with waiters, not merely held, because
    // others may still be asleep and the next Leave must wake one.
    if (!lock_->word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
    {
        // Announce a waiter, then sleep until the word is handed back free.
        while (lock_->word.exchange(kHeldWithWaiters, std::memory_order_acquire) != kFree)
            lock_->word.wait(kHeldWithWaiters, std::memory_order_relaxed);
    }
    lock_->owner.store(self, std::memory_order_relaxed);
    lock_->entries = 1;
}

bool CriticalSection::TryEnter()
{
    const std::uintptr_t self = CurrentThreadTag();
    if (lock_->owner.load(std::memory_order_relaxed) == self)
    {
        ++lock_->entries;
        return true;
    }
    std::uint32_t expected = kFree;
    if (!lock_->word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    lock_->owner.store(self, std::memory_order_relaxed);
    lock_->entries = 1;
    return true;
}

int CriticalSection::Leave()
{
    if (--lock_->entries > 0)
        return 0;
    // The owner is cleared before the word is freed; afterwards, the store could erase the tag of
    // the next holder.
    lock_->owner.store(0, std::memory_order_relaxed);
    if (lock_->word.exchange(kFree, std::memory_order_release) == kHeldWithWaiters)
        lock_->word.notify_one();
    return 0;
}

void CriticalSection::Destroy()
{
    delete lock_;
    lock_ = nullptr;
}
