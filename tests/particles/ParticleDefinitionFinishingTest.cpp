/*
 * Small effect definitions are built in memory and put through the finishing steps that turn
 * loaded data into something drawable. The helper functions assemble one emitter, some particle
 * definitions and the entries that join them by index. The fixture supplies caches whose images
 * come from memory, so SetUpHitMask and LoadReferences can be followed down to single pixels,
 * model names and index shifts. The remaining tests ask a definition for its first frame or first
 * model transform, which needs no running effect.
 */
#include "support/ParticleMaskImages.h"
#include "support/ParticleStateTest.h"
#include "TempFolder.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleResourceCaches.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kFinishingOpaque = 0xFFFFFFFF;
constexpr std::uint32_t kFinishingClear = 0x00000000;

// A model that records what it was made from.
class NamedParticleModel final : public ParticleModel
{
public:
    // Both names are copied into std::string members, so the record does not depend on the
    // arguments' lifetime. The overrides below answer with fixed values and do nothing, except
    // HasAnimation, which follows from the recorded name.
    NamedParticleModel(const String& model, const String& animation) : name(model.CStr()), anim(animation.CStr()) {}
    bool HasAnimation() const override { return !anim.empty(); }
    bool HasModelResource() const override { return true; }
    void WaitModelLoaded() override {}
    void WaitAnimationLoaded() override {}
    void Update() override {}
    std::int32_t AnimationFrameSpan() const override { return 0; }
    bool HasAnimationTime() const override { return false; }
    float AnimationTime() const override { return 0.0f; }
    bool HasPendingReset() const override { return false; }
    void SetAnimationTime(float) override {}
    void SetLocalMatrix(const Matrix4&) override {}
    void SetActive() override {}

    std::string name;
    std::string anim;
};

// Places the emitter at x = 100 and y = 50 with a size of 2. Curve 16 has a different second
// sample, 9, so a rectangle computed from a later sample than the first would come out visibly
// larger: a width of 10 would become 90 instead of 20.
ParticleEmitterData::Fields HitEmitter()
{
    ParticleEmitterData::Fields emitter;
    emitter.curves.curves[0] = ParticleCurve::Constant(100.0f);
    emitter.curves.curves[2] = ParticleCurve::Constant(50.0f);
    emitter.curves.curves[14] = ParticleCurve::Constant(1.0f);
    emitter.curves.curves[16].samples = {2.0f, 9.0f};
    return emitter;
}

// Makes a sprite definition of type 1, 10 wide and 20 high. Its offset of 3 is marked as scaled,
// so it grows with the emitter's size: at size 2 it moves the sprite by 6. An empty name list is
// allowed and stands for a sprite without textures.
ModelEmitterData::Fields Sprite(std::vector<const char*> textures)
{
    ModelEmitterData::Fields particle;
    particle.particleType = 1;
    // No position and no size curves: the emitter's values alone place it.
    particle.flags = kNoPositionCurves | kNoSizeCurves;
    particle.spriteWidth = 10.0f;
    particle.spriteHeight = 20.0f;
    particle.offsetX = 3.0f;
    particle.offsetScaled = true;
    for (const char* name : textures)
        particle.textureNames.emplace_back(name);
    return particle;
}

EmitterEntry::Fields Entry(std::int32_t definition, bool hitMask)
{
    EmitterEntry::Fields entry;
    // MakeDefinition adds exactly one emitter, so index 0 is the valid choice here. The definition
    // index is not checked, which lets a test pass one that lies past the end.
    entry.emitterIndex = 0;
    entry.modelEmitterIndex = definition;
    entry.isHitMask = hitMask;
    return entry;
}

// Copies each Fields value into a new object and hands that object to a RefHolder, so the caller's
// values can be reused or changed afterwards. The order of the particles matters, because entries
// refer to them by position.
std::unique_ptr<ParticleEffectData> MakeDefinition(const std::vector<ModelEmitterData::Fields>& particles,
                                                   const std::vector<EmitterEntry::Fields>& entries,
                                                   const ParticleEmitterData::Fields& emitter = HitEmitter())
{
    auto data = std::make_unique<ParticleEffectData>();
    data->fileName = String("finish.prt");
    data->emitters.push_back(RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData(emitter)));
    for (const auto& particle : particles)
        data->modelEmitters.push_back(RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData(particle)));
    for (const auto& entry : entries)
        data->entries.push_back(RefHolder<EmitterEntry>::Adopt(new EmitterEntry(entry)));
    return data;
}

// Lists the definition index of each entry in entry order, which makes it visible how indices move
// once a definition is removed.
std::vector<std::int32_t> DefinitionIndices(const ParticleEffectData& data)
{
    std::vector<std::int32_t> indices;
    for (const auto& entry : data.entries)
        indices.push_back(entry->modelEmitterIndex);
    return indices;
}

