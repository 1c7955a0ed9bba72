#include "sound/FileSoundDecoder.h"

#include "support/SoundFolderTest.h"

#include "OneEntryPack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
    class ShadowedSoundFileTest : public SoundFolderTest
    {
    protected:
        void TearDown() override
        {
            ResourceManager& files = GetResourceManager();
            while (files.GetPackCount() > 0)
                files.UnregisterPack(files.GetPack(0));
            files.TakeUnreadFiles();
            SoundFolderTest::TearDown();
        }

        static Bytes Cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }
    };
} // namespace

// A mod's copy of a sound is played unless its decoder refuses it as it
// opens it; then the game's own file is played in its place, and the copy
// is named once with its pack, on stderr and for the player's notice.
// Without a file of its own the sound stays silent.
TEST_F(ShadowedSoundFileTest, APacksRefusedCopyGivesWayToTheGamesOwnFile)
{
    const Bytes own = SoundFixtures::Wav({}, SoundFixtures::SampleBytes(SoundFixtures::Tone(500, 2, 44100)));
    const Bytes modded = SoundFixtures::Wav({}, SoundFixtures::SampleBytes(SoundFixtures::Tone(300, 2, 44100)));
    const Bytes ownOgg = SoundFixtures::EncodeOgg(SoundFixtures::Tone(4410, 1, 22050), 1, 22050, 0.3f);
    const Bytes text(100, 'x');
    // Past the size held in memory: the large file's header is read as the
    // decoder is made.
    const Bytes large(FileSoundDecoder::kSmallFileLimit + 1, 0);
    const std::string ownRead = "; the game's own file is read in its place\n";
    const std::string noWave = "it is no WAVE file of 8- or 16-bit PCM, or its header is cut off";
    const struct
    {
        const char* path;
        std::optional<Bytes> loose;
        Bytes packed;
        // 0 for no sound.
        std::uint32_t frames;
        std::string said;
    } cases[] = {
        {"Whole.wav", own, modded, 300, ""},
        {"Cut.wav", own, Cut(modded, 30), 500, noWave + ownRead},
        {"Large.wav", own, large, 500, noWave + ownRead},
        {"Cut.ogg", ownOgg, Cut(ownOgg, 200), 4410, "it is cut off or holds no Ogg Vorbis sound" + ownRead},
        {"Text.ogg", ownOgg, text, 4410, "it is cut off or holds no Ogg Vorbis sound" + ownRead},
        {"Empty.wav", own, {}, 500, "it is empty or cannot be read" + ownRead},
        {"Alone.wav", std::nullopt, Cut(modded, 30), 0,
         noWave + "; the game has no file of its own for it; the sound stays silent\n"},
        {"Both.wav", Cut(own, 30), Cut(modded, 30), 0,
         noWave + ownRead + "Sound [Both.wav] refused: " + noWave + "; the sound stays silent\n"},
    };
    ResourceManager& files = GetResourceManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        if (c.loose)
            Put(c.path, *c.loose);
        Put("mod.dat", c.packed);
        ASSERT_NO_FATAL_FAILURE(RegisterOneEntryPack(files, c.path, "mod.dat", c.packed.size()));
        ::testing::internal::CaptureStderr();
        std::unique_ptr<SoundDecoder> decoder = Ready(c.path);
        // A second sound of the file is not named again.
        std::unique_ptr<SoundDecoder> again = Ready(c.path);
        std::string said = ::testing::internal::GetCapturedStderr();
        // The Ogg decoder's own line about each copy it refused.
        for (std::size_t vorbis; (vorbis = said.find("Failed to initialize vorbis")) != std::string::npos;)
            said.erase(vorbis, said.find('\n', vorbis) + 1 - vorbis);
        const std::string named =
            c.said.empty() ? "" : std::string("Sound [") + c.path + "] of pack [root://mod.mod] refused: " + c.said;
        EXPECT_EQ(said, named);
        EXPECT_EQ(decoder ? decoder->GetTotalFrames() : 0u, c.frames);
        EXPECT_EQ(again ? again->GetTotalFrames() : 0u, c.frames);
        if (decoder && c.frames != 0)
            EXPECT_EQ(ReadAll(*decoder).size(), std::size_t{c.frames} * decoder->GetFrameSize());
        ExpectUnreadFilesTaken(files, c.path, c.said.empty() ? 0 : c.loose && c.frames == 0 ? 2 : 1);
        files.UnregisterPack(files.GetPack(0));
    }
}
