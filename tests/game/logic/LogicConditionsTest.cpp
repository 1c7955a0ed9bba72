/*
 * Checks the evaluator of logic conditions by building single conditions and comparing its answer
 * with the expected one. Table rows run through ExpectAll, Holds and MakeCondition into
 * EvaluateLogicCondition, which reads timers, storages, ships and the world from process-wide
 * instances. The fixtures therefore empty the timers and storages before and after a test and
 * build fresh pools and ship records. StartMission puts the common set of ships into the world;
 * the tests then change ship, bay or fleet state and ask again. A derived fixture adds a player
 * flying ship 1 for conditions that read the player, and one test drives the evaluator from a
 * LogicManager.
 */
#include "game/logic/LogicConditions.h"

#include "game/logic/LogicCommand.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/DockingBay.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "scene/ModelObject.h"
#include "support/LogicRecorder.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace
{
// One condition: its type, the integer parameters from p0 and the float
// parameters from f0, and whether it should hold.
struct ConditionCase
{
    std::int32_t type;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    // Compared in ExpectAll alone. Holds ignores it, so a direct call to Holds may pass either
    // value.
    bool holds;
};

// Fills the leading parameter slots and leaves the rest at the defaults of a new LogicCommand: the
// floats {0, 4.5f} set f0 to 0 and f1 to 4.5. The loops run to the length of the vectors, so a row
// must not hold more values than the command has slots.
LogicCommand MakeCondition(const ConditionCase& c)
{
    LogicCommand condition;
    condition.type = c.type;
    for (std::size_t index = 0; index < c.ints.size(); ++index)
        condition.param_int[index] = c.ints[index];
    for (std::size_t index = 0; index < c.floats.size(); ++index)
        condition.param_float[index] = c.floats[index];
    return condition;
}

// The conditions against the real timers, storages, ship registry and world
// object manager, on ships built from records on the hull model. The
// player's ship (ID 1, party 0) stands at the origin facing +z with a full
// shield and one cannon; the world lists wingmen 10 and 11 (party 0) at
// (0, 0, 10) and (10, 0, 0), a dead enemy 12 (party 3) at (0, 0, 50) and
// carrier 20 (party 0) with a bay at (0, 30, 0). The camera is at
// (10, 4, 10).
class LogicConditionsTest : public ShipScene
{
protected:
    // The first three are record IDs next to kShip, which has no fittings; the five after them are
    // IDs of ships built from those records.
    static constexpr std::int32_t kArmed = 2;
    static constexpr std::int32_t kCarrierRecord = 3;
    static constexpr std::int32_t kImmuneArmed = 4;
    static constexpr std::int32_t kPlayerId = 1;
    static constexpr std::int32_t kAhead = 10;
    static constexpr std::int32_t kAside = 11;
    static constexpr std::int32_t kDeadEnemy = 12;
    static constexpr std::int32_t kCarrier = 20;

    void SetUp() override
    {
        ShipScene::SetUp();
        world.Reset();
        world.CreatePools();
        // Timers and storages outlive a single test. An entry left behind would be found by its ID
        // and would upset the checks that count storages.
        LogicTimers::Instance().Clear();
        LogicStorages::Instance().Clear();
        // Each record carries just what a test depends on: a shield, engines and one cannon for
        // the player's ship, a hangar for the carrier, and a cannon that cannot be destroyed for
        // the type 56 test.
        ReadRecords({ShipRecord(kShip, {}),
                     ShipRecord(kArmed, {{"shieldID", kShield}, {"enginesID", kEngines}, {"cannonID1", kCannon}}),
                     ShipRecord(kCarrierRecord, {{"hangar", 1}}),
                     ShipRecord(kImmuneArmed, {{"cannonID1", kImmuneCannon}})});
    }

    // Undoes SetUp from the outside in: the pools go before the base scene that was set up ahead
    // of them.
    void TearDown() override
    {
        LogicTimers::Instance().Clear();
        LogicStorages::Instance().Clear();
        world.DestroyPools();
        ShipScene::TearDown();
    }

    // Hands the ship over to the registry, which owns it from here on; the reference is for use by
    // the test. The ship is not in the world until AddToWorld is called for it, so a test can have
    // a ship that is registered and nothing more.
    Ship& Build(std::int32_t recordId, std::int32_t shipId, std::int32_t party, const Vector4& position)
    {
        return ShipRegistry::Instance().Add(std::make_unique<Ship>(worldSurroundings, position, shipId,
                                                                   Record(recordId), party, 0.0f, 0.0f, nullptr));
    }

    // The world described above.
    Ship& StartMission()
    {
        Ship& player = Build(kArmed, kPlayerId, 0, {0, 0, 0, 0});
        player.SetPlayerShip(true);
        world.StartMission(player);
        world.AddToWorld(&Build(kShip, kAhead, 0, {0, 0, 10, 0}), false);
        world.AddToWorld(&Build(kShip, kAside, 0, {10, 0, 0, 0}), false);
        Ship& dead = Build(kShip, kDeadEnemy, 3, {0, 0, 50, 0});
        // Killed before it joins the world, so the mission starts with a listed ship that is
        // already dead. The damage of 10000 is far more than the ship can take.
        dead.ApplyDamage({0, 0, 50, 0}, 10000.0f, false, false);
        world.AddToWorld(&dead, false);
        world.AddToWorld(&Build(kCarrierRecord, kCarrier, 0, {0, 30, 0, 0}), false);
        // Rebuilt once after the last ship is added, so that a test starts with all of them
        // listed.
        world.RebuildLists();
        return player;
    }

    bool Holds(const ConditionCase& c) { return conditions.EvaluateLogicCondition(MakeCondition(c)); }

    // Rows are evaluated in order against the same state, so a storage made by one row is there
    // for the next. A failed row is reported with its type and the remaining rows still run.
    void ExpectAll(std::initializer_list<ConditionCase> cases)
    {
        for (const ConditionCase& c : cases)
            EXPECT_EQ(Holds(c), c.holds) << "type " << c.type;
    }

    // Members are initialised in the order they are declared. The surroundings are built from
    // world, and the evaluator from world and fleets, so conditions has to stay below them.
    WorldObjects& world = WorldObjects::Instance();
    ShipSurroundings worldSurroundings{world, sounds, pools, explosions};
    FleetManager fleets;
    LogicConditions conditions{LogicTimers::Instance(), LogicStorages::Instance(), world, ShipRegistry::Instance(),
                               fleets,   [] { return Vector4{10.0f, 4.0f, 10.0f, 0.0f}; }};
};
} // namespace