class ParticleDefinitionFinishingTest : public ParticleStateTest
{
protected:
    void SetUp() override
    {
        ParticleStateTest::SetUp();
        // The images are 8 x 4, so 32 pixels stored row by row. hit.png is opaque throughout;
        // mask.png differs in pixel 1 alone, which is x = 1, y = 0. Both lie under "Textures/",
        // while the definitions name them without that folder.
        std::vector<std::uint32_t> pixels(8 * 4, kFinishingOpaque);
        images_.Add("Textures/hit.png", 8, 4, pixels);
        pixels[1] = kFinishingClear;
        images_.Add("Textures/mask.png", 8, 4, pixels);
    }

    ReadyCriticalSection lock_;
    ParticleMaskImages images_;
    // The initialiser uses lock_ and the loader reaches into images_, so both must be declared
    // before caches_. Members are destroyed in reverse order, which also keeps them alive until
    // the caches are gone.
    ParticleResourceCaches caches_{lock_.lock, [this](const String& path) { return images_.Load(path); }};
};

// Two entries share one definition, the first playable and the second a hit mask. Only the second
// is consumed. The rectangles are checked in the order left, right, top, bottom: the centre is x =
// 100 + 3 * 2 = 106 and y = 50, which gives 96 to 116 and 30 to 70. Frame 3 is column 1, row 1, so
// the mask part starts at pixel 4, 2 and would end at 8, 4 without the limit.
TEST_F(ParticleDefinitionFinishingTest, HitMaskEntryBecomesTheMaskAndItsRectangles)
{
    ModelEmitterData::Fields hit = Sprite({"hit.png"});
    // Cell 3 of a 2 x 2 sheet: the lower right quarter of the 8 x 4 image.
    hit.sheetColumns = 2;
    hit.sheetRows = 2;
    hit.firstFrame = 3;
    const auto data = MakeDefinition({hit}, {Entry(0, false), Entry(0, true)});

    data->SetUpHitMask(caches_);
    ASSERT_NE(data->hitMask, nullptr);
    EXPECT_EQ(data->hitMask->width, 8);
    // Size 2 from the emitter's first sample: half sizes 10 and 20, and the
    // offset of 3 scaled by 2.
    EXPECT_EQ(std::vector<std::int32_t>(data->hitRect, data->hitRect + 4), (std::vector<std::int32_t>{96, 116, 30, 70}));
    // Right and bottom edges are limited to the last pixel.
    EXPECT_EQ(std::vector<std::int32_t>(data->hitMaskRect, data->hitMaskRect + 4),
              (std::vector<std::int32_t>{4, 7, 2, 3}));
    // The playable entry still uses the definition, so it stays.
    EXPECT_EQ(data->entries.size(), 1u);
    // A definition is removed with the hit mask entry only when no other entry refers to it, and
    // entry 0 still does.
    EXPECT_EQ(data->modelEmitters.size(), 1u);
    EXPECT_EQ(caches_.GetHitMaskCount(), 1u);
}

// Definition 1 has no user besides the hit mask entry, so both go. The entry that pointed at
// definition 2 must then point at 1, or it would index past the two definitions left.
TEST_F(ParticleDefinitionFinishingTest, DefinitionOnlyTheHitMaskUsesGoesAndLaterIndicesShift)
{
    const auto data = MakeDefinition({Sprite({}), Sprite({"hit.png"}), Sprite({})},
                                     {Entry(0, false), Entry(1, true), Entry(2, false)});
    data->SetUpHitMask(caches_);
    EXPECT_NE(data->hitMask, nullptr);
    EXPECT_EQ(data->modelEmitters.size(), 2u);
    EXPECT_EQ(DefinitionIndices(*data), (std::vector<std::int32_t>{0, 1}));
}

// Whether the entry is consumed depends on having a definition with a texture name, not on the
// image loading. The three cases separate these conditions: no name, no definition, and a name
// without an image.
TEST_F(ParticleDefinitionFinishingTest, HitMaskEntryWithoutTexturesOrImageGivesNoMask)
{
    // Without texture names the entry stays, unplayable.
    const auto bare = MakeDefinition({Sprite({})}, {Entry(0, true)});
    bare->SetUpHitMask(caches_);
    EXPECT_EQ(bare->hitMask, nullptr);
    EXPECT_EQ(bare->entries.size(), 1u);
    // Pointing past the definitions, likewise.
    const auto stray = MakeDefinition({Sprite({"hit.png"})}, {Entry(4, true)});
    stray->SetUpHitMask(caches_);
    EXPECT_EQ(stray->entries.size(), 1u);
    // An image that cannot load gives no mask, but the entry goes.
    const auto missing = MakeDefinition({Sprite({"gone.png"})}, {Entry(0, true)});
    missing->SetUpHitMask(caches_);
    EXPECT_EQ(missing->hitMask, nullptr);
    EXPECT_TRUE(missing->entries.empty());
    EXPECT_TRUE(missing->modelEmitters.empty());
}

