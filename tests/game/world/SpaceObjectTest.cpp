/*
 * Exercises space objects through their whole life: built from parameter records, updated,
 * damaged, collected, hit by rays and spheres, and reused from pools. The fixture writes model and
 * shape files, and a test then has to read the records before it makes an object, because an
 * object is initialised from its record. Objects made directly belong to the fixture, while pooled
 * ones belong to the singleton pools. Much of the state is global (pools, effect caches, the
 * parameter database, the pickup collector), so the teardown clears it between tests. Explosions
 * are observed through the effect pool's sound callback, which notes their positions.
 */
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PickupCollector.h"
#include "game/world/ShapeLibrary.h"
#include "game/world/SpaceObject.h"
#include "game/world/SpaceObjectPool.h"
#include "game/world/SpecialObjectPools.h"

#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The player's ship as far as pickups see it.
struct SpaceTestCollector : PickupCollector
{
    Vector4 GetCollectorPosition() const override { return position; }
    float GetPickupRange() const override { return range; }
    void AddStorage(std::int32_t kind) override { storage.push_back(kind); }
    void RefillAmmunition() override { ++refills; }

    Vector4 position = {0, 0, 0, 0};
    float range = 0.0f;
    // Holds the kinds in the order they were handed over, so a second collection of the same
    // object would show as an extra entry.
    std::vector<std::int32_t> storage;
    int refills = 0;
};

