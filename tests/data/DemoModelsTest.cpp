/*
 * Checks a set of game data files against the parameter records that name them: models, their
 * textures and dummies, the carrier's door animation and collision shape, particle effects and HUD
 * quads. The fixture starts a renderer on a headless window and then loads the record database, so
 * each test can walk the records, build the paths or dummy names they imply, and look for those in
 * the loaded assets. The caches and managers are shared by the process, so what SetUp fills
 * TearDown must empty before the next test. Failure messages carry the path or id at fault, as one
 * test covers many assets.
 */
#include "support/VelmoraSetTest.h"

#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ShapeLibrary.h"

#include "core/SystemInfo.h"
#include "core/VectorMath.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Pixels.h"
#include "particles/ParticleEffectData.h"
#include "render/EffectManager.h"
#include "render/MaterialBinding.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/Animation.h"
#include "scene/AnimationManager.h"
#include "scene/MeshPart.h"
#include "scene/ModelManager.h"
#include "scene/ModelObject.h"
#include "scene/ModelResource.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
    // The set's models on a started renderer of the Direct3D 11 stand-in,
    // with the parameter records that name them.
    class DemoModelsTest : public VelmoraSetTest
    {
    protected:
        void SetUp() override
        {
            VelmoraSetTest::SetUp();
            GetSystemInfo().Detect(0);
            // Set before the renderer starts, and with override priority, so that an
            // SDL_VIDEODRIVER in the environment cannot bring up a real video driver.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            // Replaces the wait for the boot image with nothing, so that Init does not spend that
            // time in every test.
            GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
            // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so
            // it has to cope with a renderer that did not start.
            ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2,
                                            false, 1));
            GetRenderer()->Tick(1.0);
            // The parameters are shared by the process; emptying them before the load keeps
            // records from an earlier test out of this one.
            MeshCache::Parameters().Clear();
            database.Load(false);
        }

        // Undoes SetUp from the data inwards: the caches first, then the renderer, which takes the
        // models from Load with it, and only then the managers. Resetting the hints lets a later
        // test choose its own video driver.
        void TearDown() override
        {
            MeshCache::Parameters().Clear();
            GetShapeLibrary().Clear();
            DeleteRenderer();
            DestroyModelManager();
            DestroyAnimationManager();
            MaterialManager::Destroy();
            EffectManager::Instance().DestroyAll();
            SDL_ResetHints();
            VelmoraSetTest::TearDown();
        }

        // Loaded at once; the renderer's shutdown deletes it.
        static ModelObject* Load(const std::string& path)
        {
            // The one Update before the return is what lets callers ask IsReady straight away.
            // Callers must not delete the pointer or keep it past TearDown.
            auto* model = new ModelObject(path.c_str(), false, false);
            model->Update();
            return model;
        }

        // The local matrix of the model's dummy, as the world reads it; null
        // when the model has no such dummy.
        static const SkeletonBone* Dummy(const ModelObject& model, const std::string& name)
        {
            return model.GetSkeletonBone(model.FindBone(String(name.c_str())));
        }

        // Every model the records name.
        std::set<std::string> RecordModels() const
        {
            // A set, because several records may name the same model and each path needs checking
            // only once.
            std::set<std::string> paths;
            // Records leave a model they do not use null, and inserting a null pointer would build
            // a string from it, so nulls are dropped here for all the callers below.
            const auto add = [&paths](const char* path) {
                if (path != nullptr)
                    paths.insert(path);
            };
            for (const auto& ship : database.GetShips())
            {
                add(ship->object.mesh);
                add(ship->interior);
            }
            for (const auto& object : database.GetSpaceObjects())
                add(object->mesh);
            // Cannons, missiles and elements are looked up by id, not listed, so a record with an
            // id above these bounds is not collected; raise the bound when the set gains one. An
            // id without a record is skipped.
            for (std::int32_t id = 1; id <= 5; ++id)
            {
                if (const CannonParams* cannon = database.FindCannon(id))
                {
                    add(cannon->turretModel);
                    add(cannon->baseModel);
                    add(cannon->barrelModel);
                    add(cannon->destroyedMesh);
                }
            }
            for (std::int32_t id = 1; id <= 3; ++id)
                if (const MissileParams* missile = database.FindMissile(id))
                    add(missile->mesh);
            for (std::int32_t id = 1; id <= 2; ++id)
            {
                if (const ShipElementParams* element = database.FindShipElement(id))
                {
                    add(element->mesh);
                    add(element->destroyedMesh);
                }
            }
            return paths;
        }

        // The renderer is given this window's address, so the window has to outlive it. It does,
        // because TearDown deletes the renderer before the fixture's members are destroyed.
        DAL_HeadlessWindow window{64, 64};
        ParameterDatabase database;
    };

    bool IsModelFile(const std::string& name)
    {
        // Takes what follows the last dot: "Planet3.MOD" gives "MOD". Without a dot, rfind returns
        // npos, adding one wraps to 0 and the whole name is compared. Mixed case such as "Mod"
        // does not count as a model.
        const std::string extension = name.substr(name.rfind('.') + 1);
        return extension == "mod" || extension == "MOD";
    }
}

