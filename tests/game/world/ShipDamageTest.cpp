/*
 * Follows a ship through being hit, dying, leaving debris or a drop, colliding and being repaired,
 * and checks what the HUD and the player are told. Each test reads its records first, then fills
 * the pools where it needs them, then makes its ships, because pools and ships are built from the
 * records. World, pools, registry, random numbers and the ship's message sink are shared between
 * tests, so the fixture sets them up and clears them. Time moves only through the explicit Update
 * calls, which lets the tests place each timer exactly.
 */
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/Missile.h"
#include "game/world/Player.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/RuntimeRandom.h"
#include "scene/ModelObject.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
// The HUD message list as the world sees it, keeping what it was asked.
struct RecordedHudMessages : HudMessageSink
{
    // One entry per Add, kept when the message is removed from the screen, so tests can count how
    // often a message was asked for.
    struct Added
    {
        std::int32_t number;
        std::int32_t maximum;
        float duration;
        bool flash;
    };

    void Add(std::int32_t number, std::int32_t, std::int32_t, std::int32_t maximum, std::uint32_t, float duration,
             bool flash) override
    {
        // The duration is only recorded and nothing counts it down, so a message stays shown until
        // it is removed or everything is cleared.
        added.push_back({number, maximum, duration, flash});
        shown.push_back(number);
    }
    bool Contains(std::int32_t number) const override
    {
        return std::find(shown.begin(), shown.end(), number) != shown.end();
    }
    void RemoveAll(std::int32_t number) override { std::erase(shown, number); }
    void Clear() override { shown.clear(); }

    std::vector<Added> added;
    std::vector<std::int32_t> shown;
};

class ShipDamageTest : public ShipScene
{
protected:
    // A base number: the debris test adds its case ids 1 to 6, giving 91 to 96. More than nine
    // cases would run into kPiece.
    static constexpr std::int32_t kWreck = 90;
    static constexpr std::int32_t kPiece = 100;
    static constexpr std::int32_t kDrop = 101;
    // As many as the eight piece slots of a wreck record, so a full wreck just fits into the pool.
    static constexpr std::int32_t kPiecesInPool = 8;

    void SetUp() override
    {
        ShipScene::SetUp();
        Ship::SetHudMessages(&messages);
        // A fixed seed makes the random draws, such as debris counts, the same in each run.
        GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
        world_.Reset();
    }

    void TearDown() override
    {
        // The world lists objects that belong to the pools, so it is emptied before they are.
        world_.Reset();
        SpecialObjectPools::Instance().Clear();
        // The sink is a member of this fixture while the pointer to it is static, so it must not
        // stay set after the test.
        Ship::SetHudMessages(nullptr);
        ShipScene::TearDown();
    }

    static ParameterElement PieceRecord(std::int32_t id)
    {
        return {"SPACEOBJ",
                {{"ID", id},
                 {"type", 1},
                 {"HP", 10.0f},
                 {"scale", 1.0f},
                 {"collision_radius", 1.0f},
                 {"count", kPiecesInPool},
                 {"mesh", std::string("Ships/Nozzle.mod")}}};
    }

    // Builds a wreck whose eight slots all name the same piece, so the number of pieces depends
    // only on the two limits. The place 2 above the ship and the distance of 3 are what the debris
    // test measures.
    static ParameterElement WreckRecord(std::int32_t id, std::int32_t partsMin, std::int32_t partsMax)
    {
        ParameterElement record{"SHIPPARTS",
                                {{"ID", id},
                                 {"parts_min", partsMin},
                                 {"parts_max", partsMax},
                                 {"position", Vec4Value{0, 2, 0, 0}},
                                 {"speed_min", 1.0f},
                                 {"speed_max", 2.0f},
                                 {"dist", 3.0f}}};
        for (int piece = 0; piece < 8; ++piece)
            record.attributes.emplace_back("obj" + std::to_string(piece), kPiece);
        return record;
    }

    // The special objects of the world's master list that are not ships.
    std::vector<SpaceObject*> Pieces() const
    {
        std::vector<SpaceObject*> pieces;
        for (SpaceObject* object : world_.GetObjects())
        {
            if (!object->IsShip())
                pieces.push_back(object);
        }
        return pieces;
    }

