/*
 * Checks the flight of bullets, missiles and flares: what they may hit, the damage and kill credit
 * that follow, homing, decoys, and when a shot ends or fails to launch. The fixture writes
 * parameter records, loads the effect caches and plugs a fake world, kill recorder and sound
 * player into static hooks on Bullet. Tests place objects, call Fire, which picks the candidates,
 * step the shot with Update and read the results from the fakes. Explosions are noticed through
 * the effect pool's sound callback, which stores their positions. The hooks point into the
 * fixture, so teardown has to unset them.
 */
#include "game/world/Bullet.h"
#include "game/world/CombatShip.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Flare.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/KillRecorder.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/ProjectileWorld.h"
#include "game/world/ShapeLibrary.h"
#include "game/world/SpaceObject.h"

#include "core/VectorMath.h"
#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/ModelScene.h"
#include "support/HeardWorldSounds.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A ship as projectiles see it: its party, the hit points a friendly shot
// measures against, its record and the missiles fired at it.
class ProjectileTestShip : public SpaceObject, public CombatShip
{
public:
    bool IsShip() const override { return true; }
    std::int32_t GetParty() const override { return party; }
    float GetTargetedPartHitPoints() const override { return partHitPoints; }
    float GetShieldHitPoints() const override { return shieldHitPoints; }
    const ShipParams& GetShipParams() const override { return record; }
    void OnMissileLaunched(Missile& missile) override
    {
        // The launcher answers inside this call, which Missile::Fire makes, so a missile can
        // already be decoyed when its Fire returns.
        warnings.push_back(&missile);
        if (flareLauncher != nullptr)
            flareLauncher->OnIncomingMissile(missile);
    }

    std::int32_t party = 0;
    // With both values at zero a friendly shot is refused, as its damage exceeds their sum. Tests
    // that want friendly fire to land must raise them.
    float partHitPoints = 0.0f;
    float shieldHitPoints = 0.0f;
    ShipParams record;
    // Not owned; while null, a warning is only recorded.
    FlareLauncher* flareLauncher = nullptr;
    std::vector<Missile*> warnings;
};

// The world's objects, a small flare pool and a target search that
// remembers what it was asked.
class ProjectileTestWorld : public ProjectileWorld
{
public:
    const std::vector<SpaceObject*>& GetObjects() const override { return objects; }
    bool IsShown() const override { return true; }
    Flare* AcquireFlare() override
    {
        // Picks the first flare not in flight, so the first launch of a test uses flares[0]. Null
        // when both are flying.
        for (Flare& flare : flares)
        {
            if (!flare.IsInFlight())
                return &flare;
        }
        return nullptr;
    }
    SpaceObject* FindNearestTargetStaggered(const Vector4& point, std::uint8_t partyMask, float maxDistance) override
    {
        // Does no searching: it logs the query and returns whatever the test put in found, even if
        // that object is out of range or of another party.
        searches.push_back({point, partyMask, maxDistance});
        return found;
    }

    struct Search
    {
        Vector4 point;
        std::uint8_t partyMask;
        float maxDistance;
    };

    std::vector<SpaceObject*> objects;
    Flare flares[2];
    // Null by default, which reads as nothing found.
    SpaceObject* found = nullptr;
    std::vector<Search> searches;
};

// Keeps what projectiles report about kills. Values that mean "nothing reported" are the defaults,
// so assigning a fresh object resets it between cases.
struct ProjectileTestKills : KillRecorder
{
    void SetLastKillParty(std::int32_t party) override { lastKillParty = party; }
    bool IsPlayersShot(const SpaceObject* shooter) const override { return shooter == playersShip; }
    // Keeps the record's address, so a test can tell exactly which ship was counted.
    void CountKill(const ShipParams& victim) override { counted.push_back(&victim); }
    void AddPoints(std::int32_t points) override { this->points.push_back(points); }

    const SpaceObject* playersShip = nullptr;
    // -1 stands for no kill reported, as 0 is a real party.
    std::int32_t lastKillParty = -1;
    std::vector<const ShipParams*> counted;
    std::vector<std::int32_t> points;
};