// A type with no test counts as fulfilled. This is the reverse of a type whose test lacks the
// state it reads, which does not hold.
TEST_F(LogicConditionsTest, TypeZeroAndTypesWithoutATestHold)
{
    ExpectAll({{0, {}, {}, true}, {58, {5}, {}, true}, {60, {}, {}, true}, {INT_MAX, {}, {}, true}});
}

TEST_F(LogicConditionsTest, StorageTestsCreateAMissingStorage)
{
    LogicStorages& storages = LogicStorages::Instance();
    // Type 10 asks for a value below p1. The missing storage 7 is made with the value 0, and 0 < 1
    // holds.
    EXPECT_TRUE(Holds({10, {7, 1}, {}, true}));
    ASSERT_EQ(storages.GetStorages().size(), 1u);
    EXPECT_EQ(storages.GetStorages()[0].id, 7);
    EXPECT_EQ(storages.GetStorages()[0].intValue, 0);
    EXPECT_FALSE(storages.GetStorages()[0].name.has_value());

    storages.At(storages.FindOrAdd(7)).intValue = 3;
    storages.At(storages.FindOrAdd(7)).floatValue = 2.5f;
    // p0 is the storage. Types 9 and 11 need more than the bound and types 10 and 12 less, with
    // the bound itself excluded: 3 > 2 holds, but neither 3 > 3 nor 3 < 3 does. Types 9 and 10
    // compare the integer value with p1, types 11 and 12 the float value with f1.
    ExpectAll({{9, {7, 2}, {}, true},
               {9, {7, 3}, {}, false},
               {10, {7, 3}, {}, false},
               {11, {7}, {0, 2.0f}, true},
               {12, {7}, {0, 2.5f}, false},
               {12, {8}, {0, 0.5f}, true}});
    // Storage 7 was found again each time, and storage 8 was made by the last row, where 0 < 0.5
    // holds.
    EXPECT_EQ(storages.GetStorages().size(), 2u);
}