TEST_F(ParticleDefinitionFinishingTest, ReferencesGiveMaskPointsModelsAndTextures)
{
    TempFolder folder;
    // The resource manager is reached through a global function, so its root is changed for this
    // test and set back once the references are loaded. hull.mod is the one file under the folder;
    // its content does not matter, because the maker below replaces real model loading.
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    std::filesystem::create_directories(folder.PathOf("ships"));
    folder.Write("ships/hull.mod", std::string("model"));
    std::vector<std::string> made;
    // Each request is noted as "model|animation". The list shows both the names after normalising
    // and which definitions got as far as asking for a model.
    caches_.SetModelMaker([&](const String& model, const String& animation) {
        made.push_back(std::string(model.CStr()) + "|" + animation.CStr());
        return std::make_unique<NamedParticleModel>(model, animation);
    });

    ParticleEmitterData::Fields emitter = HitEmitter();
    emitter.kind = 2;
    emitter.maskTexture = String("mask.png");
    emitter.maskTransparent = true;
    ModelEmitterData::Fields hull = Sprite({"ignored.png"});
    hull.particleType = 0;
    // The request recorded for this name is "ships/hull.mod". Backslashes have become slashes, the
    // case is lowered, the leading "Models" folder is dropped and the extension is replaced. The
    // part after '?' names the animation, and since no such file exists the animation is passed on
    // empty.
    hull.modelName = String("Models\\Ships\\Hull.VDF?Fly.ani");
    ModelEmitterData::Fields lost = hull;
    lost.modelName = String("models/lost.mod");
    ModelEmitterData::Fields starred = hull;
    starred.modelName = String("ships/*.mod");
    const auto data =
        MakeDefinition({hull, lost, starred, Sprite({"a.png", "b.png"}), Sprite({})}, {Entry(0, false)}, emitter);

    // The capture surrounds the load alone, so the log holds what loading wrote. GetCapturedStderr
    // also ends the capture and has to be called before another one can start.
    testing::internal::CaptureStderr();
    data->LoadReferences(caches_);
    const std::string log = testing::internal::GetCapturedStderr();
    GetResourceManager().SetRootFolder(String());

    // The one transparent pixel of the mask, as a point of the image.
    const ParticleMaskPoints* mask = data->MaskOf(*data->emitters[0]);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->points.size(), 1u);
    EXPECT_EQ(mask->points[0].x, 1);
    EXPECT_EQ(mask->points[0].y, 0);
    EXPECT_EQ(mask->width, 8);

    // The animation file is missing, and so is the second model.
    EXPECT_EQ(made, (std::vector<std::string>{"ships/hull.mod|", "Special/DefaultMesh.mod|"}));
    // A definition that gets its model leaves its texture names unloaded, so "ignored.png" has no
    // effect here. The starred copy carries the same name and does load it.
    EXPECT_EQ(data->ModelsOf(*data->modelEmitters[0]).size(), 1u);
    EXPECT_TRUE(data->modelEmitters[0]->textures.empty());
    // '*' names no model: the definition falls back to its textures.
    EXPECT_TRUE(data->modelEmitters[2]->models.empty());
    EXPECT_EQ(data->modelEmitters[2]->textures.size(), 1u);
    EXPECT_NE(log.find("ships/*.mod"), std::string::npos);
    // Sprites take one texture a name, or the white one without names.
    EXPECT_EQ(data->modelEmitters[3]->textures.size(), 2u);
    EXPECT_EQ(data->modelEmitters[4]->textures.size(), 1u);
}

