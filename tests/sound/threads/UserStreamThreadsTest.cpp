/*
 * Runs a writer thread and the test's own thread against one UserStreamDecoder and checks that the
 * counters come out gapless. Neither side blocks: the writer retries a block that Write refused,
 * the reader adds up what each Read returned, and both yield when they get nothing done.
 */
#include "sound/UserStreamDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

// The producer writes numbered stereo frames on its own thread while the
// sound thread reads them: every frame arrives once, in order.
TEST(UserStreamThreads, FramesWrittenOnOneThreadAreReadInOrderOnAnother)
{
    constexpr std::uint32_t kFrames = 200000;
    constexpr std::uint32_t kBlock = 300;
    UserStreamDecoder decoder(12, 48000); // stereo, 32-bit: one counter a channel
    std::thread producer([&] {
        std::vector<std::uint32_t> block(kBlock * 2);
        for (std::uint32_t next = 0; next < kFrames;)
        {
            // 200000 is 666 blocks of 300 and a last one of 200.
            const std::uint32_t count = std::min(kBlock, kFrames - next);
            for (std::uint32_t i = 0; i < count; ++i)
                block[2 * i] = block[2 * i + 1] = next + i;
            // Eight bytes a frame, so 300 frames are 2400 bytes. A refused block leaves next alone
            // and is built again with the same numbers.
            if (decoder.Write(block.data(), count * 8))
                next += count;
            else
                std::this_thread::yield();
        }
    });

    std::vector<std::uint32_t> frames(1024 * 2);
    std::uint32_t expected = 0;
    bool inOrder = true;
    while (expected < kFrames && inOrder)
    {
        const std::int32_t got = decoder.Read(0, frames.data(), 1024, false);
        ASSERT_GE(got, 0);
        for (std::int32_t i = 0; i < got; ++i)
            inOrder = inOrder && frames[2 * i] == expected + i && frames[2 * i + 1] == expected + i;
        expected += static_cast<std::uint32_t>(got);
        if (got == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, kFrames);
}