// Projectiles on a started renderer, their looks borrowed from effect cache
// 9 and their explosions from cache 8; objects without models are spheres
// of their records' collision radius.
class ProjectileTest : public ModelScene
{
protected:
    static constexpr std::int32_t kExplosion = 30;
    static constexpr std::int32_t kRock = 40;
    static constexpr std::int32_t kHull = 41;
    // Bullets of speed 300, living 1 s, of 50, 40 and 50 damage, the last
    // with a model of its own.
    static constexpr std::int32_t kBullet = 60;
    static constexpr std::int32_t kLightBullet = 61;
    static constexpr std::int32_t kModelBullet = 62;
    // A bullet without a lifetime.
    static constexpr std::int32_t kTimelessBullet = 63;
    // Speed 50, 4 s, turn rate 3, straight for the first 0.5 s, with a
    // loop sound; homing, acquiring and never decoyed.
    static constexpr std::int32_t kMissile = 70;
    static constexpr std::int32_t kAcquiringMissile = 71;
    static constexpr std::int32_t kUndecoyableMissile = 72;
    // A homing missile with a model of its own.
    static constexpr std::int32_t kModelMissile = 73;
    static constexpr std::int32_t kFlare = 80;
    static constexpr std::int32_t kFlareCannon = 90;
    static constexpr std::int32_t kMissileSound = 7;
    static constexpr std::int32_t kFlareSound = 4;

    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        WriteModel("Models/Shot.mod", ModelSamples::MakeLodModel());
        // The only way these tests see an explosion, and it relies on the explosion record having
        // a soundID. The callback captures the fixture, so TearDown must remove it.
        EffectPool::Instance().SetSound(
            [this](const Vector4& position, const Vector4&, std::int32_t) { explosions.push_back(position); });
        // Static hooks, set once and used by missiles and flares as well, since both are Bullets.
        Bullet::SetWorld(&world);
        Bullet::SetKillRecorder(&kills);
        Bullet::SetSoundPlayer(&sounds);
        ReadRecords();
    }

    void TearDown() override
    {
        // The flares live in the fixture and may still hold entities of cache 9, so they are
        // released before the caches are cleared.
        for (Flare& flare : world.flares)
            flare.Release();
        Bullet::SetWorld(nullptr);
        Bullet::SetKillRecorder(nullptr);
        Bullet::SetSoundPlayer(nullptr);
        // Relations are kept in a singleton; assigning a new one drops the hostilities a test has
        // set.
        PartyRelations::Instance() = PartyRelations();
        objects.clear();
        EffectPool::Instance().HideAll();
        EffectPool::Instance().SetSound(nullptr);
        EffectPools::Instance().Clear();
        GetShapeLibrary().Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    // Builds a projectile record with the attributes common to all shots here. Extras are appended
    // after them, so they should only name attributes missing from the common list, as mesh, idle
    // and SND are.
    static ParameterElement Projectile(std::int32_t id, std::int32_t tactic, float speed, float time, float damage,
                                       std::vector<std::pair<std::string, ParameterValue>> more = {})
    {
        ParameterElement record{"MISSILE",
                                {{"ID", id},
                                 {"ExplID", kExplosion},
                                 {"tactic", tactic},
                                 {"fx", 9},
                                 {"dam", damage},
                                 {"speed", speed},
                                 {"time", time},
                                 {"scale", 1.0f},
                                 {"rotate_speed", 3.0f}}};
        record.attributes.insert(record.attributes.end(), more.begin(), more.end());
        return record;
    }

    // A record without a mesh, which makes the object a sphere of the given radius for hit tests.
    static ParameterElement Sphere(std::int32_t id, float hitPoints, float radius)
    {
        return {"SPACEOBJ", {{"ID", id}, {"HP", hitPoints}, {"scale", 1.0f}, {"collision_radius", radius}}};
    }

    static ParameterElement FxCache(std::int32_t id, const std::string& file)
    {
        // Four entities per cache, so at most four shots with this look fly at once. The launch
        // test counts on that number.
        return {"FX_CACHE", {{"ID", id}, {"cacheAmount", 4}, {"fx1", file}, {"fx2", file}, {"fx3", file}}};
    }

    static void ReadRecords()
    {
        // The tactic number decides the guidance: 100 flies unguided, 101 homes, 103 acquires a
        // target first and 104 homes but ignores decoys.
        const std::vector<ParameterElement> records = {
            FxCache(8, "Particles/Blast.prt"),
            FxCache(9, "Particles/Tracer.prt"),
            {"EXPLOSION", {{"ID", kExplosion}, {"fx", 8}, {"soundID", 3}}},
            Sphere(kRock, 100.0f, 0.1f),
            Sphere(kHull, 100.0f, 1.0f),
            Projectile(kBullet, 100, 300.0f, 1.0f, 50.0f),
            Projectile(kLightBullet, 100, 300.0f, 1.0f, 40.0f),
            Projectile(kModelBullet, 100, 300.0f, 1.0f, 50.0f, {{"mesh", std::string("Models/Shot.mod")}}),
            Projectile(kTimelessBullet, 100, 300.0f, 0.0f, 50.0f),
            Projectile(kMissile, 101, 50.0f, 4.0f, 20.0f, {{"idle", 0.5f}, {"SND", kMissileSound}}),
            Projectile(kAcquiringMissile, 103, 50.0f, 4.0f, 20.0f, {{"idle", 0.5f}}),
            Projectile(kUndecoyableMissile, 104, 50.0f, 4.0f, 20.0f, {{"idle", 0.5f}}),
            Projectile(kModelMissile, 101, 50.0f, 4.0f, 20.0f, {{"mesh", std::string("Models/Shot.mod")}}),
            Projectile(kFlare, 100, 10.0f, 3.0f, 5.0f),
            {"FLARECANNON", {{"ID", kFlareCannon}, {"flareID", kFlare}, {"soundID", kFlareSound}, {"maxshots", 2}}},
        };
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
        EffectPools& caches = EffectPools::Instance();
        caches.Preload();
        // Both caches are waited for, so that shots and explosions find their effects loaded.
        for (const std::int32_t id : {8, 9})
        {
            for (const std::unique_ptr<CachedEffect>& entity : caches.FindList(id)->entities)
                entity->GetEffect()->effect->WaitLoaded();
        }
    }

    // Creates an object from a SPACEOBJ record; the id must be one that ReadRecords wrote, as the
    // lookup result is dereferenced unchecked. With inWorld false the object is left out of the
    // world's list, so a shot can reach it only as its explicit target.
    template <typename Kind = SpaceObject>
    Kind& Make(std::int32_t id, const Vector4& position, bool inWorld = true)
    {
        auto object = std::make_unique<Kind>();
        Kind& made = *object;
        made.Init(*ParameterDatabase::Instance().FindSpaceObject(id));
        made.SetPosition(position);
        // Ownership moves to the fixture, but the object stays at its heap address, so the
        // reference returned below remains valid until TearDown.
        objects.push_back(std::move(object));
        if (inWorld)
            world.objects.push_back(&made);
        return made;
    }

    // Ships use the hull record: 100 hit points and a radius of 1.
    ProjectileTestShip& MakeShip(std::int32_t party, const Vector4& position, bool inWorld = true)
    {
        ProjectileTestShip& ship = Make<ProjectileTestShip>(kHull, position, inWorld);
        ship.party = party;
        return ship;
    }

    static float Distance(const Vector4& a, const Vector4& b)
    {
        const Vector4 offset = Vector4Difference(a, b);
        return std::sqrt(Dot3(offset, offset));
    }

    static void ExpectVector(const Vector4& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-4f);
        EXPECT_NEAR(actual.y, y, 1e-4f);
        EXPECT_NEAR(actual.z, z, 1e-4f);
    }

    ProjectileTestWorld world;
    ProjectileTestKills kills;
    HeardWorldSounds sounds;
    // Owns everything Make creates; world.objects only points into it.
    std::vector<std::unique_ptr<SpaceObject>> objects;
    std::vector<Vector4> explosions;
};