    // Kills the ship at once and runs its last step.
    static void BlowUp(Ship& ship)
    {
        // Destroy only starts the dying; the ship is removed by the Update in which its death
        // timer runs out. The record must therefore give a timer that ends within 0.1. A failed
        // ASSERT leaves only this helper, not the calling test.
        ship.Destroy();
        ship.Update(0.1f);
        ASSERT_TRUE(ship.IsRemoved());
    }

    RecordedHudMessages messages;
    WorldObjects& world_ = WorldObjects::Instance();
};
} // namespace

// Takes one hit per row on a fresh ship. The shield comes first and passes on what it cannot hold:
// 30 - 10 = 20 reaches the hull. Armour works as a percentage and only on hits marked as against
// armour: 50 turns 30 into 15.
TEST_F(ShipDamageTest, HitsGoThroughShieldArmourAndHullByTheRules)
{
    struct Case
    {
        const char* name;
        float hitPoints;
        std::int32_t armour;
        // Used instead of armour when the hit point lies above the ship. The two differ only in
        // the rows that test this choice.
        std::int32_t armourTop;
        float shieldPower; // negative: no shield
        // Spares the ship only from a lethal hit; hull damage it can survive is still taken.
        bool immune;
        Vector4 hitPoint;
        float damage;
        bool againstArmour;
        // Also true when armour rather than the shield stops the hit.
        bool held;
        // Damage below 1 is raised to 1, so 0.3 takes 500 to 499. A hull left with 2 counts as
        // dead and drops to 0, while 2.5 survives.
        float hitPointsAfter;
        float shieldAfter;
    };
    const Vector4 side = {5, 0, 0, 0};
    const Case cases[] = {
        {"shield 10 lets 20 of 30 through", 500, 0, 0, 10, false, side, 30, false, false, 480, 0},
        {"shield of exactly 1 is passed by", 500, 0, 0, 1, false, side, 30, false, false, 470, 1},
        {"shield holding the hit", 500, 0, 0, 50, false, side, 30, false, true, 500, 20},
        {"armour 100 stops a hit against armour", 500, 100, 100, -1, false, side, 30, true, true, 500, 0},
        {"armour 100 ignored without the flag", 500, 100, 100, -1, false, side, 30, false, false, 470, 0},
        {"armour 50 halves", 500, 50, 50, -1, false, side, 30, true, false, 485, 0},
        {"top armour above the ship", 500, 0, 100, -1, false, {0, 5, 0, 0}, 30, true, true, 500, 0},
        {"side armour below it", 500, 0, 100, -1, false, {0, -5, 0, 0}, 30, true, false, 470, 0},
        {"0.3 becomes 1", 500, 0, 0, -1, false, side, 0.3f, false, false, 499, 0},
        {"12 against 10 is lethal", 12, 0, 0, -1, false, side, 10, false, false, 0, 0},
        {"12.5 against 10 leaves 2.5", 12.5f, 0, 0, -1, false, side, 10, false, false, 2.5f, 0},
        {"immune ship survives a lethal hit", 5, 0, 0, -1, true, side, 10, false, false, 5, 0},
        {"immune ship still takes hull damage", 500, 0, 0, -1, true, side, 10, false, false, 490, 0},
    };
    std::vector<ParameterElement> records;
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        // Each case has a record of its own, numbered from 1. The shield id 0 stands for no
        // shield, and such a ship reports a shield power of 0.
        records.push_back(ShipRecord(static_cast<std::int32_t>(index + 1),
                                     {{"HP", c.hitPoints},
                                      {"Armor", c.armour},
                                      {"ArmorTop", c.armourTop},
                                      {"shieldID", c.shieldPower < 0 ? 0 : kShield}}));
    }
    ReadRecords(records);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        Ship& ship = MakeShip(static_cast<std::int32_t>(index + 1), static_cast<std::int32_t>(index + 1));
        ship.SetImmune(c.immune);
        // Rows without a shield have none to set. The others need the power set by hand, as the
        // record alone would give the same power in all of them.
        if (c.shieldPower >= 0)
            ship.GetShield()->SetPower(c.shieldPower);
        EXPECT_EQ(ship.ApplyDamage(c.hitPoint, c.damage, false, c.againstArmour), c.held) << c.name;
        EXPECT_FLOAT_EQ(ship.GetHitPoints(), c.hitPointsAfter) << c.name;
        EXPECT_FLOAT_EQ(ship.GetShieldPower(), c.shieldAfter) << c.name;
        // The death timer starts with the hit that empties the hull, and in no other row.
        EXPECT_EQ(ship.GetDeathTimer() > 0.0f, c.hitPointsAfter == 0) << c.name;
        // A hit counts as one even when shield or armour took all of it.
        EXPECT_TRUE(ship.WasHitThisFrame()) << c.name;
    }
}

