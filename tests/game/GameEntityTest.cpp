/*
 * Places a GameEntity by position, yaw, pitch and scale, and checks its matrices and what it
 * passes on to its visual effect. The effects are recording ones that write their calls to a
 * shared static log, so a test clears the log, acts on the entity and then looks for a line or for
 * silence. The fixture undoes that shared state after each test.
 */
#include "game/world/GameEntity.h"

#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

namespace
{
void ExpectEntityRows(const Matrix4& actual, const Matrix4& expected)
{
    // Compared with a tolerance, since the sine and cosine of 90 degrees in floats need not give
    // exact zeros and ones.
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_NEAR(actual.rows[row].x, expected.rows[row].x, 1e-6f);
        EXPECT_NEAR(actual.rows[row].y, expected.rows[row].y, 1e-6f);
        EXPECT_NEAR(actual.rows[row].z, expected.rows[row].z, 1e-6f);
        EXPECT_NEAR(actual.rows[row].w, expected.rows[row].w, 1e-6f);
    }
}

// Effects of the recording kind, whose instances log the scale they are
// given.
class GameEntityTest : public ::testing::Test
{
protected:
    GameEntityTest() { UseRecordingEffects(); }
    ~GameEntityTest() override
    {
        // The entity lets go of its effect before the scene objects are deleted; as a member it
        // outlives this body and would otherwise still hold a deleted object. The log and
        // holdLoads are static, so they are reset or the next test would inherit them.
        entity.ReleaseEngineObjects();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        RecordingEffect::holdLoads = false;
    }

    static bool LoggedScale(const std::string& line)
    {
        for (const std::string& entry : RecordingEffect::log)
        {
            if (entry == line)
                return true;
        }
        return false;
    }

    GameEntity entity;
};
} // namespace

TEST_F(GameEntityTest, InitYawsThenPitchesAndPlacesTheEffectUnscaledWithItsScale)
{
    entity.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, "Particles/Trail.prt", false);
    // Turned right: side (0, 0, -1), up, forward (1, 0, 0).
    const Matrix4 unscaled = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}};
    // Scale 2 doubles the three axis rows and leaves the position row alone: (0, 0, -1) becomes
    // (0, 0, -2), while (1, 2, 3) stays.
    const Matrix4 scaled = {{{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {1, 2, 3, 1}}};
    ASSERT_NE(entity.GetEffect(), nullptr);
    ExpectEntityRows(entity.GetWorldMatrix(), unscaled);
    ExpectEntityRows(entity.GetEffect()->localMatrix, unscaled);
    ExpectEntityRows(entity.ComputeScaledMatrix(), scaled);
    EXPECT_EQ(entity.GetEffect()->scaleA, 2.0f);
    EXPECT_EQ(entity.GetEffect()->scaleB, 2.0f);
    EXPECT_FALSE(entity.GetEffectScaleFlag());
    EXPECT_EQ(entity.scale.w, 2.0f);

    entity.Init({0, 0, 0, 0}, 0.0f, 90.0f, 1.0f, "Particles/Trail.prt", false);
    // Pitched up: forward (0, 1, 0); under scale 1 the scaled matrix.
    ExpectEntityRows(entity.GetWorldMatrix(), {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}});
}

TEST_F(GameEntityTest, ScaleReachesTheEffectInstanceWithTheEntitysFlag)
{
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, "Particles/Trail.prt", false);
    entity.SetEffectLooping(true);
    RecordingEffect::log.clear();
    entity.SetScale(2.0f, true);
    EXPECT_TRUE(LoggedScale("SetScale 2 2 1"));
    RecordingEffect::log.clear();
    // With the scale still 2, changing the flag alone logs nothing; the next UpdateWorldMatrix
    // delivers it as the trailing 0.
    entity.SetScale(2.0f, false);
    EXPECT_TRUE(RecordingEffect::log.empty());
    entity.UpdateWorldMatrix();
    EXPECT_TRUE(LoggedScale("SetScale 2 2 0"));

    RecordingEffect::log.clear();
    // With effect scaling off, a scale of 3 written straight to the field reaches neither the
    // effect nor the matrix, whose first entry stays 1.
    entity.SetEffectScaling(false);
    entity.scale = {3, 3, 3, 3};
    entity.UpdateWorldMatrix();
    EXPECT_TRUE(RecordingEffect::log.empty());
    EXPECT_EQ(entity.GetWorldMatrix().rows[0].x, 1.0f);

    entity.Show();
    EXPECT_TRUE(entity.GetEffect()->flags & SceneObject::kFlagVisible);
    entity.Hide();
    EXPECT_FALSE(entity.GetEffect()->flags & SceneObject::kFlagVisible);
}

TEST_F(GameEntityTest, AnEffectStillLoadingIgnoresVisibilityAndTakesTheRenderLayer)
{
    // Set before Init, which is where the effect is requested; the effect object then exists but
    // has not finished loading.
    RecordingEffect::holdLoads = true;
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, "Particles/Slow.prt", true);
    // All the flags are kept and compared, so Show may not change a single bit.
    const std::uint32_t flags = entity.GetEffect()->flags;
    entity.Show();
    EXPECT_EQ(entity.GetEffect()->flags, flags);

    entity.SetRenderLayer();
    EXPECT_EQ(entity.GetEffect()->renderLayer, GameEntity::kEntityRenderLayer);
    entity.ClearRenderLayer();
    EXPECT_EQ(entity.GetEffect()->renderLayer, 0);
}

TEST_F(GameEntityTest, WithoutAnEffectTheMatrixIsTheIdentity)
{
    // Neither the position 5 nor the scale 2 shows in the matrix while there is no effect.
    entity.Init({5, 0, 0, 0}, 0.0f, 0.0f, 2.0f, nullptr, false);
    ExpectEntityRows(entity.GetWorldMatrix(), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    // An effect attached later still takes the scale of 2 that Init was given.
    entity.SetEffect("Particles/Trail.prt", false);
    EXPECT_EQ(entity.GetEffect()->scaleA, 2.0f);
    entity.ReleaseEngineObjects();
    EXPECT_EQ(entity.GetEffect(), nullptr);
    // Passes by returning without an effect to update. The fixture's destructor then releases the
    // entity a second time, so release has to bear repeating.
    entity.UpdateWorldMatrix();
}