constexpr Vector4 kForward = {0, 0, 1, 0};
constexpr Vector4 kUp = {0, 1, 0, 0};
constexpr Vector4 kOrigin = {0, 0, 0, 0};
} // namespace

TEST_F(ProjectileTest, ShotsHitWhatTheirPathCrossesEvenAtALowFrameRate)
{
    // At 4 frames a second a bullet of speed 300 covers 75 units, 12.5 a
    // sub-step, and a missile of speed 50 covers 12.5: the rocks, of radius
    // 0.1, lie between the points either stops at. The first on the path
    // is hit, where the path meets it.
    SpaceObject& far = Make(kRock, {0, 0, 30, 0});
    // The farther rock was added first, so a shot that took candidates in list order would hit the
    // wrong one.
    SpaceObject& near = Make(kRock, {0, 0, 6, 0});
    Bullet bullet;
    bullet.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kBullet);
    // Candidates are collected by Fire, before any update.
    ASSERT_EQ(bullet.GetCandidates().size(), 2u);
    bullet.Update(0.25f);
    EXPECT_FLOAT_EQ(near.GetHitPoints(), 50.0f);
    EXPECT_FLOAT_EQ(far.GetHitPoints(), 100.0f);
    EXPECT_FALSE(bullet.IsInFlight());
    ASSERT_EQ(explosions.size(), 1u);
    // The near rock lies in the first sub-step, from 0 to 12.5. The explosion is at z = 6, level
    // with the rock's centre, not at its surface at 5.9.
    ExpectVector(explosions[0], 0, 0, 6);

    // A homing missile flies straight through its idle time past the
    // first stop.
    SpaceObject& target = Make(kRock, {0, 0, 18, 0}, false);
    Missile missile;
    // With a target given, only that target is a candidate, so the missile passes the damaged rock
    // at z = 6 and the one at z = 30 cannot interfere.
    missile.Fire(kOrigin, kForward, kUp, nullptr, &target, kMissile);
    missile.Update(0.25f);
    EXPECT_TRUE(missile.IsInFlight());
    // The second move runs from 12.5 to 25 and crosses the target at 18. Its damage of 20 leaves
    // 80 of 100 hit points.
    missile.Update(0.25f);
    EXPECT_FALSE(missile.IsInFlight());
    EXPECT_FLOAT_EQ(target.GetHitPoints(), 80.0f);
    ASSERT_EQ(explosions.size(), 2u);
    ExpectVector(explosions[1], 0, 0, 18);
}

