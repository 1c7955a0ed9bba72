/*
 * Tests how a material effect finds its effect, reads its configuration, fills its texture slots
 * and light parameters, and behaves with no effect at all. The tests write small effect documents
 * into the fixture's folder, ask the material manager for them by name, and then read back the
 * material, the parameters of the loaded effect or the recorded draws. Parameters keep the last
 * value written, so some tests plant a marker value first and tell from its survival whether an
 * upload happened. The fake compiler's settings are static and therefore set again before each
 * lookup that depends on them.
 */
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/LightSet.h"
#include "render/Renderer.h"
#include "scene/Light.h"
#include "support/FakeShaderCompiler.h"
#include "support/MaterialFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;

class MaterialEffectTest : public MaterialFolder
{
protected:
    RefHolder<MaterialEffect> Material(const char* name) { return MaterialManager::Instance().GetEffect(name); }

    // As a member it is constructed after the MaterialFolder base and destroyed before it, anew
    // for each test.
    FakeCompilerInstalled compiler_;
};

TEST_F(MaterialEffectTest, AMissingEffectCompilesItsSourceAndElseFallsBackToTheDefault)
{
    folder_.Write("Effects/Hull.shd", FakeCompilerSource("float4 hull;"));
    WriteEffect("Plate.efo", Document(Parameter("IN_Plate", 1, 4)));
    struct Case
    {
        const char* name;
        bool compilerFails;
        const char* expectedParameter;
        const char* expectedDefine;
    };
    // Plate.efo exists as a file, so no compile is checked for it. Hull.efo has just a source,
    // compiled without defines (the empty string), and HullHS.efo reaches the same source without
    // its HS, adding SKIN_SUPPORT=1. The Wreck names have neither file nor source here and end at
    // a default effect. A null entry skips its check.
    const Case cases[] = {
        {"Plate.efo", false, "IN_Plate", nullptr},
        {"Hull.efo", false, "IN_Compiled", ""},
        {"HullHS.efo", false, "IN_Compiled", "SKIN_SUPPORT=1"},
        {"Wreck.efo", true, nullptr, nullptr},
        {"WreckHS.efo", true, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeCompiler::fail = c.compilerFails;
        // A marker that no case expects: the empty list wanted for Hull.efo can be found only if a
        // compile replaced this one.
        FakeCompiler::defines = {"none"};
        const RefHolder<MaterialEffect> material = Material(c.name);
        const RefHolder<Effect> effect = material->GetEffect();
        ASSERT_TRUE(effect);
        if (c.expectedParameter != nullptr)
        {
            EXPECT_NE(effect->FindParameter(c.expectedParameter), nullptr);
        }
        if (c.expectedDefine != nullptr)
        {
            EXPECT_EQ(FakeCompiler::sourceName, "Effects/Hull.shd");
            const std::vector<std::string> expected =
                *c.expectedDefine == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.expectedDefine};
            EXPECT_EQ(FakeCompiler::defines, expected);
        }
        if (c.compilerFails)
        {
            const bool skinned = std::string(c.name).find("HS.efo") != std::string::npos;
            // Compares addresses, so the fallback must be the very object that the effect manager
            // hands out for the default. The assertion above has already ruled out two nulls.
            EXPECT_EQ(effect.Get(),
                      EffectManager::Instance().GetEffect(skinned ? "DefaultHS.efo" : "Default.efo").Get());
        }
    }
}

