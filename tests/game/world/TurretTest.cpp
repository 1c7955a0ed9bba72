/*
 * Drives turrets through a test world that decides what a search finds and logs searches, sounds
 * and ammunition calls, while bullets and missiles come from real pools. The fixture writes small
 * models and parameter records, and each test makes turrets from those records on one shared ship.
 * Shots start either with a target the turret finds itself or with RequestFire; Update then turns
 * the barrel, spends ammunition and launches projectiles. Tests look at the turret's state, the
 * world's logs and the pools to see the result. Some step the cooldown down with long frames,
 * others set it to zero.
 */
#include "game/world/Turret.h"
#include "game/world/Bullet.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/ProjectilePools.h"
#include "game/world/SpaceObject.h"
#include "game/world/TurretOwner.h"
#include "game/world/TurretWorld.h"

#include "core/VectorMath.h"
#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/DummyNode.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"
#include "tools/AnimationSamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The ship a turret sits on: its entity and its side.
struct TurretTestShip : TurretOwner
{
    // Turrets read the hull and the side through this interface when asked, so a test can change
    // party or player after a turret is made and see the effect at once.
    const GameEntity* GetHullEntity() const override { return &hull; }
    std::int32_t GetParty() const override { return party; }
    bool IsPlayerShip() const override { return player; }

    GameEntity hull;
    // The default side is not the player's; tests of the player's side set 0. The player flag is
    // separate, so a ship can be on that side without being the player's own.
    std::int32_t party = 2;
    bool player = false;
};

// A ship as a target: a space object that answers as one.
struct TurretTestTarget : SpaceObject
{
    bool IsShip() const override { return true; }
};

// The world as turrets see it: the target any search finds, real projectile
// pools, engine speeds by ship, and what the turret asked for.
struct TurretTestWorld : TurretWorld
{
    struct Search
    {
        Vector4 point;
        Vector4 direction;
        std::uint8_t mask;
        float maxDistance;
        bool aheadOnly;
    };

    // Returns the preset target whatever the arguments are, so range and side are not filtered
    // here. Tests check the logged arguments instead.
    SpaceObject* FindNearestTargetAhead(const Vector4& point, const Vector4& direction, std::uint8_t partyMask,
                                        float maxDistance, bool aheadOnly) override
    {
        searches.push_back({point, direction, partyMask, maxDistance, aheadOnly});
        return found;
    }
    Bullet* AcquireBullet() override { return pools.AcquireBullet(); }
    Missile* AcquireMissile() override { return pools.AcquireMissile(); }
    // Ships without an entry stand still, so a target has to be given a speed before the turret
    // leads it.
    float GetEngineSpeed(const SpaceObject& ship) const override
    {
        const auto speed = speeds.find(&ship);
        return speed != speeds.end() ? speed->second : 0.0f;
    }
    bool IsPlayerLockedOn() const override { return lockedOn; }
    void KeepPlayerLockOn(bool) override {}
    bool IsPadConnected() const override { return pad; }
    void ResetPlayerTargetedPart() override { ++partResets; }
    void CallPlayerAmmunition(AmmunitionCall call) override { ammunitionCalls.push_back(call); }
    void PlaySoundAt(const Vector4& position, const Vector4&, std::int32_t soundId) override
    {
        sounds.emplace_back(position, soundId);
    }

    // Not owned; it points at one of the fixture's targets and has to be changed when that target
    // should no longer be found.
    SpaceObject* found = nullptr;
    ProjectilePools pools;
    std::map<const SpaceObject*, float> speeds;
    bool lockedOn = false;
    bool pad = false;
    int partResets = 0;
    std::vector<Search> searches;
    std::vector<AmmunitionCall> ammunitionCalls;
    std::vector<std::pair<Vector4, std::int32_t>> sounds;
};

// Turrets from CANNON records on a started renderer, on a ship at the origin
// facing +z. The turret model has its BARREL dummy at (0, 0.5, 0); the
// barrel model its ends END1 at (0, 0, 2) and END2 at (0.5, 0, 2); the hull
// its own ends END1..END4 at (i, 0, 3). Each cannon is mounted at (0, 1, 0)
// and fires a bullet of speed 100 that lives 2 s; the homing gun fires
// missiles.
class TurretTest : public ModelScene
{
protected:
    static constexpr std::int32_t kBullet = 5;
    static constexpr std::int32_t kHomingMissile = 6;
    static constexpr std::int32_t kHomingGun = 23;
    static constexpr std::int32_t kAutonomous = 20;
    static constexpr std::int32_t kPlayerGun = 21;
    static constexpr std::int32_t kHullGun = 22;
    static constexpr std::int32_t kWreckExplosion = 30;
    static constexpr std::int32_t kOwnParty = 2;
    static constexpr std::int32_t kEnemyParty = 3;
    static constexpr std::int32_t kTargetRecord = 40;

