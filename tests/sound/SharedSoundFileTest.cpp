/*
 * Checks that sounds of one small file share a single cached read. The first decoder made for a
 * path does the reading, and later ones wait for the state of the shared entry. A gate controls
 * the stream: shut, the read stays pending; open, it completes; failed, it ends in an error; and
 * its count of opens shows how often the file was really read. The fixture's clock drives the time
 * a released file is kept.
 */
#include "sound/SoundFileCache.h"

#include "support/SoundFolderTest.h"

#include "core/HashId.h"

#include <gtest/gtest.h>

namespace
{
    class SharedSoundFileTest : public SoundFolderTest
    {
    protected:
        void SetUp() override
        {
            SoundFolderTest::SetUp();
            file = SoundFixtures::Wav({}, SoundFixtures::SampleBytes(SoundFixtures::Tone(500, 2, 44100)));
            path = Gated("shared.wav", file, gate);
        }

        SoundFileEntry::State EntryState() const
        {
            SoundFileEntry* entry = FindSoundFile(HashIdPath(path.CStr()));
            EXPECT_NE(entry, nullptr);
            const SoundFileEntry::State state = entry ? entry->GetState() : SoundFileEntry::State::kFailed;
            // The entry found carries a reference of its own, which must be given back or the file
            // would stay in use. The null check is needed because EXPECT_NE does not end the
            // function.
            if (entry)
                entry->Release();
            return state;
        }

        std::shared_ptr<GatedStream::Gate> gate = std::make_shared<GatedStream::Gate>();
        Bytes file;
        String path;
    };
}

TEST_F(SharedSoundFileTest, TwoSoundsOfOneSmallFileReadItOnce)
{
    std::unique_ptr<SoundDecoder> first = CreateSoundDecoder(path, false, false);
    std::unique_ptr<SoundDecoder> second = CreateSoundDecoder(path, false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gate->opens, 1);
    EXPECT_EQ(EntryState(), SoundFileEntry::State::kLoading);
    // Only the decoder that reads the file marks it loaded.
    gate->open = true;
    // The order matters: asked first, the second decoder is not ready although the gate is open.
    // Once the first has prepared, the second is ready without another open.
    EXPECT_FALSE(second->Prepare());
    EXPECT_TRUE(first->Prepare());
    EXPECT_TRUE(second->Prepare());
    EXPECT_EQ(gate->opens, 1);
    ASSERT_TRUE(first->IsOpen() && second->IsOpen());
    EXPECT_TRUE(ReadAll(*first) == ReadAll(*second));
    // 500 frames of 2 channels with 2 bytes each make 2000. The data was read once above already,
    // so ReadAll can be repeated on a decoder.
    EXPECT_EQ(ReadAll(*second).size(), 2000u);
}

TEST_F(SharedSoundFileTest, AFailedLoadFailsEverySoundOfTheFile)
{
    std::unique_ptr<SoundDecoder> first = CreateSoundDecoder(path, false, false);
    std::unique_ptr<SoundDecoder> second = CreateSoundDecoder(path, false, false);
    gate->failed = true;
    // Prepare returning true means that the load is over, not that it worked. IsOpen tells the two
    // apart.
    EXPECT_TRUE(first->Prepare());
    EXPECT_TRUE(second->Prepare());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(second->IsOpen());
    // The failed entry stays cached like any other.
    EXPECT_EQ(CreateSoundDecoder(path, false, false), nullptr);
    EXPECT_EQ(gate->opens, 1);
}

TEST_F(SharedSoundFileTest, DeletingTheReaderDoesNotWaitForItsRead)
{
    for (const char* name : {"http://sounds/shared.wav", "http://sounds/shared.ogg", "http://sounds/shared.mp3"})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<SoundDecoder> first = CreateSoundDecoder(String(name), false, false);
        std::unique_ptr<SoundDecoder> second = CreateSoundDecoder(String(name), false, false);
        ASSERT_NE(first, nullptr);
        // The read never ends while the gate is shut; deleting cancels it.
        first.reset();
        // The waiting sound does not take over the cancelled read. It ends as failed instead of
        // waiting for good.
        EXPECT_TRUE(second->Prepare());
        EXPECT_FALSE(second->IsOpen());
    }
    EXPECT_EQ(gate->opens, 3);

    gate->open = true;
    std::unique_ptr<SoundDecoder> again = Ready(path);
    ASSERT_NE(again, nullptr);
    // The three cancelled reads opened the stream once each. This fourth open shows that a sound
    // made afterwards reads the file anew.
    EXPECT_EQ(gate->opens, 4);
    EXPECT_EQ(ReadAll(*again).size(), 2000u);
}

TEST_F(SharedSoundFileTest, AFileReleasedWithinThirtySecondsIsNotReadAgain)
{
    gate->open = true;
    // The decoder is a temporary, destroyed at the end of this statement, so the file counts as
    // released from here on.
    ASSERT_NE(Ready(path), nullptr);
    clock.AdvanceSeconds(29);
    PurgeSoundFiles();
    ASSERT_NE(Ready(path), nullptr);
    EXPECT_EQ(gate->opens, 1);

    // The sound just made and dropped released the file again, and 31 seconds after that the purge
    // removes it, so the next sound needs a second open.
    clock.AdvanceSeconds(31);
    PurgeSoundFiles();
    ASSERT_NE(Ready(path), nullptr);
    EXPECT_EQ(gate->opens, 2);
    // When the sound thread stops, nothing is left.
    ClearSoundFiles();
    EXPECT_EQ(SoundFileCache::Get().LiveCount() + SoundFileCache::Get().ReleasedCount(), 0u);
}
