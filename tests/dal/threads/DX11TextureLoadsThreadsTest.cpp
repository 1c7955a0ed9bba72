/*
 * Loads textures from files through the DX11 loader and checks what callers see before, during and
 * after the load. The first two tests hold the loader so that a load stays queued while they query
 * or purge its texture. The last one has several threads load, unload and rebind a single name.
 * Counted() is compared with the texture bytes expected at each stage, so a load counted twice or
 * a missed unload would show.
 */
#include "support/BlockingJob.h"
#include "support/DX11TextureSandbox.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using DX11TextureLoadsThreadsTest = DX11TextureSandbox;
} // namespace

TEST_F(DX11TextureLoadsThreadsTest, AnAsyncLoadReportsNothingUntilTheLoaderMadeIt)
{
    WriteFile("late.tga", MakeTga(TestPicture::Pattern(8, 2, true), 24));
    BlockingJob blocker;
    // The loader must be held before the load is queued, or the texture might be ready before the
    // checks for an unfinished one.
    blocker.HoldLoader();
    RefHolder<DAL_Texture2D> texture = Load("late.tga", false, true);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->IsReady());
    EXPECT_EQ(texture->GetFormat(), 0u);
    // An unloaded texture reports -1 mips, while its format and sizes read 0.
    EXPECT_EQ(texture->GetMipCount(), -1);
    EXPECT_EQ(texture->GetWidth(), 0u);
    EXPECT_EQ(texture->GetHeight(), 0u);
    EXPECT_EQ(Dx2D(texture).GetShaderResourceView(), nullptr);
    EXPECT_EQ(Counted(), 0);
    blocker.Open();
    EXPECT_TRUE(texture->WaitReady());
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetMipCount(), 1);
    EXPECT_NE(Dx2D(texture).GetShaderResourceView(), nullptr);
    // The file stores 24 bits per pixel, but the count uses four bytes per texel: 8 * 2 * 4 = 64.
    EXPECT_EQ(Counted(), 8 * 2 * 4);
}

// Destroying a texture whose load is still queued waits for the load.
TEST_F(DX11TextureLoadsThreadsTest, APurgedTextureWaitsForItsQueuedLoad)
{
    WriteFile("queued.png", EncodePngRgba(TestPicture::Pattern(4, 4, true)));
    BlockingJob blocker;
    blocker.HoldLoader();
    // Drops the test's reference at once, which leaves the texture open to the purge while its
    // load is still queued.
    Load("queued.png", true, true).Release();
    // The purge below waits for the queued load, so the loader has to be opened from another
    // thread.
    std::thread opener([&] { blocker.Open(); });
    device_->PurgeUnused(0);
    opener.join();
    EXPECT_EQ(Dx11().GetTextureObjects().named2D.GetReleasedCount(), 0u);
    EXPECT_EQ(Counted(), 0);
}

// Loads of one name from several threads share one texture, made once;
// unloads and the reloads that binding queues leave the count settled.
TEST_F(DX11TextureLoadsThreadsTest, ThreadsLoadingOneNameShareOneTextureAndItsBytes)
{
    WriteFile("shared.bmp", MakeBmp24(TestPicture::Pattern(16, 16, true), false));
    constexpr int kThreads = 4;
    // Sized before the threads start: each thread writes just its own slot, so the vector needs no
    // lock.
    std::vector<RefHolder<DAL_Texture2D>> loaded(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index)
        threads.emplace_back([&, index] {
            for (int round = 0; round < 20; ++round)
            {
                // Even rounds load asynchronously and odd rounds do not, so both ways meet on the
                // same name.
                RefHolder<DAL_Texture2D> texture = Load("shared.bmp", false, round % 2 == 0);
                texture->WaitReady();
                loaded[static_cast<std::size_t>(index)] = texture;
            }
        });
    for (int round = 0; round < 20; ++round)
    {
        RefHolder<DAL_Texture2D> texture = Load("shared.bmp", false, true);
        texture->WaitReady();
        Dx2D(texture).Unload();
        // Asking for the view of an unloaded texture queues its reload, which then races with the
        // loads of the other threads.
        Dx2D(texture).GetShaderResourceView();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const RefHolder<DAL_Texture2D>& texture : loaded)
        EXPECT_EQ(texture.Get(), loaded[0].Get());
    DAL_DX11_Texture2D& shared = Dx2D(loaded[0]);
    // The last view request may have left a reload queued; the view and the byte count are settled
    // after it has run.
    shared.WaitUntilDone();
    EXPECT_NE(shared.GetShaderResourceView(), nullptr);
    // One texture of 16 * 16 * 4 = 1024 bytes, counted once although four threads hold it.
    EXPECT_EQ(Counted(), 16 * 16 * 4);
    // Gives up the last references so that the purge can destroy the texture; shared must not be
    // used from here on.
    loaded.clear();
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), 0);
}
