/*
 * Exercises the shared world object manager: the lists it derives from its master list, the
 * target, carrier and id searches, ship vectors, showing and hiding, Reset, the per-frame Update,
 * and the menu fly-by that works on the same world. A typical test reads parameter records, builds
 * ships into the registry and lets StartWith list the player first and the rest after it, and many
 * expected results depend on that order. The manager is a single instance that outlives a test, so
 * SetUp resets it and makes new pools. An added ship reaches the derived lists only with
 * RebuildLists or the next Update.
 */
#include "game/app/MenuFlyby.h"
#include "game/world/Bullet.h"
#include "game/world/DebrisField.h"
#include "game/world/Flare.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/PartyRelations.h"
#include "game/world/ProjectilePools.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpaceObject.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/RuntimeRandom.h"
#include "scene/ModelObject.h"
#include "support/ShipScene.h"
#include "support/SolarSystemDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The world object manager over ships built from records on the hull
// model, their turrets searching and firing through the world itself. The
// player's ship (party 0) is at the origin; the records: a named ship, a
// nameless one, a named class-1 ship with music 3 and a named carrier of
// class 2 with music 7 and a bay.
class WorldObjectsTest : public ShipScene
{
protected:
    static constexpr std::int32_t kNamed = 1;
    static constexpr std::int32_t kNameless = 2;
    static constexpr std::int32_t kClassOne = 3;
    static constexpr std::int32_t kCarrier = 4;
    // A party number, not a record id, though it equals kClassOne. In a search mask a party is the
    // bit of its number, so kEnemyMask is 8.
    static constexpr std::int32_t kEnemy = 3;
    static constexpr std::uint32_t kEnemyMask = 1u << kEnemy;
    // Bits 0 to 7, which cover the parties used here: 0 for the player and 1, 2 and 3 for the
    // others.
    static constexpr std::uint32_t kEveryParty = 0xFF;

    void SetUp() override
    {
        ShipScene::SetUp();
        // The world instance outlives a test, so objects and ship vectors of the one before are
        // dropped before new pools are made.
        world.Reset();
        world.ClearShipVectors();
        world.CreatePools();
    }

    void TearDown() override
    {
        world.DestroyPools();
        world.ClearShipVectors();
        ShipScene::TearDown();
    }

    void ReadShipRecords(std::vector<ParameterElement> more = {})
    {
        std::vector<ParameterElement> records = {
            ShipRecord(kNamed, {{"name", std::string("translateFighter")}}),
            ShipRecord(kNameless, {}),
            ShipRecord(kClassOne, {{"name", std::string("translateBomber")}, {"class", 1}, {"musicID", 3}}),
            ShipRecord(kCarrier,
                       {{"name", std::string("translateCarrier")}, {"class", 2}, {"musicID", 7}, {"hangar", 1}}),
        };
        // Shared and extra records go through one ReadRecords call, so a test that needs its own
        // missiles, guns or ships passes them in here.
        records.insert(records.end(), more.begin(), more.end());
        ReadRecords(records);
    }

    // A ship built against the real world, registered and not yet listed.
    Ship& Build(std::int32_t recordId, std::int32_t shipId, std::int32_t party, const Vector4& position,
                float pitchDegrees = 0.0f)
    {
        // The registry owns the ship and hands back a reference. The world does not list the ship
        // until AddToWorld, which lets a test set flags or choose the order first.
        return ShipRegistry::Instance().Add(std::make_unique<Ship>(
            worldSurroundings, position, shipId, Record(recordId), party, 0.0f, pitchDegrees, nullptr));
    }

    // The player's ship first, then the given ships, lists rebuilt.
    Ship& StartWith(const std::vector<Ship*>& others)
    {
        // The player takes ship id 1 and party 0, so other ships in a test need different ids to
        // be told apart in searches by id.
        Ship& player = Build(kNamed, 1, 0, {0, 0, 0, 0});
        player.SetPlayerShip(true);
        // Starting the mission makes the player entry 0 of the ship list. The others follow in the
        // order given, which decides ties and the path of the target walks.
        world.StartMission(player);
        for (Ship* ship : others)
            world.AddToWorld(ship, false);
        // Without a rebuild the ships just added would be in the master list only, and GetShip and
        // the counts would miss them.
        world.RebuildLists();
        return player;
    }

    static bool IsShown(const Ship& ship)
    {
        // Reads the flag of this ship's own model, since ship vectors and removal make single
        // ships differ from the state of the world as a whole.
        return (ship.GetEntity()->GetModel()->flags & SceneObject::kFlagVisible) != 0;
    }

    WorldObjects& world = WorldObjects::Instance();
    // Initialised from world, so it must stay declared after it.
    ShipSurroundings worldSurroundings{world, sounds, pools, explosions};
};
} // namespace

