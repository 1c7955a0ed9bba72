/*
 * Checks how a scene object lists the adjustable material values of its model and how it replaces
 * them without touching the model. The shared table in the resource holds each entry's default and
 * serial, while an object keeps its own entries in tweakValues, tied to the table by serial. Such
 * an entry comes from code, through the SetTweakable calls, or from a bone, through
 * UpdateAnimatedTweakables, and code wins over the bone. The fixture writes the models and driver
 * animations to disk before each test. The last test follows a value through a whole forward pass
 * into the constant buffer that the draw used.
 */
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "platform/D3D11Buffer.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectBinding.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialEffect.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"

#include "support/ModelScene.h"
#include "tools/AnimationSamples.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// An entry keeps its value as raw words, so the bits are copied out rather than converted. The
// index picks the component: 3 reads the fourth number of a four-part value, such as 0.4 in a tint
// of 0.1, 0.2, 0.3, 0.4.
float TweakFloat(const MaterialTweakOverride& entry, std::size_t index = 0)
{
    float value = 0.0f;
    std::memcpy(&value, &entry.data[index], sizeof value);
    return value;
}

// The generated tweakable model, its animation driving Glow to 0.25, and
// a variant whose Glow is stored by the hash 0x3C without a material name.
class ModelTweakableTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        WriteModel("Models/Tweakable.mod", ModelSamples::MakeTweakableModel());
        WriteDriver("Models/tweakable.ani", AnimationSamples::AnimatedTweakableName(0x1A2B, HashIdString("Glow")));
        ModelSamples::Model unnamed = ModelSamples::MakeTweakableModel();
        unnamed.animationName = "unnamed.ani";
        for (ModelSamples::Part& part : unnamed.parts)
        {
            // With the material id at zero and the name cleared, only the hash 0x3C identifies
            // Glow. The driver written for this model has a node with exactly those two numbers,
            // so a test that sees no driven value knows the zero id was the reason and not an
            // absent node.
            part.materialNameId = 0;
            part.tweaks[0].name.clear();
            part.tweaks[0].nameHash = 0x3C;
        }
        WriteModel("Models/Unnamed.mod", unnamed);
        WriteDriver("Models/unnamed.ani", "AnimatedTweakable_0x0_0x3C");
    }

    // Saves an animation under the given file name whose driver node has the given name and the
    // value 0.25. That differs from the 0.75 Glow has in the table, so a test can tell a driven
    // value from a default.
    void WriteDriver(const std::string& name, const std::string& node)
    {
        folder_.Write(name, AnimationSamples::SaveDocument(AnimationSamples::MakeTweakDriver(node.c_str(), 0.25f),
                                                           AnimationSamples::Form::Binary));
    }

    // One cube "Hull" drawn lit, its material giving IN_SpecularPower 8.
    void WriteShinyModel()
    {
        // No animation is named, so the drawn value can come only from the table or from code.
        // Cutting the model to one part is what lets DrawnSpecularPower expect exactly one draw.
        ModelSamples::Model model = ModelSamples::MakeTweakableModel();
        model.animationName.clear();
        model.parts.resize(1);
        model.parts[0].effect = "Diffuse.shd";
        model.parts[0].tweaks = {{"IN_SpecularPower", 0, 1, {8.0f, 0, 0, 0}}};
        WriteModel("Models/Shiny.mod", model);
    }

    // Draws the object alone in a forward pass on the stand-in and answers
    // the IN_SpecularPower its draw read: the value in the constant buffer
    // that the pass bound and last uploaded before the draw.
    static float DrawnSpecularPower(ModelSceneObject& object)
    {
        Renderer& renderer = *GetRenderer();
        MaterialManager& manager = MaterialManager::Instance();
        DAL_DX11_CommandLog& log = static_cast<DAL_DX11_Device&>(*renderer.device).GetCommandLog();
        // The order matters: Render queues the object's items for this frame, they are then
        // sorted, and culling against the fresh camera matrix decides what the main view draws.
        // RenderForward works on the outcome of all three.
        manager.BeginFrame();
        object.Render();
        manager.SortItems();
        renderer.camera->Update();
        renderer.CullRenderItems(RenderItem::kMainView, renderer.camera->viewProjectionMatrix);
        // Cleared after the items are prepared and just before the pass, so that the calls and the
        // draw count belong to this object's draw alone, even when the helper runs several times
        // in one test.
        log.Clear();
        log.SetRecordingCalls(true);
        renderer.context->Acquire();
        renderer.context->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
        EXPECT_TRUE(manager.RenderForward(renderer.context, RenderItem::kMainView, true, false, false));
        renderer.context->EndFramebuffer();
        renderer.context->Unacquire();
        manager.EndFrame();
        log.SetRecordingCalls(false);
        // A single draw is what makes the later read valid: with a second one, the buffer's
        // contents could belong to that draw instead.
        EXPECT_EQ(log.GetDrawCount(), 1u);
        const std::vector<std::string> calls = log.GetCalls();

        const RefHolder<Effect> effect =
            object.resource->GetParts().at(0)->GetMaterial()->GetMaterialEffect()->GetEffect();
        const EffectParameter* parameter = effect->FindParameter("IN_SpecularPower");
        // The parameter may be bound in several passes, and which of them drew is not known here.
        // Every pass is searched for a binding of the parameter whose block also appears in the
        // recorded calls.
        for (std::uint32_t technique = 0; technique < effect->GetTechniqueCount(); ++technique)
            for (std::uint32_t pass = 0; pass < effect->GetTechnique(technique)->GetPassCount(); ++pass)
            {
                const EffectPass& drawn = *effect->GetTechnique(technique)->GetPass(pass);
                for (std::size_t index = 0; index < drawn.GetBindingCount(); ++index)
                {
                    const EffectBinding& binding = drawn.GetBinding(index);
                    if (binding.parameter != parameter || !binding.target)
                        continue;
                    // "(address)" as the log writes the block.
                    const std::string block = DAL_DX11_FormatCall("", binding.target.Get());
                    // Formatting a call with an empty name gives the block as "(address)".
                    // Dropping the first character leaves "address)", which is how a recorded
                    // SetPixelConstantBuffer call ends when this block is its last argument.
                    const bool wasBound = std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
                        return call.starts_with("SetPixelConstantBuffer(") && call.ends_with(", " + block.substr(1));
                    });
                    if (!wasBound)
                        continue;
                    // The buffer's memory still holds the last upload, so the value is read
                    // straight from it at the offset of the parameter's variable.
                    const auto& uploaded = static_cast<const DAL_DX11_ConstantBuffer&>(*binding.target);
                    float value = 0.0f;
                    std::memcpy(&value, uploaded.GetD3DBuffer()->GetMemory() + binding.variable->offset,
                                sizeof value);
                    return value;
                }
            }
        ADD_FAILURE() << "no block bound for the draw holds IN_SpecularPower";
        // NaN equals nothing, so the caller's comparison fails too instead of passing on a
        // leftover number.
        return std::numeric_limits<float>::quiet_NaN();
    }

    // Finds the object's own entry for a table index. The two lists do not run in parallel, since
    // tweakValues holds just the entries that were given to the object, so the match goes through
    // the table's serial. The result is null when the object has none, and the index must lie
    // within the table.
    static const MaterialTweakOverride* ValueOf(const ModelSceneObject& object, std::uint32_t index)
    {
        const std::int32_t serial = object.resource->GetTweakables()[index].serial;
        for (const MaterialTweakOverride& entry : object.tweakValues)
            if (entry.serial == serial)
                return &entry;
        return nullptr;
    }
};
} // namespace