TEST_F(LogicConditionsTest, TimersReadZeroWhenMissing)
{
    LogicTimers::Instance().Add(4, 5.0f, true);
    // Type 1 needs a time above f1 and type 2 one below it: timer 4 stands at 5, so 4.5 holds for
    // type 1 and 5.0 does not. Timer 9 does not exist and reads 0, which is below 0.5 and above
    // -0.5.
    ExpectAll({{1, {4}, {0, 4.5f}, true},
               {1, {4}, {0, 5.0f}, false},
               {2, {4}, {0, 5.5f}, true},
               {2, {9}, {0, 0.5f}, true},
               {1, {9}, {0, -0.5f}, true}});
}

// p0 names the fleet to measure from and p4 the fleet to measure to; 0 stands for the camera and
// for the map point (f1, f2). Type 3 needs a distance below f3 and type 30 one above it. A missing
// fleet fails both, so type 30 is not the plain opposite of type 3.
TEST_F(LogicConditionsTest, MapDistancesMeasureFromTheCameraToTheMapPoint)
{
    // From (10, 4, 10) to (10, 0, 13): 5.
    ExpectAll({{3, {}, {0, 10.0f, 13.0f, 5.5f}, true},
               {3, {}, {0, 10.0f, 13.0f, 4.5f}, false},
               {30, {}, {0, 10.0f, 13.0f, 4.5f}, true},
               {30, {}, {0, 10.0f, 13.0f, 5.5f}, false},
               // A missing fleet at either end.
               {3, {1}, {0, 10.0f, 13.0f, 100.0f}, false},
               {3, {0, 0, 0, 0, 2}, {0, 10.0f, 13.0f, 100.0f}, false},
               {30, {1}, {0, 10.0f, 13.0f, 0.0f}, false},
               {6, {1}, {}, false},
               {59, {}, {}, false}});

    // Fleet 1 at (10, 0, 17), inactive; fleet 2 at (10, 0, 13).
    Fleet& inactive = fleets.AddFleet(std::make_unique<Fleet>(1));
    inactive.SetPosition({10.0f, 0.0f, 17.0f, 0.0f});
    inactive.SetState(Fleet::kInactive);
    fleets.AddFleet(std::make_unique<Fleet>(2)).SetPosition({10.0f, 0.0f, 13.0f, 0.0f});
    // Fleet 2 is 5 from the camera and 4 from (10, 17). Fleet 1 is also 4 from (10, 13), yet type
    // 3 refuses it as the start because it is inactive, while type 30 accepts it with 4 > 3.5.
    // Type 6 holds for the inactive fleet.
    ExpectAll({{3, {0, 0, 0, 0, 2}, {0, 0, 0, 5.5f}, true},
               {3, {2}, {0, 10.0f, 17.0f, 4.5f}, true},
               {3, {1}, {0, 10.0f, 13.0f, 4.5f}, false},
               {30, {1, 0, 0, 0, 2}, {0, 0, 0, 3.5f}, true},
               {6, {1}, {}, true},
               {6, {2}, {}, false}});
}

TEST_F(LogicConditionsTest, NearestFleetSearchesTakeLockedFleetsOfTheParty)
{
    // Fleet 3 of party 2 at (10, 0, 13), visible and locked by a hunter.
    Fleet& fleet = fleets.AddFleet(std::make_unique<Fleet>(3));
    fleet.SetPosition({10.0f, 0.0f, 13.0f, 0.0f});
    fleet.SetParty(2);
    fleet.SetVisibility(1.0f);
    fleet.SetLocked(true);
    // p0 is the party, f1 the radius and (f2, f3) the map point searched around. The fleet lies 3
    // from (10, 10), inside 3.5 but not inside 3.0. Type 57 is the opposite search and holds when
    // nothing is found, as for party 1.
    ExpectAll({{32, {2}, {0, 3.5f, 10.0f, 10.0f}, true},
               {57, {2}, {0, 3.5f, 10.0f, 10.0f}, false},
               {32, {2}, {0, 3.0f, 10.0f, 10.0f}, false},
               {57, {1}, {0, 3.5f, 10.0f, 10.0f}, true},
               {32, {33}, {0, 3.5f, 10.0f, 10.0f}, false}});
    // An invisible fleet drops out of the search, which swaps both answers.
    fleet.SetVisibility(0.0f);
    ExpectAll({{32, {2}, {0, 3.5f, 10.0f, 10.0f}, false}, {57, {2}, {0, 3.5f, 10.0f, 10.0f}, true}});
}