TEST_F(WorldObjectsTest, ListsSplitTheMasterListAndCountsLeaveOutThePlayer)
{
    ReadShipRecords();
    Ship& enemy = Build(kNamed, 10, kEnemy, {0, 0, 50, 0});
    Ship& carrier = Build(kCarrier, 11, kEnemy, {0, 0, 90, 0});
    Ship& removed = Build(kNamed, 12, kEnemy, {0, 0, 70, 0});
    SpaceObject rock;
    // The rock goes in before the mission starts and is still counted below, so StartMission keeps
    // what is already listed.
    world.AddToWorld(&rock, true);
    removed.SetRemoved(true);
    Ship& player = StartWith({&enemy, &carrier, &removed});
    // Rock, player and three ships make five: the removed ship stays in the master list and drops
    // out of the ship list only, which holds three.
    ASSERT_EQ(world.GetObjects().size(), 5u);
    // The unique flag keeps an object in the list once.
    world.AddToWorld(&enemy, true);
    EXPECT_EQ(world.GetObjects().size(), 5u);

    ASSERT_EQ(world.GetShipCount(), 3u);
    EXPECT_EQ(world.GetShip(0), &player);
    EXPECT_EQ(world.GetShip(2), &carrier);
    // Indexes on either side of 0 to 2 give null, so a caller can probe without checking the count
    // first.
    EXPECT_EQ(world.GetShip(3), nullptr);
    EXPECT_EQ(world.GetShip(-1), nullptr);
    EXPECT_EQ(world.GetCarriers(), std::vector<Ship*>{&carrier});
    EXPECT_EQ(world.GetOtherObjects(), std::vector<SpaceObject*>{&rock});

    // The player's party in the mask changes nothing.
    EXPECT_EQ(world.CountAliveShips(kEveryParty), 2);
    EXPECT_EQ(world.CountAliveShips(1), 0);
    // The count follows the ships' state and not just the lists: the kill shows without a
    // RebuildLists call from the test.
    enemy.ApplyDamage({0, 0, 50, 0}, 10000.0f, false, false);
    EXPECT_EQ(world.CountAliveShips(kEnemyMask), 1);
    EXPECT_EQ(world.GetHighestMusicId(), 7);

    // A dead carrier is no carrier after the next rebuild.
    carrier.ApplyDamage({0, 0, 90, 0}, 10000.0f, false, false);
    world.RebuildLists();
    EXPECT_TRUE(world.GetCarriers().empty());
}

TEST_F(WorldObjectsTest, NextAndPreviousTargetWrapOnlyAtTheListsEdge)
{
    ReadShipRecords();
    Ship& first = Build(kNamed, 10, kEnemy, {0, 0, 50, 0});
    Ship& friendly = Build(kNamed, 11, 2, {0, 0, 60, 0});
    Ship& last = Build(kNamed, 12, kEnemy, {0, 0, 70, 0});
    Ship& player = StartWith({&first, &friendly, &last});

    // The ship list is player, first, friendly, last at entries 0 to 3. With no current ship the
    // forward walk begins at the front and the backward walk at the end.
    EXPECT_EQ(world.FindNextTarget(nullptr, kEnemyMask), &first);
    EXPECT_EQ(world.FindPreviousTarget(nullptr, kEnemyMask), &last);
    // The walk steps over friendly, because party 2 is not in the mask.
    EXPECT_EQ(world.FindNextTarget(&first, kEnemyMask), &last);
    // From the last ship the walk starts over at entry 1, never the player.
    EXPECT_EQ(world.FindNextTarget(&last, kEveryParty), &first);
    // Without a wrap, candidates behind the current ship are not found.
    EXPECT_EQ(world.FindNextTarget(&friendly, 1u << 2), nullptr);
    // Only the player's entry lies before first, and the walk does not go round to last.
    EXPECT_EQ(world.FindPreviousTarget(&first, kEnemyMask), nullptr);
    // Backward from the player the walk starts at the second-to-last.
    EXPECT_EQ(world.FindPreviousTarget(&player, kEnemyMask), &first);
    // That backward walk begins at entry 2, so with every party allowed friendly is the answer,
    // although last stands behind it at entry 3.
    EXPECT_EQ(world.FindPreviousTarget(&player, kEveryParty), &friendly);
    // The only candidate, found again after the wrap.
    EXPECT_EQ(world.FindNextTarget(&last, 1u << 2), &friendly);
    last.SetRemoved(true);
    world.RebuildLists();
    // The rebuilt list has no entry for last, so there is no place to walk on from and the result
    // is null, although first would match.
    EXPECT_EQ(world.FindNextTarget(&last, kEnemyMask), nullptr);

    // A single ship: nothing after the wrap but itself, which is passed over.
    world.Reset();
    world.StartMission(player);
    EXPECT_EQ(world.FindNextTarget(&player, kEveryParty), nullptr);
}