// Two parts with two tweaks each give the indices 0 to 3, the hull's first. Glow and Tint occur on
// both parts, so a lookup by name needs the part name as well: Glow is 0 on the hull and 2 on the
// wing.
TEST_F(ModelTweakableTest, EachPartListsItsMaterialsTweaksInPartOrder)
{
    auto* object = new ModelObject("Models/Tweakable.mod", false, false);
    ASSERT_EQ(object->GetTweakableCount(), 4u);
    const std::uint64_t hull = HashIdString("Hull");
    const std::uint64_t wing = HashIdString("Wing");
    const struct
    {
        std::int32_t type;
        std::uint64_t part;
        const char* name;
        const char* partName;
    } expected[] = {{1, hull, "Glow", "Hull"}, {4, hull, "Tint", "Hull"}, {1, wing, "Glow", "Wing"},
                    {4, wing, "Tint", "Wing"}};
    for (std::uint32_t index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(object->GetTweakableType(index), expected[index].type);
        EXPECT_EQ(object->GetTweakablePartKey(index), expected[index].part);
        EXPECT_STREQ(object->GetTweakablePartName(index), expected[index].partName);
        EXPECT_EQ(object->FindTweakableByName(expected[index].name, expected[index].partName), index);
    }
    // The material's effect has no parameter of either name.
    EXPECT_EQ(object->GetTweakableName(0), nullptr);
    EXPECT_EQ(object->FindTweakableByName("Glow", "Tail"), ModelSceneObject::kNoTweakable);
    // Index 4 is one past the end. The getters answer zero or null for it, and setting a value
    // there must leave the object without an entry.
    EXPECT_EQ(object->GetTweakableType(4), 0);
    EXPECT_EQ(object->GetTweakablePartKey(4), 0u);
    EXPECT_EQ(object->GetTweakablePartName(4), nullptr);
    const float half = 0.5f;
    object->SetTweakableValue(4, &half);
    EXPECT_TRUE(object->tweakValues.empty());
}