// Space objects from SPACEOBJ records on a started renderer: the crate model
// carries a shape file with one sphere of radius 1 at (0, 0, 2); effects are
// of the recording kind, the attached ones from cache 7 and the explosions'
// from cache 8.
class SpaceObjectTest : public ModelScene
{
protected:
    // These are record IDs, not types: what an object does follows from the type and attributes
    // given to it in ReadRecords. The explosion's ID is used twice, in its own record and as the
    // explID of the decaying crate.
    static constexpr std::int32_t kDecayingCrate = 40;
    static constexpr std::int32_t kBareRock = 41;
    static constexpr std::int32_t kPebble = 42;
    static constexpr std::int32_t kSalvage = 50;
    static constexpr std::int32_t kAmmunition = 51;
    static constexpr std::int32_t kExplosion = 30;

    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        WriteModel("Models/Crate.mod", ModelSamples::MakeLodModel());
        // The orientation is written in rows of four with the translation in the last one, so 0,
        // 0, 2, 1 moves the sphere two units forward of the object's origin. That offset lets the
        // ray and sphere tests tell the shape from the bounding sphere, which is centred on the
        // origin.
        folder_.Write("Models/Crate.PHR",
                      WriteParameterDocument({{"Sphere",
                                               {{"Orientation", ParameterMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                                                                0, 0, 2, 1}},
                                                {"Radius", 1.0f}}}},
                                             false));
        // The callback captures the fixture, so it must be taken out again before the fixture is
        // destroyed.
        EffectPool::Instance().SetSound(
            [this](const Vector4& position, const Vector4&, std::int32_t) { explosions.push_back(position); });
    }

    void TearDown() override
    {
        // Pools and objects go first, while the effects, records and scene objects they were built
        // with still exist. The base class comes last, as it was set up first.
        SpecialObjectPools::Instance().Clear();
        objects.clear();
        // The pointer is static and may refer to a collector that was local to the test body,
        // which has ended by now.
        SpaceObject::SetPickupCollector(nullptr);
        EffectPool::Instance().HideAll();
        EffectPool::Instance().SetSound(nullptr);
        EffectPools::Instance().Clear();
        GetShapeLibrary().Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        // The log is shared by the recording effects and would otherwise carry entries into the
        // next test.
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    // Builds one SPACEOBJ record. A null mesh leaves the attribute out altogether, which gives an
    // object without a model or shape; the attributes in more are appended after the common ones.
    static ParameterElement SpaceObjectRecord(std::int32_t id, const char* mesh, std::int32_t type, float hitPoints,
                                              float radius, std::vector<std::pair<std::string, ParameterValue>> more)
    {
        ParameterElement record{"SPACEOBJ",
                                {{"ID", id},
                                 {"type", type},
                                 {"HP", hitPoints},
                                 {"scale", 1.0f},
                                 {"collision_radius", radius},
                                 {"cursorID", 5}}};
        if (mesh != nullptr)
            record.attributes.emplace_back("mesh", std::string(mesh));
        record.attributes.insert(record.attributes.end(), more.begin(), more.end());
        return record;
    }

    static ParameterElement FxCache(std::int32_t id, const std::string& file)
    {
        // The three slots name the same file, so a test does not depend on which of them an entity
        // is made from.
        return {"FX_CACHE", {{"ID", id}, {"cacheAmount", 2}, {"fx1", file}, {"fx2", file}, {"fx3", file}}};
    }

    // The records every test reads, then the caches preloaded and their
    // effects loaded.
    void ReadRecords(std::vector<ParameterElement> extra = {})
    {
        // Five of these are SPACEOBJ records. The pool test relies on that number: its own records
        // start at pool index 5, so a record added here shifts its indices and its total of nine.
        std::vector<ParameterElement> records = {
            FxCache(7, "Particles/Glow.prt"),
            FxCache(8, "Particles/Blast.prt"),
            {"EXPLOSION", {{"ID", kExplosion}, {"fx", 8}, {"soundID", 3}}},
            SpaceObjectRecord(kDecayingCrate, "Models/Crate.mod", 0, 3.0f, 4.0f,
                              {{"HP_reg", -2.0f}, {"explID", kExplosion}, {"fxID", 7}}),
            SpaceObjectRecord(kBareRock, nullptr, 0, 3.0f, 4.0f, {}),
            SpaceObjectRecord(kPebble, nullptr, 1, 3.0f, 1.0f, {{"fxID", 7}}),
            SpaceObjectRecord(kSalvage, "Models/Crate.mod", 2, 5.0f, 1.0f, {}),
            SpaceObjectRecord(kAmmunition, nullptr, 3, 5.0f, 1.0f, {}),
        };
        // Extra records go behind the common ones and keep their order, which decides the pool a
        // repeated ID is served from.
        records.insert(records.end(), extra.begin(), extra.end());
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
        EffectPools& caches = EffectPools::Instance();
        caches.Preload();
        // Waiting here keeps the tests independent of when loading finishes. Both IDs need a cache
        // record, since the list found is dereferenced at once.
        for (const std::int32_t id : {7, 8})
        {
            for (const std::unique_ptr<CachedEffect>& entity : caches.FindList(id)->entities)
                entity->GetEffect()->effect->WaitLoaded();
        }
    }

    // Makes an object, places it and shows it. The ID must belong to a record already read,
    // because the expectation below reports a null record but does not stop the code from using
    // it. The returned reference stays valid while later calls grow the vector, as the vector
    // holds pointers and not the objects themselves.
    SpaceObject& Make(std::int32_t id, const Vector4& position)
    {
        const ObjectParams* record = ParameterDatabase::Instance().FindSpaceObject(id);
        EXPECT_NE(record, nullptr) << id;
        objects.push_back(std::make_unique<SpaceObject>());
        objects.back()->Init(*record);
        objects.back()->SetPosition(position);
        objects.back()->Show();
        return *objects.back();
    }

    // Only for objects whose record names a mesh, since the model is dereferenced unchecked.
    static bool IsModelShown(const SpaceObject& object)
    {
        return (object.GetEntity()->GetModel()->flags & SceneObject::kFlagVisible) != 0;
    }

    static void ExpectVector(const Vector4& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-5f);
        EXPECT_NEAR(actual.y, y, 1e-5f);
        EXPECT_NEAR(actual.z, z, 1e-5f);
    }

    std::vector<std::unique_ptr<SpaceObject>> objects;
    // One position for each call of the sound callback, so its size is the number of explosions
    // heard.
    std::vector<Vector4> explosions;
};
} // namespace

