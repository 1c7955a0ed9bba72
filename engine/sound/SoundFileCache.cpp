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

void SoundFileCache::Register(SoundFileEntry* entry)
{
    if (entry)
        live_.emplace(entry->GetIdentifier(), entry);
}

SoundFileEntry* SoundFileCache::Find(std::uint64_t identifier)
{
    const auto live = live_.find(identifier);
    if (live != live_.end())
    {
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
    const auto live = live_.find(entry->GetIdentifier());
    if (live != live_.end() && live->second == entry)
        live_.erase(live);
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
    if (!added)
    {
        Delete(slot->second);
        slot->second = entry;
    }
}

void SoundFileCache::Purge()
{
    const SoundClock& clock = GetSoundClock();
    const std::uint64_t now = clock.Now();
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
    for (auto& [identifier, entry] : released_)
        Delete(entry);
    released_.clear();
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