// The parts take the indices 0 to 3, so the face's one tweak becomes 4. Its Glow shares its name
// with the parts' and must not disturb their lookup: Glow on the wing is still 2.
TEST_F(ModelTweakableTest, ABlendShapeMeshListsItsMaterialsTweaksAfterTheParts)
{
    ModelSamples::Model model = ModelSamples::MakeTweakableModel();
    model.animationName.clear();
    ModelSamples::BlendMesh face = ModelSamples::MakeBlendShapeQuad().blendMeshes.at(0);
    face.materialNameId = 0x1A2B;
    face.tweaks = {{"Glow", 0, 1, {0.5f, 0, 0, 0}}};
    model.blendMeshes.push_back(face);
    WriteModel("Models/Faced.mod", model);
    auto* object = new ModelObject("Models/Faced.mod", false, false);
    ASSERT_EQ(object->GetTweakableCount(), 5u);
    EXPECT_EQ(object->GetTweakableType(4), 1);
    EXPECT_EQ(object->GetTweakablePartKey(4), HashIdString("Face"));
    EXPECT_STREQ(object->GetTweakablePartName(4), "Face");
    EXPECT_EQ(object->FindTweakableByName("Glow", "Face"), 4u);
    EXPECT_EQ(object->FindTweakableByName("Glow", "Wing"), 2u);
    // The table gives the face's own 0.5, not the parts' 0.75, which shows the entry was built
    // from the blend mesh.
    EXPECT_FLOAT_EQ(TweakFloat(object->resource->GetTweakables()[4]), 0.5f);

    const float bright = 2.0f;
    object->SetTweakableValue(4, &bright);
    ASSERT_NE(ValueOf(*object, 4), nullptr);
    EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*object, 4)), 2.0f);
    EXPECT_EQ(ValueOf(*object, 4)->partKey, HashIdString("Face"));
}

