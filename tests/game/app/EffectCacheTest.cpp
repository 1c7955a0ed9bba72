/*
 * Exercises the path from parameter records to pooled effects, explosions and preloaded models. A
 * test writes records into the parameter database, lets the pools build their entities from them,
 * and then takes entities directly or through explosion slots. Recording effects stand in for real
 * ones, so file names, restarts and the end of an effect can be checked or forced. The database,
 * the mesh cache and the effect log are shared by the process, so TearDown empties them. Records
 * must be read before the pools or slots are asked for anything.
 */
#include "game/app/Game.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"

#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The effect caches and explosion slots over records read from a parameter
// document, with effects of the recording kind and models generated into
// the resource root of a started renderer.
class EffectCacheTest : public ModelScene
{
protected:
    // One call of the explosions' sound callback, with its arguments copied so they can be checked
    // after Spawn has returned.
    struct HeardSound
    {
        Vector4 position;
        Vector4 direction;
        std::int32_t soundId;
    };

    void SetUp() override
    {
        // The base class comes first because it starts the renderer. The recording effects must be
        // in place before any pool makes an effect, since EffectFileOf casts to their type.
        ModelScene::SetUp();
        UseRecordingEffects();
        // The callback holds this and writes to sounds, which is sound as long as both live in the
        // same fixture.
        explosions.SetSound([this](const Vector4& position, const Vector4& direction, std::int32_t soundId) {
            sounds.push_back({position, direction, soundId});
        });
    }

    void TearDown() override
    {
        // Taken down from users to what they use: the slots give back their entities, then the
        // pools drop them, and the database, the scene objects and the effect manager follow. The
        // renderer of the base class goes last.
        explosions.HideAll();
        pools.Clear();
        MeshCache::Parameters().Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static void ReadRecords(const std::vector<ParameterElement>& elements)
    {
        // Records pass through the byte form of a parameter document, so the tests also depend on
        // the reader that the database uses.
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
    }

    // Builds a record with three file names from one stem: "First" gives Particles/First1.prt to
    // Particles/First3.prt. The stem lets a test tell which record an effect came from.
    static ParameterElement FxCache(std::int32_t id, std::int32_t amount, const std::string& files = "Fx")
    {
        return {"FX_CACHE",
                {{"ID", id},
                 {"cacheAmount", amount},
                 {"fx1", "Particles/" + files + "1.prt"},
                 {"fx2", "Particles/" + files + "2.prt"},
                 {"fx3", "Particles/" + files + "3.prt"}}};
    }

    // The fx value is the ID of an FX_CACHE record, not a file; an explosion finds its effect
    // through that second record.
    static ParameterElement Explosion(std::int32_t id, std::int32_t fxCacheId, std::int32_t soundId)
    {
        return {"EXPLOSION", {{"ID", id}, {"fx", fxCacheId}, {"soundID", soundId}}};
    }

    // The resource the cache's asynchronous model shares, loaded.
    static void WaitForModel(const char* name) { GetModelManager()->GetModel(name, false, false)->WaitLoaded(); }

    // The cache loads its effects asynchronously; these tests want them in.
    void PreloadAndWait()
    {
        pools.Preload();
        // Waits for the IDs 7 and 8 alone, and skips one that has no list. A test with another ID
        // would have to add it here.
        for (const std::int32_t id : {7, 8})
        {
            if (const EffectList* list = pools.FindList(id))
            {
                for (const std::unique_ptr<CachedEffect>& entity : list->entities)
                    entity->GetEffect()->effect->WaitLoaded();
            }
        }
    }

    static std::string EffectFileOf(const CachedEffect& entity)
    {
        // The cast is unchecked and holds because SetUp makes the manager create recording
        // effects.
        return static_cast<RecordingEffect*>(entity.GetEffect()->effect.Get())->fileName;
    }

    // Reads the visible flag of the scene object, which is separate from inUse: an entity is both
    // freed and hidden when its effect ends.
    static bool IsShown(const CachedEffect& entity)
    {
        return (entity.GetEffect()->flags & SceneObject::kFlagVisible) != 0;
    }

    // Must stand before explosions, which is constructed from it; members are built in this order
    // and destroyed in the reverse one.
    EffectPools pools;
    EffectPool explosions{pools};
    std::vector<HeardSound> sounds;
};
} // namespace

TEST_F(EffectCacheTest, PreloadMakesTheCacheAmountFromTheThreeFilesInTurnAndFreesThem)
{
    ReadRecords({FxCache(7, 4), FxCache(8, 1)});
    pools.Preload();

    const EffectList* list = pools.FindList(7);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entities.size(), 4u);
    // Entity n takes file n modulo 3, so the fourth, index 3, starts again with fx1.
    const char* const expected[] = {"Fx1.prt", "Fx2.prt", "Fx3.prt", "Fx1.prt"};
    for (std::size_t index = 0; index < 4; ++index)
    {
        const CachedEffect& entity = *list->entities[index];
        // Looks for the name within the path, so the folder in front of it does not matter.
        EXPECT_NE(EffectFileOf(entity).find(expected[index]), std::string::npos) << EffectFileOf(entity);
        EXPECT_FALSE(entity.inUse);
        EXPECT_FALSE(IsShown(entity));
    }
    ASSERT_NE(pools.FindList(8), nullptr);
    EXPECT_EQ(pools.FindList(8)->entities.size(), 1u);
}