TEST_F(ProjectileTest, CandidatesAreTheTargetOrTheLivingObjectsAlongThePathButTheOwner)
{
    // Speed 300 for 1 s: the middle of the path lies 150 ahead, and objects
    // whose surface is nearer than 150 to it are candidates.
    SpaceObject& owner = Make(kRock, kOrigin);
    // Measured from the middle at z = 150, this surface is 149 - 0.1 = 148.9 away and counts; the
    // rock at 301 is at 151 - 0.1 = 150.9 and does not.
    SpaceObject& near = Make(kRock, {0, 0, 299, 0});
    Make(kRock, {0, 0, 301, 0});
    SpaceObject& dead = Make(kRock, {0, 0, 10, 0});
    // Takes all 100 hit points. The rock still lies on the path, so only its being dead keeps it
    // out.
    dead.ApplyDamage(kOrigin, 100.0f, false, false);
    Bullet bullet;
    bullet.Fire(kOrigin, kForward, kUp, &owner, nullptr, kBullet);
    EXPECT_EQ(bullet.GetCandidates(), std::vector<SpaceObject*>{&near});
    // The owner is a rock, not a ship, so it has no party to give the shot.
    EXPECT_EQ(bullet.GetSide(), Bullet::kNonShipSide);

    // About 522 units from the middle of the path, far outside the range, yet an explicit target
    // is taken without a distance test and replaces all other candidates.
    SpaceObject& target = Make(kRock, {500, 0, 0, 0});
    bullet.Fire(kOrigin, kForward, kUp, &owner, &target, kBullet);
    EXPECT_EQ(bullet.GetCandidates(), std::vector<SpaceObject*>{&target});
}

TEST_F(ProjectileTest, ExtraHitRadiusIsOneForThePlayersSideAndLessForOthersAndMissiles)
{
    // Each shot passes 5 units ahead beside a rock of radius 0.1.
    const struct
    {
        std::int32_t party;
        std::int32_t missileId;
        float beside;
        bool hit;
    } cases[] = {
        {0, kBullet, 1.05f, true},  {0, kBullet, 1.15f, false}, {2, kBullet, 0.45f, true},
        {2, kBullet, 0.55f, false}, {2, kMissile, 0.35f, true}, {0, kMissile, 0.45f, false},
    };
    for (const auto& c : cases)
    {
        // Rocks of earlier cases stay alive in the fixture, but taking them out of the world keeps
        // them from being candidates for this shot.
        world.objects.clear();
        ProjectileTestShip& owner = MakeShip(c.party, {0, 0, -50, 0}, false);
        SpaceObject& rock = Make(kRock, {c.beside, 0, 5, 0});
        std::unique_ptr<Bullet> projectile;
        if (c.missileId == kMissile)
        {
            auto missile = std::make_unique<Missile>();
            // No target is given, so this homing record flies straight and the rock is found as an
            // object along the path.
            missile->Fire(kOrigin, kForward, kUp, &owner, nullptr, c.missileId);
            projectile = std::move(missile);
        }
        else
        {
            projectile = std::make_unique<Bullet>();
            projectile->Fire(kOrigin, kForward, kUp, &owner, nullptr, c.missileId);
        }
        ASSERT_TRUE(projectile->IsInFlight());
        EXPECT_EQ(projectile->GetSide(), c.party);
        // A missile covers the 5 units in its one move, a bullet in its
        // first sub-step.
        projectile->Update(0.1f);
        EXPECT_EQ(rock.GetHitPoints() < 100.0f, c.hit)
            << "party " << c.party << " missile " << c.missileId << " beside " << c.beside;
    }
}

