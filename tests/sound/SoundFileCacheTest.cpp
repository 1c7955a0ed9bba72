/*
 * Follows sound file entries through the cache, which is one object shared by the whole process.
 * An entry starts with one reference, FindSoundFile adds another, and the last Release of a
 * registered entry moves it from the live map to the released one. From there a new lookup can
 * revive it until a purge finds it too old. Ages are measured on a fake clock that the tests
 * advance by hand.
 */
#include "sound/SoundFileCache.h"

#include "support/FakeSoundClock.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    constexpr std::uint64_t kId = 0xCAC4E0001;

    class SoundFileCacheTest : public ::testing::Test
    {
    protected:
        // The cache outlives the test object, so entries left behind would turn up in the next
        // test. The fake clock is still installed here, because members are destroyed only after
        // TearDown.
        void TearDown() override { ClearSoundFiles(); }

        // A registered entry, as the decoder that loads the file makes it.
        static SoundFileEntry* Loaded(std::uint64_t id)
        {
            auto* entry = new SoundFileEntry(4, String("Sounds/a.wav"), id);
            // Four bytes fill the entry exactly; the literal's terminator is left out.
            std::memcpy(entry->GetData(), "RIFF", 4);
            entry->SetState(SoundFileEntry::State::kLoaded);
            RegisterSoundFile(entry);
            return entry;
        }

        SoundFileCache& cache = SoundFileCache::Get();
        FakeSoundClock clock;
        // Declared after the clock it refers to, so it is destroyed first and never refers to a
        // dead clock.
        InstalledSoundClock installedClock{clock};
    };
}

TEST_F(SoundFileCacheTest, ASecondUserSharesTheEntryWhileItLoads)
{
    auto* first = new SoundFileEntry(16, String("Sounds/a.wav"), kId);
    RegisterSoundFile(first);
    SoundFileEntry* second = FindSoundFile(kId);
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->GetState(), SoundFileEntry::State::kLoading);
    // The lookup took a reference of its own, so each user must release once.
    EXPECT_EQ(second->GetRefCount(), 2);
    // The bytes after the file are zero from the start.
    EXPECT_EQ(std::memcmp(first->GetData() + 16, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(second->Release(), 1);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(cache.LiveCount(), 0u);
    EXPECT_EQ(cache.ReleasedCount(), 1u);
}

TEST_F(SoundFileCacheTest, AReleasedEntryLivesThirtySeconds)
{
    Loaded(kId)->Release();
    clock.AdvanceSeconds(29);
    PurgeSoundFiles();
    SoundFileEntry* revived = FindSoundFile(kId);
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(std::memcmp(revived->GetData(), "RIFF", 4), 0);
    EXPECT_EQ(cache.LiveCount(), 1u);
    EXPECT_EQ(cache.ReleasedCount(), 0u);

    // Its age counts from the latest release.
    revived->Release();
    // The release happened at second 29, so a full 30 seconds bring the clock to 59. An age of
    // exactly 30 is still kept, and only the 31st second lets the purge drop the entry.
    clock.AdvanceSeconds(30);
    PurgeSoundFiles();
    EXPECT_EQ(cache.ReleasedCount(), 1u);
    clock.AdvanceSeconds(1);
    PurgeSoundFiles();
    EXPECT_EQ(cache.ReleasedCount(), 0u);
    EXPECT_EQ(FindSoundFile(kId), nullptr);
}

TEST_F(SoundFileCacheTest, ReleasingAnUnregisteredTwinLeavesTheRegisteredEntry)
{
    SoundFileEntry* registered = Loaded(kId);
    auto* twin = new SoundFileEntry(4, String("sounds/A.wav"), kId);
    // The id is already taken, so the twin stays outside the maps. Its release must not move or
    // remove the entry that really owns the id.
    RegisterSoundFile(twin);
    EXPECT_EQ(twin->Release(), 0);
    SoundFileEntry* found = FindSoundFile(kId);
    EXPECT_EQ(found, registered);
    found->Release();
    registered->Release();
    // Only the registered entry is counted; it needed two releases, one for its creation and one
    // for the lookup.
    EXPECT_EQ(cache.ReleasedCount(), 1u);
}

TEST_F(SoundFileCacheTest, AWithdrawnEntryGoesWithItsLastReference)
{
    SoundFileEntry* entry = Loaded(kId);
    cache.Withdraw(entry);
    EXPECT_EQ(FindSoundFile(kId), nullptr);
    // The caller's reference survived the withdrawal. As the entry is no longer registered, its
    // last release does not park it among the released ones.
    entry->Release();
    EXPECT_EQ(cache.ReleasedCount(), 0u);
}

TEST_F(SoundFileCacheTest, ClearingEmptiesBothMapsAndSparesEntriesStillHeld)
{
    Loaded(kId)->Release();
    SoundFileEntry* held = Loaded(kId + 1);
    ClearSoundFiles();
    EXPECT_EQ(cache.LiveCount(), 0u);
    EXPECT_EQ(cache.ReleasedCount(), 0u);
    // The data stays readable after the clearing because this reference still holds the entry.
    EXPECT_EQ(std::memcmp(held->GetData(), "RIFF", 4), 0);
    held->Release();
    EXPECT_EQ(cache.ReleasedCount(), 0u);
}

TEST_F(SoundFileCacheTest, AnEntryReadFromAStreamHoldsItsBytes)
{
    const char bytes[] = "0123456789";
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(bytes, 10, OpenMode::kRead));
    // The constructor has to go back to the start: from position 7 it would otherwise read only
    // three of the ten bytes.
    ASSERT_TRUE(stream.Seek(7));
    auto* read = new SoundFileEntry(stream, String("Sounds/b.ogg"), kId);
    EXPECT_EQ(read->GetState(), SoundFileEntry::State::kLoaded);
    EXPECT_EQ(read->GetSize(), 10u);
    // Ten bytes from the stream plus the eight zero bytes kept after them.
    EXPECT_EQ(std::memcmp(read->GetData(), "0123456789\0\0\0\0\0\0\0\0", 18), 0);
    read->Release();

    MemoryStream closed;
    // A stream that was never opened still yields an object, marked kFailed, which has to be
    // released like any other.
    auto* failed = new SoundFileEntry(closed, String("Sounds/c.ogg"), kId);
    EXPECT_EQ(failed->GetState(), SoundFileEntry::State::kFailed);
    failed->Release();
}
