/*
 * Checks how an entity places, scales, shows and releases the scene objects it holds: a model, an
 * effect, and in the two derived kinds an attached light or a model instance. Values given to
 * Init, SetScale or the public position and scale members reach those objects through
 * UpdateWorldMatrix, so tests change a value, update, then compare matrices or flags. The first
 * fixture works without models; the second writes model and animation files into a scene folder
 * first. Both read what an effect instance was told from a static log, which must be cleared
 * before the step under test. Entities let go of their objects before the scene and the effect
 * manager are torn down.
 */
#include "game/world/GameEntity.h"
#include "game/world/InstanceEntity.h"
#include "game/world/LitEntity.h"

#include "scene/Light.h"
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/MatrixNear.h"
#include "support/ModelScene.h"
#include "support/RecordingEffect.h"
#include "tools/AnimationSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Effects of the recording kind, whose instances log the scale they are
// given.
class GameEntityTest : public ::testing::Test
{
protected:
    // Runs before the test body, so the effects that Init makes there are already of the recording
    // kind.
    GameEntityTest() { UseRecordingEffects(); }
    ~GameEntityTest() override
    {
        // The entity is a member and outlives this body, so it has to give up its objects here,
        // while the scene and the effect manager still exist.
        entity.ReleaseEngineObjects();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        // The log and the hold switch are static and would otherwise carry over into the next
        // test.
        RecordingEffect::log.clear();
        RecordingEffect::holdLoads = false;
    }

    // Matches a whole line anywhere in the log, not just the last one. A test must clear the log
    // first, or an older entry could satisfy it.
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

// With no model, the entity's matrix is that of its effect. The rows are side, up, forward and
// position, and the scale stays out of them: it goes to the effect as two separate factors.
// ComputeScaledMatrix is where it is multiplied in.
TEST_F(GameEntityTest, InitYawsThenPitchesAndPlacesTheEffectUnscaledWithItsScale)
{
    entity.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, nullptr, "Particles/Trail.prt", true, false);
    // Turned right: side (0, 0, -1), up, forward (1, 0, 0).
    const Matrix4 unscaled = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}};
    // A scale of 2 doubles the three axis rows, so -1 becomes -2, but leaves the position at (1,
    // 2, 3).
    const Matrix4 scaled = {{{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {1, 2, 3, 1}}};
    ASSERT_NE(entity.GetEffect(), nullptr);
    ExpectMatrixNear(entity.GetWorldMatrix(), unscaled, 1e-6f);
    ExpectMatrixNear(entity.GetEffect()->localMatrix, unscaled, 1e-6f);
    ExpectMatrixNear(entity.ComputeScaledMatrix(), scaled, 1e-6f);
    EXPECT_EQ(entity.GetEffect()->scaleA, 2.0f);
    EXPECT_EQ(entity.GetEffect()->scaleB, 2.0f);
    EXPECT_FALSE(entity.GetEffectScaleFlag());
    EXPECT_EQ(entity.scale.w, 2.0f);

    // A second Init on the same entity must replace the old placement completely, so the position
    // returns to the origin and the yaw to zero.
    entity.Init({0, 0, 0, 0}, 0.0f, 90.0f, 1.0f, nullptr, "Particles/Trail.prt", true, false);
    // Pitched up: forward (0, 1, 0); under scale 1 the scaled matrix.
    ExpectMatrixNear(entity.GetWorldMatrix(), {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}, 1e-6f);
}

// Follows a scale from the entity to the effect instance. The logged line holds the two factors
// and then the flag as 1 or 0.
TEST_F(GameEntityTest, ScaleReachesTheEffectInstanceWithTheEntitysFlag)
{
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, nullptr, "Particles/Trail.prt", true, false);
    entity.SetEffectLooping(true);
    // Drops what the setup logged, so that only SetScale can supply the expected line.
    RecordingEffect::log.clear();
    entity.SetScale(2.0f, true);
    EXPECT_TRUE(LoggedScale("SetScale 2 2 1"));
    RecordingEffect::log.clear();
    // With the flag false nothing is sent at once. The scale waits for the next UpdateWorldMatrix,
    // which passes it on with a 0.
    entity.SetScale(2.0f, false);
    EXPECT_TRUE(RecordingEffect::log.empty());
    entity.UpdateWorldMatrix();
    EXPECT_TRUE(LoggedScale("SetScale 2 2 0"));

    RecordingEffect::log.clear();
    // With effect scaling switched off, even an update after a changed scale sends nothing. The
    // matrix does not take the scale up either: its first element stays 1 instead of becoming 3.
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

