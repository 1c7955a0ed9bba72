#pragma once

#include "sound/SoundFileEntry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

// The sound files held in memory, by the identifier of their path: the live
// map holds the entries that decoders use, the released map those nobody
// uses any more, each with the time it was let go, until they are purged or
// asked for again. An entry is in one map at most. The sound thread looks
// entries up and purges them, but a decoder's last release can come from
// any thread that deletes a sound, so the maps and every entry's last
// reference are handled under one lock.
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

    std::size_t LiveCount() const;
    std::size_t ReleasedCount() const;

private:
    friend class SoundFileEntry;

    SoundFileCache() = default;
    ~SoundFileCache();
    // Drops one of the entry's references; the last one parks it. Under the
    // lock, so that no lookup revives an entry between the count reaching
    // zero and the entry changing maps.
    std::int32_t Release(SoundFileEntry* entry);
    // The entry's last reference went: a live entry moves to the released
    // map, any other is deleted. Called under the lock.
    void Park(SoundFileEntry* entry);
    static void Delete(SoundFileEntry* entry) { delete entry; }

    mutable std::mutex lock_;
    std::map<std::uint64_t, SoundFileEntry*> live_;
    std::map<std::uint64_t, SoundFileEntry*> released_;
};

void RegisterSoundFile(SoundFileEntry* entry);
SoundFileEntry* FindSoundFile(std::uint64_t identifier);
// After every step of the sound thread.
void PurgeSoundFiles();
// When the sound thread stops.
void ClearSoundFiles();