TEST_F(ShipDamageTest, DeadAndRemovedShipsIgnoreHitsAndHitsReachTheParts)
{
    constexpr std::int32_t kVulnerableCannon = 22;
    ReadRecords({{"CANNON",
                  {{"ID", kVulnerableCannon},
                   {"MID", kBullet},
                   {"HP", 100},
                   {"flag", 1},
                   {"hitRadius", 2.0f},
                   {"scale", 1.0f},
                   {"turretmodel", std::string("Ships/Turret.mod")}}},
                 ShipRecord(kShip, {{"Armor", 0}, {"cannonID1", kVulnerableCannon}, {"shieldID", kShield}})});
    Ship& ship = MakeShip(kShip, 1);
    // Targets the turret so that its loss can be seen to move the target back to the hull.
    ship.SelectTargetedPart(1);
    ASSERT_EQ(ship.GetTargetedPartKind(), Ship::kTurret);
    // An empty shield lets the whole 200 through to the parts.
    ship.GetShield()->SetPower(0.0f);
    // The turret goes and the targeted part with it; the hull takes it all.
    EXPECT_FALSE(ship.ApplyDamage(ship.GetTurrets()[0]->GetTurretEntity()->position, 200, false, false));
    EXPECT_EQ(ship.GetTurrets()[0]->GetHitPoints(), 0.0f);
    EXPECT_EQ(ship.GetTargetedPartKind(), Ship::kHull);
    // The turret's 100 hit points do not lessen the blow: the hull loses the full 200 of its 500.
    EXPECT_FLOAT_EQ(ship.GetHitPoints(), 300.0f);

    ship.SetRemoved(true);
    // A removed ship answers as if the hit was held, whereas a dead one below answers false.
    // Neither loses hit points.
    EXPECT_TRUE(ship.ApplyDamage({0, 0, 0, 0}, 50, false, false));
    EXPECT_FLOAT_EQ(ship.GetHitPoints(), 300.0f);
    // Undone first, so that the next hit meets a dead ship and not a removed one.
    ship.SetRemoved(false);
    ship.Destroy();
    EXPECT_FALSE(ship.ApplyDamage({0, 0, 0, 0}, 50, false, false));
    EXPECT_EQ(ship.GetHitPoints(), 0.0f);
}

