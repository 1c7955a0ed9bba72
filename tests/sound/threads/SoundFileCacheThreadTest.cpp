#include "sound/SoundFileCache.h"

#include "support/FakeSoundClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
    constexpr std::uint64_t kFirstId = 0x5F11E0000;
    constexpr std::uint64_t kIdCount = 8;
    constexpr int kRounds = 4000;

    // Takes the file of the identifier as a decoder does: shared when the
    // cache holds it, else loaded and registered. Checks the bytes of a
    // shared one and lets go of it again, which parks it in the cache.
    void UseOnce(std::uint64_t id, std::atomic<int>& damaged)
    {
        const std::uint64_t pattern = id ^ 0xA5A5A5A5A5A5A5A5u;
        SoundFileEntry* entry = FindSoundFile(id);
        if (entry)
        {
            if (std::memcmp(entry->GetData(), &pattern, sizeof(pattern)) != 0)
                ++damaged;
        }
        else
        {
            entry = new SoundFileEntry(sizeof(pattern), String("Sounds/race.wav"), id);
            std::memcpy(entry->GetData(), &pattern, sizeof(pattern));
            entry->SetState(SoundFileEntry::State::kLoaded);
            RegisterSoundFile(entry);
        }
        entry->Release();
    }
}

// The sound thread looks files up and purges old ones after every step,
// while the last release of a sound's file can come from whichever thread
// deletes the sound.
TEST(SoundFileCacheThreadTest, ReleasesFromAnotherThreadRaceNeitherLookupsNorPurges)
{
    FakeSoundClock clock;
    InstalledSoundClock installedClock{clock};
    std::atomic<int> damaged{0};
    std::atomic<bool> releasing{true};

    std::thread caller([&] {
        for (int round = 0; round < kRounds; ++round)
            UseOnce(kFirstId + round % kIdCount, damaged);
        releasing = false;
    });
    int step = 0;
    while (releasing)
    {
        UseOnce(kFirstId + step % kIdCount, damaged);
        // Every other step ages the parked files past their keep time.
        if (++step % 2 == 0)
            clock.AdvanceSeconds(SoundFileCache::kKeepSeconds + 1);
        PurgeSoundFiles();
    }
    caller.join();

    EXPECT_EQ(damaged.load(), 0);
    SoundFileCache& cache = SoundFileCache::Get();
    EXPECT_EQ(cache.LiveCount(), 0u);
    EXPECT_LE(cache.ReleasedCount(), kIdCount);
    ClearSoundFiles();
    EXPECT_EQ(cache.ReleasedCount(), 0u);
}
