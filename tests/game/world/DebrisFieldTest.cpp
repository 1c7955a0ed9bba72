#include "game/world/DebrisField.h"
#include "game/world/GameEntity.h"

#include "core/RuntimeRandom.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/ModelScene.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

namespace
{
class DebrisFieldTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        field.Create();
    }

    void TearDown() override
    {
        field.Clear();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static void ExpectAt(const GameEntity& entity, float x, float y, float z)
    {
        EXPECT_FLOAT_EQ(entity.position.x, x);
        EXPECT_FLOAT_EQ(entity.position.y, y);
        EXPECT_FLOAT_EQ(entity.position.z, z);
    }

    static constexpr std::uint32_t kSeed = 77;
    DebrisField field{kSeed};
};
} // namespace

TEST_F(DebrisFieldTest, EntitiesStartAlongTheDiagonalWithTheDebrisEffect)
{
    ASSERT_EQ(field.GetEntityCount(), DebrisField::kEntityCount);
    for (std::size_t index = 0; index < field.GetEntityCount(); ++index)
    {
        const auto along = static_cast<float>(index % 9);
        ExpectAt(field.GetEntity(index), along, along, along);
        ASSERT_NE(field.GetEntity(index).GetEffect(), nullptr);
        EXPECT_EQ(field.GetEntity(index).GetModel(), nullptr);
    }
    // A second creation keeps what is there.
    field.Create();
    EXPECT_EQ(field.GetEntityCount(), DebrisField::kEntityCount);
}

TEST_F(DebrisFieldTest, OneEntityAFrameComesBackAheadOnceOutOfReach)
{
    // The first look goes to entity 1, which lies far from this camera: it
    // is put 5 ahead, scattered by three draws of -3..4 from the field's own
    // generator, whatever the runtime's generator gave out meanwhile.
    RuntimeRandom expected{kSeed};
    const Vector4 camera = {100, 0, 0, 0};
    GetRuntimeRandom().Next();
    field.Update(camera, {0, 0, 1, 0});
    EXPECT_EQ(field.GetCursor(), 1u);
    const float x = 4.0f - static_cast<float>(expected.Next() % 8);
    const float y = 4.0f - static_cast<float>(expected.Next() % 8);
    const float z = 4.0f - static_cast<float>(expected.Next() % 8);
    ExpectAt(field.GetEntity(1), 100 + x, y, 5 + z);
    ExpectAt(field.GetEntity(2), 2, 2, 2);

    // Entity 2 lies 2 from this camera: left where it is, nothing drawn.
    field.Update({2, 2, 0, 0}, {0, 0, 1, 0});
    ExpectAt(field.GetEntity(2), 2, 2, 2);
    // Entity 3 sits on the camera, too near: it moves.
    GetRuntimeRandom().Next();
    field.Update({3, 3, 3, 0}, {1, 0, 0, 0});
    const float nearX = 4.0f - static_cast<float>(expected.Next() % 8);
    const float nearY = 4.0f - static_cast<float>(expected.Next() % 8);
    const float nearZ = 4.0f - static_cast<float>(expected.Next() % 8);
    ExpectAt(field.GetEntity(3), 8 + nearX, 3 + nearY, 3 + nearZ);

    // After the last entity the look starts over at 0.
    for (std::size_t frame = 3; frame < DebrisField::kEntityCount; ++frame)
        field.Update({4, 4, 4, 0}, {0, 0, 1, 0});
    EXPECT_EQ(field.GetCursor(), 0u);
}

// A field made again, as the next game's loading makes it, scatters as the
// first did.
TEST_F(DebrisFieldTest, AFieldMadeAgainScattersAsTheFirstDid)
{
    const Vector4 camera = {100, 0, 0, 0};
    field.Update(camera, {0, 0, 1, 0});
    const Vector4 first = field.GetEntity(1).position;
    field.Clear();
    field.Create();
    field.Update(camera, {0, 0, 1, 0});
    ExpectAt(field.GetEntity(1), first.x, first.y, first.z);
}

TEST_F(DebrisFieldTest, AClearedFieldHasNothingToUpdate)
{
    field.Clear();
    EXPECT_EQ(field.GetEntityCount(), 0u);
    field.Update({0, 0, 0, 0}, {0, 0, 1, 0});
    field.Show();
    EXPECT_EQ(field.GetCursor(), 0u);
}