// While the load is held, Show must leave the flags as they were, whatever they started as, hence
// the saved copy. The render layer is set and cleared regardless.
TEST_F(GameEntityTest, AnEffectStillLoadingIgnoresVisibilityAndTakesTheRenderLayer)
{
    RecordingEffect::holdLoads = true;
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, nullptr, "Particles/Slow.prt", true, true);
    const std::uint32_t flags = entity.GetEffect()->flags;
    entity.Show();
    EXPECT_EQ(entity.GetEffect()->flags, flags);

    entity.SetRenderLayer();
    EXPECT_EQ(entity.GetEffect()->renderLayer, GameEntity::kEntityRenderLayer);
    entity.ClearRenderLayer();
    EXPECT_EQ(entity.GetEffect()->renderLayer, 0);
}

// With neither model nor effect there is nothing to ask for a matrix, so the position of 5 and the
// scale of 2 do not show in the result.
TEST_F(GameEntityTest, WithoutAnEffectTheMatrixIsTheIdentity)
{
    entity.Init({5, 0, 0, 0}, 0.0f, 0.0f, 2.0f, nullptr, nullptr, true, false);
    ExpectMatrixNear(entity.GetWorldMatrix(), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 1e-6f);
    // The scale given to Init is kept by the entity and handed to an effect that is set later.
    entity.SetEffect("Particles/Trail.prt", false);
    EXPECT_EQ(entity.GetEffect()->scaleA, 2.0f);
    entity.ReleaseEngineObjects();
    EXPECT_EQ(entity.GetEffect(), nullptr);
    // Updating after the release must simply do nothing. There is no value to compare; the test
    // passes if the call returns.
    entity.UpdateWorldMatrix();
}

namespace
{
// Turned right by a yaw of 90 degrees at (1, 2, 3): side (0, 0, -1), up,
// forward (1, 0, 0).
const Matrix4 kTurnedUnscaled = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}};
// The same turn under a scale of 2, applied once: the axis rows double and the position row does
// not.
const Matrix4 kTurnedScaledTwice = {{{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {1, 2, 3, 1}}};

// Entities of generated models, with effects of the recording kind, on a
// started renderer. Every entity is released before the renderer stops.
class GameEntityModelTest : public ModelScene
{
protected:
    // The base class comes first, since the files are written with its helpers. Both files must be
    // in place before a test calls Init.
    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        ModelSamples::Model fighter = ModelSamples::MakeLodModel();
        // The model names its animation without a folder, and the file is written beside the model
        // in Ships.
        fighter.animationName = "Fighter.ani";
        WriteModel("Ships/Fighter.mod", fighter);
        folder_.Write("Ships/Fighter.ani",
                      AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                     AnimationSamples::Form::Binary));
        // No model names this one; it is there to be loaded onto an instance's layer. It holds the
        // same arm as the other file, but as XML instead of binary.
        folder_.Write("Ships/Wave.ani",
                      AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                     AnimationSamples::Form::Xml));
    }

    // Entities first, then the scene objects and the effect manager, and the base class last. The
    // entities are members that live beyond this call, so leaving the release to their destructors
    // would come too late.
    void TearDown() override
    {
        entity.ReleaseEngineObjects();
        lit.ReleaseEngineObjects();
        instanced.ReleaseEngineObjects();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    GameEntity entity;
    LitEntity lit;
    InstanceEntity instanced;
};
} // namespace

