/*
 * Checks how the projectile pools hand out entries: a free one if there is one, otherwise one
 * taken back from flight by a rotating cursor that bullets, missiles and flares share. The fixture
 * loads projectile records and one effect cache, waits for the effects and then creates the pools.
 * The tests acquire entries, fire them and compare addresses with the indexed entries to see which
 * slot was chosen. A full pool stays full only if each stolen entry is fired again before the next
 * request.
 */
#include "game/world/Bullet.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Flare.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ProjectilePools.h"

#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The world's pools on a started renderer, every projectile's look borrowed
// from one effect cache large enough for all of them at once.
class ProjectilePoolsTest : public ModelScene
{
protected:
    static constexpr std::int32_t kShot = 60;
    static constexpr std::int32_t kMissile = 70;
    static constexpr std::int32_t kFlare = 80;

    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        const std::string tracer = "Particles/Tracer.prt";
        // All three kinds name cache 9 as their look. Full pools put 256 + 80 + 16 = 352
        // projectiles in flight, so a cacheAmount of 360 leaves 8 spare; with fewer than 352 the
        // last shots would not launch.
        const std::vector<ParameterElement> records = {
            {"FX_CACHE", {{"ID", 9}, {"cacheAmount", 360}, {"fx1", tracer}, {"fx2", tracer}, {"fx3", tracer}}},
            Projectile(kShot, 100),
            Projectile(kMissile, 101),
            Projectile(kFlare, 100),
        };
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
        EffectPools::Instance().Preload();
        // Loading is finished here so that no shot borrows an effect that is still being read.
        for (const std::unique_ptr<CachedEffect>& entity : EffectPools::Instance().FindList(9)->entities)
            entity->GetEffect()->effect->WaitLoaded();
        pools.Create();
    }

    // The pools go first, while the caches their projectiles borrow from still exist. The
    // singletons and the static effect log outlive a test, so whatever stayed in them would leak
    // into the next one.
    void TearDown() override
    {
        pools.Destroy();
        EffectPool::Instance().HideAll();
        EffectPools::Instance().Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static ParameterElement Projectile(std::int32_t id, std::int32_t tactic)
    {
        return {"MISSILE", {{"ID", id}, {"tactic", tactic}, {"fx", 9}, {"speed", 10.0f}, {"time", 5.0f}}};
    }

    static void Fire(Bullet& projectile, std::int32_t id)
    {
        // No owner and no target: these tests need entries that count as in flight, not hits.
        projectile.Fire({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, nullptr, nullptr, id);
        // A failed ASSERT in a helper returns from the helper only; the calling test runs on.
        ASSERT_TRUE(projectile.IsInFlight());
    }

    // Every entry of the pool fired, in pool order.
    template <typename Acquire>
    void FireAll(std::size_t count, std::int32_t id, Acquire acquire)
    {
        // Firing each entry before asking for the next is what fills the pool.
        for (std::size_t shot = 0; shot < count; ++shot)
            Fire(*acquire(), id);
    }

    static bool IsShown(const Bullet& projectile)
    {
        // Needs a projectile in flight, because the entity read here is borrowed only for the
        // flight.
        return (projectile.GetEntity()->GetEffect()->flags & SceneObject::kFlagVisible) != 0;
    }

    ProjectilePools pools;
};
} // namespace

TEST_F(ProjectilePoolsTest, FullPoolsStealByOneCursorSharedByAllThree)
{
    ASSERT_EQ(pools.GetBulletCount(), 256u);
    ASSERT_EQ(pools.GetMissileCount(), 80u);
    ASSERT_EQ(pools.GetFlareCount(), 16u);
    // Filling the pools takes free entries only, so the cursor is still 0 afterwards.
    FireAll(256, kShot, [this] { return pools.AcquireBullet(); });
    FireAll(80, kMissile, [this] { return pools.AcquireMissile(); });
    FireAll(16, kFlare, [this] { return pools.AcquireFlare(); });
    EXPECT_EQ(pools.GetCursor(), 0u);

    // The 257th bullet takes back the one at (cursor + 1) & 255.
    Bullet* stolen = pools.AcquireBullet();
    // The steal moves the cursor from 0 to 1 and picks bullet 1, not bullet 0. The entry comes
    // back already released, ready for a new Fire.
    EXPECT_EQ(stolen, &pools.GetBullet(1));
    EXPECT_FALSE(stolen->IsInFlight());
    Fire(*stolen, kShot);
    // The missiles and flares carry on from where the bullets left it.
    EXPECT_EQ(pools.AcquireMissile(), &pools.GetMissile(2));
    // Refiring keeps the pool full. The cursor stood at 1 after the bullet, so the missile got
    // slot 2 and the flare gets slot 3.
    Fire(pools.GetMissile(2), kMissile);
    EXPECT_EQ(pools.AcquireFlare(), &pools.GetFlare(3));
    Fire(pools.GetFlare(3), kFlare);
    EXPECT_EQ(pools.GetCursor(), 3u);

    // A free entry goes first and leaves the cursor alone.
    pools.GetBullet(200).Release();
    EXPECT_EQ(pools.AcquireBullet(), &pools.GetBullet(200));
    EXPECT_EQ(pools.GetCursor(), 3u);
}

TEST_F(ProjectilePoolsTest, TheCursorWrapsEachPoolByItsOwnSize)
{
    FireAll(80, kMissile, [this] { return pools.AcquireMissile(); });
    FireAll(16, kFlare, [this] { return pools.AcquireFlare(); });
    for (std::uint32_t steal = 1; steal <= 100; ++steal)
    {
        Missile* missile = pools.AcquireMissile();
        // Steal 79 takes slot 79, steal 80 wraps to slot 0 and steal 100 ends on slot 20.
        ASSERT_EQ(missile, &pools.GetMissile(steal % 80)) << steal;
        // Left unfired, this entry would be free and the next request would not have to steal.
        Fire(*missile, kMissile);
    }
    Flare* flare = pools.AcquireFlare();
    // The 101st steal overall: 101 = 6 * 16 + 5, so flare 5 is taken.
    EXPECT_EQ(flare, &pools.GetFlare(101 & 15));
}

TEST_F(ProjectilePoolsTest, HidingTakesOnlyMissilesAndShowingBringsBackWhatFlies)
{
    Fire(*pools.AcquireBullet(), kShot);
    Fire(*pools.AcquireMissile(), kMissile);
    Fire(*pools.AcquireFlare(), kFlare);
    // Without a shown world they leave hidden.
    EXPECT_FALSE(IsShown(pools.GetBullet(0)));
    pools.ShowInFlight();
    pools.HideMissiles();
    EXPECT_TRUE(IsShown(pools.GetBullet(0)));
    EXPECT_FALSE(IsShown(pools.GetMissile(0)));
    EXPECT_TRUE(IsShown(pools.GetFlare(0)));
    pools.ShowInFlight();
    EXPECT_TRUE(IsShown(pools.GetMissile(0)));

    // An update moves all three; releasing frees every entry.
    pools.Update(0.1f);
    // The records give 5 s of life, less the 0.1 s of this update.
    EXPECT_NEAR(pools.GetBullet(0).GetLifetime(), 4.9f, 1e-5f);
    EXPECT_NEAR(pools.GetFlare(0).GetLifetime(), 4.9f, 1e-5f);
    pools.ReleaseAll();
    EXPECT_FALSE(pools.GetMissile(0).IsInFlight());
    EXPECT_EQ(pools.AcquireBullet(), &pools.GetBullet(0));
}