TEST_F(WorldObjectsTest, NearestSearchesPreferTheEarlierShipAndKeepTheirRules)
{
    ReadShipRecords();
    Ship& left = Build(kNamed, 10, kEnemy, {-30, 0, 0, 0});
    Ship& right = Build(kNamed, 11, kEnemy, {30, 0, 0, 0});
    Ship& nameless = Build(kNameless, 12, kEnemy, {0, 0, 5, 0});
    Ship& bomber = Build(kClassOne, 13, kEnemy, {0, 0, 100, 0});
    StartWith({&left, &right, &nameless, &bomber});
    const Vector4 origin = {0, 0, 0, 0};

    // Equally near: the earlier in the list; the nameless one is no target.
    EXPECT_EQ(world.FindNearestTarget(origin, kEnemyMask, 500.0f), &left);
    // The find is remembered, and GetTargetOrNearest further down depends on such a remembered
    // ship.
    EXPECT_EQ(world.GetLastTarget(), &left);
    // Strictly nearer than the distance.
    EXPECT_EQ(world.FindNearestTarget(origin, kEnemyMask, 30.0f), nullptr);
    // From the origin right lies along +x and left lies behind. With the last argument false the
    // direction rules nothing out, and the earlier of the two wins again.
    EXPECT_EQ(world.FindNearestTargetAhead(origin, {1, 0, 0, 0}, kEnemyMask, 500.0f, true), &right);
    EXPECT_EQ(world.FindNearestTargetAhead(origin, {1, 0, 0, 0}, kEnemyMask, 500.0f, false), &left);
    // From z 90 bomber is only 10 away but has class 1, and nameless, 85 away, is no target. That
    // leaves left and right, both about 94.9 away, and the earlier one is found.
    EXPECT_EQ(world.FindNearestUnclassed({0, 0, 90, 0}, kEnemyMask, 500.0f), &left);
    EXPECT_EQ(world.FindNearestOfClass({30, 0, 0, 0}, kEnemyMask, 1), &bomber);
    // No ship of the class: any class will do.
    EXPECT_EQ(world.FindNearestOfClass({30, 0, 0, 0}, kEnemyMask, 5), &right);

    // The last target holds while alive and of the mask.
    EXPECT_EQ(world.GetTargetOrNearest({0, 0, 100, 0}, kEnemyMask), &right);
    right.ApplyDamage({30, 0, 0, 0}, 10000.0f, false, false);
    EXPECT_EQ(world.GetTargetOrNearest({0, 0, 100, 0}, kEnemyMask), &bomber);

    float best = 1000.0f;
    // nameless is just 1 away but is the ship to leave out. The player's ship does count in this
    // search: it is 4 away at the origin, and best comes back as that distance.
    EXPECT_EQ(world.FindNearestOtherShip({0, 0, 4, 0}, &nameless, best), world.GetShip(0));
    EXPECT_FLOAT_EQ(best, 4.0f);
}

TEST_F(WorldObjectsTest, TheStaggeredSearchGoesOnAfterItsLastFindAndLeavesTheLastTarget)
{
    ReadShipRecords();
    Ship& nearer = Build(kNamed, 10, kEnemy, {0, 0, 10, 0});
    Ship& farther = Build(kNamed, 11, kEnemy, {0, 0, 40, 0});
    StartWith({&nearer, &farther});
    const Vector4 origin = {0, 0, 0, 0};
    // Three equal calls give the ships 10, 40 and again 10 away. A search resumes behind the ship
    // found before and comes round at the end, so its result is not the nearest of the whole list.
    EXPECT_EQ(world.FindNearestTargetStaggered(origin, kEnemyMask, 200.0f), &nearer);
    EXPECT_EQ(world.FindNearestTargetStaggered(origin, kEnemyMask, 200.0f), &farther);
    EXPECT_EQ(world.FindNearestTargetStaggered(origin, kEnemyMask, 200.0f), &nearer);
    EXPECT_EQ(world.GetLastTarget(), nullptr);
}