// Once there is a model, the entity's matrix is the model's, with the scale multiplied in. That
// differs from an entity with just an effect, whose matrix stays unscaled.
TEST_F(GameEntityModelTest, InitBindsTheModelWithItsAnimationAndPlacesItScaled)
{
    entity.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, "Ships/Fighter.mod", "Particles/Trail.prt", true, false);
    ModelObject* model = entity.GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsReady());
    ASSERT_TRUE(model->animation);
    // The model uses the very animation its resource holds, not one of its own.
    EXPECT_EQ(model->animation, model->resource->GetAnimation());
    EXPECT_TRUE(model->resource->GetFlags() & ModelResource::kMeshOption);
    ExpectMatrixNear(model->worldMatrix, kTurnedScaledTwice, 1e-6f);
    ExpectMatrixNear(model->localMatrix, kTurnedScaledTwice, 1e-6f);
    ExpectMatrixNear(entity.GetWorldMatrix(), kTurnedScaledTwice, 1e-6f);
    // Under a scale other than 1 the effect stays unscaled and is told it.
    ExpectMatrixNear(entity.GetEffect()->worldMatrix, kTurnedUnscaled, 1e-6f);
    EXPECT_EQ(entity.GetEffect()->scaleA, 2.0f);

    // Under scale 1 the effect shares the model's matrix.
    entity.SetScale(1.0f, false);
    // Writing the member moves nothing by itself; the update carries it to the model and the
    // effect.
    entity.position = {4, 0, 0, 0};
    entity.UpdateWorldMatrix();
    ExpectMatrixNear(entity.GetEffect()->worldMatrix, model->worldMatrix, 1e-6f);
    EXPECT_EQ(model->worldMatrix.rows[3].x, 4.0f);

    // Without the model, GetWorldMatrix falls back to the effect's matrix.
    entity.SetModel(nullptr, true, false);
    EXPECT_EQ(entity.GetModel(), nullptr);
    ExpectMatrixNear(entity.GetWorldMatrix(), entity.GetEffect()->worldMatrix, 1e-6f);
}

// An asynchronous Init returns with a model object that is not ready and still stands at x = 0
// instead of 1. A later UpdateWorldMatrix supplies the placement.
TEST_F(GameEntityModelTest, AnAsynchronousInitLeavesTheModelUnboundAndUnplaced)
{
    entity.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, "Ships/Fighter.mod", nullptr, true, true);
    ASSERT_NE(entity.GetModel(), nullptr);
    EXPECT_FALSE(entity.GetModel()->IsReady());
    EXPECT_EQ(entity.GetModel()->worldMatrix.rows[3].x, 0.0f);
    entity.UpdateWorldMatrix();
    ExpectMatrixNear(entity.GetWorldMatrix(), kTurnedScaledTwice, 1e-6f);
}

// The model takes the visible flag even after an asynchronous Init, while the effect held in
// loading ignores it. Both take the render layer.
TEST_F(GameEntityModelTest, VisibilityAndRenderLayerReachTheModelAndAnEffectStillLoading)
{
    RecordingEffect::holdLoads = true;
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, "Ships/Fighter.mod", "Particles/Slow.prt", true, true);
    const std::uint32_t effectFlags = entity.GetEffect()->flags;
    entity.Show();
    EXPECT_TRUE(entity.GetModel()->flags & SceneObject::kFlagVisible);
    EXPECT_EQ(entity.GetEffect()->flags, effectFlags);
    entity.Hide();
    EXPECT_FALSE(entity.GetModel()->flags & SceneObject::kFlagVisible);

    entity.SetRenderLayer();
    EXPECT_EQ(entity.GetModel()->renderLayer, GameEntity::kEntityRenderLayer);
    EXPECT_EQ(entity.GetEffect()->renderLayer, GameEntity::kEntityRenderLayer);
    entity.ClearRenderLayer();
    EXPECT_EQ(entity.GetModel()->renderLayer, 0);
    EXPECT_EQ(entity.GetEffect()->renderLayer, 0);
}

// Covers a model that lacks the dummy and an entity with no model at all; both must answer alike.
// Only FindDummyMatrix reports the failure, through its result. The other two return a usable
// default, so their callers cannot tell a missing dummy from one at the origin.
TEST_F(GameEntityModelTest, AMissingDummyIsZeroTheIdentityOrNotFound)
{
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 2.0f, "Ships/Fighter.mod", nullptr, true, false);
    GameEntity empty;
    for (const GameEntity* owner : {static_cast<const GameEntity*>(&entity), static_cast<const GameEntity*>(&empty)})
    {
        Matrix4 out;
        EXPECT_FALSE(owner->FindDummyMatrix("CANNON1", out));
        EXPECT_FALSE(owner->FindDummyMatrix(nullptr, out));
        const Vector4 dummy = owner->FindDummy("DOCK");
        EXPECT_EQ(dummy.x, 0.0f);
        EXPECT_EQ(dummy.y, 0.0f);
        EXPECT_EQ(dummy.z, 0.0f);
        ExpectMatrixNear(owner->GetDummyMatrix("PARK2"), IdentityMatrix(), 1e-6f);
    }
}

