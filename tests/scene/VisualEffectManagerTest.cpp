/*
 * Checks the effect manager's cache and tick clock, and the functions that turn camera and sun
 * directions into angles and matrices. Cache tests run on a fixture that installs recording
 * effects, so they can count loads, live objects and calls without drawing. An effect is shared by
 * name while some holder keeps it; its last release frees it and takes it out of the manager's
 * books. The clock test carries state from step to step, while the camera tests are plain input
 * and output tables.
 */
#include "scene/VisualEffectManager.h"

#include "core/VectorMath.h"
#include "scene/EffectCameraAngles.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
    constexpr float kPi = std::numbers::pi_v<float>;

    // Test bodies end before the destructor runs, so their holders have already let go. The live
    // count is taken after the manager is destroyed and must be 0, which makes every test on this
    // fixture a leak check as well.
    class VisualEffectCacheTest : public ::testing::Test
    {
    protected:
        VisualEffectCacheTest()
        {
            manager_ = UseRecordingEffects();
        }
        ~VisualEffectCacheTest() override
        {
            DestroyVisualEffectManager();
            EXPECT_EQ(RecordingEffect::alive.load(), 0);
        }

        // The downcast is valid because the fixture has the manager make recording effects; an
        // effect of another kind here would be undefined behaviour.
        static RecordingEffect* AsRecording(const RefHolder<VisualEffect>& effect)
        {
            return static_cast<RecordingEffect*>(effect.Get());
        }

        // Borrowed, not owned: the pointer is dead once DestroyVisualEffectManager has run.
        VisualEffectManager* manager_;
    };
}

