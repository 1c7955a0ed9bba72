#pragma once

#include "core/CriticalSection.h"
#include "core/HashId.h"
#include "core/RefHolder.h"

#include <cstddef>
#include <cstdint>
#include <map>

// The shape shared by the caches that hand out shared objects by name: a
// map from the name's 64-bit key to the object, holding no reference, and
// one re-entrant lock over the map, over creating and loading new objects
// and over every walk. Each object takes itself out of the map in its
// destructor, on whatever thread its last reference goes.
template <typename T>
class NameKeyedCache
{
public:
    NameKeyedCache() { lock_.Create(); }
    NameKeyedCache(const NameKeyedCache&) = delete;
    NameKeyedCache& operator=(const NameKeyedCache&) = delete;

    // A second kind of object under one name: the name's key with each
    // 32-bit half XORed with its own pattern.
    static std::uint64_t VariantKey(std::uint64_t key, std::uint32_t high, std::uint32_t low)
    {
        return key ^ (std::uint64_t{high} << 32 | low);
    }

    CriticalSection& GetLock() { return lock_; }

    // The object under the key with a reference added, or an empty holder.
    // An object whose count has already reached 0 is being destroyed on
    // another thread (its destructor waits for this lock): a miss.
    RefHolder<T> Find(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        const auto found = entries_.find(key);
        if (found == entries_.end() || !found->second->TryAddRef())
            return {};
        return RefHolder<T>::Adopt(found->second);
    }

    // Replaces a dying object that may still be entered under the key.
    void Insert(std::uint64_t key, T* object)
    {
        const CriticalSectionGuard guard(lock_);
        entries_[key] = object;
    }

    // Only the object's own entry: a newer object may have taken the key.
    void Remove(std::uint64_t key, const T* object)
    {
        const CriticalSectionGuard guard(lock_);
        const auto found = entries_.find(key);
        if (found != entries_.end() && found->second == object)
            entries_.erase(found);
    }

    // Calls visit(key, object) for each entry in key order while holding
    // the lock; visit may remove the entry it is given.
    template <typename Visit>
    void ForEach(Visit visit)
    {
        const CriticalSectionGuard guard(lock_);
        for (auto entry = entries_.begin(); entry != entries_.end();)
        {
            const auto next = std::next(entry);
            visit(entry->first, entry->second);
            entry = next;
        }
    }

    T* Peek(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        const auto found = entries_.find(key);
        return found != entries_.end() ? found->second : nullptr;
    }

    bool IsEmpty()
    {
        const CriticalSectionGuard guard(lock_);
        return entries_.empty();
    }

    std::size_t Size()
    {
        const CriticalSectionGuard guard(lock_);
        return entries_.size();
    }

private:
    std::map<std::uint64_t, T*> entries_;
    CriticalSection lock_;
};