// The light can be made without a prior Init. GetAttached returns a more general type, so the cast
// also proves that the attached object is a light.
TEST_F(GameEntityModelTest, ALitEntityMakesAWhiteOmniLightOfRangeTwenty)
{
    lit.CreateLight();
    const auto* light = dynamic_cast<const Light*>(lit.GetAttached());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLightType(), Light::kOmni);
    EXPECT_EQ(light->GetRange(), LitEntity::kLightRange);
    EXPECT_EQ(light->GetNearDistance(), 1.0f);
    EXPECT_EQ(light->GetInnerAngle(), 1.0f);
    // The light widens the outer angle to inner + 1.
    EXPECT_EQ(light->GetOuterAngle(), 2.0f);
    EXPECT_EQ(light->GetDiffuseColor().w, 1.0f);
    EXPECT_EQ(light->GetSpecularColor().x, 0.5f);
    EXPECT_EQ(light->GetSpecularColor().w, 0.0f);
    EXPECT_FALSE(light->CastsShadows());
}

// With a scale of 2 the model alone carries the scale in its matrix; the light and the effect get
// the plain turn and position. At scale 1 all three share one matrix.
TEST_F(GameEntityModelTest, ALitEntityPlacesItsLightAndEffectUnscaledUnderAScaleOtherThanOne)
{
    lit.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, "Ships/Fighter.mod", "Particles/Trail.prt", true, false);
    lit.CreateLight();
    // Cleared so that the empty log below speaks for this update alone: it sends the effect no
    // scale.
    RecordingEffect::log.clear();
    lit.UpdateWorldMatrix();
    ExpectMatrixNear(lit.GetModel()->worldMatrix, kTurnedScaledTwice, 1e-6f);
    ExpectMatrixNear(lit.GetEffect()->worldMatrix, kTurnedUnscaled, 1e-6f);
    ExpectMatrixNear(lit.GetAttached()->worldMatrix, kTurnedUnscaled, 1e-6f);
    EXPECT_TRUE(RecordingEffect::log.empty());

    lit.SetScale(1.0f, false);
    lit.UpdateWorldMatrix();
    ExpectMatrixNear(lit.GetAttached()->worldMatrix, lit.GetModel()->worldMatrix, 1e-6f);
    ExpectMatrixNear(lit.GetEffect()->worldMatrix, lit.GetModel()->worldMatrix, 1e-6f);

    lit.Show();
    EXPECT_TRUE(lit.GetAttached()->flags & SceneObject::kFlagVisible);
    EXPECT_TRUE(lit.GetModel()->flags & SceneObject::kFlagVisible);
    lit.Hide();
    EXPECT_FALSE(lit.GetAttached()->flags & SceneObject::kFlagVisible);

    // Whatever is attached in the light's place follows the same way.
    lit.SetAttached(std::make_unique<ModelObject>("Ships/Fighter.mod", false, true));
    EXPECT_EQ(lit.GetAttached()->GetType(), SceneObject::kModelObject);
    // One release must empty all three places, including the object that replaced the light.
    lit.ReleaseEngineObjects();
    EXPECT_EQ(lit.GetAttached(), nullptr);
    EXPECT_EQ(lit.GetModel(), nullptr);
    EXPECT_EQ(lit.GetEffect(), nullptr);
}

TEST_F(GameEntityModelTest, ADummyIsItsNodesLocalPlacement)
{
    entity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 2.0f, "Ships/Fighter.mod", nullptr, true, false);
    // The lower arm lies one unit along the upper arm, which stands one
    // unit above the hips.
    Matrix4 lower;
    ASSERT_TRUE(entity.FindDummyMatrix("LowerArm", lower));
    Matrix4 expected = IdentityMatrix();
    expected.rows[3] = {1, 0, 0, 1};
    ExpectMatrixNear(lower, expected, 1e-6f);
    ExpectMatrixNear(entity.GetDummyMatrix("LowerArm"), expected, 1e-6f);
    // The expected height is the upper arm's one unit above the hips times the entity's scale of
    // 2. The matrices above carry no such scale.
    const Vector4 upper = entity.FindDummy("UpperArm");
    EXPECT_NEAR(upper.x, 0.0f, 1e-6f);
    EXPECT_NEAR(upper.y, 2.0f, 1e-6f);
    EXPECT_NEAR(upper.z, 0.0f, 1e-6f);
}

