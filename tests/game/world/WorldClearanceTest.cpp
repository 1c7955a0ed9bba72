/*
 * Checks what running a WorldClearance does to ships flagged as removed and to the pointers other
 * objects hold to them. SetUp ties the ships together through a docking bay, a fleet, a ship
 * vector and targets; a test then flags a ship or two, calls Clear and reads the registry and
 * those links. The registry owns the ships, so the fixture's raw pointers stay usable only for
 * ships that survive the clearing.
 */
#include "game/world/WorldClearance.h"

#include "game/world/DockingBay.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "support/CarrierScene.h"
#include "support/RecordingPlayerHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A world about to be cleared around the player: two carriers, one of them
// destroyed with a gunship parked in it, the other with a destroyed fighter
// in its bay; the living gunship of the other side and the player both aim
// at that fighter, which a fleet and a ship vector also hold.
class WorldClearanceTest : public CarrierScene
{
protected:
    void SetUp() override
    {
        CarrierScene::SetUp();
        player.Setup();
        flown = &MakeShip(kHunter, 1, 0);
        world.StartMission(*flown);
        player.TakeShip(*flown);
        carrier = &Place(world, kCarrier, 2, 0, nullptr);
        wreckedCarrier = &Place(world, kCarrier, 3, 0, nullptr);
        parked = &Place(world, kGunship, 4, 0, wreckedCarrier);
        fighter = &Place(world, kGunship, 5, 0, carrier);
        enemy = &Place(world, kGunship, 6, 2, nullptr);
        fleets.AddFleet(std::make_unique<Fleet>(1)).AddShip(*fighter);
        // Ids 4 to 6 take in parked, fighter and enemy, so the rebuilt vector starts with three
        // ships.
        world.AddShipVector(1, 4, 6);
        world.RebuildShipVectors();
        enemy->SetTarget(fighter);
        player.SetTarget(fighter);
        // A part other than 0 is picked, so the 0 read after the clearing shows that the part was
        // dropped along with the target.
        player.SetTargetedPart(1);
    }

    void TearDown() override
    {
        player.Release();
        world.Reset();
        fleets.Clear();
        CarrierScene::TearDown();
    }

    void Clear()
    {
        WorldClearance(explosions, world, SpecialObjectPools::Instance(), fleets, ShipRegistry::Instance())
            .Run(player);
    }

    static std::vector<const Ship*> Registered()
    {
        std::vector<const Ship*> ships;
        for (const std::unique_ptr<Ship>& ship : ShipRegistry::Instance().GetShips())
            ships.push_back(ship.get());
        return ships;
    }

    RecordingPlayerHost host;
    WorldObjects world;
    // Built from host and world, so it has to stay declared after both: members are initialised in
    // declaration order.
    Player player{host, world};
    FleetManager fleets;
    Ship* flown = nullptr;
    Ship* carrier = nullptr;
    Ship* wreckedCarrier = nullptr;
    Ship* parked = nullptr;
    Ship* fighter = nullptr;
    Ship* enemy = nullptr;
};

TEST_F(WorldClearanceTest, TheDeadShipsAreDeletedAndNothingKeepsPointingAtThem)
{
    ASSERT_EQ(parked->GetCarrier(), wreckedCarrier);
    ASSERT_EQ(carrier->GetDockingBay()->CountOccupied(), 1);
    ASSERT_EQ(world.GetShipVectors().Find(1)->ships.size(), 3u);
    wreckedCarrier->SetRemoved(true);
    fighter->SetRemoved(true);

    Clear();

    // Ships 3 and 5 are gone from the six; parked outlives its carrier and only loses the link to
    // it.
    EXPECT_EQ(Registered(), (std::vector<const Ship*>{flown, carrier, parked, enemy}));
    EXPECT_EQ(parked->GetCarrier(), nullptr);
    EXPECT_EQ(carrier->GetDockingBay()->CountOccupied(), 0);
    EXPECT_EQ(enemy->GetTarget(), nullptr);
    EXPECT_EQ(player.GetTarget(), nullptr);
    EXPECT_EQ(player.GetTargetedPart(), 0);
    EXPECT_TRUE(fleets.FindFleet(1)->GetShips().empty());
    // Of the ids 4 to 6 the vector keeps 4 and 6, without another RebuildShipVectors call from the
    // test.
    EXPECT_EQ(world.GetShipVectors().Find(1)->ships, (std::vector<Ship*>{parked, enemy}));
    // The survivors still fly in the next world without touching the dead.
    world.StartMission(*flown);
    for (Ship* ship : {carrier, parked, enemy})
        world.AddToWorld(ship, true);
    world.Update(0.1f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
}

TEST_F(WorldClearanceTest, TheShipThePlayerFliesStaysEvenWhenDeadAndLivingShipsKeepTheirLinks)
{
    flown->SetRemoved(true);

    Clear();

    // Only flown is flagged here, so all six stay; wreckedCarrier counts as living in spite of its
    // name and keeps its parked ship.
    EXPECT_EQ(Registered(), (std::vector<const Ship*>{flown, carrier, wreckedCarrier, parked, fighter, enemy}));
    EXPECT_EQ(player.GetShip(), flown);
    EXPECT_EQ(parked->GetCarrier(), wreckedCarrier);
    EXPECT_EQ(enemy->GetTarget(), fighter);
    EXPECT_EQ(player.GetTarget(), fighter);
    EXPECT_EQ(carrier->GetDockingBay()->CountOccupied(), 1);
}