TEST_F(DemoModelsTest, EveryModelLoadsWithItsPartsTexturesAndCentre)
{
    std::vector<std::string> models;
    for (const std::string& name : FilesUnder("Models"))
        if (IsModelFile(name))
            models.push_back(name);
    // What the records, the missions and the game itself name.
    std::set<std::string> named = RecordModels();
    // Counted before the fixed names are added, so it measures the records alone and fails if the
    // database loaded little or nothing.
    EXPECT_GE(named.size(), 16u);
    named.insert({"Models/Planets/Backdrop.mod", "Models/Planets/Sun.mod", "Models/Planets/Planet1.mod",
                  "Models/Planets/Moon1.mod", "Models/Planets/Planet3.MOD"});
    // The comparison is exact, letter case included, so a name must be spelt as the file is on
    // disk.
    for (const std::string& path : named)
        EXPECT_NE(std::find(models.begin(), models.end(), path), models.end()) << path;

    for (const std::string& path : models)
    {
        ModelObject* model = Load(path);
        ASSERT_TRUE(model->IsReady()) << path;
        ASSERT_FALSE(model->resource->GetParts().empty()) << path;
        // The device stands in a plain texture for a missing file, so every
        // texture a part names is read back where its material looks for it.
        for (const RefHolder<MeshPart>& part : model->resource->GetParts())
        {
            ASSERT_TRUE(part->GetMaterial()->GetTexture(0)) << path;
            const MaterialDesc& desc = part->GetMaterial()->GetDesc();
            // Slot 0 must name a texture; the loop below lets the other slots stay empty.
            ASSERT_FALSE(desc.GetTextureName(0).IsEmpty()) << path;
            for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
            {
                const String& name = desc.GetTextureName(slot);
                if (name.IsEmpty())
                    continue;
                // Materials name their textures relative to the Textures folder, unlike particle
                // sprites and HUD quads, whose names are full paths within the set.
                const std::string file = std::string("Textures/") + name.CStr();
                const std::vector<std::uint8_t> texture = Bytes(file);
                DAL_Pixels texels;
                EXPECT_TRUE(DecodeDDS(texture.data(), texture.size(), texels)) << path << ": " << file;
            }
        }
        // Effects attached to a model find its centre as a locator.
        EXPECT_NE(Dummy(*model, "CENTER"), nullptr) << path;
        EXPECT_GE(model->FindLocator(String("CENTER")), 0) << path;
    }
}

TEST_F(DemoModelsTest, ShipsCarryTheMountsEnginesAndBarrelEndsOfTheirRecords)
{
    ASSERT_GE(database.GetShips().size(), 4u);
    for (const auto& ship : database.GetShips())
    {
        const std::string path = ship->object.mesh;
        const ModelObject* model = Load(path);
        ASSERT_TRUE(model->IsReady()) << path;
        EXPECT_NE(Dummy(*model, "DOCK"), nullptr) << path;
        bool hullBarrels = false;
        std::int32_t barrels = 0;
        for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
        {
            // An id of zero or less marks a slot without a cannon. Slots count from 0 but dummies
            // from 1, so slot 0 needs "CANNON1".
            if (ship->cannonIds[slot] <= 0)
                continue;
            EXPECT_NE(Dummy(*model, "CANNON" + std::to_string(slot + 1)), nullptr) << path << " slot " << slot + 1;
            const CannonParams* cannon = database.FindCannon(ship->cannonIds[slot]);
            ASSERT_NE(cannon, nullptr) << path;
            if (cannon->turretModel == nullptr)
            {
                hullBarrels = true;
                // Cannons on the hull share one row of END dummies, so the largest barrel count
                // decides: with cannons of 2 and 4 barrels the hull needs END1 to END4.
                barrels = std::max(barrels, cannon->barrelsCount);
            }
        }
        // Cannons without a turret fire from the hull's barrel ends.
        for (std::int32_t end = 1; hullBarrels && end <= barrels; ++end)
            EXPECT_NE(Dummy(*model, "END" + std::to_string(end)), nullptr) << path << " end " << end;
        const EnginesParams* engines = database.FindEngines(ship->enginesId);
        ASSERT_NE(engines, nullptr) << path;
        // The highest engine number that any use reaches. Boost effects start at their own number:
        // with 2 effects, boost effects from 3 on, 2 of them, and 3 parts, this is max(2, 3 + 2 -
        // 1, 3) = 4, so ENGINE1 to ENGINE4 must exist.
        const std::int32_t dummies =
            std::max({engines->effectCount, engines->firstBoostEffect + engines->boostEffectCount - 1,
                      engines->partCount});
        for (std::int32_t engine = 1; engine <= dummies; ++engine)
        {
            const SkeletonBone* dummy = Dummy(*model, "ENGINE" + std::to_string(engine));
            ASSERT_NE(dummy, nullptr) << path << " engine " << engine;
            // Exhausts sit behind the ship's middle and point along its length.
            EXPECT_LT(dummy->GetLocal().rows[3].z, 0.0f) << path;
            // Row 3 holds the dummy's position and row 2 its z axis; a z component of 1 in a unit
            // axis leaves no room for a tilt.
            EXPECT_FLOAT_EQ(dummy->GetLocal().rows[2].z, 1.0f) << path;
        }
    }
}