TEST_F(MaterialEffectTest, ConfigurationValuesSlotsAndTechniquesAreReadOnce)
{
    WriteEffect("Fur.efo",
                Document(BoolParameter("CFG_IsSolid", false) + IntParameter("CFG_Priority", -3) +
                         BoolParameter("CFG_FirstShellSolid", true) + IntParameter("CFG_RenderMainFwd_FVF", 0x21) +
                         IntParameter("CFG_RenderShadowMap_FVF", 0x2) + Parameter("IN_TSlot0_Texture", 22, 0) +
                         IntParameter("IN_TSlot0_Request", 2) + Parameter("IN_TSlot0_Info", 4, 16) +
                         Parameter("IN_TSlot3_Texture", 22, 0) + Parameter("IN_TSlot5_Texture", 22, 0) +
                         IntParameter("IN_TSlot5_Request", 10) + DrawParameters() +
                         MaterialXml::Technique("RenderMainFwd", 1,
                                                "<DepthStencilState DepthEnable=\"1\" DepthWriteEnable=\"1\"/>") +
                         MaterialXml::Technique("RenderShadowMap")));
    const RefHolder<MaterialEffect> fur = Material("Fur.efo");
    EXPECT_FALSE(fur->IsSolid());
    EXPECT_EQ(fur->GetPriority(), -3);
    // The forward format 0x21 and the shadow map format 0x2 share no bit and combine to 0x23.
    EXPECT_EQ(fur->GetVertexFormats(), 0x23);
    EXPECT_NE(fur->GetTechnique(MaterialEffect::kForward), nullptr);
    EXPECT_EQ(fur->GetTechnique(MaterialEffect::kGBuffer), nullptr);
    EXPECT_NE(fur->GetSlotTexture(0), nullptr);
    // Declared without a request the slot stays unbound.
    EXPECT_EQ(fur->GetSlotRequest(3), 0);
    EXPECT_EQ(fur->GetSlotTexture(3), nullptr);
    EXPECT_TRUE(fur->HasReflectionSlots());
    // No instanced technique: nothing to stage instances in.
    EXPECT_FALSE(fur->HasInstanceBuffer());

    // The first shell writes depth as the forward pass does, the others not.
    EXPECT_TRUE(fur->IsFirstShellSolid());
    EXPECT_FALSE(fur->DrawsShellsInOneDraw());
    ASSERT_TRUE(fur->GetFirstShellDepthState() && fur->GetOtherShellsDepthState());
    bool enabled = false;
    bool write = false;
    std::uint32_t comparison = 0;
    fur->GetFirstShellDepthState()->GetDepth(&enabled, &write, &comparison);
    EXPECT_TRUE(enabled && write);
    fur->GetOtherShellsDepthState()->GetDepth(&enabled, &write, &comparison);
    // The other shells keep the depth test and lose just the write.
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(write);

    // Without the forward technique the key counts for nothing.
    WriteEffect("Flat.efo",
                Document(BoolParameter("CFG_FirstShellSolid", true) + MaterialXml::Technique("RenderMainFwdInst")));
    // RenderMainFwdInst does not stand in for RenderMainFwd, yet it is enough for the single shell
    // draw and the instance buffer.
    const RefHolder<MaterialEffect> flat = Material("Flat.efo");
    EXPECT_FALSE(flat->IsFirstShellSolid());
    EXPECT_TRUE(flat->DrawsShellsInOneDraw());
    EXPECT_FALSE(flat->GetFirstShellDepthState());
    EXPECT_TRUE(flat->HasInstanceBuffer());
}

TEST_F(MaterialEffectTest, TheLightSetUploadsOnlyOnAChangeOfIndexOrAfterSetup)
{
    WriteEffect("Lit.efo", Document(DrawParameters()));
    const RefHolder<MaterialEffect> material = Material("Lit.efo");
    EffectParameter* diffuse = material->GetEffect()->FindParameter("IN_PVL_Diffuse");
    ASSERT_NE(diffuse, nullptr);
    // Writes 7 straight into the parameter, past SetLightSet(). The sets used here upload 0, so
    // reading 0 afterwards means that an upload took place, and reading 7 that it was skipped.
    const auto mark = [diffuse] { diffuse->SetFloat4(7, 7, 7, 7); };
    const auto first = [diffuse] {
        float value[4] = {};
        diffuse->GetFloat4(value);
        return value[0];
    };
    mark();
    material->SetLightSet(2);
    EXPECT_EQ(first(), 0.0f);
    mark();
    material->SetLightSet(2);
    EXPECT_EQ(first(), 7.0f);
    material->SetLightSet(3);
    EXPECT_EQ(first(), 0.0f);
    mark();
    // Setup() makes the material forget which index it uploaded last, so set 3 goes up again
    // although it was also the previous one.
    material->Setup();
    material->SetLightSet(3);
    EXPECT_EQ(first(), 0.0f);
}

TEST_F(MaterialEffectTest, TheLightSetHandsOnEachLightsValuesNearestFirst)
{
    WriteEffect("Lit.efo", Document(DrawParameters()));
    const RefHolder<MaterialEffect> material = Material("Lit.efo");
    EffectParameter* diffuse = material->GetEffect()->FindParameter("IN_PVL_Diffuse");
    ASSERT_NE(diffuse, nullptr);
    Renderer* renderer = GetRenderer();
    {
        // The set holds the lights' addresses, so they have to live until SetLightSet() has read
        // them. The scope then ends them before DeleteRenderer().
        Light nearer(Light::kOmni);
        nearer.SetDiffuseColor({0.5f, 0.25f, 0.125f, 0.0f});
        Light farther(Light::kSpot);
        farther.SetDiffuseColor({1.0f, 0.0f, 1.0f, 0.0f});
        LightSet set;
        set.keys[0] = 0.25f;
        set.lights[0] = &nearer;
        set.keys[1] = 0.5f;
        set.lights[1] = &farther;
        // The empty set goes in first, so the set under test is not the first one added.
        renderer->lightSets.FindOrAdd(LightSet{});
        material->SetLightSet(renderer->lightSets.FindOrAdd(set));
        float values[16];
        std::memcpy(values, diffuse->GetValue(), sizeof values);
        // Four floats for each of four places. The fourth float is 1 where a light is present,
        // though both colours were given 0 there, and the two places without a light are all 0.
        const float expected[16] = {0.5f, 0.25f, 0.125f, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int index = 0; index < 16; ++index)
            EXPECT_EQ(values[index], expected[index]) << index;
    }
    DeleteRenderer();
}