TEST_F(SpaceObjectTest, DecayDestroysTheObjectOnceWithOneExplosionWhenBelowOneHitPoint)
{
    ReadRecords();
    SpaceObject& crate = Make(kDecayingCrate, {5, 0, 0, 0});
    // The pointer is kept past the object's destruction to see that the effect is handed back: the
    // entity stays in its cache and only its inUse flag drops.
    CachedEffect* glow = crate.GetAttachedEffect();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->inUse);
    ExpectVector(glow->position, 5, 0, 0);

    // 3 hit points less 2 a second: exactly 1 left after a second still lives.
    for (int frame = 0; frame < 4; ++frame)
        crate.Update(0.25f);
    EXPECT_TRUE(crate.IsAlive());
    EXPECT_FLOAT_EQ(crate.GetHitPoints(), 1.0f);
    EXPECT_TRUE(explosions.empty());

    // The fifth frame takes another half point and leaves 0.5. That is below one, so the object is
    // destroyed and its hit points are set to 0 rather than left at 0.5.
    crate.Update(0.25f);
    EXPECT_FALSE(crate.IsAlive());
    EXPECT_TRUE(crate.IsRemoved());
    EXPECT_EQ(crate.GetHitPoints(), 0.0f);
    ASSERT_EQ(explosions.size(), 1u);
    ExpectVector(explosions[0], 5, 0, 0);
    EXPECT_FALSE(IsModelShown(crate));
    EXPECT_EQ(crate.GetAttachedEffect(), nullptr);
    EXPECT_FALSE(glow->inUse);

    // Two more seconds of decay must not set off a second explosion.
    for (int frame = 0; frame < 8; ++frame)
        crate.Update(0.25f);
    EXPECT_EQ(explosions.size(), 1u);
    // A removed object is neither damaged nor shown.
    crate.ApplyDamage({0, 0, 0, 0}, 1.0f, true, false);
    EXPECT_EQ(crate.GetHitPoints(), 0.0f);
    crate.Show();
    EXPECT_FALSE(IsModelShown(crate));
}

TEST_F(SpaceObjectTest, DamageStopsAtZeroAndSparesImmuneObjects)
{
    ReadRecords({SpaceObjectRecord(60, nullptr, 0, 3.0f, 1.0f, {{"immune", 1}}),
                 SpaceObjectRecord(61, nullptr, 0, 0.0f, 1.0f, {})});
    // From 3 hit points, 5 damage stops at 0 instead of -2, 1 damage leaves 2 and a fraction of
    // 2/3, and the immune object keeps its 3 and a fraction of 1.
    const struct
    {
        std::int32_t id;
        float damage;
        float left;
    } cases[] = {{kBareRock, 5.0f, 0.0f}, {kBareRock, 1.0f, 2.0f}, {60, 5.0f, 3.0f}};
    for (const auto& c : cases)
    {
        SpaceObject& object = Make(c.id, {0, 0, 0, 0});
        // The result is false in all three cases, even where the hit points reach 0.
        EXPECT_FALSE(object.ApplyDamage({0, 0, 0, 0}, c.damage, false, false));
        EXPECT_EQ(object.GetHitPoints(), c.left) << c.id << " " << c.damage;
        EXPECT_FLOAT_EQ(object.GetHitPointFraction(), c.left / 3.0f);
    }
    // A record without hit points gives no fraction rather than a division
    // by zero.
    EXPECT_EQ(Make(61, {0, 0, 0, 0}).GetHitPointFraction(), 0.0f);
}

