/*
 * Tests two places where mixed frames can go: a sink that discards them at the pace of a clock,
 * and one that writes them to a WAV file. A caller asks GetRoom how many frames a sink will take
 * and then hands them to Write. The file's header sizes become final only when the sink closes, so
 * the test reads the file back after that.
 */
#include "sound/BackendOpenAL/NullSoundSink.h"
#include "sound/BackendOpenAL/WavFileSoundSink.h"
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    // Starts at the highest byte and shifts down to the lowest, so the bytes 22 56 read as 0x5622
    // = 22050. A size above 4 would push the first bytes out of the result.
    std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size)
    {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | bytes[offset + i];
        return value;
    }

    std::vector<std::uint8_t> ReadAndRemove(const char* path)
    {
        std::vector<std::uint8_t> bytes;
        {
            // The inner scope closes the file before it is removed, since some platforms refuse to
            // delete an open file.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::remove(path);
        return bytes;
    }

    TEST(NullSoundSinkTest, TakesFramesAtTheClocksPaceAndCatchesUpATenthOfASecondAtMost)
    {
        FakeSoundClock clock;
        NullSoundSink sink(44100, clock);
        EXPECT_EQ(sink.GetRoom(), 0u);
        // Ten counts give 441 frames at 44100 per second, so a count is one millisecond.
        clock.counter += 10;
        EXPECT_EQ(sink.GetRoom(), 441u);
        // The parts of a frame left over add up.
        std::uint32_t frames = 0;
        for (int i = 0; i < 10; ++i)
        {
            // One millisecond is 44.1 frames. The ten calls return whole frames that still sum to
            // 441, where dropping the fractions would give only 440.
            clock.counter += 1;
            frames += sink.GetRoom();
        }
        EXPECT_EQ(frames, 441u);
        clock.counter += 60000;
        // A minute would be 2646000 frames, but the room is capped at a tenth of a second. The
        // rest is forgotten, as the next ten milliseconds bring only their own 441.
        EXPECT_EQ(sink.GetRoom(), 4410u);
        clock.counter += 10;
        EXPECT_EQ(sink.GetRoom(), 441u);
    }

    TEST(WavFileSoundSinkTest, WritesClipped16BitPcmAndItsSizesOnClosing)
    {
        const char* path = "WavFileSoundSinkTest.wav";
        {
            // The scope ends the sink before the file is read, because the sizes are filled in on
            // closing.
            WavFileSoundSink sink(22050, 2, 256);
            ASSERT_TRUE(sink.Open(path));
            EXPECT_EQ(sink.GetRoom(), 256u);
            const float frames[] = {0.5f, -0.5f, 2.0f, -2.0f, 0.0f, 1.0f};
            sink.Write(frames, 2);
            // A frame is two samples, so the third frame starts at index 4. It must follow the
            // first two in the file.
            sink.Write(frames + 4, 1);
        }
        const std::vector<std::uint8_t> bytes = ReadAndRemove(path);

        // Three frames of two 16-bit samples make 12 bytes, so the file has 56 bytes and its RIFF
        // size field reads 48.
        constexpr std::uint32_t kDataBytes = 3 * 4;
        ASSERT_EQ(bytes.size(), 44 + kDataBytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(LittleEndianAt(bytes, 4, 4), 36 + kDataBytes);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        struct Field
        {
            std::size_t offset;
            std::size_t size;
            std::uint32_t value;
        };
        // Offset, width and value of the format fields: chunk size, PCM tag, channels, rate, bytes
        // per second, bytes per frame, bits per sample and data size.
        const Field header[] = {
            {16, 4, 16},        {20, 2, 1},         {22, 2, 2},  {24, 4, 22050},
            {28, 4, 22050 * 4}, {32, 2, 4},         {34, 2, 16}, {40, 4, kDataBytes},
        };
        for (const Field& field : header)
            EXPECT_EQ(LittleEndianAt(bytes, field.offset, field.size), field.value) << field.offset;
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        // Samples are clipped to the range -1 to 1 and scaled by 32767: 0.5 gives 16383.5, rounded
        // away from zero to 16384. The lowest value is therefore -32767 and not -32768.
        const std::int16_t expected[] = {16384, -16384, 32767, -32767, 0, 32767};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(static_cast<std::int16_t>(LittleEndianAt(bytes, 44 + 2 * i, 2)), expected[i]) << i;
    }

    TEST(WavFileSoundSinkTest, PathThatCannotBeWrittenTakesNothing)
    {
        WavFileSoundSink sink(44100, 2, 256);
        EXPECT_FALSE(sink.Open("no-such-folder/out.wav"));
        // A sink that failed to open offers no room, so a caller that honours GetRoom writes
        // nothing.
        EXPECT_EQ(sink.GetRoom(), 0u);
    }
}