TEST_F(ShipDamageTest, DyingShipsDriftUntilTheTimerRunsOutOrExplodeAtOnce)
{
    constexpr std::int32_t kBlast = 30;
    constexpr std::int32_t kBlastCache = 8;
    ReadRecords({{"FX_CACHE", {{"ID", kBlastCache}, {"cacheAmount", 2}, {"fx1", std::string("Particles/Blast.prt")}}},
                 {"EXPLOSION", {{"ID", kBlast}, {"fx", kBlastCache}}},
                 ShipRecord(kShip, {{"destroy_timeout", 1.0f},
                                    {"rollspeed", 0.5f},
                                    {"explID", kBlast},
                                    {"explosion_destroyed", kBlast}}),
                 ShipRecord(2, {{"finalExplChance", 1.0f}, {"destroy_timeout", 5.0f}, {"explID", kBlast}}),
                 ShipRecord(3, {{"enginesID", kEngines}})});
    // Loads the effect caches from the records just read, before a death asks for an explosion.
    pools.Preload();
    // The registry is asked about ship 7 right after Destroy, while the ship is still drifting, so
    // the loss is noted at that moment and not at its removal.
    ShipRegistry::Instance().AddWatched(7);
    Ship& drifting = MakeShip(kShip, 7);
    drifting.Destroy();
    EXPECT_TRUE(ShipRegistry::Instance().IsDestroyed(7));
    EXPECT_FLOAT_EQ(drifting.GetDeathSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(drifting.GetDeathTimer(), 1.0f);
    ASSERT_NE(drifting.GetDeathExplosion(), nullptr);
    drifting.Update(0.5f);
    EXPECT_FALSE(drifting.IsRemoved());
    // Drift speed 0.3 over 0.5 is 0.15 along the ship's forward axis.
    EXPECT_NEAR(drifting.GetEntity()->position.z, 0.15f, 1e-5f);
    // Roll speed 0.5 over 0.5 turns the ship by 0.25 radians. The absolute value accepts a roll to
    // either side.
    EXPECT_NEAR(std::fabs(drifting.GetEntity()->up.x), std::sin(0.25f), 1e-4f);
    // The explosion goes along with the drifting ship.
    EXPECT_NEAR(drifting.GetDeathExplosion()->position.z, 0.15f, 1e-5f);
    // 0.5 + 0.6 goes past the timeout of 1, so this step ends the death and lets go of the
    // explosion.
    drifting.Update(0.6f);
    EXPECT_TRUE(drifting.IsRemoved());
    EXPECT_EQ(drifting.GetDeathExplosion(), nullptr);
    EXPECT_EQ(explosions.GetSlotCount(), 2u);
    EXPECT_FALSE(drifting.GetEntity()->GetModel()->IsVisible());

    Ship& instant = MakeShip(2, 8);
    instant.Destroy();
    // With a final explosion chance of 1 the short timer replaces the record's 5, and no explosion
    // accompanies the dying ship although the record names one. A single step of 0.016 is then
    // enough to remove it.
    EXPECT_FLOAT_EQ(instant.GetDeathTimer(), 0.01f);
    EXPECT_EQ(instant.GetDeathExplosion(), nullptr);
    instant.Update(0.016f);
    EXPECT_TRUE(instant.IsRemoved());

    // The player's side dies at least at 3, and faster ships slowed down.
    Ship& still = MakeShip(kShip, 9, 0);
    still.Destroy();
    EXPECT_FLOAT_EQ(still.GetDeathSpeed(), 3.0f);
    Ship& racing = MakeShip(3, 10, 0);
    racing.SetThrottle(1.0f);
    // Runs the engines long enough to reach the demanded speed, since setting the throttle alone
    // does not move it.
    racing.GetEngines()->Update(5.0f);
    ASSERT_FLOAT_EQ(racing.GetEngineSpeed(), 100.0f);
    racing.Destroy();
    EXPECT_FLOAT_EQ(racing.GetDeathSpeed(), 27.25f);
}

// The upper limit is left out of the draw: 2 and 5 give 2, 3 or 4. Equal or swapped limits give
// the lower one, counts above 8 are cut to the eight pieces, and negative ones become 0. In the
// last row the span between the limits does not fit into 32 bits. Its minimum is written as a
// difference because 2147483648 is too large for an int literal.
TEST_F(ShipDamageTest, DebrisCountsStayWithinTheRecordsPieces)
{
    struct Case
    {
        std::int32_t partsMin;
        std::int32_t partsMax;
        std::set<std::size_t> counts;
    };
    const Case cases[] = {{2, 5, {2, 3, 4}}, {3, 3, {3}},           {4, 1, {4}},
                          {6, 20, {6, 7, 8}}, {-3, 1, {0}},          {-2147483647 - 1, 2147483647, {0}}};
    std::vector<ParameterElement> records = {PieceRecord(kPiece)};
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const auto id = static_cast<std::int32_t>(index + 1);
        records.push_back(WreckRecord(kWreck + id, cases[index].partsMin, cases[index].partsMax));
        records.push_back(ShipRecord(id, {{"wreckID", kWreck + id}, {"finalExplChance", 1.0f}}));
    }
    ReadRecords(records);
    // The pools take their pieces from the records, so this has to follow ReadRecords.
    SpecialObjectPools::Instance().Init();
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        std::set<std::size_t> counts;
        // The count is random, so one death proves little. Forty are enough with the fixed seed to
        // see each possible count, and comparing the sets also rules out any other.
        for (int death = 0; death < 40; ++death)
        {
            Ship& ship = MakeShip(static_cast<std::int32_t>(index + 1), 1, 2, {0, 0, 10, 0});
            BlowUp(ship);
            const std::vector<SpaceObject*> pieces = Pieces();
            counts.insert(pieces.size());
            for (std::size_t piece = 0; piece < pieces.size(); ++piece)
            {
                // The pieces are numbered from 1 in the order they joined the world.
                EXPECT_EQ(pieces[piece]->GetShipId(), static_cast<std::int32_t>(piece + 1));
                EXPECT_FALSE(pieces[piece]->IsRemoved());
                // Also shows that a piece used in an earlier death starts again with full hit
                // points.
                EXPECT_EQ(pieces[piece]->GetHitPoints(), 10.0f);
                // Three along its way from the record's place above the ship.
                const Vector4 from = Vector4Sum(ship.GetEntity()->position, {0, 2, 0, 0});
                const Vector4 offset = Vector4Difference(pieces[piece]->GetEntity()->position, from);
                EXPECT_NEAR(std::sqrt(Dot3(offset, offset)), 3.0f, 1e-4f);
            }
            // Hands the pieces back after each death, world first and then pool. Otherwise the
            // eight would soon be used up and the later counts would fall short.
            world_.Reset();
            SpecialObjectPools::Instance().Reset();
        }
        EXPECT_EQ(counts, cases[index].counts) << index;
    }
}