TEST_F(LogicConditionsTest, PlayerShipTestsDoNotHoldWithoutAPlayerShip)
{
    // Type 4 measures from the zero position.
    ExpectAll({{4, {}, {0, 3.0f, 4.0f, 0.0f, 5.5f}, true},
               {24, {}, {}, false},
               {36, {-1}, {}, false},
               {45, {}, {-1.0f}, false},
               {40, {kAhead}, {0, 180.0f}, false}});
}

TEST_F(LogicConditionsTest, PlayerShipTests)
{
    Ship& player = StartMission();
    player.SetSelectedWeapon(0);
    // Off the origin, so that a distance taken from the zero position would differ: the point (1,
    // 2, 7) is 4 from the ship but about 7.35 from zero.
    player.GetEntity()->position = {1.0f, 2.0f, 3.0f, 0.0f};
    // Ship 10 is about 7.35 away, which is more than the 7 of type 13; ship 99 does not exist and
    // fails even at 0. The dead ship 12 is about 47 away: with a bound of 100 type 17 refuses it
    // and type 18 holds. At exactly 100 neither shield type 36 nor 37 holds, since both leave out
    // their bound.
    ExpectAll({{4, {}, {0, 1.0f, 2.0f, 7.0f, 4.5f}, true},
               {4, {}, {0, 1.0f, 2.0f, 7.0f, 3.5f}, false},
               {13, {kAhead}, {0, 7.0f}, true},
               {13, {99}, {0, 0.0f}, false},
               {17, {kDeadEnemy}, {0, 100.0f}, false},
               {18, {kDeadEnemy}, {0, 100.0f}, true},
               {24, {}, {}, false},
               {31, {-1}, {}, true},
               {31, {0}, {}, false},
               {35, {0}, {}, true},
               {35, {1}, {}, false},
               // A full shield reads 100.
               {36, {99}, {}, true},
               {36, {100}, {}, false},
               {37, {100}, {}, false},
               {38, {99}, {}, true},
               {39, {100}, {}, false},
               {41, {9, 0}, {}, true},
               {42, {10, 0}, {}, false},
               {45, {}, {0.5f}, true},
               {46, {}, {0.5f}, false},
               {47, {}, {2.5f}, false},
               {48, {}, {2.5f}, true},
               {49, {}, {2.5f}, true},
               {50, {}, {2.5f}, false},
               {54, {100}, {}, false}});

    // The same damage that killed ship 12 now kills the player's ship, which turns type 24 from
    // false to true.
    player.ApplyDamage({1, 2, 3, 0}, 10000.0f, false, false);
    ExpectAll({{24, {}, {}, true}, {54, {1}, {}, true}});
}

TEST_F(LogicConditionsTest, WorldShipDistancesNeedBothShips)
{
    StartMission();
    // Ship 10 at (0, 0, 10), ship 11 at (10, 0, 0): about 14.14 apart.
    ExpectAll({{20, {kAhead, kAside}, {0, 0, 14.2f}, true},
               {20, {kAhead, kAside}, {0, 0, 14.1f}, false},
               {20, {kAhead, kDeadEnemy}, {0, 0, 100.0f}, false},
               {21, {kAhead, kDeadEnemy}, {0, 0, 40.5f}, true},
               {21, {kAhead, 99}, {0, 0, 1000.0f}, false}});
}