TEST_F(DemoModelsTest, TheCarrierLaunchesParksAndOpensItsDoors)
{
    // The carrier is known by having ships on board, not by an id; if several records qualify, the
    // last one is used. The database keeps ownership.
    const ShipParams* carrier = nullptr;
    for (const auto& ship : database.GetShips())
        if (ship->shipsOnBoard > 0)
            carrier = ship.get();
    ASSERT_NE(carrier, nullptr);
    const ModelObject* model = Load(carrier->object.mesh);
    ASSERT_TRUE(model->IsReady());
    for (const char* name : {"WEAKAREA", "WAY4"})
        EXPECT_NE(Dummy(*model, name), nullptr) << name;
    for (int place = 1; place <= carrier->shipsOnBoard; ++place)
        EXPECT_NE(Dummy(*model, "PARK" + std::to_string(place)), nullptr) << place;
    // Launch points are taken in turn, one to six; fighters leave them
    // below the hull, clear of it.
    for (int point = 1; point <= 6; ++point)
    {
        const SkeletonBone* launch = Dummy(*model, "LAUNCH" + std::to_string(point));
        ASSERT_NE(launch, nullptr) << point;
        EXPECT_LT(launch->GetLocal().rows[3].y, -7.0f) << point;
    }
    ASSERT_NE(carrier->interior, nullptr);

    // The doors are shut at frame z of "anim" and open at frame w.
    const float closed = carrier->animation.z;
    const float open = carrier->animation.w;
    ASSERT_GE(open, 1.0f);
    const std::string mesh = carrier->object.mesh;
    // The animation lies beside the mesh under the same name: "a/b.mod" leads to "a/b.ani".
    const std::string animationPath = mesh.substr(0, mesh.rfind('.')) + ".ani";
    RefHolder<Animation> animation = GetAnimationManager()->GetAnimation(animationPath.c_str(), false);
    ASSERT_TRUE(animation);
    const std::unique_ptr<SkeletonInstance> skeleton = animation->CreateSkeletonInstance();
    // Poses the shared skeleton at the frame, overwriting the previous pose, and returns how far
    // the right door is from the left along x: 6 and -6 give 12. It uses both bones unchecked, so
    // the assertions below must come before the first call.
    const auto doorsApart = [&](float frame) {
        animation->ApplyToSkeleton(frame, 0, *skeleton);
        return skeleton->FindBone("DoorRight")->GetLocal().rows[3].x - skeleton->FindBone("DoorLeft")->GetLocal().rows[3].x;
    };
    ASSERT_NE(skeleton->FindBone("DoorLeft"), nullptr);
    ASSERT_NE(skeleton->FindBone("DoorRight"), nullptr);
    EXPECT_NEAR(doorsApart(closed), 0.0f, 1e-4f);
    EXPECT_GT(doorsApart(open), 10.0f);
}