    // Models have to be on disk before the hull and the turrets load them, and the recording
    // effects have to be in place before ReadRecords preloads the effect caches.
    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        WriteSkeletonModel("Ships/Hull",
                           {DummyNode("END1", Translation(1, 0, 3)), DummyNode("END2", Translation(2, 0, 3)),
                            DummyNode("END3", Translation(3, 0, 3)), DummyNode("END4", Translation(4, 0, 3))});
        WriteSkeletonModel("Turrets/Turret", {DummyNode("BARREL", Translation(0, 0.5f, 0))});
        WriteSkeletonModel("Turrets/Barrel",
                           {DummyNode("END1", Translation(0, 0, 2)), DummyNode("END2", Translation(0.5f, 0, 2))});
        WriteModel("Turrets/Base.mod", ModelSamples::MakeLodModel());
        WriteModel("Turrets/Wreck.mod", ModelSamples::MakeLodModel());
        ship.hull.Init({0, 0, 0, 0}, 0.0f, 0.0f, 1.0f, "Ships/Hull.mod", nullptr, true, false);
        // Searches ask for hostile sides, so without this relation the mask handed to the world
        // would lack the enemy's bit.
        PartyRelations::Instance().SetRelation(kOwnParty, kEnemyParty, PartyRelations::kHostile);
        // Each explosion plays a sound at its place, which makes this callback a log of where
        // turrets blew up.
        EffectPool::Instance().SetSound([this](const Vector4& position, const Vector4&, std::int32_t) {
            explosions.push_back(position);
        });
        ReadRecords();
        world.pools.Create();
    }

    void TearDown() override
    {
        // Projectiles may still hold targets, and turrets refer to the ship and the world, so
        // these go first. The hull, the effects and the records follow, and the scene is cleared
        // once nothing in the fixture uses its objects.
        world.pools.Destroy();
        turrets.clear();
        targets.clear();
        ship.hull.ReleaseEngineObjects();
        // Relations live in a singleton, so the hostility set up for these tests is taken back.
        PartyRelations::Instance().SetRelation(kOwnParty, kEnemyParty, PartyRelations::kNeutral);
        EffectPool::Instance().HideAll();
        // The callback captures this fixture; left in the pool, it would be called on a destroyed
        // object by a later test.
        EffectPool::Instance().SetSound(nullptr);
        EffectPools::Instance().Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    // A matrix in row order with the offset in its last row, elements 12 to 14.
    static std::array<float, 16> Translation(float x, float y, float z)
    {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    }

    // Writes a model and the animation whose skeleton carries its dummies. For "Ships/Hull" the
    // files are Ships/Hull.mod and Ships/Hull.ani, but the model names just "Hull.ani", so the two
    // have to share a folder.
    void WriteSkeletonModel(const std::string& name, std::vector<AnimationSamples::Node> dummies)
    {
        ModelSamples::Model model = ModelSamples::MakeLodModel();
        const std::string animation = name.substr(name.find('/') + 1) + ".ani";
        model.animationName = animation;
        WriteModel(name + ".mod", model);
        AnimationSamples::Document skeleton;
        skeleton.root.name = "Root";
        skeleton.root.children = std::move(dummies);
        folder_.Write(name.substr(0, name.find('/') + 1) + animation,
                      AnimationSamples::SaveDocument(skeleton, AnimationSamples::Form::Binary));
    }

    // Gives every cannon the same base: one shot a burst, ten in the magazine, two barrels
    // starting at END1, 0.1 s between shots and 100 hit points. No reload delay is among them, so
    // a magazine refills only if a test sets one. Attributes in more go behind these.
    static ParameterElement Cannon(std::int32_t id, std::vector<std::pair<std::string, ParameterValue>> more,
                                   std::int32_t missileId = kBullet)
    {
        ParameterElement record{"CANNON",
                                {{"ID", id},
                                 {"MID", missileId},
                                 {"shots", 1},
                                 {"maxshots", 10},
                                 {"barrelscount", 2},
                                 {"firstbarrel", 1},
                                 {"firedelay", 0.1f},
                                 {"scale", 1.0f},
                                 {"HP", 100},
                                 {"hitRadius", 3.0f},
                                 {"soundID", 9}}};
        record.attributes.insert(record.attributes.end(), more.begin(), more.end());
        return record;
    }

    void ReadRecords()
    {
        // The numbers the tests count on come from here: speed 100 for 2 s gives a range of 200, a
        // bullet costs 10 energy, an armour of 25 takes a quarter of the damage, and targets have
        // 10 hit points.
        const std::vector<ParameterElement> records = {
            {"FX_CACHE", {{"ID", 8}, {"cacheAmount", 2}, {"fx1", std::string("Particles/Blast.prt")},
              {"fx2", std::string("Particles/Blast.prt")}, {"fx3", std::string("Particles/Blast.prt")}}},
            {"FX_CACHE", {{"ID", 9}, {"cacheAmount", 8}, {"fx1", std::string("Particles/Shot.prt")},
              {"fx2", std::string("Particles/Shot.prt")}, {"fx3", std::string("Particles/Shot.prt")}}},
            {"EXPLOSION", {{"ID", kWreckExplosion}, {"fx", 8}, {"soundID", 3}}},
            {"MISSILE",
             {{"ID", kBullet}, {"tactic", 100}, {"fx", 9}, {"speed", 100.0f}, {"time", 2.0f}, {"energyCost", 10.0f}}},
            {"MISSILE", {{"ID", kHomingMissile}, {"tactic", 101}, {"fx", 9}, {"speed", 50.0f}, {"time", 4.0f}}},
            Cannon(kAutonomous, {{"turretmodel", std::string("Turrets/Turret.mod")},
                                 {"barrelmodel", std::string("Turrets/Barrel.mod")},
                                 {"basemodel", std::string("Turrets/Base.mod")},
                                 {"destroyedMesh", std::string("Turrets/Wreck.mod")},
                                 {"explosion_destroyed", kWreckExplosion},
                                 {"flag", 3},
                                 {"rotate_speed", 1.0f},
                                 {"up_angle", 80.0f},
                                 {"angle_accuracy", 10.0f},
                                 {"Armor", 25}}),
            Cannon(kPlayerGun, {{"turretmodel", std::string("Turrets/Turret.mod")}, {"flag", 1}}),
            Cannon(kHullGun, {{"flag", 1}}),
            Cannon(kHomingGun, {{"flag", 1}, {"angle_accuracy", 10.0f}}, kHomingMissile),
            {"SPACEOBJ", {{"ID", kTargetRecord}, {"HP", 10.0f}, {"scale", 1.0f}, {"collision_radius", 1.0f}}},
        };
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
        // The caches are built from the records just read, so Preload cannot come earlier. Waiting
        // for list 8, the one the wreck explosion uses, keeps a test that blows up a turret
        // independent of loading time.
        EffectPools& caches = EffectPools::Instance();
        caches.Preload();
        for (const std::unique_ptr<CachedEffect>& entity : caches.FindList(8)->entities)
            entity->GetEffect()->effect->WaitLoaded();
    }

    // Mounts a turret at (0, 1, 0) facing +z. The default yaw limit is a little over half a turn
    // to either side. Negative hit points take the record's own, and 0 restores the turret as
    // already lost. Tests that need other record values change the record before calling this.
    Turret& Make(std::int32_t cannonId, float yawLimit = 3.2f, float hitPoints = -1.0f)
    {
        CannonParams* record = ParameterDatabase::Instance().FindCannon(cannonId);
        EXPECT_NE(record, nullptr) << cannonId;
        // Held by pointer, so a returned reference stays valid when a later call grows the vector.
        turrets.push_back(std::make_unique<Turret>(world));
        turrets.back()->Init({0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, ship, *record, yawLimit, hitPoints);
        return *turrets.back();
    }

    // Makes a target from the shared record; one hit of 100 is far more than its 10 hit points.
    // The fixture owns it, so the world and the turrets can point to it until TearDown.
    TurretTestTarget& Target(const Vector4& position)
    {
        targets.push_back(std::make_unique<TurretTestTarget>());
        targets.back()->Init(*ParameterDatabase::Instance().FindSpaceObject(kTargetRecord));
        targets.back()->SetPosition(position);
        return *targets.back();
    }

    static void ExpectVector(const Vector4& actual, float x, float y, float z, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, x, tolerance);
        EXPECT_NEAR(actual.y, y, tolerance);
        EXPECT_NEAR(actual.z, z, tolerance);
    }

    static bool IsShown(const GameEntity& entity)
    {
        return (entity.GetModel()->flags & SceneObject::kFlagVisible) != 0;
    }

    TurretTestShip ship;
    TurretTestWorld world;
    std::vector<std::unique_ptr<TurretTestTarget>> targets;
    std::vector<std::unique_ptr<Turret>> turrets;
    std::vector<Vector4> explosions;
};
} // namespace