TEST_F(LogicConditionsTest, RegisteredShipTests)
{
    StartMission();
    Build(kArmed, 30, 2, {0, 0, 0, 0});
    DockingBay& bay = *ShipRegistry::Instance().FindShip(kCarrier)->GetDockingBay();
    bay.SetSalvageSold(4);
    bay.SetSalvagePrice(100);
    ShipRegistry::Instance().AddWatched(kDeadEnemy);
    ShipRegistry::Instance().AddDestroyed(kDeadEnemy, false);
    // The carrier's bay has sold 4, which is more than 3 but not more than 4. Its price of 100 is
    // above 99 for type 52 and not below 100 for type 53. A ship without a bay or an unknown ID
    // fails instead of reading 0, or {1000, 99} would hold for type 53. Type 56 holds for ship 10,
    // which has no cannon, and not for ship 30, which has one.
    ExpectAll({{14, {3, kCarrier}, {}, true},
               {14, {4, kCarrier}, {}, false},
               {14, {0, kAhead}, {}, false},
               {52, {99, kCarrier}, {}, true},
               {53, {100, kCarrier}, {}, false},
               {53, {1000, 99}, {}, false},
               {25, {kDeadEnemy}, {}, true},
               {25, {kAhead}, {}, false},
               {56, {kAhead}, {}, true},
               {56, {30}, {}, false},
               {56, {99}, {}, false}});

    // An immune cannon cannot be destroyed, so it does not count.
    Build(kImmuneArmed, 31, 2, {0, 0, 0, 0});
    // Ship 31 was only registered and not added to the world, so this answer also shows that the
    // ship is looked up in the registry.
    EXPECT_TRUE(Holds({56, {31}, {}, true}));
}

TEST_F(LogicConditionsTest, DockingTestsFollowTheApproachToTheCarrier)
{
    Ship& player = StartMission();
    Ship& carrier = *world.FindShip(kCarrier);
    Ship& wingman = *world.FindShip(kAhead);
    wingman.SetCarrier(&carrier);
    player.SetCarrier(&carrier);
    // A carrier alone means an approach: type 28 holds for the player's ship, while type 16 and,
    // for another ship, type 19 wait for the docked state.
    ExpectAll({{16, {kCarrier}, {}, false}, {28, {kCarrier}, {}, true}, {19, {kAhead, kCarrier}, {}, false}});

    wingman.SetAiState(Ship::kDockedState);
    player.SetAiState(Ship::kDockedState);
    // Once docked, the approach is over and type 28 stops holding. The docked state is not enough
    // by itself; the ship's carrier must also be the one asked for, so ships 10 and 11 are
    // refused.
    ExpectAll({{16, {kCarrier}, {}, true},
               {16, {kAhead}, {}, false},
               {28, {kCarrier}, {}, false},
               {19, {kAhead, kCarrier}, {}, true},
               {19, {kAhead, kAside}, {}, false},
               {19, {99, kCarrier}, {}, false}});

    // The ship is still in the docked state here, so the missing carrier decides the answer.
    wingman.SetCarrier(nullptr);
    EXPECT_FALSE(wingman.IsDockingWith(kCarrier));
}

TEST_F(LogicConditionsTest, PartiesOutsideTheMaskCountNoShips)
{
    StartMission();
    // Two living wingmen and the carrier are of party 0, the player's ship
    // is not counted; a shift by 32 must not wrap around to party 0.
    ExpectAll({{27, {2, 0}, {}, true},
               {26, {4, 0}, {}, true},
               {26, {3, 0}, {}, false},
               {27, {0, 3}, {}, false},
               {27, {0, 32}, {}, false},
               {27, {0, -1}, {}, false},
               {26, {1, 64}, {}, true},
               {26, {1, INT_MIN}, {}, true}});
    // Party 31 takes the top bit. C++ leaves a shift of a 32-bit value by 32 or by a negative
    // number undefined, so such parties must get an empty mask without being shifted.
    EXPECT_EQ(LogicConditions::PartyMask(31), 0x80000000u);
    EXPECT_EQ(LogicConditions::PartyMask(32), 0u);
    EXPECT_EQ(LogicConditions::PartyMask(-1), 0u);
}

TEST_F(LogicConditionsTest, AnglesToAShip)
{
    Ship& player = StartMission();
    // Ship 10 straight ahead, ship 11 at a right angle.
    ExpectAll({{40, {kAhead}, {0, 1.0f}, true},
               {55, {kAhead}, {0, 1.0f}, false},
               {40, {kAside}, {0, 89.0f}, false},
               {55, {kAside}, {0, 89.0f}, true},
               {40, {99}, {0, 180.0f}, false}});

    // On top of the player's ship there is no way to the ship, and with no
    // forward axis no direction: neither bound holds.
    player.GetEntity()->position = {0.0f, 0.0f, 10.0f, 0.0f};
    // Angles lie between 0 and 180, so 181 and -1 would admit every real one. Both types failing
    // proves that no angle was found at all.
    ExpectAll({{40, {kAhead}, {0, 181.0f}, false}, {55, {kAhead}, {0, -1.0f}, false}});
    player.GetEntity()->position = {0.0f, 0.0f, 0.0f, 0.0f};
    player.GetEntity()->forward = {0.0f, 0.0f, 0.0f, 0.0f};
    ExpectAll({{40, {kAhead}, {0, 181.0f}, false}, {55, {kAhead}, {0, -1.0f}, false}});

    // AngleTo answers in radians, although the conditions take degrees. The vectors are 2 and 5
    // long, so the result must not depend on their lengths.
    EXPECT_NEAR(*LogicConditions::AngleTo({0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, -5, 0}), std::numbers::pi_v<float>,
                0.01f);
}