TEST_F(ProjectileTest, FriendlyFireLandsOnlyWhereTheAimedPartAndShieldCanTakeIt)
{
    // Parties 0 and 2 become enemies, so in the cases below only the shots at party 0 are friendly
    // fire.
    PartyRelations::Instance().SetRelation(0, 2, PartyRelations::kHostile);
    const struct
    {
        std::int32_t victimParty;
        std::int32_t missileId;
        float hitPointsLeft;
    } cases[] = {
        {0, kBullet, 100.0f},     // 50 against 30 + 10: refused
        {0, kLightBullet, 60.0f}, // 40 against 30 + 10: applied
        {2, kBullet, 50.0f},      // hostile: always applied
    };
    for (const auto& c : cases)
    {
        ProjectileTestShip& owner = MakeShip(0, {0, 0, -50, 0});
        ProjectileTestShip& victim = MakeShip(c.victimParty, {0, 0, 5, 0});
        // Together they allow 40 points of friendly damage; a shot of exactly 40 still lands.
        victim.partHitPoints = 30.0f;
        victim.shieldHitPoints = 10.0f;
        Bullet bullet;
        // Naming the victim makes it the sole candidate, so ships left in the world by earlier
        // cases cannot be hit instead.
        bullet.Fire(kOrigin, kForward, kUp, &owner, &victim, c.missileId);
        bullet.Update(0.1f);
        // The bullet is used up by the strike whether or not its damage was accepted.
        EXPECT_FALSE(bullet.IsInFlight());
        EXPECT_FLOAT_EQ(victim.GetHitPoints(), c.hitPointsLeft) << "party " << c.victimParty << " " << c.missileId;
    }
    // Even a refused shot explodes where it struck.
    EXPECT_EQ(explosions.size(), 3u);
}

TEST_F(ProjectileTest, KillsCreditThePartyAndOnlyThePlayersOwnShotsEarnPointsAndStatistics)
{
    PartyRelations::Instance().SetRelation(0, 2, PartyRelations::kHostile);
    const struct
    {
        std::int32_t ownerParty;
        bool playersShip;
        std::int32_t victimParty;
        // Of the victim's 100, before the shot of 50.
        float damageBefore;
        std::int32_t lastKillParty;
        bool counted;
        std::vector<std::int32_t> points;
    } cases[] = {
        {0, true, 2, 60.0f, 0, true, {15}},    // an enemy shot down by the player
        {0, true, 0, 60.0f, 0, false, {-15}},  // the player's own side
        {0, true, 3, 60.0f, 0, false, {}},     // a neutral
        {0, false, 2, 60.0f, 0, false, {}},    // a wingman's or the carrier's kill is theirs
        {0, false, 0, 60.0f, 0, false, {}},    // and so is their friendly fire
        {2, false, 0, 60.0f, 2, false, {}},    // another party's kill earns nothing
        {0, true, 2, 100.0f, -1, false, {}},   // a wreck is nobody's kill
        {0, true, 2, 0.0f, -1, false, {}},     // a survivor neither
    };
    for (const auto& c : cases)
    {
        // Assigned in place, because Bullet holds the address of this object. It also clears
        // playersShip, so it has to come before the line that sets it.
        kills = ProjectileTestKills();
        ProjectileTestShip& owner = MakeShip(c.ownerParty, {0, 0, -50, 0});
        if (c.playersShip)
            kills.playersShip = &owner;
        ProjectileTestShip& victim = MakeShip(c.victimParty, {0, 0, 5, 0});
        // The points a kill is worth: added for an enemy, subtracted for a ship of the player's
        // own side.
        victim.record.reputationPoints = 15;
        // Enough for friendly fire to land.
        victim.partHitPoints = 60.0f;
        // Applied directly and not through a shot, so it reports no kill. After 60 the victim has
        // 40 left and the bullet's 50 kills it; after 100 it is already dead, and after 0 it
        // survives with 50.
        victim.ApplyDamage(kOrigin, c.damageBefore, false, false);
        Bullet bullet;
        bullet.Fire(kOrigin, kForward, kUp, &owner, &victim, kBullet);
        bullet.Update(0.1f);
        EXPECT_EQ(victim.IsAlive(), c.damageBefore == 0.0f);
        EXPECT_EQ(kills.lastKillParty, c.lastKillParty) << c.ownerParty << " kills " << c.victimParty;
        // Compares addresses, so the counted record must be this victim's own and not merely an
        // equal one.
        EXPECT_EQ(kills.counted, c.counted ? std::vector<const ShipParams*>{&victim.record}
                                           : std::vector<const ShipParams*>{});
        EXPECT_EQ(kills.points, c.points) << c.ownerParty << " kills " << c.victimParty;
    }
}

