/*
 * Drives the player's jump across the map one frame at a time and checks where each frame leaves
 * it. The fixture gives the player a ship in the jump state and a target 10 map units away, and
 * Step then advances the sequence. It goes from flying out through leaving, loading fleets,
 * travelling, spawning and arriving, then back to flying out, where the handlers record how it
 * ended.
 */
#include "game/app/HyperjumpSequence.h"

#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldClearance.h"
#include "game/world/WorldObjects.h"

#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class HyperjumpSequenceTest : public ShipScene
{
protected:
    void SetUp() override
    {
        ShipScene::SetUp();
        ReadRecords({ShipRecord(kShip, {{"enginesID", kEngines}})});
        player.Setup();
        ship = &MakeShip(kShip, 7, 0, {0.0f, 0.0f, 900.0f, 1.0f});
        ship->SetAiState(Ship::kJumpState);
        world.StartMission(*ship);
        player.TakeShip(*ship);
        player.SetJumpTarget({10.0f, 0.0f, 0.0f, 1.0f});
    }

    void TearDown() override
    {
        player.Release();
        world.Reset();
        fleets.Clear();
        ShipScene::TearDown();
    }

    // The manager owns the fleet, so the returned reference is good only until fleets is cleared.
    Fleet& AddFleet(std::int32_t id, const Vector4& position)
    {
        auto fleet = std::make_unique<Fleet>(id);
        fleet->SetPosition(position);
        return fleets.AddFleet(std::move(fleet));
    }

    void Step(float seconds = 0.1f) { sequence.Update(seconds, handlers); }

    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    FleetManager fleets;
    Ship* ship = nullptr;
    // Declared after the player, world and fleets it works on, because members are built in this
    // order.
    HyperjumpSequence sequence{player, world, fleets, SolarSystem::Instance(),
                               WorldClearance(explosions, world, SpecialObjectPools::Instance(), fleets,
                                              ShipRegistry::Instance())};
    std::vector<const char*> calls;
    HyperjumpSequence::ArrivalHandlers handlers{[this] { calls.push_back("alive"); },
                                                [this] { calls.push_back("arrived"); }};
};

TEST_F(HyperjumpSequenceTest, TheShipTravelsToTheTargetWithTheFleetsWaitingThereAndArrives)
{
    // This fleet is 2.9 from the target and is collected. The next one, 3 away, is not.
    Fleet& waiting = AddFleet(1, {12.9f, 0.0f, 0.0f, 1.0f});
    AddFleet(2, {13.0f, 0.0f, 0.0f, 1.0f});

    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kFlyingOut);
    EXPECT_TRUE(fleets.IsNextUpdateSkipped());
    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kLeaving);
    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kLoadingFleets);
    EXPECT_NEAR(ship->GetEntity()->position.z, -3000.0f, 1e-2f);
    EXPECT_EQ(world.GetObjects().front(), ship);
    Step();
    ASSERT_EQ(sequence.GetArrivals().size(), 1u);
    EXPECT_EQ(sequence.GetArrivals()[0], &waiting);

    // 20 map units a second: 2 a frame over the 10 to the target.
    std::int32_t travelFrames = 0;
    // The limit of 20 ends the loop if the player never gets there, and the count check then
    // fails.
    while (sequence.GetStep() == HyperjumpSequence::kTravelling && travelFrames < 20)
    {
        Step();
        ++travelFrames;
    }
    EXPECT_EQ(travelFrames, 5);
    EXPECT_NEAR(player.GetMapPosition().position.x, 10.0f, 1e-4f);

    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kSpawning);
    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kArriving);
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kFlyingOut);
    EXPECT_NEAR(ship->GetEntity()->position.z, -350.0f, 1e-2f);
    EXPECT_EQ(ship->GetAiState(), Ship::kFreeFlightState);
    EXPECT_EQ(calls, (std::vector<const char*>{"alive", "arrived"}));
}

TEST_F(HyperjumpSequenceTest, AShipThatDiedOnTheWaySkipsTheSavesButStillArrives)
{
    // Three frames bring the jump to loading fleets. The loop below stops at flying out, so it has
    // to start past that step.
    for (std::int32_t frame = 0; frame < 3; ++frame)
        Step();
    ship->SetRemoved(true);
    // A living ship needs nine more frames from here: one to load the fleets, five to travel and
    // three to spawn and arrive. Ten therefore leaves one to spare.
    for (std::int32_t frame = 0; frame < 10 && sequence.GetStep() != HyperjumpSequence::kFlyingOut; ++frame)
        Step();
    EXPECT_EQ(sequence.GetStep(), HyperjumpSequence::kFlyingOut);
    EXPECT_EQ(calls, (std::vector<const char*>{"arrived"}));
}