TEST_F(LogicConditionsTest, TypesWithoutStateToReadDoNotHold)
{
    StartMission();
    // A mission is running, but the evaluator was given no player (types 7, 8, 23, 29, 33, 34), no
    // shown state (15, 22, 51) and no input flags (43, 44).
    for (std::int32_t type : {7, 8, 15, 22, 23, 29, 33, 34, 43, 44, 51})
        EXPECT_FALSE(Holds({type, {}, {}, false})) << "type " << type;
}

TEST_F(LogicConditionsTest, QuietMomentsNeedTheRightScreenAndNoMovieOrTransmission)
{
    using Shown = LogicConditions::ShownState;
    struct Case
    {
        const char* name;
        Shown shown;
        bool docked; // types 15 and 22
        bool flying; // type 51
    };
    // The fields are the screen, docked, movie loaded and transmission running. Types 15 and 22
    // need screen 3 and a docked ship; type 51 takes screen 3 or 5, docked or not. A movie or a
    // transmission rules out all three.
    const Case cases[] = {
        {"docked on the flight screen", {3, true, false, false}, true, true},
        {"flying on the flight screen", {3, false, false, false}, false, true},
        {"on the docking screen", {5, true, false, false}, false, true},
        {"on the map", {4, true, false, false}, false, false},
        {"a movie loaded", {3, true, true, false}, false, false},
        {"a transmission running", {5, true, false, true}, false, false},
    };
    for (const Case& c : cases)
    {
        // The callback refers to the local case, so it is replaced on each pass and must not be
        // called after the test body has ended.
        conditions.SetShownState([&c] { return c.shown; });
        EXPECT_EQ(Holds({15, {}, {}, false}), c.docked) << c.name;
        EXPECT_EQ(Holds({22, {}, {}, false}), c.docked) << c.name;
        EXPECT_EQ(Holds({51, {}, {}, false}), c.flying) << c.name;
    }
}

TEST_F(LogicConditionsTest, GraphNodesFireOnTheirConditions)
{
    LogicManager manager;
    LogicRecorder recorder;
    recorder.InstallInto(manager);
    // The manager asks this callback about its conditions, so nodes are decided by the same code
    // as the tables above.
    manager.SetConditionTest([this](LogicManager&, const LogicCommand& condition) {
        return conditions.EvaluateLogicCondition(condition);
    });
    // A new condition holds; storage 7 is made by the first test of it.
    LogicRecorder::AddNode(manager, 1, 1, {LogicCommand{}}, {LogicRecorder::Action(50, 1)});
    LogicRecorder::AddNode(manager, 2, 1, {MakeCondition({10, {7, 1}, {}, true})}, {LogicRecorder::Action(50, 2)});
    LogicRecorder::AddNode(manager, 3, 1, {MakeCondition({9, {7, 0}, {}, false})}, {LogicRecorder::Action(50, 3)});
    manager.RebuildLists();

    manager.Update(0.1f);
    // Nodes 1 and 2 fire in the first update and leave the active list. Node 3 needs storage 7
    // above 0, which reads 0, so it stays active.
    EXPECT_EQ(recorder.ran, (std::vector<std::pair<std::int32_t, std::int32_t>>{{50, 1}, {50, 2}}));
    ASSERT_EQ(manager.active.size(), 1u);
    EXPECT_EQ(manager.active[0]->ID, 3);
    // Nodes 2 and 3 name the same storage, which must be made once and then found.
    EXPECT_EQ(LogicStorages::Instance().GetStorages().size(), 1u);
}