TEST_F(ProjectileTest, MissileFliesStraightThroughItsIdleTimeThenTurnsToItsTarget)
{
    SpaceObject& target = Make(kRock, {20, 0, 40, 0});
    Missile missile;
    missile.Fire(kOrigin, kForward, kUp, nullptr, &target, kMissile);
    ASSERT_EQ(missile.GetTarget(), &target);
    EXPECT_EQ(missile.GetMode(), Missile::kModeHoming);

    // 4 s less four updates of 0.125 leaves the missile at its 0.5 s mark.
    for (int update = 0; update < 4; ++update)
        missile.Update(0.125f);
    ExpectVector(missile.GetEntity()->position, 0, 0, 25);
    ExpectVector(missile.GetEntity()->forward, 0, 0, 1);

    missile.Update(0.125f);
    EXPECT_GT(missile.GetEntity()->forward.x, 0.0f);
    // The target is at the same height as the missile, so the turn has to stay in the horizontal
    // plane.
    EXPECT_NEAR(missile.GetEntity()->forward.y, 0.0f, 1e-5f);
}

TEST_F(ProjectileTest, MissileThatMissesExplodesAtTheEndOfItsLifeWhileABulletJustEnds)
{
    Missile missile;
    missile.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kMissile);
    Bullet bullet;
    // Fired upwards, away from the missile's path. It lives 1 s against the missile's 4, and the
    // single explosion expected below shows that it ended without one.
    bullet.Fire(kOrigin, kUp, kForward, nullptr, nullptr, kBullet);
    // 4 s in steps of 0.1 is 40 updates; one more is allowed because 0.1f is not exact and the
    // lifetime may end a step late.
    for (int update = 0; update < 41 && missile.IsInFlight(); ++update)
    {
        missile.Update(0.1f);
        // The bullet ends after about ten updates and goes on being updated, so Update must
        // tolerate a shot that is no longer in flight.
        bullet.Update(0.1f);
    }
    EXPECT_FALSE(missile.IsInFlight());
    EXPECT_FALSE(bullet.IsInFlight());
    // Ending gives up the entity and resets the mode, leaving nothing of the old flight behind.
    EXPECT_EQ(missile.GetEntity(), nullptr);
    EXPECT_EQ(missile.GetMode(), Missile::kModeUnguided);
    ASSERT_EQ(explosions.size(), 1u);
    // 50 * 4 = 200, give or take one step of 5 units.
    EXPECT_NEAR(explosions[0].z, 200.0f, 5.0f);
    // Only the missile's record has a loop sound, which ends with it.
    ASSERT_EQ(sounds.loops.size(), 40u);
    for (const HeardWorldSounds::Loop& loop : sounds.loops)
        EXPECT_EQ(loop.soundId, kMissileSound);
    // One entry, so the loop is stopped exactly once.
    EXPECT_EQ(sounds.stopped, std::vector<std::int32_t>{kMissileSound});
}