// The instance is created apart from the entity's own model and starts hidden. It follows the
// entity's scaled matrix and visibility, and its pose flag shows which setters count as a change.
TEST_F(GameEntityModelTest, AnInstanceEntityPlacesShowsAndAnimatesItsInstance)
{
    instanced.Init({1, 2, 3, 0}, 90.0f, 0.0f, 2.0f, "Ships/Fighter.mod", nullptr, true, false);
    instanced.CreateInstance("Ships/Fighter.mod");
    ModelInstance* instance = instanced.GetInstance();
    ASSERT_NE(instance, nullptr);
    instanced.UpdateWorldMatrix();
    ExpectMatrixNear(instance->worldMatrix, kTurnedScaledTwice, 1e-6f);
    EXPECT_FALSE(instanced.IsInstanceVisible());
    instanced.Show();
    EXPECT_TRUE(instanced.IsInstanceVisible());
    EXPECT_TRUE(instanced.GetModel()->flags & SceneObject::kFlagVisible);
    instanced.Hide();
    EXPECT_FALSE(instanced.IsInstanceVisible());

    // Reads the flag and clears it, so each call tells only of changes since the one before.
    const auto poseDirty = [instance] {
        const bool dirty = (instance->flags & ModelInstance::kFlagPoseDirty) != 0;
        instance->flags &= ~ModelInstance::kFlagPoseDirty;
        return dirty;
    };
    // Discards a flag left over from creating the instance.
    poseDirty();
    // A change within a ten-thousandth is not worth a new pose.
    instanced.SetLayerWeight(1, 0.00005f);
    EXPECT_EQ(instance->layerWeight[1], 0.0f);
    EXPECT_FALSE(poseDirty());
    instanced.SetLayerWeight(1, 0.5f);
    EXPECT_EQ(instance->layerWeight[1], 0.5f);
    EXPECT_TRUE(poseDirty());
    // The count is one past the last layer, so this call must be ignored.
    instanced.SetLayerWeight(InstanceEntity::kLayerCount, 1.0f);

    // A new animation restarts its layer, whose next weight always counts.
    instance->layerTime[1] = 7.0f;
    ASSERT_TRUE(instanced.SetLayerAnimation(1, "Ships/Wave.ani"));
    EXPECT_TRUE(instance->layerAnimation[1]);
    EXPECT_EQ(instance->layerTime[1], 0.0f);
    // Clears the flag after the new animation, so the next check sees the weight alone. The first
    // 0.5 counts although the layer was already given that weight; the repeat does not.
    poseDirty();
    instanced.SetLayerWeight(1, 0.5f);
    EXPECT_TRUE(poseDirty());
    instanced.SetLayerWeight(1, 0.5f);
    EXPECT_FALSE(poseDirty());
    EXPECT_FALSE(instanced.SetLayerAnimation(1, "Ships/Missing.ani"));
    EXPECT_FALSE(instanced.SetLayerAnimation(InstanceEntity::kLayerCount, "Ships/Wave.ani"));

    instanced.SetGatherLights(true);
    EXPECT_TRUE(instance->flags & SceneObject::kFlagGatherLights);
    instanced.SetGatherLights(false);
    EXPECT_FALSE(instance->flags & SceneObject::kFlagGatherLights);
    instanced.SetLightVector({1.0f, 0.0f, 0.5f, 0.0f});
    EXPECT_EQ(instance->lighting.lightVector.z, 0.5f);
    EXPECT_TRUE(poseDirty());
    // Only the second component moves, by 0.00005, which is too little to ask for a new pose.
    instanced.SetLightVector({1.0f, 0.00005f, 0.5f, 0.0f});
    EXPECT_FALSE(poseDirty());

    // After the release the visibility query must still answer, with false, though there is no
    // instance.
    instanced.ReleaseEngineObjects();
    EXPECT_EQ(instanced.GetInstance(), nullptr);
    EXPECT_EQ(instanced.GetModel(), nullptr);
    EXPECT_FALSE(instanced.IsInstanceVisible());
}