namespace
{
// The same world with the player flying ship 1.
class LogicPlayerConditionsTest : public LogicConditionsTest
{
protected:
    // The base fixture comes first, since StartMission needs its records and pools to build the
    // ship the player takes.
    void SetUp() override
    {
        LogicConditionsTest::SetUp();
        player.Setup();
        player.TakeShip(StartMission());
        conditions.SetPlayer(&player);
    }

    void TearDown() override
    {
        // The player lets go of the ship while the world and its pools still exist; the base
        // fixture then takes them down.
        player.Release();
        LogicConditionsTest::TearDown();
    }

    RecordingPlayerHost host;
    Player player{host, world};
};
} // namespace

TEST_F(LogicPlayerConditionsTest, CashAndShipOfThePlayer)
{
    player.SetCash(500);
    // Cash of exactly 500 satisfies neither type 7 (more than p0) nor type 8 (less than p0).
    ExpectAll({{7, {499}, {}, true},
               {7, {500}, {}, false},
               {8, {501}, {}, true},
               {8, {500}, {}, false},
               {23, {kPlayerId}, {}, true},
               {23, {kAhead}, {}, false}});
}

TEST_F(LogicPlayerConditionsTest, OneKillSatisfiesOneTest)
{
    player.GetStats().SetLastKillParty(2);
    // Asking about another party leaves the kill in place; otherwise the next line could not hold.
    EXPECT_FALSE(Holds({29, {3}, {}, false}));
    EXPECT_TRUE(Holds({29, {2}, {}, true}));
    // The test that matched has used the kill up and set the party back to kNoParty, so two nodes
    // waiting for the same kill cannot both have it.
    EXPECT_FALSE(Holds({29, {2}, {}, false}));
    EXPECT_EQ(player.GetStats().GetLastKillParty(), PlayerStats::kNoParty);
}

TEST_F(LogicPlayerConditionsTest, TargetAndItsAimedPart)
{
    // No target and no ship of the ID compare equal.
    ExpectAll({{33, {99}, {}, true}, {33, {kAhead}, {}, false}, {34, {}, {}, false}});

    Ship& target = *WorldObjects::Instance().FindShip(kAhead);
    player.SetTarget(&target);
    ExpectAll({{33, {kAhead}, {}, true}, {33, {99}, {}, false}, {34, {}, {}, false}});

    // The player's own ship serves as the target because it is the ship in this mission with a
    // shield, engines and a cannon to aim at.
    Ship& armed = *WorldObjects::Instance().FindShip(kPlayerId);
    player.SetTarget(&armed);
    armed.SelectTargetedPart(1);
    EXPECT_TRUE(Holds({34, {}, {}, true}));
}

TEST_F(LogicPlayerConditionsTest, FirstUseOfTheTargetCommands)
{
    bool nearestTarget = false;
    bool nextMissionTarget = true;
    // The callbacks capture the flags by reference, so the changes below are seen without setting
    // them again. Type 43 reads the first and type 44 the second.
    conditions.SetInputFlags([&nearestTarget] { return nearestTarget; },
                             [&nextMissionTarget] { return nextMissionTarget; });
    ExpectAll({{43, {}, {}, false}, {44, {}, {}, true}});
    nearestTarget = true;
    nextMissionTarget = false;
    ExpectAll({{43, {}, {}, true}, {44, {}, {}, false}});
}

TEST_F(LogicPlayerConditionsTest, ThePlayersShipStaysLostOnceItsDeathIsOver)
{
    Ship& ship = *player.GetShip();
    ship.ApplyDamage(ship.GetEntity()->position, 10000.0f, false, false);
    EXPECT_TRUE(Holds({24, {}, {}, true}));

    // The wreck leaves the world's ship list; the player still flew it.
    ship.Update(5.0f);
    // Five seconds must outlast the death, or the checks below would look at a ship still in the
    // list.
    ASSERT_TRUE(ship.IsRemoved());
    world.RebuildLists();
    ASSERT_NE(world.GetShips().front(), &ship);
    // With no player ship at all these rows do not hold, not even type 45 with its bound of -1.
    // They hold here because the ship is reached through the player and not through the world's
    // list.
    ExpectAll({{24, {}, {}, true}, {23, {kPlayerId}, {}, true}, {45, {}, {-1.0f}, true}});
}