TEST_F(TurretTest, InitPlacesTheModelsAndWritesTheRangeIntoTheRecord)
{
    // Moved before the turret is made, so the positions below show that Init adds the hull's place
    // to the mount.
    ship.hull.position = {10, 0, 0, 0};
    Turret& turret = Make(kAutonomous);
    // Speed 100 times a life of 2 s. Init stores it in the shared record, not just in the turret.
    EXPECT_FLOAT_EQ(ParameterDatabase::Instance().FindCannon(kAutonomous)->range, 200.0f);
    EXPECT_EQ(turret.GetAmmunition(), 10);
    EXPECT_EQ(turret.GetHitPoints(), 100.0f);
    ASSERT_NE(turret.GetTurretEntity(), nullptr);
    ASSERT_NE(turret.GetBaseEntity(), nullptr);
    ASSERT_NE(turret.GetBarrelEntity(), nullptr);
    // The offsets add up along the chain: the mount is 1 above the hull, the BARREL dummy 0.5
    // above that, and END2 another (0.5, 0, 2) on, which makes (10.5, 1.5, 2).
    ExpectVector(turret.GetTurretEntity()->position, 10, 1, 0);
    ExpectVector(turret.GetBarrelEntity()->position, 10, 1.5f, 0);
    ExpectVector(turret.GetMuzzlePosition(2), 10.5f, 1.5f, 2);
    // Ends past the four stand at the barrel's origin.
    ExpectVector(turret.GetMuzzlePosition(5), 10, 1.5f, 0);
    turret.Hide();
    EXPECT_FALSE(IsShown(*turret.GetBarrelEntity()));
    turret.Show();
    EXPECT_TRUE(IsShown(*turret.GetTurretEntity()));
    EXPECT_TRUE(IsShown(*turret.GetBaseEntity()));

    // On a ship facing +x the barrel's side axis is -z.
    turret.UpdatePlacement({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    ExpectVector(turret.GetTurretEntity()->forward, 1, 0, 0);
    // END2 lies 2 forward and 0.5 to the side, so turned with the ship it comes to x = 2 and z =
    // -0.5.
    ExpectVector(turret.GetMuzzlePosition(2), 2, 1.5f, -0.5f);

    // A gun without a model fires from the hull's own ends.
    Turret& hullGun = Make(kHullGun, 3.2f, 0.0f);
    EXPECT_EQ(hullGun.GetTurretEntity(), nullptr);
    EXPECT_EQ(hullGun.GetAimEntity(), &ship.hull);
    // UpdatePlacement moved the first turret, not the hull, so END3 at (3, 0, 3) is still counted
    // from x = 10.
    ExpectVector(hullGun.GetMuzzlePosition(3), 13, 0, 3);
    // Such a gun is no wreck even when restored without hit points.
    EXPECT_EQ(hullGun.GetDestroyedModel(), nullptr);
}

TEST_F(TurretTest, TheYawStopsShortOfItsLimit)
{
    struct Case
    {
        float yaw;
        float change;
        float limit;
        float expected;
    };
    // A step that would pass the limit is dropped whole, not cut to fit: 0.49 + 0.02 stays 0.49
    // rather than becoming 0.5. Steps back inside are allowed. The last case shows that a yaw
    // beyond pi is kept as 3.5 and not wrapped.
    const Case cases[] = {
        {0.49f, 0.02f, 0.5f, 0.49f},       {-0.49f, -0.02f, 0.5f, -0.49f}, {0.49f, -0.02f, 0.5f, 0.47f},
        {0.49f, 0.02f, 3.1415927f, 0.51f}, {3.0f, 0.5f, 4.0f, 3.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Turret::TurnYaw(c.yaw, c.change, c.limit), c.expected) << c.yaw << " " << c.change;
}

TEST_F(TurretTest, AnAutonomousTurretTurnsTowardItsTargetAndDropsOneOutOfItsElevation)
{
    Turret& turret = Make(kAutonomous);
    // From the barrel at (0, 1.5, 0) a full aim at this point has a forward of about (0.49, 0.30,
    // 0.82). The bounds after six frames, 0.3 and 0.1, ask for clear progress and not for an exact
    // aim.
    TurretTestTarget& high = Target({30, 20, 50, 0});
    world.found = &high;
    turret.Update(0.1f);
    ASSERT_EQ(turret.GetTarget(), &high);
    // A target to the +x side turns forward toward +x, and up.
    EXPECT_GT(turret.GetYaw(), 0.0f);
    EXPECT_GT(turret.GetPitch(), 0.0f);
    ASSERT_EQ(world.searches.size(), 1u);
    const TurretTestWorld::Search& search = world.searches[0];
    ExpectVector(search.point, 0, 1, 0);
    // The search looks along the mount's up axis, not along the barrel, so it covers the half
    // space above the mount plane.
    ExpectVector(search.direction, 0, 1, 0);
    // One bit for each side: hostility to side 3 alone gives 1 << 3, which is 8.
    EXPECT_EQ(search.mask, 1u << kEnemyParty);
    EXPECT_FLOAT_EQ(search.maxDistance, 200.0f);
    EXPECT_TRUE(search.aheadOnly);
    for (int frame = 0; frame < 5; ++frame)
        turret.Update(0.1f);
    EXPECT_GT(turret.GetBarrelEntity()->forward.x, 0.3f);
    EXPECT_GT(turret.GetBarrelEntity()->forward.y, 0.1f);

    // One below the mount plane would need a pitch below 0.
    TurretTestTarget& low = Target({0, -20, 50, 0});
    Turret& other = Make(kAutonomous);
    world.found = &low;
    // The target is found and given up within the same update, before the pitch has moved.
    other.Update(0.1f);
    EXPECT_EQ(other.GetTarget(), nullptr);
    EXPECT_EQ(other.GetPitch(), 0.0f);
}

TEST_F(TurretTest, WithoutATargetAnAutonomousTurretRestsHalfASecond)
{
    Turret& turret = Make(kAutonomous);
    turret.Update(0.1f);
    EXPECT_EQ(turret.GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(turret.GetCooldown(), Turret::kRestSeconds);
    EXPECT_TRUE(world.sounds.empty());

    TurretTestTarget& target = Target({0, 20, 50, 0});
    world.found = &target;
    // Longer than the rest, so the turret is free to search again in this frame.
    turret.Update(0.6f);
    EXPECT_EQ(turret.GetTarget(), &target);
    // Once it dies the search runs again, and finds nothing.
    target.ApplyDamage({0, 0, 0, 0}, 100.0f, false, false);
    world.found = nullptr;
    turret.Update(0.6f);
    // One search that found nothing, one that found the target and one after its death. The death
    // alone starts the last one; the target is not cleared by the test.
    EXPECT_EQ(world.searches.size(), 3u);
    EXPECT_EQ(turret.GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(turret.GetCooldown(), Turret::kRestSeconds);
}

TEST_F(TurretTest, AnAimedTurretQueuesItsBurstAndFiresItAtItsCadence)
{
    Turret& turret = Make(kAutonomous);
    // About 21 degrees above the barrel's line, against an accuracy of 10.
    TurretTestTarget& ahead = Target({0, 40, 100, 0});
    world.found = &ahead;
    // Far off the barrel's line: tracked, not fired at.
    turret.Update(0.01f);
    EXPECT_EQ(turret.GetShotsQueued(), 0);
    EXPECT_TRUE(world.sounds.empty());

    // Along the barrel: one shot, with its sound at END1.
    const Vector4 muzzle = turret.GetMuzzlePosition(1);
    // Half a unit up at 50 ahead of the muzzle is less than one degree off the barrel, well within
    // the accuracy.
    ahead.SetPosition(Vector4Sum(muzzle, {0, 0.5f, 50, 0}));
    // Clears any wait left by the first update, so that the next one can fire.
    turret.SetCooldown(0.0f);
    turret.Update(0.01f);
    ASSERT_EQ(world.sounds.size(), 1u);
    EXPECT_EQ(world.sounds[0].second, 9);
    // The barrel turns a little before it fires, so the muzzle read earlier is only close to the
    // place of the sound.
    EXPECT_NEAR(world.sounds[0].first.z, muzzle.z, 0.1f);
    EXPECT_EQ(turret.GetAmmunition(), 9);
    EXPECT_EQ(turret.GetShotsQueued(), 0);
    EXPECT_NEAR(turret.GetCooldown(), 0.1f, 1e-6f);
    // A burst of one uses END1 and the next starts there again, although the gun has two barrels.
    EXPECT_EQ(turret.GetNextBarrel(), 1);
    // The shot is a bullet of the pools leaving END1 toward the aim point.
    const Bullet& bullet = world.pools.GetBullet(0);
    ASSERT_TRUE(bullet.IsInFlight());
    EXPECT_EQ(bullet.GetParamsId(), kBullet);
    // Read again after the update, since the bullet left from the barrel as it stood once turned.
    const Vector4 end1 = turret.GetMuzzlePosition(1);
    ExpectVector(bullet.GetEntity()->position, end1.x, end1.y, end1.z);
    // The direction is taken from the barrel's origin and not from END1, so shots from different
    // ends of one barrel would fly parallel.
    const Vector4 expected =
        Normalize3(Vector4Difference(turret.GetAimPoint(), turret.GetBarrelEntity()->position));
    ExpectVector(bullet.GetEntity()->forward, expected.x, expected.y, expected.z);
    // A single shot takes a single bullet from the pool.
    EXPECT_FALSE(world.pools.GetBullet(1).IsInFlight());
}

TEST_F(TurretTest, ASalvoLeavesFromSuccessiveEndsAndThePlayersSideHomesOnlyWhenLocked)
{
    ship.party = 0;
    // This record has no model of its own, so its projectiles leave from the hull's dummies at (1,
    // 0, 3) and (2, 0, 3). Its record names the homing missile, which is why the missile pool is
    // filled and the bullet pool is not.
    Turret& turret = Make(kHomingGun);
    TurretTestTarget& target = Target({0, 0, 80, 0});
    turret.SetSalvoMode(true);
    turret.RequestFire({0, 0, 80, 0}, &target);
    turret.Update(0.01f);
    // Missiles from the hull's END1 and END2, along its forward axis.
    for (std::size_t index = 0; index < 2; ++index)
    {
        const Missile& missile = world.pools.GetMissile(index);
        ASSERT_TRUE(missile.IsInFlight()) << index;
        ExpectVector(missile.GetEntity()->position, static_cast<float>(index + 1), 0, 3);
        ExpectVector(missile.GetEntity()->forward, 0, 0, 1);
        // The target was passed with the request, yet without a lock the missile gets none and
        // flies straight.
        EXPECT_EQ(missile.GetTarget(), nullptr) << index;
    }
    EXPECT_FALSE(world.pools.GetBullet(0).IsInFlight());

    world.lockedOn = true;
    // The first salvo's cooldown would still be running, and the second request would come too
    // early.
    turret.SetCooldown(0.0f);
    turret.RequestFire({0, 0, 80, 0}, &target);
    turret.Update(0.01f);
    // The pool hands out missiles in order: the first salvo took 0 and 1, the second takes 2 and
    // 3, and the single shot below takes 4.
    EXPECT_EQ(world.pools.GetMissile(2).GetTarget(), &target);

    // Other sides home on whatever they fire at.
    ship.party = 2;
    world.lockedOn = false;
    Turret& other = Make(kHomingGun);
    other.RequestFire({0, 0, 80, 0}, &target);
    other.Update(0.01f);
    EXPECT_EQ(world.pools.GetMissile(4).GetTarget(), &target);
}

TEST_F(TurretTest, ASalvoLeavesAllBarrelsInOneFrameAndTheMagazineReloads)
{
    CannonParams& record = *ParameterDatabase::Instance().FindCannon(kPlayerGun);
    // The loaded record has no reload delay; setting one here turns reloading on for the turret
    // made next.
    record.reloadDelay = 1.0f;
    record.reloadAmount = 1;
    // The player's side fires its fixed guns wherever they point.
    ship.party = 0;
    Turret& turret = Make(kPlayerGun);
    turret.SetSalvoMode(true);
    turret.RequestFire({0, 1, 100, 0}, nullptr);
    // One shot for each of the two barrels. While they are queued the gun takes no further
    // request.
    EXPECT_EQ(turret.GetShotsQueued(), 2);
    EXPECT_FALSE(turret.CanFire(false));
    turret.Update(0.01f);
    EXPECT_EQ(turret.GetAmmunition(), 8);
    // The whole salvo is paid for at once: 2 shots at 0.1 s each.
    EXPECT_FLOAT_EQ(turret.GetCooldown(), 0.2f);
    EXPECT_TRUE(turret.IsReloading());

    // One unit at once, the next a reload delay later.
    turret.Update(0.5f);
    EXPECT_EQ(turret.GetAmmunition(), 9);
    EXPECT_FLOAT_EQ(turret.GetReloadTimer(), 1.0f);
    turret.Update(0.5f);
    EXPECT_EQ(turret.GetAmmunition(), 9);
    turret.Update(0.5f);
    EXPECT_EQ(turret.GetAmmunition(), 10);
    EXPECT_FALSE(turret.IsReloading());
}

TEST_F(TurretTest, APlayersMagazineThatNeverReloadsCallsAtHalfAndAtEmpty)
{
    ship.party = 0;
    ship.player = true;
    Turret& turret = Make(kPlayerGun);
    std::vector<std::pair<std::int32_t, TurretWorld::AmmunitionCall>> calls;
    // Twelve requests against ten rounds: the last two find the magazine empty and must neither
    // fire nor repeat the call.
    for (int shot = 0; shot < 12; ++shot)
    {
        turret.RequestFire({0, 1, 100, 0}, nullptr);
        const std::size_t before = world.ammunitionCalls.size();
        // The first update fires and the second lets the cooldown of 0.1 s run out before the next
        // request.
        turret.Update(0.2f);
        if (world.ammunitionCalls.size() > before)
            calls.emplace_back(turret.GetAmmunition(), world.ammunitionCalls.back());
        turret.Update(0.2f);
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(5, TurretWorld::AmmunitionCall::kHalfLeft));
    EXPECT_EQ(calls[1], std::make_pair(0, TurretWorld::AmmunitionCall::kEmpty));
    EXPECT_EQ(turret.GetAmmunition(), 0);
    EXPECT_FALSE(turret.CanFire(false));

    // A wingman's magazine calls nothing.
    ship.player = false;
    Turret& other = Make(kPlayerGun);
    for (int shot = 0; shot < 10; ++shot)
    {
        other.RequestFire({0, 1, 100, 0}, nullptr);
        other.Update(0.2f);
        other.Update(0.2f);
    }
    EXPECT_EQ(other.GetAmmunition(), 0);
    // The log still holds the two calls of the player's gun, so ten shots of the other one added
    // none.
    EXPECT_EQ(world.ammunitionCalls.size(), 2u);
}

TEST_F(TurretTest, ALockOnWeaponOfThePlayerWaitsForTheLock)
{
    // Changed before the turret is made, this makes the gun one that needs a lock.
    ParameterDatabase::Instance().FindCannon(kPlayerGun)->ammo = 2;
    ship.party = 0;
    ship.player = true;
    Turret& turret = Make(kPlayerGun);
    EXPECT_FALSE(turret.CanFire(false));
    // Passing true skips the wait for the lock; it does not override everything, as a wreck still
    // refuses.
    EXPECT_TRUE(turret.CanFire(true));
    world.lockedOn = true;
    EXPECT_TRUE(turret.CanFire(false));
}

TEST_F(TurretTest, PadPlayersOfThePlayersSideAimWithMoreSlack)
{
    Turret& turret = Make(kAutonomous);
    const Vector4 forward = {0, 0, 1, 0};
    // 10 degrees of accuracy; 12 degrees off only counts with a pad and for
    // the player's side.
    const float off = DegreesToRadians(12.0f);
    const Vector4 direction = {std::sin(off), 0, std::cos(off), 0};
    // About 5.7 degrees off and not of unit length, so the check cannot depend on a normalised
    // direction.
    EXPECT_TRUE(turret.IsAimedAt({0.1f, 0, 1, 0}, forward));
    world.pad = true;
    // The ship is on side 2 here, so the pad alone gives no slack. The next two checks show that
    // the side without the pad gives none either.
    EXPECT_FALSE(turret.IsAimedAt(direction, forward));
    ship.party = 0;
    EXPECT_TRUE(turret.IsAimedAt(direction, forward));
    world.pad = false;
    EXPECT_FALSE(turret.IsAimedAt(direction, forward));
}

TEST_F(TurretTest, ArmourTakesItsShareAndALostTurretLeavesItsWreck)
{
    Turret& turret = Make(kAutonomous);
    // Beyond the hit radius nothing happens.
    EXPECT_FALSE(turret.TakeDamage({0, 1, 3.5f, 0}, 40.0f, true));
    EXPECT_EQ(turret.GetHitPoints(), 100.0f);

    EXPECT_FALSE(turret.TakeDamage({0, 1, 3.0f, 0}, 40.0f, true));
    // A quarter of the 40 is absorbed, so 30 get through.
    EXPECT_FLOAT_EQ(turret.GetHitPoints(), 70.0f);

    // Of these 100, 75 get through against 70 left. Hit points stop at 0 instead of going to -5,
    // and true is returned for the hit that destroys the turret, not for the weaker one before.
    EXPECT_TRUE(turret.TakeDamage({0, 1, 0, 0}, 100.0f, true));
    EXPECT_EQ(turret.GetHitPoints(), 0.0f);
    // Losing a turret tells the world once to reset the part the player has targeted.
    EXPECT_EQ(world.partResets, 1);
    ASSERT_EQ(explosions.size(), 1u);
    ExpectVector(explosions[0], 0, 1, 0);
    // The working models are gone after the loss, so callers have to expect null from these
    // getters.
    EXPECT_EQ(turret.GetTurretEntity(), nullptr);
    EXPECT_EQ(turret.GetBarrelEntity(), nullptr);
    ASSERT_NE(turret.GetDestroyedModel(), nullptr);
    EXPECT_TRUE(IsShown(*turret.GetDestroyedModel()));
    ExpectVector(turret.GetDestroyedModel()->position, 0, 1, 0);
    // A wreck takes no more damage and answers no requests.
    EXPECT_FALSE(turret.TakeDamage({0, 1, 0, 0}, 100.0f, true));
    EXPECT_FALSE(turret.CanFire(true));

    // Restored as lost, the wreck waits hidden for its ship to show it.
    Turret& restored = Make(kAutonomous, 3.2f, 0.0f);
    ASSERT_NE(restored.GetDestroyedModel(), nullptr);
    EXPECT_FALSE(IsShown(*restored.GetDestroyedModel()));
    // Still the one explosion from before: restoring a lost turret does not blow it up again.
    EXPECT_EQ(explosions.size(), 1u);
}

TEST_F(TurretTest, AStationaryTargetLeadsToItselfAndAMovingOneIsMet)
{
    Turret& turret = Make(kAutonomous);
    TurretTestTarget& target = Target({20, 5, 60, 0});
    ExpectVector(turret.LeadPoint(target), 20, 5, 60);

    // Crossing at 30 a second, met where a bullet of 100 gets at the same time.
    world.speeds[&target] = 30.0f;
    const Vector4 lead = turret.LeadPoint(target);
    const Vector4 muzzle = turret.GetMuzzlePosition(1);
    const Vector4 offset = Vector4Difference(lead, muzzle);
    // The flight time is worked out from the returned point itself, so the check holds if target
    // and bullet arrive together. Here that is after about 0.86 s, near z = 85.9.
    const float flight = std::sqrt(Dot3(offset, offset)) / 100.0f;
    ExpectVector(lead, 20, 5, 60 + 30 * flight, 1e-3f);
}

TEST_F(TurretTest, WithoutAMeetingTheLeadIsTheTargetItself)
{
    const Vector4 muzzle = {0, 0, 0, 0};
    const Vector4 target = {0, 0, 50, 0};
    // Crossing faster than the projectile: no real solution.
    ExpectVector(Turret::InterceptPoint(muzzle, target, {120, 0, 0, 0}, 100.0f), 0, 0, 50);
    // As fast as the projectile: no term in t squared.
    ExpectVector(Turret::InterceptPoint(muzzle, target, {0, 0, 100, 0}, 100.0f), 0, 0, 50);
    // Running away faster: both meetings lie in the past.
    ExpectVector(Turret::InterceptPoint(muzzle, target, {0, 0, 120, 0}, 100.0f), 0, 0, 50);
    // Head-on at 50 against 100: met after a third of the way.
    ExpectVector(Turret::InterceptPoint(muzzle, {0, 0, 60, 0}, {0, 0, -50, 0}, 100.0f), 0, 0, 40);
}

TEST_F(TurretTest, EnergyBuysAmmunitionAndAmmunitionGivesItBack)
{
    CannonParams& record = *ParameterDatabase::Instance().FindCannon(kPlayerGun);
    record.reloadDelay = 2.0f;
    Turret& turret = Make(kPlayerGun);
    // The first update below also loads a unit, so 5 are in the magazine when energy is added.
    turret.SetAmmunition(4);
    // The reload timer starts at 2 and runs down to 1.5.
    turret.Update(0.5f);
    turret.Update(0.5f);
    ASSERT_FLOAT_EQ(turret.GetReloadTimer(), 1.5f);
    // Ten energy buy a unit; the quarter of a unit the timer has run costs
    // 2.5 more and restarts it.
    EXPECT_FLOAT_EQ(turret.AddEnergy(25.0f), 2.5f);
    EXPECT_EQ(turret.GetAmmunition(), 7);
    EXPECT_FLOAT_EQ(turret.GetReloadTimer(), 2.0f);
    // Far more than the magazine holds fills it, without overflowing the count.
    turret.AddEnergy(1e30f);
    EXPECT_EQ(turret.GetAmmunition(), 10);

    // Only whole units are given up, rounded upward: 25 needs three, so 30 come back. A negative
    // request gives nothing, and a huge one yields just the 70 that seven units hold.
    EXPECT_FLOAT_EQ(turret.DrainEnergy(25.0f), 30.0f);
    EXPECT_EQ(turret.GetAmmunition(), 7);
    EXPECT_FLOAT_EQ(turret.DrainEnergy(-25.0f), 0.0f);
    EXPECT_FLOAT_EQ(turret.DrainEnergy(1e30f), 70.0f);
    EXPECT_EQ(turret.GetAmmunition(), 0);
    // Distance over projectile speed: 50 / 100.
    EXPECT_FLOAT_EQ(turret.TimeToReach(50.0f), 0.5f);
}

TEST_F(TurretTest, BurstAndSalvoSwitchOnlyBetweenRequests)
{
    ship.party = 0;
    Turret& turret = Make(kPlayerGun);
    turret.ToggleSalvoMode();
    EXPECT_TRUE(turret.IsSalvoMode());
    turret.RequestFire({0, 1, 100, 0}, nullptr);
    ASSERT_GT(turret.GetShotsQueued(), 0);
    // Ignored while shots are queued, since the queue was counted for a salvo.
    turret.ToggleSalvoMode();
    EXPECT_TRUE(turret.IsSalvoMode());
    turret.Update(0.01f);
    ASSERT_EQ(turret.GetShotsQueued(), 0);
    // The queue is empty but the cooldown still runs, so it is the queue alone that holds back the
    // switch.
    turret.ToggleSalvoMode();
    EXPECT_FALSE(turret.IsSalvoMode());
}
