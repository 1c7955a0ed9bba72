#include "VideoRenderer/VideoStream.h"

#include "support/GraphStreamHarness.h"
#include "tools/OgvEncoder.h"

#include "OneEntryPack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes Ogv(std::uint32_t width)
{
    OgvEncoder::Options options;
    options.width = width;
    options.height = 16;
    options.frames = 3;
    options.painter = OgvEncoder::Flat({120, 128, 128});
    return OgvEncoder::Encode(options);
}

Bytes Cut(const Bytes& bytes)
{
    return Bytes(bytes.begin(), bytes.begin() + 100);
}

class ShadowedVideoFileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResourceManager& files = GetResourceManager();
        while (files.GetPackCount() > 0)
            files.UnregisterPack(files.GetPack(0));
        files.TakeUnreadFiles();
    }

    // The picture's width once the stream has opened; 0 without a stream.
    static std::uint32_t OpenedWidth(const char* path)
    {
        VideoStream* stream = VideoStream::Create(path, false, 0);
        if (stream == nullptr)
            return 0;
        EXPECT_TRUE(WaitUntilTrue([&] { return stream->GetState() != VS_CREATED; }));
        const std::uint32_t width = stream->IsValid() ? stream->GetInfo()->width : 0;
        stream->Destroy();
        return width;
    }

    // Made by the encoder into the folder and read back.
    Bytes Wmv(std::uint32_t width) const
    {
        FfmpegVideoEncoder::Options options;
        options.container = "asf";
        options.video = FfmpegVideoEncoder::VideoCodec::Wmv2;
        options.width = width;
        options.height = 16;
        EXPECT_TRUE(harness.Make("made.wmv", options));
        std::ifstream in(harness.folder.PathOf("made.wmv"), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    GraphStreamHarness harness;
};
} // namespace

// A mod's copy of a video plays unless it does not open as a video; then the
// game's own file plays in its place, and the copy is named once with its
// pack, on stderr and for the player's notice. Without a file of its own the
// video is skipped. Both kinds of video file, the Theora stream's and the
// graph's, keep the rule.
TEST_F(ShadowedVideoFileTest, APacksRefusedCopyGivesWayToTheGamesOwnFile)
{
    const std::string ownRead = "; the game's own file is read in its place\n";
    const std::string headersCut = "its Ogg headers are cut off or damaged";
    const std::string noTheora = "it is cut off or no Ogg Theora file";
    const std::string noPictures = "it holds no picture stream that can be decoded";
    const Bytes text(300, 'x');
    const struct
    {
        const char* path;
        std::optional<Bytes> loose;
        Bytes packed;
        // 0 for no video.
        std::uint32_t width;
        std::string said;
    } cases[] = {
        {"Whole.ogv", Ogv(16), Ogv(32), 32, ""},
        {"Cut.ogv", Ogv(16), Cut(Ogv(32)), 16, headersCut + ownRead},
        {"Text.ogv", Ogv(16), text, 16, noTheora + ownRead},
        {"Empty.ogv", Ogv(16), {}, 16, "it is empty or cannot be read" + ownRead},
        {"Alone.ogv", std::nullopt, Cut(Ogv(32)), 0,
         headersCut + "; the game has no file of its own for it; the video is skipped\n"},
        {"Both.ogv", Cut(Ogv(16)), Cut(Ogv(32)), 0,
         headersCut + ownRead + "Video [Both.ogv] refused: " + headersCut + "; the video is skipped\n"},
        {"Whole.wmv", Wmv(16), Wmv(32), 32, ""},
        {"Cut.wmv", Wmv(16), Cut(Wmv(32)), 16, noPictures + ownRead},
        {"Alone.wmv", std::nullopt, text, 0,
         noPictures + "; the game has no file of its own for it; the video is skipped\n"},
    };
    ResourceManager& files = GetResourceManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        if (c.loose)
            harness.folder.Write(c.path, *c.loose);
        harness.folder.Write("mod.dat", c.packed);
        ASSERT_NO_FATAL_FAILURE(RegisterOneEntryPack(files, c.path, "mod.dat", c.packed.size()));
        ::testing::internal::CaptureStderr();
        const std::uint32_t width = OpenedWidth(c.path);
        // The video shown again is not named again.
        const std::uint32_t again = OpenedWidth(c.path);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(again, c.width);
        EXPECT_EQ(said, c.said.empty()
                            ? ""
                            : std::string("Video [") + c.path + "] of pack [root://mod.mod] refused: " + c.said);
        ExpectUnreadFilesTaken(files, c.path, c.said.empty() ? 0 : c.loose && c.width == 0 ? 2 : 1);
        files.UnregisterPack(files.GetPack(0));
    }
}