TEST_F(WorldObjectsTest, CarriersFindShipsByIdAndSwapping)
{
    ReadShipRecords();
    Ship& carrier = Build(kCarrier, 20, kEnemy, {0, 0, 100, 0});
    Ship& farCarrier = Build(kCarrier, 21, kEnemy, {0, 0, 300, 0});
    // Launched fighters share one ID; the first of them is found.
    Ship& fighter = Build(kNamed, 1234567, kEnemy, {0, 0, 50, 0});
    Ship& twin = Build(kNamed, 1234567, kEnemy, {0, 0, 55, 0});
    StartWith({&carrier, &farCarrier, &fighter, &twin});

    const Vector4 bay = carrier.GetDockingBay()->GetPosition();
    EXPECT_EQ(world.FindNearestCarrier(bay, kEnemyMask, 30.0f), &carrier);
    // Mask 1 names party 0, which has no carrier, so even a range of 1000 finds nothing.
    EXPECT_EQ(world.FindNearestCarrier(bay, 1, 1000.0f), nullptr);
    EXPECT_EQ(world.FindShip(1234567), &fighter);
    EXPECT_EQ(world.FindShip(99), nullptr);

    // The last entries of the IDs change places in both lists.
    world.SwapShips(20, 1234567);
    // The list was player, carrier, farCarrier, fighter, twin. FindShip takes the first holder of
    // an id but the swap takes the last, so twin and not fighter moves to entry 1, and carrier
    // goes to entry 4.
    EXPECT_EQ(world.GetShip(1), &twin);
    EXPECT_EQ(world.GetShip(4), &carrier);
    EXPECT_EQ(world.GetObjects()[4], &carrier);
    // No ship has id 99, so the swap has no second partner and carrier keeps entry 4.
    world.SwapShips(20, 99);
    EXPECT_EQ(world.GetShip(4), &carrier);
}

TEST_F(WorldObjectsTest, ShipVectorsResolveTheirRangesWithoutGaps)
{
    ReadShipRecords();
    std::vector<Ship*> ships;
    for (const std::int32_t id : {3, 4, 5, 7})
        ships.push_back(&Build(kNamed, id, kEnemy, {0, 0, static_cast<float>(id * 10), 0}));
    // A later ship of an ID already taken is never the one found.
    Ship& twin = Build(kNamed, 4, kEnemy, {0, 0, 90, 0});
    // A range that runs backwards resolves to no ships. The next one, 3 to 8, has no ship 6 or 8
    // and resolves to the four that exist, with no null entries for the missing ids.
    world.AddShipVector(1, 5, 3);
    world.AddShipVector(2, 3, 8);
    // Spans every int, so it cannot be resolved by counting ids from one end to the other: a
    // counter stepping past INT_MAX would overflow.
    world.AddShipVector(3, INT_MIN, INT_MAX);
    std::vector<Ship*> listed = ships;
    listed.push_back(&twin);
    StartWith(listed);
    world.RebuildShipVectors();

    EXPECT_TRUE(world.GetShipVectors().Find(1)->ships.empty());
    EXPECT_EQ(world.GetShipVectors().Find(2)->ships, ships);
    // The player's ship 1 lies in the widest range too.
    EXPECT_EQ(world.GetShipVectors().Find(3)->ships.size(), 5u);

    world.ShowAll();
    // Hides ids 3, 4, 5 and 7; the player's ship has id 1, lies outside the range and stays shown.
    world.ShowShipVector(2, false);
    EXPECT_FALSE(IsShown(*ships[0]));
    EXPECT_TRUE(IsShown(*world.GetShip(0)));
    world.ShowShipVector(2, true);
    EXPECT_TRUE(IsShown(*ships[3]));
    // An empty vector and an id that was never added are both accepted; these calls only have to
    // return.
    world.ShowShipVector(1, false);
    world.ShowShipVector(9, false);
}

TEST_F(WorldObjectsTest, AddingOnceSkipsOnlyObjectsStillInTheMasterList)
{
    ReadShipRecords();
    Ship& ship = Build(kNamed, 5, kEnemy, {0, 0, 50, 0});
    Ship& player = StartWith({});
    // Counts entries by address in the master list, so a duplicate shows up as 2.
    const auto count = [this](const SpaceObject* object) {
        return std::count(world.GetObjects().begin(), world.GetObjects().end(), object);
    };
    world.AddToWorld(&ship, true);
    world.AddToWorld(&ship, true);
    // The player has been listed since StartMission, so asking for a unique entry adds no second
    // one.
    world.AddToWorld(&player, true);
    EXPECT_EQ(count(&ship), 1);
    EXPECT_EQ(count(&player), 1);
    // Twice when asked for, and gone at once when forgotten.
    world.AddToWorld(&ship, false);
    EXPECT_EQ(count(&ship), 2);
    // Takes out both entries at once, with no rebuild in between, so no duplicate is left behind
    // pointing at the ship.
    world.ForgetShip(ship);
    EXPECT_EQ(count(&ship), 0);
    // The same ship can be added anew here and again after Reset: the check for uniqueness follows
    // what is listed now, not what was once added.
    world.AddToWorld(&ship, true);
    EXPECT_EQ(count(&ship), 1);
    world.Reset();
    world.AddToWorld(&ship, true);
    EXPECT_EQ(world.GetObjects(), std::vector<SpaceObject*>{&ship});
}

