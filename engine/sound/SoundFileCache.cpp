/*
 * Shares loaded sound files between decoders and keeps those no longer used for a while. An entry
 * enters the live map through Register, moves to the released map when its last reference goes,
 * and either returns through Find or is deleted by Purge or Clear. The free functions at the end
 * pass on to the single cache.
 */
#include "sound/SoundFileCache.h"

#include "sound/SoundClock.h"

SoundFileCache& SoundFileCache::Get()
{
    static SoundFileCache cache;
    return cache;
}

SoundFileCache::~SoundFileCache()
{
    Clear();
}

std::size_t SoundFileCache::LiveCount() const
{
    std::lock_guard guard(lock_);
    return live_.size();
}

std::size_t SoundFileCache::ReleasedCount() const
{
    std::lock_guard guard(lock_);
    return released_.size();
}

void SoundFileCache::Register(SoundFileEntry* entry)
{
    if (!entry)
        return;
    std::lock_guard guard(lock_);
    // Does not replace: a second entry with the same identifier stays outside the maps, and Park
    // deletes it at its last release.
    live_.emplace(entry->GetIdentifier(), entry);
}

SoundFileEntry* SoundFileCache::Find(std::uint64_t identifier)
{
    std::lock_guard guard(lock_);
    const auto live = live_.find(identifier);
    if (live != live_.end())
    {
        // Added under the lock, so no release on another thread can bring the count to zero
        // between lookup and reference.
        live->second->AddRef();
        return live->second;
    }
    const auto released = released_.find(identifier);
    if (released == released_.end())
        return nullptr;
    SoundFileEntry* entry = released->second;
    released_.erase(released);
    live_.emplace(identifier, entry);
    entry->AddRef();
    return entry;
}

void SoundFileCache::Withdraw(SoundFileEntry* entry)
{
    std::lock_guard guard(lock_);
    const auto live = live_.find(entry->GetIdentifier());
    // The identifier alone is not enough, as a different entry may be registered under it.
    if (live != live_.end() && live->second == entry)
        live_.erase(live);
}

std::int32_t SoundFileCache::Release(SoundFileEntry* entry)
{
    std::lock_guard guard(lock_);
    const std::int32_t left = entry->DecrementRef();
    if (left == 0)
        Park(entry);
    return left;
}

void SoundFileCache::Park(SoundFileEntry* entry)
{
    // Only the registered entry of an identifier is parked: another one of
    // the same identifier must not take the registered one out of the map.
    const auto live = live_.find(entry->GetIdentifier());
    if (live == live_.end() || live->second != entry)
    {
        Delete(entry);
        return;
    }
    live_.erase(live);
    entry->releaseTime_ = GetSoundClock().Now();
    auto [slot, added] = released_.emplace(entry->GetIdentifier(), entry);
    // An older entry with this identifier may still be parked if a new one was registered without
    // a lookup. Nobody holds the older one, so it is deleted and the newer takes its slot.
    if (!added)
    {
        Delete(slot->second);
        slot->second = entry;
    }
}

void SoundFileCache::Purge()
{
    const SoundClock& clock = GetSoundClock();
    // The time is read under the lock: an entry parked after it was read
    // would be stamped later than now and look ages old.
    std::lock_guard guard(lock_);
    const std::uint64_t now = clock.Now();
    // At 10,000,000 ticks per second this is 300,000,000 ticks; an entry exactly that old stays.
    const std::uint64_t keep = kKeepSeconds * clock.TicksPerSecond();
    for (auto it = released_.begin(); it != released_.end();)
    {
        if (now - it->second->GetReleaseTime() > keep)
        {
            Delete(it->second);
            it = released_.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SoundFileCache::Clear()
{
    std::lock_guard guard(lock_);
    for (auto& [identifier, entry] : released_)
        Delete(entry);
    released_.clear();
    // Live entries still have holders, so they are only forgotten; Park then misses them in the
    // map and deletes them at the last release.
    live_.clear();
}

void RegisterSoundFile(SoundFileEntry* entry)
{
    SoundFileCache::Get().Register(entry);
}

SoundFileEntry* FindSoundFile(std::uint64_t identifier)
{
    return SoundFileCache::Get().Find(identifier);
}

void PurgeSoundFiles()
{
    SoundFileCache::Get().Purge();
}

void ClearSoundFiles()
{
    SoundFileCache::Get().Clear();
}