TEST_F(ModelTweakableTest, ABoneDrivesTheValuesThatCodeHasNotSet)
{
    for (const char* model : {"Models/Tweakable.mod", "Models/Unnamed.mod"})
    {
        SCOPED_TRACE(model);
        auto* instance = new ModelInstance(model, false, false);
        instance->Update();
        instance->UpdateAnimatedTweakables();
        const bool named = std::strcmp(model, "Models/Tweakable.mod") == 0;
        // Only a model with named materials links its values to bones.
        ASSERT_EQ(instance->tweakValues.size(), named ? 4u : 0u);
        if (!named)
            continue;
        // Both Glows are driven because the node is named after the material and the tweak, not
        // after a part. Tint gets an entry as well, but it keeps the table's value.
        EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*instance, 0)), 0.25f);
        EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*instance, 2)), 0.25f);
        EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*instance, 1), 1), 0.5f) << "no bone drives Tint";

        // After code sets the hull's Glow to 0.5, another animation update must not bring back
        // 0.25. The wing's Glow is still driven, and the shared table keeps 0.75 throughout.
        const float half = 0.5f;
        instance->SetTweakableValue(0, &half);
        instance->UpdateAnimatedTweakables();
        EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*instance, 0)), 0.5f);
        EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*instance, 2)), 0.25f);
        EXPECT_FLOAT_EQ(TweakFloat(instance->resource->GetTweakables()[0]), 0.75f);
    }
}

// The node name must be spelled exactly as the lookup builds it. 0x1A2B would fail to match in
// lower case, and 0x3C would fail if it were padded to eight digits.
TEST_F(ModelTweakableTest, TheDrivingNodeIsNamedInUpperCaseHexadecimalWithoutLeadingZeros)
{
    // The hull's Glow stored by the hash 0x3C on the material 0x1A2B.
    ModelSamples::Model model = ModelSamples::MakeTweakableModel();
    model.animationName = "hex.ani";
    model.parts[0].tweaks[0].name.clear();
    model.parts[0].tweaks[0].nameHash = 0x3C;
    WriteModel("Models/Hex.mod", model);
    WriteDriver("Models/hex.ani", "AnimatedTweakable_0x1A2B_0x3C");
    auto* object = new ModelObject("Models/Hex.mod", false, false);
    object->Update();
    object->UpdateAnimatedTweakables();
    // The hull's Glow has no name in this model, so it is looked up by its stored hash and the
    // part's key.
    ASSERT_EQ(object->FindTweakable(0x3C, HashIdString("Hull")), 0u);
    EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*object, 0)), 0.25f);
    EXPECT_FLOAT_EQ(TweakFloat(*ValueOf(*object, 2)), 0.75f) << "the wing's Glow is named, not 0x3C";
}