TEST_F(ProjectileTest, FlareDecoysTheHomingMissileThatWarnedItsShipAndBothEndTogether)
{
    ProjectileTestShip& ship = MakeShip(2, {0, 0, 100, 0});
    // Turns the ship to face the missile; the flare's launch direction is derived from this axis.
    ship.GetEntity()->forward = {0, 0, -1, 0};
    FlareLauncher launcher;
    launcher.Init(ParameterDatabase::Instance().FindFlareCannon(kFlareCannon), &ship);
    // Must be in place before the missile is fired, as the warning arrives during Fire.
    ship.flareLauncher = &launcher;
    ASSERT_EQ(launcher.GetFlaresLeft(), 2);

    Missile missile;
    missile.Fire(kOrigin, kForward, kUp, nullptr, &ship, kMissile);
    ASSERT_EQ(ship.warnings, std::vector<Missile*>{&missile});
    Flare& flare = world.flares[0];
    ASSERT_TRUE(flare.IsInFlight());
    EXPECT_TRUE(flare.IsFlare());
    EXPECT_EQ(launcher.GetFlaresLeft(), 1);
    // Accepting the decoy clears the target, so the missile no longer steers for the ship.
    EXPECT_EQ(missile.GetDecoy(), &flare);
    EXPECT_EQ(missile.GetTarget(), nullptr);
    // Launched 45 degrees up from the ship's forward axis.
    ExpectVector(flare.GetEntity()->forward, 0, std::sqrt(0.5f), -std::sqrt(0.5f));

    // 240 frames make up the missile's whole life of 4 s. The flare lasts only 3 s, but the
    // missile covers the roughly 100 units in about 2.
    for (int frame = 0; frame < 240; ++frame)
    {
        missile.Update(1.0f / 60.0f);
        // Leaves before the flare is updated, so the flare still has its entity and the position
        // the missile blew up against.
        if (!missile.IsInFlight())
            break;
        flare.Update(1.0f / 60.0f);
    }
    EXPECT_FALSE(missile.IsInFlight());
    ASSERT_EQ(explosions.size(), 1u);
    ASSERT_NE(flare.GetEntity(), nullptr);
    EXPECT_LT(Distance(explosions[0], flare.GetEntity()->position), Missile::kDecoyReach);
    // The flare notices the missile's end in its own next update, not at the moment of the
    // explosion.
    flare.Update(1.0f / 60.0f);
    EXPECT_FALSE(flare.IsInFlight());
    EXPECT_FLOAT_EQ(ship.GetHitPoints(), 100.0f);
    ASSERT_EQ(sounds.placed.size(), 1u);
    EXPECT_EQ(sounds.placed[0].soundId, kFlareSound);
    // The launch sound is placed at the ship, not at the flare.
    ExpectVector(sounds.placed[0].position, 0, 0, 100);

    // Two flares were loaded: the third missile comes in unopposed.
    for (const std::int32_t flaresLeft : {0, 0})
    {
        Missile another;
        another.Fire(kOrigin, kForward, kUp, nullptr, &ship, kMissile);
        EXPECT_EQ(launcher.GetFlaresLeft(), flaresLeft);
    }
    // One sound for each flare launched and none for the third missile.
    EXPECT_EQ(sounds.placed.size(), 2u);
}

TEST_F(ProjectileTest, OnlyHomingMissilesWarnTheirShipOrFollowFlares)
{
    ProjectileTestShip& ship = MakeShip(2, {0, 0, 100, 0});
    Flare flare;
    flare.Launch({0, 0, 90, 0}, kForward, kUp, &ship, nullptr, kFlare);
    // The flare is flying, so a refused decoy below is due to the missile's mode and not to an
    // unusable flare.
    ASSERT_TRUE(flare.IsInFlight());
    const std::int32_t modes[] = {kAcquiringMissile, kUndecoyableMissile};
    for (const std::int32_t missileId : modes)
    {
        Missile missile;
        missile.Fire(kOrigin, kForward, kUp, nullptr, &ship, missileId);
        missile.Decoy(&flare);
        EXPECT_EQ(missile.GetDecoy(), nullptr) << missileId;
    }
    EXPECT_TRUE(ship.warnings.empty());
}

TEST_F(ProjectileTest, AcquiringMissileSearchesAheadForTheSidesEnemiesThenHomes)
{
    PartyRelations::Instance().SetRelation(1, 4, PartyRelations::kHostile);
    PartyRelations::Instance().SetRelation(1, 6, PartyRelations::kHostile);
    SpaceObject& enemy = Make(kRock, {0, 30, 300, 0});
    world.found = &enemy;
    Missile missile;
    // Without an owner the missile searches for the enemies of party 1, which is why the relations
    // above are set for that party.
    missile.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kAcquiringMissile);
    EXPECT_EQ(missile.GetMode(), Missile::kModeAcquiring);
    // One update of 0.1 s is enough to search and switch to homing, although the idle time of 0.5
    // s is still running.
    missile.Update(0.1f);
    EXPECT_EQ(missile.GetMode(), Missile::kModeHoming);
    EXPECT_EQ(missile.GetTarget(), &enemy);
    ASSERT_EQ(world.searches.size(), 1u);
    // The search is centred 50 units ahead of the launch point. The enemy is about 252 units from
    // there, beyond the 200 asked for; the fake world returns it all the same.
    ExpectVector(world.searches[0].point, 0, 0, 50);
    // Party n is bit n of the mask: 16 + 64 = 80 for parties 4 and 6.
    EXPECT_EQ(world.searches[0].partyMask, (1u << 4) | (1u << 6));
    EXPECT_FLOAT_EQ(world.searches[0].maxDistance, 200.0f);
}