TEST_F(VisualEffectCacheTest, OneNameSharesOneEffectUntilItsLastRelease)
{
    RefHolder<VisualEffect> first = manager_->GetEffect("Particles/Smoke.prt", false, false, false);
    // Case and slash direction differ from the first call, but both spellings must lead to one
    // entry.
    RefHolder<VisualEffect> second = manager_->GetEffect("particles\\SMOKE.prt", false, false, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // Two holders make two references, so the manager counts none for itself. If it did, the last
    // holder's release could not free the effect.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(AsRecording(first)->loads, 1);
    EXPECT_TRUE(first->IsLoaded());

    first.Release();
    EXPECT_TRUE(manager_->HoldsName("Particles/Smoke.prt"));
    second.Release();
    EXPECT_FALSE(manager_->HoldsName("Particles/Smoke.prt"));
    EXPECT_EQ(RecordingEffect::alive.load(), 0);
}

TEST_F(VisualEffectCacheTest, UnnamedEffectsAreEachTheirOwn)
{
    // With no name there is nothing to share by. Such effects are kept in a separate list, have
    // name hash 0, and leave that list one by one as they are released.
    RefHolder<VisualEffect> first = manager_->GetEffect(nullptr, false, true, false);
    RefHolder<VisualEffect> second = manager_->GetEffect(nullptr, false, true, false);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(manager_->GetUnnamedCount(), 2u);
    EXPECT_EQ(manager_->GetNamedCount(), 0u);
    EXPECT_EQ(first->GetNameHash(), 0u);
    EXPECT_TRUE(first->IsLoaded());
    first.Release();
    EXPECT_EQ(manager_->GetUnnamedCount(), 1u);
}

TEST_F(VisualEffectCacheTest, TheExtensionChoosesTheKind)
{
    struct Case
    {
        const char* name;
        const char* kind;
    };
    // Upper-case ".PRT" and a bare "prt" without a dot both miss the particle kind. Every name
    // that does not match falls to the emitter list, so no name is refused for its extension.
    const Case cases[] = {
        {"Particles/Debris.prt", "particle"},
        {"X.PRT", "emitter list"},
        {"Effects/Engine.xml", "emitter list"},
        {"prt", "emitter list"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // CreateEffect returns a bare pointer and enters nothing under the name. The reference it
        // comes with belongs to the caller, who has to release it below.
        VisualEffect* effect = manager_->CreateEffect(c.name, false);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(static_cast<RecordingEffect*>(effect)->kind, c.kind);
        EXPECT_FALSE(manager_->HoldsName(c.name));
        effect->Release();
    }
}

TEST_F(VisualEffectCacheTest, WithoutAKindNothingIsMadeAndOneLineSaysWhy)
{
    // With both makers gone the request gives an empty holder. It must also leave no entry under
    // the name, or later lookups would find an effect that does not exist.
    manager_->SetEffectMakers(nullptr, nullptr);
    testing::internal::CaptureStderr();
    const RefHolder<VisualEffect> effect = manager_->GetEffect("Particles/Debris.prt", false, false, false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(effect);
    EXPECT_EQ(said, "Visual effect \"Particles/Debris.prt\" not made: no particle effect kind is available\n");
    EXPECT_FALSE(manager_->HoldsName("Particles/Debris.prt"));
}

TEST_F(VisualEffectCacheTest, AnAlwaysNewNamedEffectLeavesTheSharedEntryAlone)
{
    RefHolder<VisualEffect> shared = manager_->GetEffect("Fire.prt", false, false, false);
    // The last argument asks for a fresh effect. It carries the same name hash as the shared one
    // but is booked with the unnamed effects.
    RefHolder<VisualEffect> own = manager_->GetEffect("Fire.prt", false, false, true);
    EXPECT_NE(shared.Get(), own.Get());
    EXPECT_EQ(own->GetNameHash(), shared->GetNameHash());
    EXPECT_EQ(manager_->GetUnnamedCount(), 1u);

    // Since the hashes are equal, removal cannot go by hash alone: that would drop the shared
    // entry, which must still answer to the name.
    own.Release();
    EXPECT_EQ(manager_->GetUnnamedCount(), 0u);
    EXPECT_TRUE(manager_->HoldsName("Fire.prt"));
    EXPECT_EQ(manager_->GetEffect("Fire.prt", false, false, false).Get(), shared.Get());
}

TEST_F(VisualEffectCacheTest, ReleaseAllLetsGoOfHeldEffectsWhichTheirHoldersFree)
{
    RecordingRuntimeHooks hooks;
    manager_->SetRuntimeHooks(&hooks);
    RefHolder<VisualEffect> held = manager_->GetEffect("Held.prt", false, false, false);
    testing::internal::CaptureStderr();
    // The manager forgets the effect without freeing it. One holder is left, so the notice says 1
    // and the object stays alive.
    manager_->ReleaseAll();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Visual effect \"Held.prt\" is still held at shutdown (1 references); its last holder frees it\n");
    EXPECT_EQ(hooks.resets, 1);
    EXPECT_EQ(hooks.purges, 1);
    EXPECT_FALSE(manager_->HoldsName("Held.prt"));
    EXPECT_EQ(RecordingEffect::alive.load(), 1);

    // The name makes a new effect; the old one lives on with its holder.
    RefHolder<VisualEffect> fresh = manager_->GetEffect("Held.prt", false, false, false);
    EXPECT_NE(fresh.Get(), held.Get());
    // The old effect has the same name as the new entry. Its release must free the old object and
    // leave that entry in place.
    held.Release();
    EXPECT_EQ(RecordingEffect::alive.load(), 1);
    EXPECT_TRUE(manager_->HoldsName("Held.prt"));
    // The hooks are a local of this test, while the fixture destroys the manager later. Clearing
    // the pointer keeps the manager from holding a dangling one.
    manager_->SetRuntimeHooks(nullptr);
}

TEST_F(VisualEffectCacheTest, AnEffectHeldPastTheManagerIsFreedByItsHolder)
{
    RefHolder<VisualEffect> held = manager_->GetEffect("Late.prt", false, false, false);
    testing::internal::CaptureStderr();
    // The fixture's destructor makes this call again, so destroying a manager that is already gone
    // has to be harmless. The capture just keeps the notice out of the test output.
    DestroyVisualEffectManager();
    testing::internal::GetCapturedStderr();
    // The effect's last release now runs with no manager to report to, and must still free it.
    held.Release();
    EXPECT_EQ(RecordingEffect::alive.load(), 0);
}

TEST_F(VisualEffectCacheTest, InstancesHoldTwoReferencesAndLeaveTheListWhenDeleted)
{
    RefHolder<VisualEffect> effect = manager_->GetEffect("Spark.prt", false, false, false);
    VisualEffectInstance* instance = effect->CreateInstance(nullptr, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(effect->GetInstanceCount(), 1u);
    // One reference from the holder and two from the instance make 3. Deleting the instance gives
    // both back and takes it off the effect's list.
    EXPECT_EQ(effect->GetRefCount(), 3);
    delete instance;
    EXPECT_EQ(effect->GetInstanceCount(), 0u);
    EXPECT_EQ(effect->GetRefCount(), 1);
}

TEST_F(VisualEffectCacheTest, NullInstancesGetTheDefaultAnswers)
{
    RefHolder<VisualEffect> effect = manager_->GetEffect("Spark.prt", false, false, false);
    Vector4 boxMin;
    Vector4 boxMax;
    // Without an instance the box reaches 50 units each way from the origin and is then moved by
    // the matrix: a shift of 100 along x gives 50 to 150.
    effect->GetBounds(nullptr, IdentityMatrix(), boxMin, boxMax);
    EXPECT_FLOAT_EQ(boxMin.x, -50.0f);
    EXPECT_FLOAT_EQ(boxMin.z, -50.0f);
    EXPECT_FLOAT_EQ(boxMax.y, 50.0f);
    Matrix4 moved = IdentityMatrix();
    moved.rows[3] = {100.0f, 0.0f, 0.0f, 1.0f};
    effect->GetBounds(nullptr, moved, boxMin, boxMax);
    EXPECT_FLOAT_EQ(boxMin.x, 50.0f);
    EXPECT_FLOAT_EQ(boxMax.x, 150.0f);

    EXPECT_FALSE(effect->IsFinished(nullptr));
    EXPECT_FLOAT_EQ(effect->Intersect(nullptr, IdentityMatrix(), {}, {}), -1.0f);
    effect->Pause(nullptr);
    effect->Draw(nullptr, IdentityMatrix(), IdentityMatrix(), 0.0f, 1.0f);
    // An empty log shows that the calls with a null instance stopped before they reached the
    // recording effect.
    EXPECT_TRUE(RecordingEffect::log.empty());
}

TEST(VisualEffectAgeing, CountsWholeTicksOfAtMostEight)
{
    struct Step
    {
        std::int64_t now;
        std::int32_t ticks;
        std::int64_t clock;
    };
    // A tick is 128 ms, and the steps run in order on one clock. At 300 two ticks fit and the
    // clock moves to 256, not 300, so the rest is kept: 383 is still 127 short of a tick and 384
    // completes it. At 5000 there are 4616 ms, or 36 ticks, cut to 8; the clock then jumps to
    // 5000, or the remaining 28 would follow in later calls.
    const Step steps[] = {
        {127, 0, 0},     // below one tick
        {300, 2, 256},   // 44 ms carried to the next
        {383, 0, 256},   //
        {384, 1, 384},   //
        {5000, 8, 5000}, // a long pause restarts the clock
        {4000, 0, 4000}, // a clock that went back restarts there
        {4127, 0, 4000},
    };
    VisualEffectManager manager;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(manager.AdvanceTickClock(step.now), step.ticks);
        EXPECT_EQ(manager.GetTickClock(), step.clock);
    }
}

TEST(VisualEffectCamera, AnglesFollowTheViewDirection)
{
    struct Case
    {
        Vector4 direction;
        float yaw;
        float pitch;
    };
    // Yaw runs from +y towards +x and stays within 0 to 2 pi, so -x gives three quarter turns, not
    // minus one. Looking straight up leaves yaw undefined, and it is taken as 0. Level views do
    // not share one pitch: +y and +x give a quarter turn, -y and -x three.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, kPi},
        {{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, kPi / 2.0f},
        {{1.0f, 0.0f, 0.0f, 0.0f}, kPi / 2.0f, kPi / 2.0f},
        {{0.0f, -1.0f, 0.0f, 0.0f}, kPi, 3.0f * kPi / 2.0f},
        {{-1.0f, 0.0f, 0.0f, 0.0f}, 3.0f * kPi / 2.0f, 3.0f * kPi / 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        const EffectCameraAngles angles = ComputeEffectCameraAngles(c.direction);
        EXPECT_NEAR(angles.yaw, c.yaw, 1e-5f);
        EXPECT_NEAR(angles.pitch, c.pitch, 1e-5f);
    }
}

TEST(VisualEffectCamera, SunAnglesAreTheSunsAzimuthAndElevationTimes255)
{
    struct Case
    {
        Vector4 direction;
        float azimuth;
        float elevation;
    };
    const float half = std::sqrt(0.5f);
    // The azimuth comes from a sine, so it cannot tell +y from -y, and the latter gives 0. In the
    // last case the elevation is the arcsine of z as given, 0.5, hence pi / 6; scaling the vector
    // to length 1 first would give a smaller angle.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, kPi / 2.0f},
        {{0.0f, 0.0f, -1.0f, 0.0f}, 0.0f, -kPi / 2.0f},
        {{1.0f, 0.0f, 0.0f, 0.0f}, kPi / 2.0f, 0.0f},
        {{half, 0.0f, half, 0.0f}, kPi / 2.0f, kPi / 4.0f},
        {{0.0f, -1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        // Longer than 1: each sine is taken at most 1, not as no number.
        {{2.0f, 0.0f, 0.5f, 0.0f}, kPi / 2.0f, kPi / 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        // Near a quarter turn asin is steep; within half a unit of the byte
        // the angle becomes is close enough.
        const EffectSunAngles angles = ComputeEffectSunAngles(c.direction);
        EXPECT_NEAR(angles.azimuth, c.azimuth * 255.0f, 0.5f);
        EXPECT_NEAR(angles.elevation, c.elevation * 255.0f, 0.5f);
    }
}

TEST(VisualEffectCamera, OrientationUndoesTheViewThenTurnsTwoQuarters)
{
    // The camera is away from the origin, tilted, and given a direction that is not of length 1,
    // so no part of the view is trivially the identity.
    const Matrix4 view = MatrixLookTo({3.0f, -2.0f, 5.0f, 1.0f}, {1.0f, 1.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    const Matrix4 undone = MultiplyMatrices(ComputeEffectOrientation(view), view);
    // What is left of the two quarter turns: x to z, y to x, z to y.
    const Vector4 expected[3] = {{0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    // Only the turn is compared. Row 3 of the product still holds the view's own shift, because
    // the orientation removes none of it.
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_NEAR(undone.rows[row].x, expected[row].x, 1e-5f);
        EXPECT_NEAR(undone.rows[row].y, expected[row].y, 1e-5f);
        EXPECT_NEAR(undone.rows[row].z, expected[row].z, 1e-5f);
    }
    // Only a turn: a particle turned by it keeps its place, wherever the
    // camera stands.
    const Vector4 translation = ComputeEffectOrientation(view).rows[3];
    EXPECT_EQ(translation.x, 0.0f);
    EXPECT_EQ(translation.y, 0.0f);
    EXPECT_EQ(translation.z, 0.0f);
    EXPECT_EQ(translation.w, 1.0f);
}

TEST(VisualEffectCamera, AxisRotations)
{
    // A quarter turn about an axis of any length takes x to y.
    const Vector4 turned =
        TransformRowVector({1.0f, 0.0f, 0.0f, 0.0f}, RotationAxisMatrix(kPi / 2.0f, 0.0f, 0.0f, 2.0f));
    // The axis has length 2, so it must be scaled to 1 first. The cosine of a rounded quarter turn
    // is not exactly 0, hence the tolerance.
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Too small an angle or axis: the identity.
    EXPECT_FLOAT_EQ(RotationAxisMatrix(0.00005f, 0.0f, 0.0f, 1.0f).rows[0].y, 0.0f);
    // A half turn about y would make this entry -1. The axis is too short to give a direction, so
    // 1 shows that no turn was made.
    EXPECT_FLOAT_EQ(RotationAxisMatrix(kPi, 0.0f, 0.00005f, 0.0f).rows[0].x, 1.0f);
}