TEST_F(EffectCacheTest, RecordsOfOneIdFillOneListWithTheFirstRecordsFiles)
{
    // The first record of ID 7 makes nothing, but its files are the ID's.
    ReadRecords({FxCache(7, 0, "First"), FxCache(7, 2, "Second"), FxCache(8, 1), FxCache(7, 2, "Third")});
    pools.Preload();
    const EffectList* list = pools.FindList(7);
    ASSERT_NE(list, nullptr);
    // The amounts add up, 0 + 2 + 2. The third record does not reuse the entities that the second
    // one made, and the turn of the files runs on across the records, so index 2 is First3 and
    // index 3 is First1.
    ASSERT_EQ(list->entities.size(), 4u);
    const char* const expected[] = {"First1.prt", "First2.prt", "First3.prt", "First1.prt"};
    for (std::size_t index = 0; index < 4; ++index)
        EXPECT_NE(EffectFileOf(*list->entities[index]).find(expected[index]), std::string::npos) << index;
    ASSERT_NE(pools.FindList(8), nullptr);

    // Preloading again takes the free entities before it makes any.
    pools.Preload();
    EXPECT_EQ(pools.FindList(7)->entities.size(), 4u);
    EXPECT_EQ(pools.FindList(8)->entities.size(), 1u);
    EXPECT_FALSE(pools.FindList(7)->entities[3]->inUse);
}

TEST_F(EffectCacheTest, GetSearchesFromTheCursorThenWrapsAndRestartsTheEffect)
{
    ReadRecords({FxCache(7, 3)});
    PreloadAndWait();
    // A reference, so the later checks of the cursor see the list as it is after each Get.
    const EffectList& list = *pools.FindList(7);
    // The preload handed out the third entity last.
    EXPECT_EQ(list.cursor, 2u);

    // The search tries the cursor's own entity first. From 2 it yields entity 2, then wraps to 0
    // and then 1, which leaves all three busy.
    CachedEffect* first = pools.Get(7, false);
    EXPECT_EQ(first, list.entities[2].get());
    EXPECT_EQ(pools.Get(7, false), list.entities[0].get());
    EXPECT_EQ(pools.Get(7, false), list.entities[1].get());
    EXPECT_TRUE(first->inUse);

    // Taken again, a playing effect starts over and plays once.
    first->Release();
    // The earlier calls have logged too; emptied so that what remains is the work of the next Get.
    RecordingEffect::log.clear();
    EXPECT_EQ(pools.Get(7, false), first);
    EXPECT_EQ(RecordingEffect::log, (std::vector<std::string>{"Restart 0", "SetLooping 0"}));

    // Every entity busy: nothing without the create flag, a fourth from fx1
    // with it.
    EXPECT_EQ(pools.Get(7, false), nullptr);
    // The new entity has index 3, and 3 modulo 3 picks fx1. The cursor moves on to it.
    CachedEffect* made = pools.Get(7, true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(EffectFileOf(*made).find("Fx1.prt"), std::string::npos);
    EXPECT_EQ(list.cursor, 3u);

    // An ID without a record gets an empty list and never an entity.
    EXPECT_EQ(pools.Get(99, true), nullptr);
    ASSERT_NE(pools.FindList(99), nullptr);
    EXPECT_TRUE(pools.FindList(99)->entities.empty());
}

TEST_F(EffectCacheTest, AnExplosionShowsItsEffectWithItsSoundUntilTheEffectFinishes)
{
    ReadRecords({FxCache(7, 1), Explosion(30, 7, 12)});
    PreloadAndWait();

    // Explosion 30 leads to effect cache 7 and sound 12. The position ends up in the last row of
    // the world matrix, so y is 2 there.
    CachedEffect* entity = explosions.Spawn({1, 2, 3, 0}, 30);
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(IsShown(*entity));
    EXPECT_EQ(entity->GetEffect()->worldMatrix.rows[3].y, 2.0f);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].soundId, 12);
    EXPECT_EQ(sounds[0].position.z, 3.0f);
    EXPECT_EQ(sounds[0].direction.x, 1.0f);

    // The only entity is busy: the second explosion is neither seen nor
    // heard, and its slot stays free.
    EXPECT_EQ(explosions.Spawn({0, 0, 0, 0}, 30), nullptr);
    EXPECT_EQ(sounds.size(), 1u);
    // The first slot is busy, so a second one is added before the lack of a free entity is
    // noticed. It stays in the list, empty, for a later explosion.
    EXPECT_EQ(explosions.GetSlotCount(), 2u);

    // While the effect still plays, Update must leave its entity alone.
    explosions.Update();
    EXPECT_TRUE(entity->inUse);
    // A static switch that makes the recording effects report their end. TearDown does not reset
    // it, so the test turns it off again below.
    RecordingEffect::finished = true;
    explosions.Update();
    EXPECT_FALSE(entity->inUse);
    EXPECT_FALSE(IsShown(*entity));
    RecordingEffect::finished = false;

    // The freed entity plays again, in the first slot.
    EXPECT_EQ(explosions.Spawn({0, 0, 0, 0}, 30), entity);
    EXPECT_EQ(explosions.GetSlotCount(), 2u);
    // Gives the entity back although its effect has not finished.
    explosions.HideAll();
    EXPECT_FALSE(entity->inUse);
}