TEST_F(SpaceObjectTest, PickupsAreCollectedByTheCollectorWithinItsRangeInclusive)
{
    ReadRecords();
    SpaceTestCollector collector;
    // The objects are made at the origin, 5 units away by the 3-4-5 triangle. Range 5 therefore
    // tests the boundary itself and 4.99 falls just short; the rock, of type 0, is not collected
    // even at range 100.
    collector.position = {3, 4, 0, 0};
    const struct
    {
        std::int32_t id;
        float range;
        bool collected;
    } cases[] = {
        {kSalvage, 5.0f, true}, {kAmmunition, 5.0f, true}, {kSalvage, 4.99f, false}, {kBareRock, 100.0f, false}};
    for (const auto& c : cases)
    {
        collector.range = c.range;
        collector.storage.clear();
        collector.refills = 0;
        // No collector, nothing collected.
        SpaceObject::SetPickupCollector(nullptr);
        SpaceObject& object = Make(c.id, {0, 0, 0, 0});
        object.Update(0.1f);
        EXPECT_FALSE(object.IsRemoved());

        SpaceObject::SetPickupCollector(&collector);
        object.Update(0.1f);
        EXPECT_EQ(object.IsRemoved(), c.collected) << c.id << " at range " << c.range;
        const bool salvage = c.collected && c.id == kSalvage;
        // The salvage record sets no attribute beyond the common ones, and the kind handed over is
        // 0. Ammunition adds nothing here and counts as a refill instead.
        EXPECT_EQ(collector.storage, salvage ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
        EXPECT_EQ(collector.refills, c.collected && c.id == kAmmunition ? 1 : 0);
    }
    // The collected crate is hidden, and collected once.
    SpaceObject& crate = *objects[0];
    EXPECT_FALSE(IsModelShown(crate));
    // The collector still has the last case's range of 100, so the crate is well within reach and
    // only its removal keeps it from being collected again. The storage was cleared at the start
    // of that last case.
    crate.Update(0.1f);
    EXPECT_EQ(collector.storage.size(), 0u);
    EXPECT_TRUE(explosions.empty());
}

TEST_F(SpaceObjectTest, DriftingObjectsCarryTheirEffectAlong)
{
    ReadRecords();
    SpaceObject& pebble = Make(kPebble, {1, 0, 0, 0});
    ASSERT_NE(pebble.GetAttachedEffect(), nullptr);
    ExpectVector(pebble.GetAttachedEffect()->position, 1, 0, 0);

    pebble.SetVelocity({0, 0, 4, 0});
    // Two pi, a full turn in radians per second.
    pebble.SetRollRate(6.2831853f);
    // At 4 units a second, half a second moves the pebble from z 0 to z 2.
    pebble.Update(0.5f);
    ExpectVector(pebble.GetEntity()->position, 1, 0, 2);
    ExpectVector(pebble.GetWorldCentre(), 1, 0, 2);
    // Half a turn about forward in half a second: up points down.
    ExpectVector(pebble.GetEntity()->up, 0, -1, 0);
    const CachedEffect& glow = *pebble.GetAttachedEffect();
    ExpectVector(glow.position, 1, 0, 2);
    ExpectVector(glow.up, 0, -1, 0);
    // The last row of the matrix holds the translation. The update has to reach the effect's own
    // matrix and not just the position in the cache entity.
    EXPECT_FLOAT_EQ(glow.GetEffect()->worldMatrix.rows[3].z, 2.0f);
    // Its surface is one unit from its centre.
    EXPECT_FLOAT_EQ(pebble.DistanceToSurface({1, 0, 5, 0}), 2.0f);
}

TEST_F(SpaceObjectTest, RaysMeetTheBoundingSphereAndThenTheShapeWhereThereIsOne)
{
    ReadRecords();
    SpaceObject& crate = Make(kDecayingCrate, {10, 0, 0, 0});
    SpaceObject& rock = Make(kBareRock, {-10, 0, 0, 0});
    ASSERT_NE(crate.GetCollisionShape(), nullptr);
    EXPECT_EQ(rock.GetCollisionShape(), nullptr);

    // The rays run along z from z -10. At height 3.5 the ray is within the bounding radius of 4
    // but misses the crate's shape of radius 1, while at height 5 it misses both. The rock is met
    // at 10 - 4 = 6 head on, and at height 3.5 at 10 - sqrt(3.75), about 8.06.
    const struct
    {
        SpaceObject* object;
        Vector4 origin;
        bool hit;
        float distance;
    } cases[] = {
        // The crate's shape sphere starts at z 1, its bounding sphere at -4.
        {&crate, {10, 0, -10, 0}, true, 11.0f},
        // Within the bounding sphere, beside the shape.
        {&crate, {10, 3.5f, -10, 0}, false, 0.0f},
        {&crate, {10, 5, -10, 0}, false, 0.0f},
        // Without a shape the bounding sphere decides.
        {&rock, {-10, 0, -10, 0}, true, 6.0f},
        {&rock, {-10, 3.5f, -10, 0}, true, 10.0f - std::sqrt(16.0f - 12.25f)},
    };
    for (const auto& c : cases)
    {
        Vector4 point{};
        float distance = -1.0f;
        EXPECT_EQ(c.object->TestSegment(c.origin, {0, 0, 1, 0}, 100.0f, point, distance), c.hit) << c.origin.y;
        if (c.hit)
        {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.origin.y;
        }
    }

    // The shape follows the object once it moves.
    crate.SetPosition({20, 0, 0, 0});
    Vector4 point{};
    float distance = 0.0f;
    ASSERT_TRUE(crate.TestSegment({20, 0, -10, 0}, {0, 0, 1, 0}, 100.0f, point, distance));
    ExpectVector(point, 20, 0, 1);
    // A length of 10 ends at z 0. That is inside the bounding sphere, which starts at z -4, but
    // short of the shape at z 1, so it is no hit.
    EXPECT_FALSE(crate.TestSegment({20, 0, -10, 0}, {0, 0, 1, 0}, 10.0f, point, distance));
}

TEST_F(SpaceObjectTest, SpheresArePushedOutOfTheBoundingSphereOrTheShape)
{
    ReadRecords();
    SpaceObject& rock = Make(kBareRock, {0, 0, 0, 0});
    SpaceObject& crate = Make(kDecayingCrate, {10, 0, 0, 0});

    bool hit = true;
    float distance = 0.0f;
    // The flag works both ways: true on entry asks for the push, and on return it tells whether
    // there was contact. The radii 4 and 1 need 5 units between the centres; at 3 the overlap is
    // 2, so the distance is -2 and the point moves out along x to 5.
    ExpectVector(rock.TestSphere({3, 0, 0, 1}, 1.0f, hit, distance), 5, 0, 0);
    EXPECT_TRUE(hit);
    EXPECT_FLOAT_EQ(distance, -2.0f);

    hit = false;
    // With false on entry the contact is still reported, but the point comes back where it was.
    ExpectVector(rock.TestSphere({3, 0, 0, 1}, 1.0f, hit, distance), 3, 0, 0);
    EXPECT_TRUE(hit);

    hit = true;
    // At 6 units the gap is 6 - 5 = 1, and the flag is reset to false.
    ExpectVector(rock.TestSphere({6, 0, 0, 1}, 1.0f, hit, distance), 6, 0, 0);
    EXPECT_FALSE(hit);
    EXPECT_FLOAT_EQ(distance, 1.0f);

    // Inside the crate's bounding sphere the shape decides: beside its
    // sphere nothing happens, in it the point moves out.
    hit = true;
    // The bounding spheres overlap, 3 being less than 5, but the shape's centre at (10, 0, 2) is
    // about 3.6 away and the radii there add up to only 2.
    ExpectVector(crate.TestSphere({10, 3, 0, 1}, 1.0f, hit, distance), 10, 3, 0);
    EXPECT_FALSE(hit);
    hit = true;
    // This centre is 1.5 in front of the shape's and has to be 2 away, so z goes from 3.5 to 4.
    ExpectVector(crate.TestSphere({10, 0, 3.5f, 1}, 1.0f, hit, distance), 10, 0, 4);
    EXPECT_TRUE(hit);
}

TEST_F(SpaceObjectTest, FindCollisionSkipsThePlayersShipAndKeepsTheLastContactInRange)
{
    ReadRecords();
    // Stands first in the list and exactly where the mover is, so it would collide if it were not
    // passed over. The removed rock lies there too.
    SpaceObject& player = Make(kBareRock, {0, 0, 0, 0});
    SpaceObject& mover = Make(kPebble, {0, 0, 0, 0});
    SpaceObject& nearby = Make(kBareRock, {0, 0, 7, 0});
    SpaceObject& removed = Make(kBareRock, {0, 0, 0, 0});
    removed.SetRemoved(true);
    // Its surface is 40 - 4 - 1 = 35 units from the mover's, far beyond the contact range of 4.
    SpaceObject& far = Make(kBareRock, {0, 0, 40, 0});

    SpaceObject* other = nullptr;
    std::vector<SpaceObject*> world = {&player, &nearby, &removed, &mover, &far};
    EXPECT_FALSE(mover.FindCollision(world, other));
    EXPECT_EQ(other, nullptr);
    // 2 units between the spheres, within four of the mover's radii.
    EXPECT_EQ(mover.GetNearestContact(), &nearby);
    ExpectVector(mover.GetEntity()->position, 0, 0, 0);

    SpaceObject& blocker = Make(kBareRock, {4, 0, 0, 0});
    world.push_back(&blocker);
    // Listing the distant rock again after the blocker shows that an object out of range does not
    // replace the contact already found.
    world.push_back(&far);
    EXPECT_TRUE(mover.FindCollision(world, other));
    EXPECT_EQ(other, &blocker);
    EXPECT_EQ(mover.GetNearestContact(), &blocker);
    // The centres are 4 apart and the radii add up to 5, so the mover is pushed back by 1, away
    // from the blocker.
    ExpectVector(mover.GetEntity()->position, -1, 0, 0);
    ExpectVector(mover.GetWorldCentre(), -1, 0, 0);
}

TEST_F(SpaceObjectTest, CursorColourFollowsTheObjectType)
{
    ReadRecords();
    // The records are of type 2, 3 and 1 in this order. The cursor ID, in contrast, comes straight
    // from the record.
    EXPECT_EQ(Make(kSalvage, {0, 0, 0, 0}).GetCursorColour(), 0xAAFFCC99u);
    EXPECT_EQ(Make(kAmmunition, {0, 0, 0, 0}).GetCursorColour(), 0xAAFFA5FFu);
    EXPECT_EQ(Make(kPebble, {0, 0, 0, 0}).GetCursorColour(), 0x88FFCC99u);
    EXPECT_EQ(Make(kPebble, {0, 0, 0, 0}).GetCursorId(), 5);
}

TEST_F(SpaceObjectTest, PoolsHandOutFreeObjectsOfTheFirstPoolWithTheId)
{
    // ID 70 appears twice, with one object in pool 5 and two in pool 7, so a search that went on
    // past the first match would be noticed.
    ReadRecords({SpaceObjectRecord(70, nullptr, 2, 5.0f, 1.0f, {{"count", 1}}),
                 SpaceObjectRecord(71, nullptr, 2, 5.0f, 1.0f, {{"count", 0}}),
                 SpaceObjectRecord(70, nullptr, 2, 5.0f, 1.0f, {{"count", 2}}),
                 SpaceObjectRecord(72, "Models/Crate.mod", 2, 5.0f, 1.0f, {{"count", 2}})});
    SpecialObjectPools& pools = SpecialObjectPools::Instance();
    pools.Init();
    // A second Init must add nothing: five common records and four extra ones make nine pools, not
    // eighteen.
    pools.Init();
    // The fixture's own records have no count and get empty pools too.
    ASSERT_EQ(pools.GetPoolCount(), 9u);
    EXPECT_EQ(pools.GetPool(5).GetCount(), 1u);
    EXPECT_EQ(pools.GetPool(6).GetCount(), 0u);
    EXPECT_EQ(pools.GetPool(7).GetCount(), 2u);
    const SpaceObjectPool& crates = pools.GetPool(8);
    for (std::size_t index = 0; index < crates.GetCount(); ++index)
    {
        // Removed is what marks a pooled object as free, so new ones start out removed and hidden.
        EXPECT_TRUE(crates.GetObject(index)->IsRemoved());
        EXPECT_FALSE(IsModelShown(*crates.GetObject(index)));
    }

    SpaceObject* first = pools.Get(70);
    ASSERT_EQ(first, pools.GetPool(5).GetObject(0));
    EXPECT_FALSE(first->IsRemoved());
    // Exhausted: the later pool of the same ID is never asked.
    EXPECT_EQ(pools.Get(70), nullptr);
    // A pool with no objects and an ID with no pool both give null.
    EXPECT_EQ(pools.Get(71), nullptr);
    EXPECT_EQ(pools.Get(99), nullptr);

    SpaceObject* crate = pools.Get(72);
    ASSERT_EQ(crate, crates.GetObject(0));
    crate->RefreshFromParams();
    crate->Show();
    EXPECT_TRUE(IsModelShown(*crate));
    // The first crate is still out, so the second one is handed over.
    EXPECT_EQ(pools.Get(72), crates.GetObject(1));

    // Reset takes back the objects handed out and hides them but keeps the pools, so the same
    // object is served again. Clear drops the pools themselves, and Init can then rebuild them
    // from the records still loaded.
    pools.Reset();
    EXPECT_TRUE(crate->IsRemoved());
    EXPECT_FALSE(IsModelShown(*crate));
    EXPECT_EQ(pools.Get(70), first);

    pools.Clear();
    EXPECT_FALSE(pools.IsInitialised());
    EXPECT_EQ(pools.GetPoolCount(), 0u);
    EXPECT_EQ(pools.Get(70), nullptr);
    pools.Init();
    EXPECT_EQ(pools.GetPoolCount(), 9u);
}

TEST_F(SpaceObjectTest, PooledObjectsComeBackToFullHitPointsWhenTakenAgain)
{
    ReadRecords({SpaceObjectRecord(73, nullptr, 0, 3.0f, 1.0f, {{"count", 1}, {"HP_reg", -10.0f}})});
    SpecialObjectPools& pools = SpecialObjectPools::Instance();
    pools.Init();
    SpaceObject* rock = pools.Get(73);
    ASSERT_NE(rock, nullptr);
    // Losing 10 points a second, the rock uses up its 3 within this one update and is destroyed.
    rock->Update(1.0f);
    EXPECT_TRUE(rock->IsRemoved());
    // Destroyed is free again.
    EXPECT_EQ(pools.Get(73), rock);
    // Taking an object does not restore it: the hit points stay at 0 until RefreshFromParams reads
    // them from the record again, so a caller needs both steps.
    EXPECT_EQ(rock->GetHitPoints(), 0.0f);
    rock->RefreshFromParams();
    EXPECT_TRUE(rock->IsAlive());
    EXPECT_EQ(rock->GetHitPoints(), 3.0f);
}
