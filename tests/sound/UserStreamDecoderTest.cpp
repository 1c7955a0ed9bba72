/*
 * Tests the decoder that plays sound the program pushes in itself. Each test writes raw bytes and
 * takes them back with Read as frames, so the frame size that follows from the format code decides
 * every count. Together they pin down which codes are known, that sound comes out in the order it
 * went in, that steady use stops allocating, and how much may wait in the queue.
 */
#include "sound/SoundDecoderFactory.h"
#include "sound/UserStreamDecoder.h"

#include "core/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

TEST(UserStreamDecoder, FormatCodesGiveChannelsAndBits)
{
    struct Case
    {
        std::uint32_t code;
        std::uint32_t channels;
        std::uint32_t bits;
    };
    const Case cases[] = {{1, 1, 8},  {2, 1, 8},   {3, 1, 16},  {4, 1, 16}, {5, 2, 8},  {6, 2, 8}, {7, 2, 16},
                          {8, 2, 16}, {9, 1, 16},  {10, 1, 32}, {11, 2, 16}, {12, 2, 32}, {0, 0, 0}, {13, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        std::unique_ptr<SoundDecoder> decoder = CreateUserStreamDecoder(c.code, 22050, 2);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetChannels(), c.channels);
        EXPECT_EQ(decoder->GetBits(), c.bits);
        EXPECT_EQ(decoder->IsOpen(), c.channels != 0);
        EXPECT_TRUE(decoder->Prepare());
        EXPECT_EQ(decoder->GetSampleRate(), 22050u);
        EXPECT_EQ(decoder->GetTotalFrames(), 0x7FFFFFFFu);
        EXPECT_STREQ(decoder->GetName().CStr(), "<User stream>");
    }
    std::unique_ptr<SoundDecoder> none = CreateUserStreamDecoder(0, 22050, 2);
    // Code 0 gives no channels and no bits, so there is no frame size to queue by and even two
    // bytes are refused.
    EXPECT_FALSE(none->Write("\0\0", 2));
}

TEST(UserStreamDecoder, QueuesWholeFramesInTheOrderWritten)
{
    UserStreamDecoder decoder(8, 44100);
    std::vector<std::uint8_t> bytes(4000);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    // Code 8 is stereo with 16 bits, 4 bytes a frame. Seven bytes are not whole frames, and the
    // empty read below shows that not even the first frame was kept.
    EXPECT_FALSE(decoder.Write(bytes.data(), 7));
    std::vector<std::uint8_t> out(4000);
    EXPECT_EQ(decoder.Read(0, out.data(), 100, false), 0);

    ASSERT_TRUE(decoder.Write(bytes.data(), 12));
    ASSERT_TRUE(decoder.Write(bytes.data() + 12, 2000));
    ASSERT_TRUE(decoder.Write(bytes.data() + 2012, 1988));
    // The position and loop flag are the writer's business.
    EXPECT_EQ(decoder.Read(777, out.data(), 2, true), 2);
    // Two frames were read already, so output goes on at byte 8. After 600 more it stands at 2408,
    // and 398 of the 1000 frames written are left.
    EXPECT_EQ(decoder.Read(0, out.data() + 8, 600, false), 600);
    EXPECT_EQ(decoder.Read(0, out.data() + 2408, 1000, false), 398);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(decoder.Read(0, out.data(), 10, false), 0);
}

TEST(UserStreamDecoder, ReusesItsChunksOnceTheyAreRead)
{
    UserStreamDecoder decoder(4, 8000);
    std::vector<std::uint8_t> block(1000, 0x42);
    std::vector<std::uint8_t> out(1000);
    // These rounds let the decoder allocate what it needs before the count is taken.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(decoder.Write(block.data(), 1000));
        ASSERT_EQ(decoder.Read(0, out.data(), 500, false), 500);
    }
    const std::uint64_t allocations = MemoryManager::GetAllocCount();
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_TRUE(decoder.Write(block.data(), 1000));
        ASSERT_EQ(decoder.Read(0, out.data(), 500, false), 500);
    }
    EXPECT_EQ(MemoryManager::GetAllocCount(), allocations);
}

TEST(UserStreamDecoder, RefusesMoreThanTwoSecondsOfQueuedSound)
{
    UserStreamDecoder decoder(4, 1000); // 2,000 bytes a second
    std::vector<std::uint8_t> second(2000, 1);
    ASSERT_TRUE(decoder.Write(second.data(), 2000));
    ASSERT_TRUE(decoder.Write(second.data(), 2000));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(decoder.Write(second.data(), 2));
    EXPECT_FALSE(decoder.Write(second.data(), 2));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    // Two writes were refused but one line is expected, so a repeated refusal must stay silent.
    EXPECT_EQ(lines, "User stream queue holds 2 seconds already, dropping 2 bytes [<User stream>] !\n");
    // Once the sound thread has taken some, there is room again.
    std::vector<std::uint8_t> out(2000);
    // One mono 16-bit frame frees 2 bytes of the 4000, which the next write fills again.
    EXPECT_EQ(decoder.Read(0, out.data(), 1, false), 1);
    EXPECT_TRUE(decoder.Write(second.data(), 2));
    EXPECT_FALSE(decoder.Write(second.data(), 2));
}