TEST_F(ProjectileTest, ZeroFireDirectionTakesTheOwnersForward)
{
    SpaceObject& owner = Make(kRock, kOrigin);
    owner.GetEntity()->forward = {1, 0, 0, 0};
    Bullet bullet;
    bullet.Fire({0, 0, 0, 0}, {0, 0, 0, 0}, kUp, &owner, nullptr, kBullet);
    ASSERT_TRUE(bullet.IsInFlight());
    bullet.Update(0.1f);
    // 300 * 0.1 = 30 units along the owner's x axis. The shot starts inside its owner, which is
    // not a candidate and so does not stop it.
    ExpectVector(bullet.GetEntity()->position, 30, 0, 0);
}

TEST_F(ProjectileTest, UnlaunchableShotsStayFreeAndModelShotsOwnTheirEntity)
{
    // An unknown record, and one whose shot would never be updated away.
    for (const std::int32_t missileId : {12345, kTimelessBullet})
    {
        Bullet unlaunched;
        unlaunched.Fire(kOrigin, kForward, kUp, nullptr, nullptr, missileId);
        // A lifetime of -1 marks a shot that never launched. For the timeless bullet it also shows
        // that the record's 0 was not taken over.
        EXPECT_EQ(unlaunched.GetLifetime(), -1.0f) << missileId;
        EXPECT_EQ(unlaunched.GetEntity(), nullptr) << missileId;
    }

    // The four cache entities of the look are all flying: the fifth shot
    // does not launch.
    Bullet flying[4];
    for (Bullet& bullet : flying)
        bullet.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kBullet);
    Bullet fifth;
    fifth.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kBullet);
    EXPECT_EQ(fifth.GetLifetime(), -1.0f);
    // Read before Release, after which the bullet has no entity. The pointer stays good because
    // the cache owns the entity and only marks it free.
    const auto* look = static_cast<const CachedEffect*>(flying[0].GetEntity());
    flying[0].Release();
    EXPECT_FALSE(look->inUse);
    // The failed launch left the bullet reusable, and the entity just freed is enough for it.
    fifth.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kBullet);
    EXPECT_TRUE(fifth.IsInFlight());

    Bullet model;
    // All four cache entities are flying again, yet this shot launches, since its look is its own
    // model.
    model.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kModelBullet);
    ASSERT_TRUE(model.IsInFlight());
    const ModelObject* shot = model.GetEntity()->GetModel();
    ASSERT_NE(shot, nullptr);
    // The shot's model has both shadow flags off but is visible, as the fake world reports itself
    // shown.
    EXPECT_EQ(shot->flags & (ModelObject::kFlagLightShadow | ModelObject::kFlagSunShadow), 0u);
    EXPECT_NE(shot->flags & SceneObject::kFlagVisible, 0u);
}

TEST_F(ProjectileTest, AMissileWithAModelOfItsOwnTrailsItsRecordsEffectUntilItEnds)
{
    // Lists the entities of cache 9 now lent out. It looks them up afresh on each call, so the
    // same lambda serves before and after the release.
    const auto trails = [] {
        std::vector<const CachedEffect*> inUse;
        for (const std::unique_ptr<CachedEffect>& entity : EffectPools::Instance().FindList(9)->entities)
        {
            if (entity->inUse)
                inUse.push_back(entity.get());
        }
        return inUse;
    };
    Missile missile;
    missile.Fire(kOrigin, kForward, kUp, nullptr, nullptr, kModelMissile);
    ASSERT_TRUE(missile.IsInFlight());
    ASSERT_NE(missile.GetEntity()->GetModel(), nullptr);
    // The missile's entity is its model; the effect is borrowed in addition to it, once.
    ASSERT_EQ(trails().size(), 1u);
    missile.Update(0.1f);
    const Vector4 at = missile.GetEntity()->position;
    // The trail has been moved along with the missile by the same update.
    ExpectVector(trails()[0]->position, at.x, at.y, at.z);

    // Ending the missile early must also hand the trail back, or the cache would run out after
    // four such missiles.
    missile.Release();
    EXPECT_TRUE(trails().empty());
}
