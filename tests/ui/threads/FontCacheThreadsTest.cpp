#include "support/FontDeviceFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using FontCacheThreadsTest = FontDeviceFixture;

template <typename Work>
void RunOnThreads(int threads, Work work)
{
    std::atomic<int> waiting{threads};
    std::vector<std::thread> pool;
    for (int index = 0; index < threads; ++index)
    {
        pool.emplace_back([&, index] {
            // Start together, so that requests and releases overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            work(index);
        });
    }
    for (std::thread& thread : pool)
        thread.join();
}

TEST_F(FontCacheThreadsTest, RequestsRacingTheLastReleaseNeverReviveADyingFont)
{
    FontManager& manager = *GetFontManager();
    // One font, made again whenever its last holder lets go: a request finds
    // it alive, or dying (and makes a new one), or still loading on the
    // thread that made it (and waits for the load).
    RunOnThreads(6, [&](int) {
        for (int round = 0; round < 300; ++round)
        {
            RefHolder<Font> font = manager.GetFont(FontFolder::kMono, 0, false, true);
            ASSERT_TRUE(font->WaitUntilLoaded());
            ASSERT_NE(font->GetFreeTypeFace(), nullptr);
            ASSERT_GE(font->GetRefCount(), 1);
        }
    });
    EXPECT_EQ(manager.GetFontCount(), 0u);
}

TEST_F(FontCacheThreadsTest, ThreadsAskingForOneStyleAtOnceShareOneFace)
{
    const RefHolder<Font> font = Sans();
    std::vector<RefHolder<FontFace>> faces(4);
    RunOnThreads(4, [&](int index) { faces[static_cast<std::size_t>(index)] = FaceOf(font, 9.0f, 1); });
    for (const RefHolder<FontFace>& face : faces)
        EXPECT_EQ(face, faces[0]);
    EXPECT_EQ(font->GetFaceCount(), 1u);
    EXPECT_GT(faces[0]->GetAdvance('A').advance, 0.0f);
}

TEST_F(FontCacheThreadsTest, FontsAndFacesLoadOnTheLoaderThreadWhileOthersMeasure)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kSans, 0, true, true);
    RunOnThreads(3, [&](int index) {
        const RefHolder<FontFace> face =
            font->GetFace(0.0f, 8.0f + static_cast<float>(index), 400, 1, false, false, false, true, true);
        EXPECT_GT(face->MeasureKerned("Type AV", -1, false).x1, 0.0f);
        // Another font's load is destroyed while it may still be queued.
        RefHolder<Font> other = GetFontManager()->GetFont(FontFolder::kMono, 0, true, index == 0);
        other.Release();
    });
    EXPECT_EQ(font->GetFaceCount(), 0u);
    GetFontManager()->OnDeviceLost();
    GetFontManager()->OnDeviceReset();
}
} // namespace