TEST_F(ShipDamageTest, DeathDropsTheRecordsItemWhenThePoolHasOne)
{
    ReadRecords({PieceRecord(kDrop), ShipRecord(kShip, {{"drop_ID", kDrop}, {"drop_chance", 1.0f}}),
                 ShipRecord(2, {{"drop_ID", kDrop + 1}, {"drop_chance", 1.0f}})});
    // A pool is made for kDrop only, as there is no record for the id the second ship wants to
    // drop.
    SpecialObjectPools::Instance().Init();
    BlowUp(MakeShip(kShip, 1, 2, {4, 0, 0, 0}));
    ASSERT_EQ(world_.GetSpecialObjectCount(), 1u);
    EXPECT_FLOAT_EQ(world_.GetSpecialObject(0)->GetEntity()->position.x, 4.0f);
    EXPECT_TRUE(world_.GetSpecialObject(0)->IsAlive());
    // No pool of the ID: nothing drops, the death completes.
    BlowUp(MakeShip(2, 2));
    // Still the item of the first ship.
    EXPECT_EQ(world_.GetSpecialObjectCount(), 1u);
}

// The armour of 100 stops each hit marked as against armour, so damage to the hull proves that the
// weak area was open.
TEST_F(ShipDamageTest, OpenHangarDoorsBareTheWeakAreaAndShowTheirMessages)
{
    ReadRecords({ShipRecord(kShip, {{"Armor", 100}, {"ArmorTop", 100}, {"shipsOnBoard", 2}, {"anim", Vec4Value{0, 0, 0, 10}}})});
    Ship& carrier = MakeShip(kShip, 1);
    ASSERT_TRUE(carrier.HasWeakArea());
    const Vector4 weakArea = {0.5f, -0.5f, 5.0f, 0};
    // This asks only about the place, so it is true with the doors still shut. The hit that
    // follows is held all the same.
    EXPECT_TRUE(carrier.WeakAreaHit(weakArea));
    EXPECT_FALSE(carrier.WeakAreaHit({0, 0, 5.4f, 0}));
    EXPECT_TRUE(carrier.ApplyDamage(weakArea, 30, false, true));

    carrier.OpenHangarDoors();
    carrier.Update(1.0f);
    ASSERT_EQ(messages.added.size(), 1u);
    EXPECT_EQ(messages.added[0].number, 80);
    EXPECT_FLOAT_EQ(messages.added[0].duration, 3.0f);
    // With the doors opening, two hits of 30 pass the full armour and take 60 in all.
    EXPECT_FALSE(carrier.ApplyDamage(weakArea, 30, false, true));
    EXPECT_FALSE(carrier.ApplyDamage(weakArea, 30, false, true));
    EXPECT_FLOAT_EQ(carrier.GetHitPoints(), kShipHitPoints - 60.0f);
    // Shown once while it stays on screen.
    ASSERT_EQ(messages.added.size(), 2u);
    // The opening message is the first entry and this the second. The second hit adds no third
    // one, because the sink still lists the message as shown.
    EXPECT_EQ(messages.added[1].number, 60);
    EXPECT_FLOAT_EQ(messages.added[1].duration, 1.0f);
    // Open doors bare only the weak area: a hit a little in front of it still meets the armour.
    EXPECT_TRUE(carrier.ApplyDamage({0, 0, 5.4f, 0}, 30, false, true));

    carrier.Update(2.0f);
    EXPECT_EQ(carrier.GetHangarDoorState(), Ship::kDoorsOpen);
    // The message about moving doors goes away once they have stopped, and the closing one below
    // behaves alike.
    EXPECT_FALSE(messages.Contains(80));
    carrier.CloseHangarDoors();
    carrier.Update(0.5f);
    EXPECT_TRUE(messages.Contains(81));
    carrier.Update(2.0f);
    EXPECT_EQ(carrier.GetHangarDoorState(), Ship::kDoorsClosed);
    EXPECT_FALSE(messages.Contains(81));
}