TEST_F(DemoModelsTest, TheCarriersShapeLiesWithinItsCollisionRadius)
{
    const ShipParams* carrier = nullptr;
    for (const auto& ship : database.GetShips())
        if (ship->shipsOnBoard > 0)
            carrier = ship.get();
    ASSERT_NE(carrier, nullptr);
    // Stored under the record's id, which is the key Find needs; the library keeps the shape until
    // TearDown clears it.
    ASSERT_TRUE(GetShapeLibrary().Load(carrier->object.id, String(carrier->object.mesh), carrier->object.scale));
    const ShapeTemplate* shape = GetShapeLibrary().Find(carrier->object.id);
    ASSERT_NE(shape, nullptr);
    ASSERT_GE(shape->GetBoxes().size(), 3u);
    for (const ShapeBox& box : shape->GetBoxes())
    {
        EXPECT_GT(box.boundingRadius, 0.0f);
        // The farthest the box's bounding sphere can reach from the ship's origin: a centre at (3,
        // 4, 0) with radius 2 reaches 5 + 2 = 7. The check allows a tenth beyond the collision
        // radius.
        const float reach = std::sqrt(Dot3(box.matrix.rows[3], box.matrix.rows[3])) + box.boundingRadius;
        EXPECT_LE(reach, carrier->object.collisionRadius * 1.1f);
    }
}

TEST_F(DemoModelsTest, EveryParticleEffectLoadsAndDrawsSpritesOfTheSet)
{
    std::vector<std::string> effects = FilesUnder("Particles");
    // What the records name, and what the game and the missions name.
    std::set<std::string> named = {"Particles/Debris.prt", "Particles/beacon.prt", "Particles/hiperjumpLoop.prt",
                                   "Particles/hiperjumpEnd.prt", "Particles/transmission.prt",
                                   "Particles/MoonDebris.prt", "Particles/sun_glow.prt"};
    // Each record has room for three effects, and unused places are null.
    for (const auto& cache : database.GetFxCaches())
        for (const char* fx : {cache->fx1, cache->fx2, cache->fx3})
            if (fx != nullptr)
                named.insert(fx);
    for (const std::string& path : named)
        EXPECT_NE(std::find(effects.begin(), effects.end(), path), effects.end()) << path;

    for (const std::string& path : effects)
    {
        ParticleEffectData effect;
        ASSERT_TRUE(effect.LoadFile(String(path.c_str()))) << path;
        // Fatal, because the next line takes the first entry, which an empty list does not have.
        ASSERT_FALSE(effect.entries.empty()) << path;
        EXPECT_TRUE(effect.entries.front()->IsPlayable()) << path;
        for (const auto& sprite : effect.modelEmitters)
            for (const String& texture : sprite->textureNames)
                EXPECT_FALSE(Bytes(texture.CStr()).empty()) << path << " draws " << texture.CStr();
    }
}

TEST_F(DemoModelsTest, EveryHudQuadShowsPartOfItsPicture)
{
    std::set<std::string> hudTextures;
    std::int32_t quads = 0;
    for (std::int32_t id = 0; id < 1000; ++id)
    {
        const QuadParams* quad = database.FindQuad(id);
        // Searching backwards from position 0 can match only at the start, so this keeps just the
        // paths that begin with the HUD folder. The null checks come first because the string is
        // built from the pointer.
        if (quad == nullptr || quad->texture == nullptr || std::string(quad->texture).rfind("Textures/HUD/", 0) != 0)
            continue;
        const std::vector<std::uint8_t> file = Bytes(quad->texture);
        DAL_Pixels picture;
        ASSERT_TRUE(DecodeDDS(file.data(), file.size(), picture)) << quad->texture;
        // Turns texture coordinates into whole texels, the far edge left out: u from 0.25 to 0.5
        // in a picture 256 wide covers columns 64 to 127, and 1.0 ends at the last column. A quad
        // whose edges meet or are swapped covers no texel and fails.
        const auto column = [&](float u) { return static_cast<std::uint32_t>(u * static_cast<float>(picture.Width())); };
        const auto row = [&](float v) { return static_cast<std::uint32_t>(v * static_cast<float>(picture.Height())); };
        bool shown = false;
        // One texel with a nonzero alpha is enough, and both loops stop there. Texels are four
        // bytes with alpha last: x 2, y 1 in a picture 64 wide is byte (64 + 2) * 4 + 3 = 267.
        for (std::uint32_t y = row(quad->v1); y < row(quad->v2) && !shown; ++y)
            for (std::uint32_t x = column(quad->u1); x < column(quad->u2) && !shown; ++x)
                shown = picture.Data()[(static_cast<std::size_t>(y) * picture.Width() + x) * 4 + 3] != 0;
        EXPECT_TRUE(shown) << "quad " << id;
        ++quads;
    }
    // Keeps the test from passing when the lookup or the folder filter finds hardly any quads.
    EXPECT_GE(quads, 40);
    // This picture lies outside the HUD folder, so the loop above does not reach it.
    EXPECT_FALSE(Bytes("Textures/transmission.dds").empty());
}
