/*
 * Steps the two interface animations through fixed time slices and reads them back. Update
 * advances the time; Get writes the current values into the caller's vectors and returns true
 * while the animation runs, false once it rests. The values are written at rest too, so the tests
 * also read them after a false result. FrameTween adds a second phase and a flag that says which
 * phase the values belong to.
 */
#include "game/interface/FrameTween.h"
#include "game/interface/Tween.h"

#include <gtest/gtest.h>

TEST(TweenTest, ForwardTweenRunsItsDurationThenRestsAtItsStart)
{
    Tween tween(0.2f, -0.3f, 0.4f, 0.1f, 0.6f, 0.0f, 0.5f, false);
    Vector4 position;
    Vector4 size;
    tween.Update(0.25f);
    ASSERT_TRUE(tween.Get(position, size));
    // Halfway from h (0 here) by half the vertical distance.
    EXPECT_FLOAT_EQ(position.x, 0.4f);
    EXPECT_FLOAT_EQ(position.y, 0.2f);

    tween.Update(0.25f);
    EXPECT_FALSE(tween.Get(position, size));
    tween.Update(1.0f);
    EXPECT_FALSE(tween.Get(position, size));
    EXPECT_FLOAT_EQ(position.x, 0.2f);
    EXPECT_FLOAT_EQ(position.y, -0.3f);
    EXPECT_FLOAT_EQ(size.x, 0.6f);
}

TEST(TweenTest, ReverseTweenMovesToItsEndAndStays)
{
    Tween tween(0.0f, -0.3f, 0.5f, 0.1f, 0.6f, 0.2f, 0.5f, true);
    Vector4 position;
    // The 9 is a marker: a running reverse tween leaves the size alone, so it must still be there
    // after Get.
    Vector4 size{9.0f, 9.0f, 0.0f, 0.0f};
    tween.Update(0.25f);
    ASSERT_TRUE(tween.Get(position, size));
    EXPECT_FLOAT_EQ(position.y, -0.1f);
    EXPECT_FLOAT_EQ(size.x, 9.0f);

    tween.Update(0.2f);
    tween.Update(0.3f);
    EXPECT_FALSE(tween.Get(position, size));
    EXPECT_FLOAT_EQ(position.x, 0.5f);
    EXPECT_FLOAT_EQ(position.y, 0.1f);
}

TEST(TweenTest, NoDurationIsDoneBeforeTheFirstUpdate)
{
    Tween tween(0.0f, -0.3f, 0.5f, 0.1f, 0.6f, 0.2f, 0.0f, true);
    Vector4 position;
    Vector4 size;
    EXPECT_FALSE(tween.Get(position, size));
    EXPECT_FLOAT_EQ(position.y, 0.1f);
}

TEST(FrameTweenTest, ForwardOpensALineThenTheHeight)
{
    FrameTween tween(0.2f, 0.1f, 0.6f, 0.5f, 0.2f, 0.3f, false);
    Vector4 low;
    Vector4 high;
    bool changed = true;

    tween.Update(0.1f);
    ASSERT_TRUE(tween.Get(low, high, changed));
    EXPECT_FALSE(changed);
    // Half of the 0.2 first phase: the line spans half of the 0.4 width about the middle, 0.4.
    EXPECT_NEAR(low.x, 0.3f, 1e-6f);
    EXPECT_NEAR(high.x, 0.5f, 1e-6f);
    EXPECT_NEAR(high.y - low.y, 0.002f, 1e-6f);

    tween.Update(0.1f);
    tween.Update(0.15f);
    ASSERT_TRUE(tween.Get(low, high, changed));
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(low.x, 0.2f);
    EXPECT_FLOAT_EQ(high.x, 0.6f);
    EXPECT_NEAR(high.y - low.y, 0.2f + 0.002f, 1e-5f);

    tween.Update(0.15f);
    EXPECT_FALSE(tween.Get(low, high, changed));
    EXPECT_FLOAT_EQ(low.y, 0.1f);
    EXPECT_FLOAT_EQ(high.y, 0.5f);
}

TEST(FrameTweenTest, ReverseClosesToTheLineThenToASmallSquare)
{
    FrameTween tween(0.2f, 0.1f, 0.6f, 0.5f, 0.2f, 0.3f, true);
    Vector4 low;
    Vector4 high;
    bool changed = false;

    tween.Update(0.15f);
    ASSERT_TRUE(tween.Get(low, high, changed));
    EXPECT_NEAR(high.y - low.y, 0.2f + 0.002f, 1e-5f);
    // The second phase starts whole: the first one's overshoot is dropped.
    tween.Update(0.25f);
    ASSERT_TRUE(tween.Get(low, high, changed));
    EXPECT_TRUE(changed);
    // 0.15 + 0.25 passes the 0.3 of the first phase by 0.1. Carried over, that would already have
    // halved the width of 0.4.
    EXPECT_NEAR(high.x - low.x, 0.4f, 1e-5f);
    tween.Update(0.1f);
    ASSERT_TRUE(tween.Get(low, high, changed));
    EXPECT_NEAR(high.x - low.x, 0.2f, 1e-5f);

    tween.Update(0.1f);
    EXPECT_FALSE(tween.Get(low, high, changed));
    // The rest is a square of side 0.02 about the middle (0.4, 0.3): 0.4 - 0.01 and 0.3 + 0.01.
    EXPECT_FLOAT_EQ(low.x, 0.39f);
    EXPECT_FLOAT_EQ(high.y, 0.31f);
}