// The rectangle is given as left, top, right, bottom. Frame 5 in four columns is column 5 % 4 = 1
// and row 5 / 4 = 1, so u runs from 0.25 to 0.5 and v from 0.5 to 1. The first case sets a 4 x 4
// sheet as well, to show that UV mode 1 wins over it. With no columns the whole texture is used,
// and flipping swaps the two u values.
TEST(ParticleFirstFrameTest, FirstFrameTakesTheUvRectangleOrTheSheetCell)
{
    struct Case
    {
        const char* label;
        std::int32_t uvMode;
        std::int32_t columns;
        std::int32_t rows;
        bool flipU;
        std::vector<float> expected;
    };
    for (const Case& c : std::vector<Case>{{"uv rectangle", 1, 4, 4, false, {0.1f, 0.2f, 0.3f, 0.4f}},
                                           {"cell 5 of 4 x 2", 0, 4, 2, false, {0.25f, 0.5f, 0.5f, 1.0f}},
                                           {"no sheet", 0, 0, 2, false, {0.0f, 0.0f, 1.0f, 1.0f}},
                                           {"flipped", 0, 0, 0, true, {1.0f, 0.0f, 0.0f, 1.0f}}})
    {
        SCOPED_TRACE(c.label);
        ModelEmitterData sprite(Sprite({"spark.png"}));
        sprite.uvMode = c.uvMode;
        sprite.uvRect[0] = 0.1f;
        sprite.uvRect[1] = 0.2f;
        sprite.uvRect[2] = 0.3f;
        sprite.uvRect[3] = 0.4f;
        sprite.sheetColumns = c.columns;
        sprite.sheetRows = c.rows;
        sprite.firstFrame = 5;
        sprite.flipU = c.flipU;
        String texture;
        float width = 0.0f;
        float height = 0.0f;
        std::vector<float> rect(4);
        ASSERT_TRUE(sprite.GetFirstFrame(texture, width, height, rect[0], rect[1], rect[2], rect[3]));
        EXPECT_EQ(rect, c.expected);
        EXPECT_STREQ(texture.CStr(), "spark.png");
        EXPECT_EQ(width, 10.0f);
        EXPECT_EQ(height, 20.0f);
    }
}

// With the flags cleared, the first samples of curves 6 and 8 scale the sprite: 10 * 3 = 30 wide
// and 20 * 0.5 = 10 high. The stale text must be emptied, because this sprite names no texture.
TEST(ParticleFirstFrameTest, SizeCurvesScaleTheFirstFrameAndModelsHaveNone)
{
    ModelEmitterData sprite(Sprite({}));
    sprite.flags = 0;
    sprite.lifeFrames = 10;
    sprite.curves.curves[6].samples = {3.0f, 0.0f};
    sprite.curves.curves[8] = ParticleCurve::Constant(0.5f);
    String texture("stale");
    float width = 0.0f;
    float height = 0.0f;
    float uv[4] = {};
    ASSERT_TRUE(sprite.GetFirstFrame(texture, width, height, uv[0], uv[1], uv[2], uv[3]));
    EXPECT_TRUE(texture.IsEmpty());
    EXPECT_EQ(width, 30.0f);
    EXPECT_EQ(height, 10.0f);

    sprite.particleType = 0;
    // The marker value shows that a refused call leaves the width as the caller set it.
    width = -1.0f;
    EXPECT_FALSE(sprite.GetFirstFrame(texture, width, height, uv[0], uv[1], uv[2], uv[3]));
    EXPECT_EQ(width, -1.0f);
}

// The emitter stands at (1, 2, 3) and the model's own curve adds 10 in x, so the translation in
// row 3 becomes (11, 2, 3).
TEST_F(ParticleDefinitionFinishingTest, FirstModelTransformPlacesTheParticleInItsEmitter)
{
    ParticleEmitterData::Fields emitter;
    emitter.curves.curves[0] = ParticleCurve::Constant(1.0f);
    emitter.curves.curves[2] = ParticleCurve::Constant(2.0f);
    emitter.curves.curves[4] = ParticleCurve::Constant(3.0f);
    ModelEmitterData::Fields model;
    model.particleType = 0;
    model.modelName = String("models/rock.mod");
    model.lifeFrames = 10;
    model.curves.curves[0] = ParticleCurve::Constant(10.0f);
    const auto data = MakeDefinition({model}, {Entry(0, false)}, emitter);

    String text("stale");
    Matrix4 matrix;
    // Nothing emitted: no placement.
    EXPECT_FALSE(data->GetFirstModelTransform(text, matrix));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(matrix.rows[3].x, 0.0f);

    // Curve 12 sets how many particles are emitted. Its first sample is 0, so a placement is found
    // although nothing is emitted at the very start. The same data object refused a moment ago,
    // which shows that the answer is worked out on each call.
    data->emitters[0]->curves.curves[12].samples = {0.0f, 2.0f};
    ASSERT_TRUE(data->GetFirstModelTransform(text, matrix));
    EXPECT_FLOAT_EQ(matrix.rows[3].x, 11.0f);
    EXPECT_FLOAT_EQ(matrix.rows[3].y, 2.0f);
    EXPECT_FLOAT_EQ(matrix.rows[3].z, 3.0f);
    EXPECT_FALSE(data->DrawsTrails());
    data->modelEmitters[0]->particleType = 5;
    EXPECT_TRUE(data->DrawsTrails());
}
} // namespace