// The ships are set one unit apart so that they overlap. CheckCollision pushes the flown ship out,
// which is why the test puts it back before each further check.
TEST_F(ShipDamageTest, CollisionsOfThePlayersSideBrakeOrHurtBothWithACooldown)
{
    ReadRecords({ShipRecord(kShip, {{"testcollision", 1}, {"enginesID", kEngines}, {"Armor", 0}}),
                 ShipRecord(2, {{"Armor", 0}})});
    Ship& player = MakeShip(kShip, 1, 0);
    Ship& obstacle = MakeShip(2, 2, 3, {0, 0, 1, 0});
    world_.StartMission(player);
    world_.AddToWorld(&obstacle, false);

    player.SetThrottle(0.5f);
    player.GetEngines()->Update(5.0f);
    player.CheckCollision();
    // At half throttle a touch only brakes, here by a twentieth: 0.5 * 0.95 = 0.475.
    EXPECT_FLOAT_EQ(player.GetEngines()->GetDemandedThrottle(), 0.475f);
    EXPECT_FLOAT_EQ(obstacle.GetHitPoints(), kShipHitPoints);

    player.SetThrottle(1.0f);
    player.GetEngines()->Update(5.0f);
    player.SetPosition({0, 0, 0, 0});
    player.CheckCollision();
    // At full speed the demanded throttle is halved, and both ships lose 20.
    EXPECT_FLOAT_EQ(player.GetEngines()->GetDemandedThrottle(), 0.5f);
    EXPECT_FLOAT_EQ(obstacle.GetHitPoints(), kShipHitPoints - 20.0f);
    EXPECT_FLOAT_EQ(player.GetHitPoints(), kShipHitPoints - 20.0f);
    EXPECT_FLOAT_EQ(player.GetCollisionCooldown(), 2.0f);

    // Within the cooldown nobody is hurt; once below 1 it hurts again.
    player.SetPosition({0, 0, 0, 0});
    player.CheckCollision();
    EXPECT_FLOAT_EQ(obstacle.GetHitPoints(), kShipHitPoints - 20.0f);
    // Brings the cooldown from 2 to 0.5, below the limit of 1. The collision has also cut the
    // throttle, so it is raised again to make the next impact fast enough to hurt.
    player.Update(1.5f);
    player.SetPosition({0, 0, 0, 0});
    player.SetThrottle(1.0f);
    player.GetEngines()->Update(5.0f);
    player.CheckCollision();
    EXPECT_FLOAT_EQ(obstacle.GetHitPoints(), kShipHitPoints - 40.0f);

    // Other sides are only pushed out.
    Ship& enemy = MakeShip(kShip, 3, 3, {0, 0, 1, 0});
    world_.AddToWorld(&enemy, false);
    enemy.SetThrottle(1.0f);
    enemy.GetEngines()->Update(5.0f);
    enemy.CheckCollision();
    EXPECT_FLOAT_EQ(enemy.GetHitPoints(), kShipHitPoints);
}

