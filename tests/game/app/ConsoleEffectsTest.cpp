/*
 * Checks that a placed effect stands the given distance ahead of the position, takes over both
 * directions, is visible and counts until Clear.
 */
#include "game/app/ConsoleEffects.h"

#include "game/world/GameEntity.h"

#include "scene/VisualEffectObject.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

namespace
{
using ConsoleEffectsTest = ShipScene;

TEST_F(ConsoleEffectsTest, EffectsStandAheadTurnedLikeTheShipUntilCleared)
{
    ConsoleEffects effects;
    const GameEntity& placed =
        effects.Place("Particles/Test.prt", {5, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, 10.0f);
    // The start 5 plus 10.0 times the forward vector (1, 0, 0) gives x = 15.
    EXPECT_FLOAT_EQ(placed.position.x, 15.0f);
    EXPECT_FLOAT_EQ(placed.position.y, 0.0f);
    EXPECT_FLOAT_EQ(placed.forward.x, 1.0f);
    EXPECT_FLOAT_EQ(placed.up.z, 1.0f);
    ASSERT_NE(placed.GetEffect(), nullptr);
    EXPECT_TRUE(placed.GetEffect()->IsVisible());

    effects.Place("Particles/Test.prt", {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 0.0f);
    EXPECT_EQ(effects.GetCount(), 2u);
    effects.Clear();
    EXPECT_EQ(effects.GetCount(), 0u);
}
} // namespace
