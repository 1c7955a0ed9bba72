#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"
#include "scene/CachedResource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

// The rules every scene asset cache follows. Resources are kept by the
// 64-bit key of their name, or in a list when they have no name or must not
// be shared; the containers hold no reference. Each resource remembers which
// container holds it, so taking it out never touches another resource's
// entry. The last reference to a resource is dropped under the cache's lock,
// where lookups add theirs, so a lookup never hands out a resource that is
// being destroyed. At shutdown the cache lets go of every resource still
// held; the last holder destroys it. T derives from CachedResource and has
// GetName().
//
// A cache may also keep released resources: ReleaseKeepingNamed moves a
// named resource whose last reference goes to a released map, stamped with
// the time, where a lookup revives it, until its owner takes it out with
// TakeReleased and destroys it. Such an owner empties the released map
// before Abandon.
template <typename T>
class ResourceCache
{
public:
    // kind names the resources in the shutdown log.
    explicit ResourceCache(const char* kind) : kind_(kind) { lock_.Create(); }
    ~ResourceCache() { Abandon(); }
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // Guards both containers; re-entrant, so a lookup and the insertion of
    // what it missed can form one step.
    CriticalSection& GetLock() { return lock_; }

    // The resource under key with a reference added, or an empty holder.
    RefHolder<T> FindNamed(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        const auto found = named_.find(key);
        if (found == named_.end())
            return {};
        found->second->AddRef();
        return RefHolder<T>::Adopt(found->second);
    }

    // As FindNamed, but a released resource under key comes back to life.
    RefHolder<T> FindOrRevive(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        if (RefHolder<T> found = FindNamed(key))
            return found;
        const auto released = released_.find(key);
        if (released == released_.end())
            return {};
        T* resource = released->second;
        released_.erase(released);
        named_[key] = resource;
        Entry(resource).cacheSlot_ = CachedResource::CacheSlot::kNamed;
        resource->AddRef();
        return RefHolder<T>::Adopt(resource);
    }

    // The first named resource in key order that matches, else the first
    // released one, which comes back to life; a reference added, or an
    // empty holder.
    template <typename Match>
    RefHolder<T> FindOrReviveFirst(Match match)
    {
        const CriticalSectionGuard guard(lock_);
        for (const auto& [key, resource] : named_)
        {
            if (match(*resource))
            {
                resource->AddRef();
                return RefHolder<T>::Adopt(resource);
            }
        }
        for (const auto& [key, resource] : released_)
        {
            if (match(*resource))
                return FindOrRevive(key);
        }
        return {};
    }

    void AddNamed(std::uint64_t key, T* resource)
    {
        const CriticalSectionGuard guard(lock_);
        named_[key] = resource;
        Entry(resource).cacheSlot_ = CachedResource::CacheSlot::kNamed;
        Entry(resource).cacheKey_ = key;
    }

    void AddUnnamed(T* resource)
    {
        const CriticalSectionGuard guard(lock_);
        unnamed_.push_back(resource);
        Entry(resource).cacheSlot_ = CachedResource::CacheSlot::kUnnamed;
    }

    // Takes the resource out of the container that holds it; nothing when
    // the cache holds it no longer.
    void Remove(T* resource)
    {
        const CriticalSectionGuard guard(lock_);
        CachedResource& entry = Entry(resource);
        if (entry.cacheSlot_ == CachedResource::CacheSlot::kNamed)
        {
            const auto found = named_.find(entry.cacheKey_);
            if (found != named_.end() && found->second == resource)
                named_.erase(found);
        }
        else if (entry.cacheSlot_ == CachedResource::CacheSlot::kReleased)
        {
            const auto found = released_.find(entry.cacheKey_);
            if (found != released_.end() && found->second == resource)
                released_.erase(found);
        }
        else if (entry.cacheSlot_ == CachedResource::CacheSlot::kUnnamed)
        {
            const auto found = std::find(unnamed_.begin(), unnamed_.end(), resource);
            if (found != unnamed_.end())
                unnamed_.erase(found);
        }
        entry.cacheSlot_ = CachedResource::CacheSlot::kNone;
    }

