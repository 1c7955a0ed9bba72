#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"

#include <cstdint>
#include <map>
#include <utility>

// Key of a texture loaded by name: the path's id with bit 0 telling whether
// mipmaps were asked for, so one file can be cached with and without them.
std::uint64_t DAL_TextureKey(const char* name, bool mipmaps);

// The named textures of one kind: a live map of textures someone holds and a
// released map of textures whose last holder let go, kept so that the next
// request for the same key revives them without loading the file again.
//
// T is a RefCounted texture that reports GetNameHash (its key),
// GetReleaseTime and GetLastUseTime (device milliseconds), and offers Evict
// (gives its GPU storage back, reloading on next use) and Reload. When its
// count reaches 0 it stamps its release time and calls Release here instead
// of deleting itself; only the cache destroys a named texture.
//
// Every operation holds the device lock. A live entry whose count already
// fell to 0 is on its way to Release on another thread: lookups never hand it
// out again (TryAddRef fails), they replace it, and Release destroys a
// texture that was replaced.
template <typename T>
class DAL_TextureCache
{
public:
    using Destroyer = void (*)(T* texture);

    struct Lookup
    {
        RefHolder<T> texture;
        // Made by this lookup: the caller loads it after leaving the lock.
        bool isNew = false;
    };

    DAL_TextureCache(CriticalSection& lock, Destroyer destroy) : lock_(lock), destroy_(destroy) {}
    DAL_TextureCache(const DAL_TextureCache&) = delete;
    DAL_TextureCache& operator=(const DAL_TextureCache&) = delete;
    // Nothing else reaches a cache being destroyed, and the device's lock may
    // be gone already: no lock here.
    ~DAL_TextureCache() { DestroyEntries(); }

    // The texture under the key, live, revived or made by construct(); an
    // empty holder when construct() gives null.
    template <typename Construct>
    Lookup Find(std::uint64_t key, Construct&& construct)
    {
        CriticalSectionGuard guard(lock_);
        Lookup result;
        const auto live = live_.find(key);
        if (live != live_.end())
        {
            if (live->second->TryAddRef())
            {
                result.texture = RefHolder<T>::Adopt(live->second);
                return result;
            }
            // Dying: its pending Release finds it replaced and destroys it.
            live_.erase(live);
        }
        const auto released = released_.find(key);
        if (released != released_.end())
        {
            T* texture = released->second;
            released_.erase(released);
            // Nothing outside the cache can reach a released texture, so its
            // count leaves 0 only here, under the lock.
            texture->AddRef();
            live_.emplace(key, texture);
            result.texture = RefHolder<T>::Adopt(texture);
            return result;
        }
        T* texture = construct();
        if (texture == nullptr)
            return result;
        live_.emplace(key, texture);
        result.texture = RefHolder<T>::Adopt(texture);
        result.isNew = true;
        return result;
    }

    // The texture of a name, as Find gives it under the key of name and
    // mipmaps, made by construct(key) when missing; a new one loads at once
    // or, when async, as a job of the loader thread, after the lock is
    // left. stamp() runs under the lock first: the device's clock of cache
    // accesses.
    template <typename Stamp, typename Construct>
    RefHolder<T> Acquire(const char* name, bool mipmaps, bool async, Stamp&& stamp, Construct&& construct)
    {
        const std::uint64_t key = DAL_TextureKey(name, mipmaps);
        Lookup lookup;
        {
            CriticalSectionGuard guard(lock_);
            stamp();
            lookup = Find(key, [&] { return construct(key); });
        }
        if (lookup.isNew && async)
            lookup.texture->LoadAsync();
        else if (lookup.isNew)
            lookup.texture->LoadNow();
        return std::move(lookup.texture);
    }

    // Called by a named texture whose count reached 0.
    void Release(T* texture)
    {
        CriticalSectionGuard guard(lock_);
        // Only a texture nobody took back moves; a revived one stays live.
        if (texture->GetRefCount() != 0)
            return;
        const std::uint64_t key = texture->GetNameHash();
        const auto live = live_.find(key);
        if (live == live_.end() || live->second != texture)
        {
            // Replaced while its release was under way: unreachable now.
            destroy_(texture);
            return;
        }
        live_.erase(live);
        const auto [slot, inserted] = released_.emplace(key, texture);
        if (!inserted)
        {
            destroy_(slot->second);
            slot->second = texture;
        }
    }

    // Destroys released textures let go at least `age` ms before now; above
    // a second, live textures unused for ten times that give their storage
    // back.
    void Purge(std::uint32_t now, std::uint32_t age)
    {
        CriticalSectionGuard guard(lock_);
        for (auto entry = released_.begin(); entry != released_.end();)
        {
            if (now - entry->second->GetReleaseTime() >= age)
            {
                destroy_(entry->second);
                entry = released_.erase(entry);
            }
            else
                ++entry;
        }
        if (age <= kEvictThreshold)
            return;
        // In 64 bits: ten times a large age does not fit in the clock's width.
        const std::uint64_t idleLimit = std::uint64_t{age} * 10;
        for (const auto& [key, texture] : live_)
        {
            if (now - texture->GetLastUseTime() >= idleLimit)
                texture->Evict();
        }
    }

    void ReloadAll()
    {
        CriticalSectionGuard guard(lock_);
        for (const auto& [key, texture] : live_)
            texture->Reload();
    }

    void Reload(std::uint64_t key)
    {
        CriticalSectionGuard guard(lock_);
        const auto live = live_.find(key);
        if (live != live_.end())
            live->second->Reload();
    }

    // Destroys every cached texture, held or not; for the device's teardown.
    void DestroyAll()
    {
        CriticalSectionGuard guard(lock_);
        DestroyEntries();
    }

    std::size_t GetLiveCount() const
    {
        CriticalSectionGuard guard(lock_);
        return live_.size();
    }
    std::size_t GetReleasedCount() const
    {
        CriticalSectionGuard guard(lock_);
        return released_.size();
    }

private:
    static constexpr std::uint32_t kEvictThreshold = 1000;

    void DestroyEntries()
    {
        for (const auto& [key, texture] : live_)
            destroy_(texture);
        for (const auto& [key, texture] : released_)
            destroy_(texture);
        live_.clear();
        released_.clear();
    }

    CriticalSection& lock_;
    Destroyer destroy_;
    std::map<std::uint64_t, T*> live_;
    std::map<std::uint64_t, T*> released_;
};
