#pragma once

#include "sound/SoundFileEntry.h"

#include <cstddef>
#include <cstdint>
#include <map>

// The sound files held in memory, by the identifier of their path: the live
// map holds the entries that decoders use, the released map those nobody
// uses any more, each with the time it was let go, until they are purged or
// asked for again. An entry is in one map at most. Used on the sound thread
// only.
class SoundFileCache
{
public:
    static constexpr std::uint64_t kKeepSeconds = 30;

    static SoundFileCache& Get();

    // Adds the entry to the live map unless its identifier is there already.
    void Register(SoundFileEntry* entry);
    // The entry with a reference added, revived from the released map when
    // it is there; null when neither map holds it.
    SoundFileEntry* Find(std::uint64_t identifier);
    // Takes the entry out of the live map, so that its last release deletes
    // it: for an entry whose bytes will never arrive.
    void Withdraw(SoundFileEntry* entry);
    // Deletes the released entries let go more than kKeepSeconds ago.
    void Purge();
    // Deletes the released entries and lets go of the live ones, which their
    // last holder then deletes.
    void Clear();

    std::size_t LiveCount() const { return live_.size(); }
    std::size_t ReleasedCount() const { return released_.size(); }

private:
    friend class SoundFileEntry;

    SoundFileCache() = default;
    ~SoundFileCache();
    // The entry's last reference went: a live entry moves to the released
    // map, any other is deleted.
    void Park(SoundFileEntry* entry);
    static void Delete(SoundFileEntry* entry) { delete entry; }

    std::map<std::uint64_t, SoundFileEntry*> live_;
    std::map<std::uint64_t, SoundFileEntry*> released_;
};

void RegisterSoundFile(SoundFileEntry* entry);
SoundFileEntry* FindSoundFile(std::uint64_t identifier);
// After every step of the sound thread.
void PurgeSoundFiles();
// When the sound thread stops.
void ClearSoundFiles();