    // Drops one reference and returns the count left. At 0 the resource is
    // out of the cache and the caller destroys it; at any other count the
    // caller no longer owns it and must not touch it.
    std::int32_t Release(T* resource)
    {
        CachedResource& entry = Entry(resource);
        if (const std::int32_t left = entry.DecrementRefUnlessLast(); left != 0)
            return left;
        const CriticalSectionGuard guard(lock_);
        if (const std::int32_t left = entry.DecrementRef(); left != 0)
            return left;
        Remove(resource);
        return 0;
    }

    // Drops one reference and returns the count left. At 0 a named resource
    // moves to the released map with the stamp and stays alive (kept true);
    // any other resource is out of the cache and the caller destroys it. The
    // count is checked again under the lock, so a lookup that revives the
    // resource meanwhile keeps it named.
    std::int32_t ReleaseKeepingNamed(T* resource, std::uint32_t stamp, bool& kept)
    {
        kept = false;
        CachedResource& entry = Entry(resource);
        if (const std::int32_t left = entry.DecrementRefUnlessLast(); left != 0)
            return left;
        const CriticalSectionGuard guard(lock_);
        if (const std::int32_t left = entry.DecrementRef(); left != 0)
            return left;
        if (entry.cacheSlot_ != CachedResource::CacheSlot::kNamed)
        {
            Remove(resource);
            return 0;
        }
        named_.erase(entry.cacheKey_);
        released_[entry.cacheKey_] = resource;
        entry.cacheSlot_ = CachedResource::CacheSlot::kReleased;
        entry.releaseStamp_ = stamp;
        kept = true;
        return 0;
    }

    // Takes out, in key order, every released resource whose stamp is at
    // least maxAge before now (unsigned 32-bit arithmetic, so the clock may
    // wrap); 0 takes all. The caller destroys them.
    std::vector<T*> TakeReleased(std::uint32_t now, std::uint32_t maxAge)
    {
        const CriticalSectionGuard guard(lock_);
        std::vector<T*> taken;
        for (auto entry = released_.begin(); entry != released_.end();)
        {
            CachedResource& resource = Entry(entry->second);
            if (static_cast<std::uint32_t>(now - resource.releaseStamp_) < maxAge)
            {
                ++entry;
                continue;
            }
            resource.cacheSlot_ = CachedResource::CacheSlot::kNone;
            taken.push_back(entry->second);
            entry = released_.erase(entry);
        }
        return taken;
    }

    // Calls visit(resource) for every named resource in key order, under the
    // lock; visit must leave the containers alone.
    template <typename Visit>
    void ForEachNamed(Visit visit)
    {
        const CriticalSectionGuard guard(lock_);
        for (const auto& [key, resource] : named_)
            visit(resource);
    }

    bool HoldsReleased(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        return released_.count(key) != 0;
    }

    std::size_t GetReleasedCount()
    {
        const CriticalSectionGuard guard(lock_);
        return released_.size();
    }

    // Lets go of every resource, in key order and then in list order. Each
    // one is still held (a released one would have left), so each is
    // logged; its last holder destroys it.
    void Abandon()
    {
        const CriticalSectionGuard guard(lock_);
        for (const auto& [key, resource] : named_)
            LetGo(resource);
        for (T* resource : unnamed_)
            LetGo(resource);
        named_.clear();
        unnamed_.clear();
    }

    bool HoldsNamed(std::uint64_t key)
    {
        const CriticalSectionGuard guard(lock_);
        return named_.count(key) != 0;
    }

    std::size_t GetNamedCount()
    {
        const CriticalSectionGuard guard(lock_);
        return named_.size();
    }

    std::size_t GetUnnamedCount()
    {
        const CriticalSectionGuard guard(lock_);
        return unnamed_.size();
    }

private:
    static CachedResource& Entry(T* resource) { return *resource; }

    void LetGo(T* resource)
    {
        Entry(resource).cacheSlot_ = CachedResource::CacheSlot::kNone;
        std::fprintf(stderr, "%s \"%s\" is still held at shutdown (%d references); its last holder frees it\n",
                     kind_, resource->GetName().CStr(), static_cast<int>(resource->GetRefCount()));
    }

    const char* kind_;
    std::map<std::uint64_t, T*> named_;
    std::vector<T*> unnamed_;
    std::map<std::uint64_t, T*> released_;
    CriticalSection lock_;
};