TEST_F(EffectCacheTest, AnUnknownExplosionReturnsNullButStillAddsASlotWhenAllAreBusy)
{
    ReadRecords({FxCache(7, 1), Explosion(30, 7, 12)});
    PreloadAndWait();
    ASSERT_NE(explosions.Spawn({0, 0, 0, 0}, 30), nullptr);
    // No record has ID 31. Slot 0 is busy, so the slot is added before the record is looked up.
    // The second try finds slot 1 free and the count stays at 2.
    EXPECT_EQ(explosions.Spawn({0, 0, 0, 0}, 31), nullptr);
    EXPECT_EQ(explosions.GetSlotCount(), 2u);
    EXPECT_EQ(explosions.Spawn({0, 0, 0, 0}, 31), nullptr);
    EXPECT_EQ(explosions.GetSlotCount(), 2u);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(EffectCacheTest, MeshCacheRecordsAreLoadedByPriorityAndCountedByIndex)
{
    // The model files must exist before the cache is told to load them.
    WriteModel("Ships/Hull.mod", ModelSamples::MakeLodModel());
    WriteModel("Ships/Wing.mod", ModelSamples::MakeLodModel());
    ReadRecords({{"MESH_CACHE", {{"mesh", std::string("Ships/Hull.mod")}, {"priority", 0}}},
                 {"MESH_CACHE", {{"mesh", std::string("Ships/Wing.mod")}, {"priority", 2}}}});
    MeshCache& cache = MeshCache::Parameters();
    ASSERT_EQ(cache.GetCount(), 2u);
    EXPECT_FALSE(cache.IsLoaded(0));
    // Nothing has been asked to load yet, and an entry that is merely listed does not count as
    // pending.
    EXPECT_EQ(cache.CountPending(), 0u);

    // Takes the entry of priority 0 and leaves the one of priority 2, which LoadAll brings in
    // later. Loading runs in the background, hence the wait before each check.
    cache.LoadPriority(0);
    WaitForModel("Ships/Hull.mod");
    EXPECT_TRUE(cache.IsLoaded(0));
    EXPECT_FALSE(cache.IsLoaded(1));
    cache.LoadAll();
    WaitForModel("Ships/Wing.mod");
    EXPECT_TRUE(cache.IsLoaded(1));
    EXPECT_EQ(cache.CountPending(), 0u);
    // The twelfth entry the loading screen waits for does not exist.
    EXPECT_FALSE(cache.IsLoaded(11));

    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    // After Clear the index 0 is past the end, which answers false like index 11 above.
    EXPECT_FALSE(cache.IsLoaded(0));
}

TEST_F(EffectCacheTest, TheLoadingScreenStopsWaitingOnceTheTwelfthPreloadedMeshIsIn)
{
    WriteModel("Ships/Hull.mod", ModelSamples::MakeLodModel());
    MeshCache& cache = MeshCache::Parameters();
    // Twelve entries of one model: the count reaches index 11, while a single wait is enough for
    // them all.
    for (int entry = 0; entry < 12; ++entry)
        cache.Add("Ships/Hull.mod", 0);
    cache.LoadAll();
    WaitForModel("Ships/Hull.mod");
    ASSERT_TRUE(cache.IsLoaded(11));

    Game game;
    // Jumps straight to the step that waits for the meshes, so the steps before it do not run.
    game.loadingStep = 3;
    game.GetLoadingSteps().LoadStep(0.25f);
    EXPECT_EQ(game.loadingStep, 4);
    // The wait ends in the first call; the step after it comes a call later.
    game.GetLoadingSteps().LoadStep(0.25f);
    EXPECT_EQ(game.loadingStep, 4);
    // The timer is at 0 when the wait is over, although a quarter has been passed to each call.
    EXPECT_EQ(game.loadingWaitTimer, 0.0f);
    game.GetLoadingSteps().LoadStep(0.25f);
    EXPECT_EQ(game.loadingStep, 5);
}