TEST_F(MaterialEffectTest, SlotsBindTexturesOfTheirKindAndPassTexturesByRequest)
{
    std::string slots;
    // By slot: 2 takes the material's 2D texture, 3 asks for a volume, 6 takes the first pass
    // texture, and 5, 9 and 8 find nothing to bind in this setup.
    const std::int32_t requests[] = {2, 3, 6, 5, 9, 8};
    for (std::uint32_t slot = 0; slot < std::size(requests); ++slot)
    {
        const std::string prefix = "IN_TSlot" + std::to_string(slot);
        // Info starts as four 9s, so the zeros expected later prove that BindSlots() writes it for
        // a slot left without a texture too.
        slots += Parameter(prefix + "_Texture", 20, 0) + IntParameter(prefix + "_Request", requests[slot]) +
                 Parameter(prefix + "_Info", 4, 16, Float4Raw(9, 9, 9, 9));
    }
    WriteEffect("Slots.efo", Document(slots));
    RefHolder<DAL_Texture2D> picture;
    device_->CreateTexture2D(&picture, 8, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    RefHolder<DAL_Texture2D> passPicture;
    device_->CreateTexture2D(&passPicture, 2, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);

    MaterialDesc desc("Slots.efo", 1, 0.0f);
    desc.ComputeHash();
    const RefHolder<MaterialBinding> binding = MaterialManager::Instance().GetBinding(desc, desc, false);
    // Slots 0 and 1 get the same 2D picture as the material's textures.
    for (std::uint32_t slot : {0u, 1u})
        const_cast<RefHolder<DAL_Texture>&>(binding->GetTexture(slot)) = RefHolder<DAL_Texture>(picture);
    MaterialEffect::PassTextures passTextures = {RefHolder<DAL_Texture>(passPicture), {}, {}};
    MaterialEffect& material = *binding->GetMaterialEffect();
    material.BindSlots(*binding, &passTextures);

    const Effect& effect = *material.GetEffect();
    const auto info = [&](std::uint32_t slot) {
        std::array<float, 4> value{};
        effect.FindParameter(("IN_TSlot" + std::to_string(slot) + "_Info").c_str())->GetFloat4(value.data());
        return value;
    };
    const auto texture = [&](std::uint32_t slot) {
        return effect.FindParameter(("IN_TSlot" + std::to_string(slot) + "_Texture").c_str())->GetTexture().Get();
    };
    EXPECT_EQ(texture(0), picture.Get());
    EXPECT_EQ(info(0), (std::array<float, 4>{8, 4, 1, 1}));
    // A 2D texture where a volume is asked for binds none.
    EXPECT_EQ(texture(1), nullptr);
    EXPECT_EQ(info(1), (std::array<float, 4>{}));
    EXPECT_EQ(texture(2), passPicture.Get());
    EXPECT_EQ(info(2), (std::array<float, 4>{2, 2, 1, 1}));
    for (std::uint32_t slot : {3u, 4u, 5u})
    {
        EXPECT_EQ(texture(slot), nullptr) << slot;
        EXPECT_EQ(info(slot), (std::array<float, 4>{})) << slot;
    }
}

TEST_F(MaterialEffectTest, WithoutAnyEffectTheMaterialDrawsNothing)
{
    // The device is taken away before the bind, so that no effect can be loaded, not even the
    // default that a missing one falls back to.
    EffectManager::Instance().SetDevice(nullptr);
    const RefHolder<MaterialBinding> binding = Bind("Plate.efo");
    MaterialEffect& material = *binding->GetMaterialEffect();
    EXPECT_FALSE(material.GetEffect());
    MaterialManager::Instance().BeginFrame();
    binding->QueueItem(Item(Mesh(3)));
    // An item is queued at this point, so the false result and the empty draw list come from the
    // missing effect and not from an empty queue.
    EXPECT_FALSE(material.DrawForward(commands_, 4, RenderItem::kMainView, false, false));
    MaterialManager::Instance().EndFrame();
    EXPECT_TRUE(TakeDraws().empty());
}
} // namespace