TEST_F(WorldObjectsTest, HidingLeavesBulletsAndFlaresFlyingAndReachesRemovedShips)
{
    ReadShipRecords({{"MISSILE",
                      {{"ID", 80}, {"tactic", 100}, {"speed", 10.0f}, {"time", 5.0f}, {"scale", 1.0f},
                       {"mesh", std::string("Ships/Nozzle.mod")}}}});
    Ship& removed = Build(kNamed, 10, kEnemy, {0, 0, 50, 0});
    StartWith({&removed});
    world.ShowAll();
    ASSERT_TRUE(world.IsShown());
    removed.SetRemoved(true);
    // The flag takes effect on the ship list with this rebuild and leaves only the player there.
    // The ship stays in the master list, where hiding can still reach it.
    world.RebuildLists();
    EXPECT_EQ(world.GetShipCount(), 1u);

    // Projectiles get their world through this static pointer. It is set while the three are fired
    // and cleared afterwards, as it would otherwise carry over into other tests.
    Bullet::SetWorld(&world);
    Bullet* bullet = world.AcquireBullet();
    bullet->Fire({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, nullptr, nullptr, 80);
    Flare* flare = world.AcquireFlare();
    flare->Fire({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, nullptr, nullptr, 80);
    Missile* missile = world.AcquireMissile();
    missile->Fire({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, nullptr, nullptr, 80);
    Bullet::SetWorld(nullptr);
    // Flares and missiles can be passed as a Bullet, so one check serves all three kinds.
    const auto visible = [](const Bullet& projectile) {
        return (projectile.GetEntity()->GetModel()->flags & SceneObject::kFlagVisible) != 0;
    };
    ASSERT_TRUE(visible(*bullet));

    world.HideAll();
    EXPECT_TRUE(visible(*bullet));
    EXPECT_TRUE(visible(*flare));
    EXPECT_FALSE(visible(*missile));
    EXPECT_FALSE(IsShown(removed));
    EXPECT_FALSE(IsShown(*world.GetShip(0)));

    // Showing brings back the living and whatever flies, not the removed.
    world.ShowAll();
    EXPECT_TRUE(visible(*missile));
    EXPECT_TRUE(IsShown(*world.GetShip(0)));
    EXPECT_FALSE(IsShown(removed));
}

TEST_F(WorldObjectsTest, ObjectsAreFoundAliveByIdAndSpecialOnesKeptOnce)
{
    ReadShipRecords({{"SPACEOBJ", {{"ID", 60}, {"HP", 5.0f}, {"scale", 1.0f}}}});
    SpaceObject dead;
    SpaceObject rock;
    for (SpaceObject* object : {&dead, &rock})
    {
        // The record gives 5 hit points, so the damage of 100 used below destroys the object in
        // one blow.
        object->Init(*ParameterDatabase::Instance().FindSpaceObject(60));
        object->SetShipId(9);
        world.AddToWorld(object, false);
    }
    // Both objects carry id 9 and dead was added first, so it is being alive, not list order, that
    // makes rock the answer.
    dead.ApplyDamage({0, 0, 0, 0}, 100.0f, false, false);
    world.RebuildLists();
    EXPECT_EQ(world.FindObject(9), &rock);
    // The found object stays the answer for its ID.
    rock.ApplyDamage({0, 0, 0, 0}, 100.0f, false, false);
    EXPECT_EQ(world.FindObject(9), &rock);
    EXPECT_EQ(world.FindObject(10), nullptr);

    SpaceObject pickup;
    world.AddObject(&pickup);
    // Adding the same object again leaves the count at 1; unlike AddToWorld, AddObject takes no
    // flag for this.
    world.AddObject(&pickup);
    ASSERT_EQ(world.GetSpecialObjectCount(), 1u);
    EXPECT_EQ(world.GetSpecialObject(0), &pickup);
    EXPECT_EQ(world.GetSpecialObject(1), nullptr);
    EXPECT_EQ(world.GetSpecialObject(-1), nullptr);
    world.Reset();
    EXPECT_EQ(world.GetSpecialObjectCount(), 0u);
}

TEST_F(WorldObjectsTest, ResetTakesLaunchedFightersBackAndFreesEveryProjectile)
{
    ReadShipRecords({{"MISSILE",
                      {{"ID", 80}, {"tactic", 100}, {"speed", 10.0f}, {"time", 5.0f}, {"scale", 1.0f},
                       {"mesh", std::string("Ships/Nozzle.mod")}}}});
    Ship& carrier = Build(kCarrier, 20, kEnemy, {0, 0, 100, 0});
    Ship& fighter = Build(kNamed, 21, kEnemy, {0, 0, 50, 0});
    // Records fighter as launched from this carrier. That link is what Reset follows when it
    // raises the number on board by one and flags the fighter as removed.
    carrier.AddLaunchedShip(fighter);
    StartWith({&carrier, &fighter});
    world.AcquireBullet()->Fire({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, nullptr, nullptr, 80);
    // Asked once before Reset, so an answer remembered for id 21 would show when the same question
    // is put afterwards.
    ASSERT_EQ(world.FindShip(21), &fighter);
    const std::int32_t onBoard = carrier.GetShipsOnBoard();

    world.Reset();
    EXPECT_EQ(carrier.GetShipsOnBoard(), onBoard + 1);
    EXPECT_TRUE(fighter.IsRemoved());
    EXPECT_TRUE(world.GetObjects().empty());
    EXPECT_EQ(world.GetShipCount(), 0u);
    EXPECT_EQ(world.FindShip(21), nullptr);
    EXPECT_FALSE(world.GetProjectilePools().GetBullet(0).IsInFlight());
    // The debris field stays for the next mission.
    EXPECT_EQ(world.GetDebrisField().GetEntityCount(), DebrisField::kEntityCount);
}

TEST_F(WorldObjectsTest, AnUpdateRunsTheObjectsAfterThePlayerAndRebuildsChangedLists)
{
    ReadShipRecords();
    Ship& enemy = Build(kNamed, 10, kEnemy, {0, 0, 50, 0});
    StartWith({&enemy});
    // Read after the start, so the checks compare steps and not absolute positions: one Update
    // moves the cursor on by one.
    const std::size_t cursor = world.GetDebrisField().GetCursor();
    Ship& late = Build(kNamed, 11, kEnemy, {0, 0, 60, 0});
    world.AddToWorld(&late, false);
    // The new ship marks the lists dirty, but the ship count stays at 2 until Update rebuilds them
    // and makes it 3.
    EXPECT_TRUE(world.AreListsDirty());
    EXPECT_EQ(world.GetShipCount(), 2u);
    world.Update(0.1f, {0, 0, 0, 0}, {0, 0, 1, 0});
    EXPECT_FALSE(world.AreListsDirty());
    EXPECT_EQ(world.GetShipCount(), 3u);
    EXPECT_EQ(world.GetDebrisField().GetCursor(), cursor + 1);

    // The debris rests while the player's ship jumps.
    world.GetShip(0)->SetAiState(WorldObjects::kJumpingState);
    world.Update(0.1f, {0, 0, 0, 0}, {0, 0, 1, 0});
    EXPECT_EQ(world.GetDebrisField().GetCursor(), cursor + 1);
}

TEST_F(WorldObjectsTest, AWorldOfACarrierAndFightersFightsSixHundredFrames)
{
    constexpr std::int32_t kWorldCarrier = 30;
    constexpr std::int32_t kWorldFighter = 31;
    constexpr std::int32_t kTracer = 81;
    constexpr std::int32_t kRocket = 82;
    constexpr std::int32_t kDecoy = 83;
    constexpr std::int32_t kAutoGun = 90;
    constexpr std::int32_t kRocketPod = 91;
    constexpr std::int32_t kDecoys = 92;
    constexpr std::int32_t kFighters = 2;
    // Takes only what differs between tracer, rocket and decoy; damage, turning, idle time and
    // mesh are the same for all three.
    const auto projectile = [](std::int32_t id, std::int32_t tactic, float speed, float time) {
        return ParameterElement{"MISSILE",
                                {{"ID", id},
                                 {"tactic", tactic},
                                 {"speed", speed},
                                 {"time", time},
                                 {"dam", 20.0f},
                                 {"scale", 1.0f},
                                 {"rotate_speed", 2.0f},
                                 {"idle", 0.2f},
                                 {"mesh", std::string("Ships/Nozzle.mod")}}};
    };
    // The two guns differ only in their own id and in MID, the id of the projectile record they
    // fire.
    const auto autonomousCannon = [](std::int32_t id, std::int32_t missileId) {
        return ParameterElement{"CANNON",
                                {{"ID", id},
                                 {"MID", missileId},
                                 {"flag", 3},
                                 {"shots", 1},
                                 {"maxshots", 20},
                                 {"barrelscount", 1},
                                 {"firstbarrel", 1},
                                 {"firedelay", 0.2f},
                                 {"reloaddelay", 0.5f},
                                 {"reloadAmount", 5},
                                 {"rotate_speed", 2.0f},
                                 {"up_angle", 80.0f},
                                 {"angle_accuracy", 30.0f},
                                 {"scale", 1.0f},
                                 {"HP", 100},
                                 {"hitRadius", 3.0f},
                                 {"turretmodel", std::string("Ships/Turret.mod")}}};
    };
    // Records refer to each other by id: a ship's cannonID1 names a gun, whose MID names a
    // projectile, and flare_cannonID leads to the decoy in the same way. Only the carrier mounts
    // the rocket pod and only the fighters carry decoys, so missiles seen later come from the
    // carrier and flares from the fighters.
    ReadShipRecords({projectile(kTracer, 100, 100.0f, 2.0f), projectile(kRocket, 101, 50.0f, 4.0f),
                     projectile(kDecoy, 100, 10.0f, 3.0f), autonomousCannon(kAutoGun, kTracer),
                     autonomousCannon(kRocketPod, kRocket),
                     {"FLARECANNON", {{"ID", kDecoys}, {"flareID", kDecoy}, {"maxshots", 4}}},
                     ShipRecord(kWorldCarrier, {{"name", std::string("translateCarrier")},
                                                {"class", 2},
                                                {"hangar", 1},
                                                {"enginesID", kEngines},
                                                {"shieldID", kShield},
                                                {"cannonID1", kAutoGun},
                                                {"cannonID2", kRocketPod}}),
                     ShipRecord(kWorldFighter, {{"name", std::string("translateFighter")},
                                                {"enginesID", kEngines},
                                                {"cannonID1", kAutoGun},
                                                {"flare_cannonID", kDecoys}})});
    // Makes party 3 hostile to party 2 for this fight. The relations live in a shared instance,
    // which is why they are put back at the end.
    PartyRelations::Instance().SetRelation(kEnemy, kFighters, PartyRelations::kHostile);
    Bullet::SetWorld(&world);
    Bullet::SetSoundPlayer(&sounds);
    world.SetSoundPlayer(&sounds);

    Ship& carrier = Build(kWorldCarrier, 40, kEnemy, {0, 0, 0, 0});
    // Upside down, the fighters' guns look down at the carrier.
    std::vector<Ship*> fighters;
    // All four start on the same spot; the circle in the frame loop spreads them out before the
    // first update.
    for (std::int32_t index = 0; index < 4; ++index)
        fighters.push_back(&Build(kWorldFighter, 41 + index, kFighters, {0, 30, 60, 0}, 180.0f));
    std::vector<Ship*> others = {&carrier};
    others.insert(others.end(), fighters.begin(), fighters.end());
    Ship& player = StartWith(others);
    // StartWith leaves the player at the origin, where the carrier stands too, so its ship is
    // moved 1000 away before the fight begins.
    player.SetPosition({0, 0, -1000, 0});
    world.ShowAll();

    constexpr float kFrame = 1.0f / 60.0f;
    std::int32_t bulletsSeen = 0;
    std::int32_t missilesSeen = 0;
    std::int32_t flaresSeen = 0;
    // 600 frames of a sixtieth of a second make ten seconds of world time.
    for (int frame = 0; frame < 600; ++frame)
    {
        // The fighters circle the carrier above its turrets' base plane.
        const float time = static_cast<float>(frame) * kFrame;
        for (std::size_t index = 0; index < fighters.size(); ++index)
        {
            // 1.5707964 is a quarter turn, so the four stay evenly spaced. At half a radian a
            // second they cover about 5 radians in the ten seconds, and with radius 60 and height
            // 30 they keep about 67 from the carrier.
            const float angle = time * 0.5f + static_cast<float>(index) * 1.5707964f;
            fighters[index]->SetPosition({60.0f * std::cos(angle), 30.0f, 60.0f * std::sin(angle), 0.0f});
            // SyncParts follows each move and comes before the update in which the turrets search
            // and fire.
            fighters[index]->SyncParts();
        }
        // The ships' own updates run their turrets.
        world.Update(kFrame, {0, 0, -1000, 0}, {0, 0, 1, 0});
        const ProjectilePools& pools = world.GetProjectilePools();
        for (std::size_t index = 0; index < pools.GetBulletCount(); ++index)
        {
            const Bullet& bullet = pools.GetBullet(index);
            if (!bullet.IsInFlight())
                continue;
            // Counts a bullet again in each frame it is in flight, so the sum is not a number of
            // shots and is only compared with zero. The same goes for missiles and flares.
            ++bulletsSeen;
            // Shots leave as their ship's, on its side.
            ASSERT_NE(bullet.GetOwner(), nullptr);
            EXPECT_EQ(bullet.GetSide(), static_cast<const Ship*>(bullet.GetOwner())->GetParty());
        }
        for (std::size_t index = 0; index < pools.GetMissileCount(); ++index)
            missilesSeen += pools.GetMissile(index).IsInFlight() ? 1 : 0;
        for (std::size_t index = 0; index < pools.GetFlareCount(); ++index)
            flaresSeen += pools.GetFlare(index).IsInFlight() ? 1 : 0;
    }

    EXPECT_GT(bulletsSeen, 0);
    // The carrier's homing rockets made the fighters throw flares.
    EXPECT_GT(missilesSeen, 0);
    EXPECT_GT(flaresSeen, 0);
    // The carrier's guns hit some fighter, and the fighters the carrier.
    const auto hurt = [](const Ship& ship) { return ship.GetHitPoints() < kShipHitPoints; };
    EXPECT_TRUE(std::any_of(fighters.begin(), fighters.end(), [&](const Ship* ship) { return hurt(*ship); }));
    EXPECT_TRUE(hurt(carrier));
    EXPECT_EQ(world.GetShip(0), &player);

    world.HideAll();
    world.Reset();
    // The bullets' world and sound player are static and the relations are a shared instance. They
    // outlive this test, so all are put back to keep the fight out of later ones.
    Bullet::SetWorld(nullptr);
    Bullet::SetSoundPlayer(nullptr);
    world.SetSoundPlayer(nullptr);
    PartyRelations::Instance() = PartyRelations();
}

TEST_F(WorldObjectsTest, TheSolarSystemComesAndGoesWithTheObjects)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    bodies[SolarSystem::kSun].lightRange = 50.0f;
    SolarSystem& solarSystem = SolarSystem::Instance();
    ReadSolarBodies(WriteSolarBodies(bodies, false), false, &solarSystem);
    // The light is an object attached to the sun's entity with flags of its own, so showing and
    // hiding have to reach it as well as the planet's model.
    const SceneObject* sunLight = solarSystem.GetPlanet(SolarSystem::kSun).GetEntity().GetAttached();
    ASSERT_NE(sunLight, nullptr);
    world.ShowAll();
    EXPECT_NE(sunLight->flags & SceneObject::kFlagVisible, 0u);
    world.HideAll();
    EXPECT_EQ(sunLight->flags & SceneObject::kFlagVisible, 0u);
    // The solar system is a shared instance too, so its bodies are cleared for the tests that
    // follow.
    solarSystem.Clear();
}

// The menus' background scene as the menu fly-by keeps it going: one ship a
// call, a tenth of a second a call, so the first damage tick falls in the
// second call.
TEST_F(WorldObjectsTest, TheMenuFlybyBringsPassedShipsRoundAndWearsDownTheFarBattle)
{
    ReadShipRecords();
    constexpr std::int32_t kRaiders = 1;
    constexpr std::int32_t kEscorts = 3;
    // Positions are set against the fly-by's limits: fighter is past 150, capital is past 1200 and
    // approaching is short of it. The world itself is never updated here, so a ship that changes
    // place was moved by the fly-by.
    Ship& fighter = Build(kNamed, 10, kRaiders, {50, 0, 160, 0});
    Ship& capital = Build(kCarrier, 11, kEscorts, {0, 0, 1250, 0});
    Ship& approaching = Build(kCarrier, 12, kEscorts, {0, 0, 1100, 0});
    Ship& worn = Build(kNamed, 13, kRaiders, {0, 0, 450, 0});
    Ship& bomber = Build(kClassOne, 14, kRaiders, {0, 0, 520, 0});
    StartWith({&fighter, &capital, &approaching, &worn, &bomber});
    MenuFlyby flyby;
    RuntimeRandom random;

    // An ordinary ship past z 150 comes round near the start.
    flyby.Update(0.1f, world, random);
    const Vector4& back = fighter.GetEntity()->position;
    EXPECT_TRUE(back.x >= -8.0f && back.x <= 9.0f) << back.x;
    EXPECT_TRUE(back.y >= -6.0f && back.y <= 7.0f) << back.y;
    EXPECT_TRUE(back.z >= -34.0f && back.z <= -5.0f) << back.z;
    // Only 0.1 seconds have passed; the next call brings the total to 0.2 and with it the damage.
    EXPECT_TRUE(worn.IsAlive());

    // A capital ship past z 1200 steps 1300 back; the tick hits the nearest
    // unclassed raider about the far point, not the bomber of class 1.
    flyby.Update(0.1f, world, random);
    // 1250 - 1300 gives -50. A capital ship moves by a fixed step, while fighter was put somewhere
    // inside a box.
    EXPECT_FLOAT_EQ(capital.GetEntity()->position.z, -50.0f);
    EXPECT_FALSE(worn.IsAlive());
    EXPECT_TRUE(bomber.IsAlive());
    EXPECT_FLOAT_EQ(bomber.GetHitPoints(), kShipHitPoints);

    // One that has not passed yet flies on.
    flyby.Update(0.1f, world, random);
    // This call's turn falls to the third ship after the player; at 1100 it is below the limit of
    // 1200, so its z stays as it was.
    EXPECT_FLOAT_EQ(approaching.GetEntity()->position.z, 1100.0f);
}