TEST_F(ShipDamageTest, RepairAndSalvageRefillTheShip)
{
    ReadRecords({ShipRecord(kShip, {{"cannonID1", kCannon},
                                    {"shieldID", kShield},
                                    {"enginesID", kEngines},
                                    {"flare_cannonID", kFlares},
                                    {"collectSoundID", 33}})});
    Ship& ship = MakeShip(kShip, 1, 0);
    // 400 is more than the shield's 100 can hold, so shield and hull both have something to
    // refill.
    ship.ApplyDamage({5, 0, 0, 0}, 400, false, false);
    ship.GetEngines()->SetPower(10.0f);
    ship.GetTurrets()[0]->SetAmmunition(1);
    ship.Repair();
    EXPECT_FLOAT_EQ(ship.GetHitPoints(), kShipHitPoints);
    EXPECT_FLOAT_EQ(ship.GetShieldPower(), 100.0f);
    EXPECT_FLOAT_EQ(ship.GetEngines()->GetPower(), 100.0f);
    EXPECT_EQ(ship.GetCannonAmmo(0), 10);
    EXPECT_EQ(ship.GetFlareCount(), 4);

    // An amount of 0 still counts as one item.
    ship.AddStorage(0);
    EXPECT_EQ(ship.GetStorage(), 1);
    ASSERT_EQ(messages.added.size(), 1u);
    EXPECT_EQ(messages.added[0].number, 41);
    EXPECT_EQ(messages.added[0].maximum, 5);
    EXPECT_FLOAT_EQ(messages.added[0].duration, 3.0f);
    // 1 - 5 would be negative, so the storage stops at 0.
    ship.AddStorage(-5);
    EXPECT_EQ(ship.GetStorage(), 0);
}

TEST_F(ShipDamageTest, ThePlayersOwnShipTellsThePlayerOfHitsSalvageMissilesAndDeath)
{
    ReadRecords({ShipRecord(kShip, {{"Armor", 0}})});
    RecordingPlayerHost host;
    Player player{host, world_};
    Ship& flown = MakeShip(kShip, 1, 0);
    Ship& wingman = MakeShip(kShip, 2, 0, {0, 0, 50, 0});
    world_.StartMission(flown);
    world_.AddToWorld(&wingman, false);
    player.Setup();
    player.TakeShip(flown);
    world_.SetPlayer(&player);
    // Drops the sounds made while taking the ship, so that the comparison below sees only those of
    // the hit.
    host.sounds.clear();

    // A wingman of the player's side is not the player's ship.
    wingman.ApplyDamage({0, 0, 50, 0}, 30.0f, false, false);
    wingman.AddStorage(0);
    EXPECT_FLOAT_EQ(player.GetHitFlash(), 0.0f);
    EXPECT_EQ(player.GetStats().GetSalvage(), 0);

    flown.ApplyDamage({0, 0, 0, 0}, 15.0f, false, false);
    EXPECT_FLOAT_EQ(player.GetHitFlash(), 0.4f);
    EXPECT_EQ(host.sounds, std::vector<std::int32_t>{Player::kHitSound});
    flown.AddStorage(0);
    EXPECT_EQ(player.GetStats().GetSalvage(), 1);

    // One homing missile at a time warns the player; the next one is
    // unguided.
    Missile first;
    // Both missiles are homing at launch, so the change of the second one's mode comes from
    // OnMissileLaunched.
    Missile second;
    first.SetMode(Missile::kModeHoming);
    second.SetMode(Missile::kModeHoming);
    flown.OnMissileLaunched(first);
    flown.OnMissileLaunched(second);
    EXPECT_EQ(player.GetIncomingMissile(), &first);
    EXPECT_EQ(first.GetMode(), Missile::kModeHoming);
    EXPECT_EQ(second.GetMode(), Missile::kModeUnguided);
    // The player holds a plain pointer to a missile that lives only as long as this test, so it is
    // let go before the end.
    player.SetIncomingMissile(nullptr);

    // Dying leaves the cockpit for the chase view.
    player.SetViewMode(ChaseCamera::kCockpit);
    // The wingman dies first to show that another ship's death leaves the view alone.
    wingman.Destroy();
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);
    flown.Destroy();
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kChase);

    // The world outlives the local player, so it has to forget the player before the player is
    // released.
    world_.SetPlayer(nullptr);
    player.Release();
}