TEST_F(ModelTweakableTest, ValuesSetByCodeReachTheDrawsOfTheirObjectOnly)
{
    // Both objects use the same model, whose bones drive nothing, so the one difference between
    // them is the value set below.
    auto* set = Place<ModelObject>("Models/Unnamed.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    auto* plain = Place<ModelObject>("Models/Unnamed.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    const float tint[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    set->SetTweakableValue(1, tint);
    ASSERT_EQ(set->tweakValues.size(), 1u);
    EXPECT_FLOAT_EQ(TweakFloat(set->tweakValues[0], 3), 0.4f);
    EXPECT_EQ(set->tweakValues[0].flag, 1);
    for (ModelObject* object : {set, plain})
    {
        // Taking the count before Render limits the check to the items this object adds. Those of
        // the object with its own value must carry kInstanceEntries, those of the other must not.
        const std::uint32_t first = GetRenderItemCount();
        object->Render();
        ASSERT_GT(GetRenderItemCount(), first);
        for (std::uint32_t index = first; index < GetRenderItemCount(); ++index)
            EXPECT_EQ(GetRenderItems()[index].flags & RenderItem::kInstanceEntries,
                      object == set ? RenderItem::kInstanceEntries : 0u);
    }

    // After a reload the table has new serials, so the old value no longer
    // matches and setting it again adds a new one.
    set->resource->Reload();
    set->SetTweakableValue(1, tint);
    // The outdated entry is not dropped: one old and one new make two.
    EXPECT_EQ(set->tweakValues.size(), 2u);
}

TEST_F(ModelTweakableTest, ATextureOfAnotherKindIsRefused)
{
    // The object is made without a model file and gets its single part by hand, so its table holds
    // just the texture tweak declared here. The empty holder gives the tweak a kind but no
    // texture.
    auto* object = new ModelObject();
    MaterialDesc desc;
    MaterialTweak texture;
    ASSERT_TRUE(texture.SetTexture("Decal", MaterialTweakType::kTexture2D, RefHolder<DAL_Texture>()));
    desc.GetTweaks().push_back(texture);
    // The hash is computed once the tweak is in the list, as the description is complete only
    // then.
    desc.ComputeHash();
    ASSERT_EQ(object->resource->AddPart("Decal", 8, 12, desc, false, 1, 1, RefHolder<DAL_VertexDeclaration>(), 0),
              0);
    ASSERT_EQ(object->GetTweakableType(0), MaterialTweakType::kTexture2D);
    DAL_Device& device = *GetRenderer()->device;
    RefHolder<DAL_TextureCUBE> cube;
    device.CreateTextureCUBE(&cube, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0);
    RefHolder<DAL_Texture2D> flat;
    device.CreateTexture2D(&flat, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    // Both textures must exist. An empty cube holder would also leave the entry without a texture,
    // and the refusal below would then prove nothing.
    ASSERT_TRUE(cube && flat);

    // A refused texture still leaves an entry, but one with no texture and a flag of 0. The flat
    // texture then fills that same entry and raises its flag to 1.
    object->SetTweakableTexture(0, RefHolder<DAL_Texture>(cube));
    ASSERT_EQ(object->tweakValues.size(), 1u);
    EXPECT_FALSE(object->tweakValues[0].texture);
    EXPECT_EQ(object->tweakValues[0].flag, 0);
    object->SetTweakableTexture(0, RefHolder<DAL_Texture>(flat));
    EXPECT_EQ(object->tweakValues[0].texture.Get(), flat.Get());
    EXPECT_EQ(object->tweakValues[0].flag, 1);
    // A float is no value for a texture tweak; an empty holder clears it.
    const float half = 0.5f;
    // The bits of 0.5f are not zero, so a first word of 0 shows that nothing was written.
    object->SetTweakableValue(0, &half);
    EXPECT_EQ(object->tweakValues[0].data[0], 0u);
    object->SetTweakableTexture(0, RefHolder<DAL_Texture>());
    EXPECT_FALSE(object->tweakValues[0].texture);
    // Clearing empties the entry but keeps it, and the calls so far have all worked on the same
    // one.
    EXPECT_EQ(object->tweakValues.size(), 1u);
}

// The name comes from the effect's parameter, not from the model. Here the Diffuse effect has
// IN_SpecularPower, whereas Glow in the first test has no such parameter and its name is null.
TEST_F(ModelTweakableTest, ATweakablesNameIsThatOfItsEffectParameter)
{
    WriteShinyModel();
    auto* object = new ModelObject("Models/Shiny.mod", false, false);
    EXPECT_STREQ(object->GetTweakableName(0), "IN_SpecularPower");
    EXPECT_STREQ(object->GetTweakablePartName(0), "Hull");
}

TEST_F(ModelTweakableTest, AnObjectsValueIsWhatItsPartDrawsWithAndAnotherObjectDrawsTheTables)
{
    WriteShinyModel();
    auto* set = Place<ModelObject>("Models/Shiny.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    auto* plain = Place<ModelObject>("Models/Shiny.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    const float power = 32.0f;
    set->SetTweakableValue(0, &power);
    // Drawn in turn, so that a value left behind by the first would show
    // in the second's draw.
    EXPECT_FLOAT_EQ(DrawnSpecularPower(*set), 32.0f);
    // The table's 8 must be uploaded again after the 32 of the first object. The third draw checks
    // the opposite change, from 8 back to 32.
    EXPECT_FLOAT_EQ(DrawnSpecularPower(*plain), 8.0f);
    EXPECT_FLOAT_EQ(DrawnSpecularPower(*set), 32.0f);
    // Setting and drawing the object's value leaves the default in the shared table as it was.
    EXPECT_FLOAT_EQ(TweakFloat(set->resource->GetTweakables()[0]), 8.0f);
}
