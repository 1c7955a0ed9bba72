#include "dal/DAL_PeriodicPurge.h"
#include "support/ManualClock.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

TEST(PeriodicPurgeTest, DueOnlyMoreThanTheIntervalAfterTheLastPurgeAcrossTheClocksWrap)
{
    const std::uint32_t start = 0xFFFFF000u;
    DAL_TakePeriodicPurge(start - kDAL_PeriodicPurgeInterval - 1);
    EXPECT_TRUE(DAL_TakePeriodicPurge(start));
    EXPECT_FALSE(DAL_TakePeriodicPurge(start + kDAL_PeriodicPurgeInterval));
    EXPECT_TRUE(DAL_TakePeriodicPurge(start + kDAL_PeriodicPurgeInterval + 1));
    EXPECT_FALSE(DAL_TakePeriodicPurge(start + kDAL_PeriodicPurgeInterval + 2));
}

namespace
{
using GlslTimedPurgeTest = TextureSandbox;
} // namespace

// The GL device reads the same clock: a released texture outlives a present
// within 15 s of the last purge and goes with the next due one.
TEST_F(GlslTimedPurgeTest, PresentsPurgeReleasedTexturesOnTheInjectedClock)
{
    ManualClock clock;
    // Two presents more than the interval apart: the second one purges.
    device_->Present(nullptr, false, false);
    clock.Advance(kDAL_PeriodicPurgeInterval + 1);
    device_->Present(nullptr, false, false);
    EXPECT_EQ(device_->GetLastPresentTime(), clock.Stamp());
    RefHolder<DAL_Texture2D> texture;
    device_->LoadTexture2D(&texture, "missing.png", false, false);
    ASSERT_TRUE(texture);
    texture.Release();
    auto& released = Gl().GetTextureObjects().named2D;
    ASSERT_EQ(released.GetReleasedCount(), 1u);

    clock.Advance(kDAL_PeriodicPurgeInterval);
    EXPECT_EQ(device_->Present(nullptr, false, false), kDAL_PeriodicPurgeInterval);
    EXPECT_EQ(released.GetReleasedCount(), 1u);
    clock.Advance(1);
    EXPECT_EQ(device_->Present(nullptr, false, false), 1u);
    EXPECT_EQ(released.GetReleasedCount(), 0u);
}
