/*
 * Checks the effect files that are built into the program as packed records in a linked list. The
 * first tests walk the table, compare it with the expected names, look records up and unpack each
 * one to parse it. The later tests run with the DirectX 11 fixture: they build every pass of that
 * half and compare the deferred lighter's passes, depth and cull states and samplers with fixed
 * tables.
 */
#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "dal/DAL_Shader.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/EmbeddedEffect.h"
#include "render/EmbeddedEffectTable.h"
#include "support/BuiltInEffects.h"
#include "support/EffectFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The 50 built-in files in registration order: the Direct3D 11 half, then
// the OpenGL half, the same 25 effects but for the last two changing places.
const std::vector<std::string> kRegistrationOrder = {
    "BumpSimple.efo.dx11",
    "BumpSimpleHS.efo.dx11",
    "Default.efo.dx11",
    "DefaultHS.efo.dx11",
    "Emissive.efo.dx11",
    "EmissiveHS.efo.dx11",
    "DepthResolve.efo.dx11",
    "Diffuse.efo.dx11",
    "DiffuseHS.efo.dx11",
    "DrawDebug.efo.dx11",
    "DrawFont.efo.dx11",
    "DrawHDRSimple.efo.dx11",
    "DrawHDRFilmic.efo.dx11",
    "DrawHDRMobile.efo.dx11",
    "DrawInterface.efo.dx11",
    "DrawParticles.efo.dx11",
    "DrawQuad.efo.dx11",
    "DrawSkyBox.efo.dx11",
    "DrawVolumes.efo.dx11",
    "DeferredComposer.efo.dx11",
    "DeferredLighter.efo.dx11",
    "Fixed.efo.dx11",
    "FixedHS.efo.dx11",
    "DrawPlanarShadows.efo.dx11",
    "LightsBaker.efo.dx11",
    "BumpSimple.efo.glsl",
    "BumpSimpleHS.efo.glsl",
    "Default.efo.glsl",
    "DefaultHS.efo.glsl",
    "Emissive.efo.glsl",
    "EmissiveHS.efo.glsl",
    "DepthResolve.efo.glsl",
    "Diffuse.efo.glsl",
    "DiffuseHS.efo.glsl",
    "DrawDebug.efo.glsl",
    "DrawFont.efo.glsl",
    "DrawHDRSimple.efo.glsl",
    "DrawHDRFilmic.efo.glsl",
    "DrawHDRMobile.efo.glsl",
    "DrawInterface.efo.glsl",
    "DrawParticles.efo.glsl",
    "DrawQuad.efo.glsl",
    "DrawSkyBox.efo.glsl",
    "DrawVolumes.efo.glsl",
    "DeferredComposer.efo.glsl",
    "DeferredLighter.efo.glsl",
    "Fixed.efo.glsl",
    "FixedHS.efo.glsl",
    "LightsBaker.efo.glsl",
    "DrawPlanarShadows.efo.glsl",
};

// The size check comes first because the subtraction would wrap around for a text shorter than the
// suffix. For "a.dx11" and ".dx11" the comparison starts at position 6 - 5 = 1.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Collects the table's records from its head. The walk ends at the stated count or at the end of
// the list, whichever comes first, so a broken chain gives too few records instead of a null
// access.
std::vector<const EmbeddedEffect*> TableRecords()
{
    std::vector<const EmbeddedEffect*> records;
    const EmbeddedEffect* record = EmbeddedEffectTable::GetHead();
    for (std::uint32_t index = 0; index < EmbeddedEffectTable::GetCount() && record != nullptr; ++index)
    {
        records.push_back(record);
        record = record->GetNext();
    }
    return records;
}

TEST(EmbeddedEffectTableTest, TheListRunsFromTheLastRegisteredFileToTheFirst)
{
    const std::vector<const EmbeddedEffect*> records = TableRecords();
    // Guards the expected list itself, so that a name lost from it is not mistaken for a fault in
    // the table.
    ASSERT_EQ(kRegistrationOrder.size(), 50u);
    ASSERT_EQ(records.size(), kRegistrationOrder.size());
    EXPECT_EQ(records.front()->GetName(), String("DrawPlanarShadows.efo.glsl"));
    EXPECT_EQ(records.back()->GetName(), String("BumpSimple.efo.dx11"));
    // Each new record goes to the front, so the list is the registration order reversed. Record 0
    // is compared with name 50 - 1 - 0 = 49, and record 49 with name 0.
    for (std::size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(records[index]->GetName(), String(kRegistrationOrder[kRegistrationOrder.size() - 1 - index].c_str()));
    // The table is the tail of the whole list, with nothing behind the first registered file.
    EXPECT_EQ(records.back()->GetNext(), nullptr);

    // Records made later (by tests) stand in front of the table.
    const EmbeddedEffect* record = EmbeddedEffect::GetFirst();
    // Ends at null if the table's head cannot be reached from the front, and the check below then
    // fails.
    while (record != nullptr && record != EmbeddedEffectTable::GetHead())
        record = record->GetNext();
    EXPECT_EQ(record, EmbeddedEffectTable::GetHead());
}

TEST(EmbeddedEffectTableTest, LookupsIgnoreCaseButNeedTheWholeName)
{
    const EmbeddedEffect* dx11 = EmbeddedEffect::Find("DrawQuad.efo.dx11");
    const EmbeddedEffect* glsl = EmbeddedEffect::Find("DrawQuad.efo.glsl");
    ASSERT_NE(dx11, nullptr);
    ASSERT_NE(glsl, nullptr);
    EXPECT_NE(dx11, glsl);
    EXPECT_EQ(EmbeddedEffect::Find("drawquad.efo.dx11"), dx11);
    EXPECT_EQ(EmbeddedEffect::Find("DRAWQUAD.EFO.DX11"), dx11);
    EXPECT_EQ(EmbeddedEffect::Find("DrawQuad.efo.GLSL"), glsl);
    // The platform ending belongs to the name, and neither a folder in front nor a trailing space
    // is cut off.
    for (const char* miss : {"DrawQuad.efo", "DrawQuad", "Shaders/DrawQuad.efo.dx11", "DrawQuad.efo.dx11 "})
        EXPECT_EQ(EmbeddedEffect::Find(miss), nullptr) << miss;

    // Skipping the table looks on disk only, where there is no such file.
    std::vector<char> text;
    // With false the built-in table is searched, and the case of the name does not matter there
    // either.
    EXPECT_TRUE(Effect::OpenData(String("drawquad.efo.GLSL"), false, text));
    EXPECT_FALSE(Effect::OpenData(String("DrawQuad.efo.glsl"), true, text));
}

TEST(EmbeddedEffectTableTest, EveryFileInflatesToItsStatedLengthAndParses)
{
    constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?>";
    for (const EmbeddedEffect* record : TableRecords())
    {
        const std::string name = record->GetName().CStr();
        SCOPED_TRACE(name);
        // Six bytes are read directly below: four for the length and two for the start of the
        // packed data.
        ASSERT_GT(record->GetSize(), 6u);
        const std::uint8_t* data = record->GetData();
        // The length is stored with its lowest byte first: bytes 10 27 00 00 in hexadecimal give
        // 0x2710, or 10000. The last byte is widened before the shift, since shifting it as a
        // signed int could reach the sign bit.
        const std::uint32_t stated = data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24;
        // 0x78 0xDA is a zlib stream header, so the compressed data starts straight after the
        // length.
        EXPECT_EQ(data[4], 0x78);
        EXPECT_EQ(data[5], 0xDA);

        std::vector<char> text;
        ASSERT_TRUE(record->Unpack(text));
        // Unpack gives one character more than the stated length. The string and the parser below
        // are given the stated length and leave that character out.
        ASSERT_EQ(text.size(), std::size_t{stated} + 1);
        const std::string effect(text.data(), stated);
        // The texts are stored as a single line.
        EXPECT_EQ(effect.find('\n'), std::string::npos);
        const std::string root = EndsWith(name, ".dx11") ? "<Effect Platform=\"DX11\" Version=\"1\">"
                                                         : "<Effect Platform=\"glsl\" Version=\"1\">";
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the declaration and the root element.
        EXPECT_EQ(effect.rfind(std::string(kDeclaration) + root, 0), 0u);
        EXPECT_TRUE(EndsWith(effect, "</Effect>"));
        EXPECT_NE(XmlParser::Parse(text.data(), stated), nullptr);
    }
}

TEST(EmbeddedEffectTableTest, TheLinkCheckTakesInTheTableOnce)
{
    EffectManager::Instance().CheckEmbeddedEffects();
    // The value is 1 after the first check and has to stay 1. A check that added to it each time
    // would give 2 below.
    EXPECT_EQ(EffectManager::GetEmbeddedEffectsLinked(), 1u);
    EffectManager::Instance().CheckEmbeddedEffects();
    EXPECT_EQ(EffectManager::GetEmbeddedEffectsLinked(), 1u);
}

using EmbeddedEffectDx11Test = EffectFolder;

// The callback runs once for each pass, and the text in where names the pass in a failure.
TEST_F(EmbeddedEffectDx11Test, EveryPassOfEveryDirect3DFileMakesItsShadersAndBindsEveryVariable)
{
    const std::uint32_t files = ForEachBuiltInPass(
        "dx11", [](const Effect& effect, EffectPass& pass, const std::string& where) {
        EXPECT_TRUE(pass.GetVertexShader()) << where;
        EXPECT_TRUE(pass.GetPixelShader()) << where;
        // All three states have to exist in every pass, whether or not its file entry changes
        // them.
        EXPECT_TRUE(pass.GetDepthStencilState() && pass.GetBlendState() && pass.GetRasterizerState()) << where;
        ExpectEveryVariableHasAParameter(effect, pass.GetVertexShader().Get(), where);
        ExpectEveryVariableHasAParameter(effect, pass.GetPixelShader().Get(), where);
        // A geometry shader is optional, so its presence is not checked as it is for the two
        // stages above.
        ExpectEveryVariableHasAParameter(effect, pass.GetGeometryShader().Get(), where);
    });
    // The DirectX 11 files are half of the table: 25 * 2 = 50. This also catches a platform name
    // that matches no file, as the callback would then never run and nothing else would fail.
    EXPECT_EQ(files * 2, EmbeddedEffectTable::GetCount());
}
TEST_F(EmbeddedEffectDx11Test, OnlyTheDirect3DLighterLightsTiledAndNoFormCarriesTheShadowMaskFilters)
{
    // The name is given without a platform ending. The table's own lookup would not find it like
    // this, so the manager has to choose the form.
    RefHolder<Effect> lighter = EffectManager::Instance().GetEffect("DeferredLighter.efo");
    ASSERT_TRUE(lighter);
    EffectTechnique* light = lighter->FindTechnique("RenderMainLight");
    EffectTechnique* diffuse = lighter->FindTechnique("RenderMainDiffuse");
    // Both pointers are used below without another check.
    ASSERT_TRUE(light != nullptr && diffuse != nullptr);
    EXPECT_NE(light->FindPass("Tiled"), nullptr);
    EXPECT_EQ(diffuse->FindPass("BilateralShd1"), nullptr);
    EXPECT_EQ(diffuse->FindPass("BilateralShd2"), nullptr);
}
// The depth test, write and compare and the cull mode that the lighter
// relies on in every pass of its Direct3D 11 form, and its samplers'
// filters and address modes.
TEST_F(EmbeddedEffectDx11Test, LighterPassesAndSamplersCarryTheStatesTheLighterReliesOn)
{
    RefHolder<Effect> lighter = EffectManager::Instance().GetEffect("DeferredLighter.efo");
    ASSERT_TRUE(lighter);
    // One row holds the states shared by all the passes it lists, so a technique appears once for
    // each different set of states.
    struct PassStates
    {
        const char* technique;
        std::vector<const char*> passes;
        bool depthTest, depthWrite;
        std::uint32_t compare, cull;
    };
    // The first row, for example, tests depth without writing it, with compare 6 and cull 2. In
    // rows without a depth test the compare value is a filler and is not checked.
    const PassStates table[] = {
        {"RenderMainDiffuse", {"NoShadows", "Shadows", "ShadowsBilateral"}, true, false, 6, 2},
        {"RenderMainDiffuse",
         {"ShadowsOnly", "ShadowsOnly3D", "SSAODown", "SSAOFast", "SSAOFast3D", "BilateralX", "BilateralY",
          "BilateralXSmall", "BilateralYSmall"},
         false, false, 1, 2},
        {"RenderMainLight", {"Tiled"}, false, false, 1, 0},
        {"RenderMainLight",
         {"Mask", "Simple", "SimpleQuad", "SimpleCube", "SimpleTex", "SimpleShd", "SimpleCubeShd", "SimpleTexShd"},
         true, true, 2, 2},
    };
    for (const PassStates& row : table)
        for (const char* name : row.passes)
        {
            SCOPED_TRACE(name);
            EffectTechnique* technique = lighter->FindTechnique(row.technique);
            ASSERT_NE(technique, nullptr);
            EffectPass* pass = technique->FindPass(name);
            ASSERT_NE(pass, nullptr);
            // The states are asked for directly, without a Begin, as they exist once the effect is
            // loaded.
            ASSERT_TRUE(pass->GetDepthStencilState() && pass->GetRasterizerState());
            bool test = false, write = false;
            std::uint32_t compare = 0, cull = 0;
            pass->GetDepthStencilState()->GetDepth(&test, &write, &compare);
            pass->GetRasterizerState()->GetCullMode(&cull);
            EXPECT_EQ(test, row.depthTest);
            EXPECT_EQ(write, row.depthWrite);
            // The compare function has no effect while the depth test is off.
            if (row.depthTest)
            {
                EXPECT_EQ(compare, row.compare);
            }
            EXPECT_EQ(cull, row.cull);
        }

    struct SamplerStates
    {
        const char* name;
        // Three filters, then three address modes, in the order in which the getters are called
        // below.
        std::uint32_t min, mag, mip, u, v, w;
    };
    // PointSamplerWrap differs from PointSampler in u and v only, 0 instead of 1, and w stays 1 in
    // all four.
    const SamplerStates samplers[] = {
        {"PointSampler", 1, 1, 1, 1, 1, 1},
        {"PointSamplerWrap", 1, 1, 1, 0, 0, 1},
        {"LinearSampler", 2, 2, 2, 0, 0, 1},
        {"IN_ShadowMapSampler", 2, 2, 1, 1, 1, 1},
    };
    for (const SamplerStates& expected : samplers)
    {
        SCOPED_TRACE(expected.name);
        EffectParameter* parameter = lighter->FindParameter(expected.name);
        ASSERT_NE(parameter, nullptr);
        RefHolder<DAL_SamplerState> sampler;
        parameter->GetSampler(&sampler);
        ASSERT_TRUE(sampler);
        std::uint32_t min = 0, mag = 0, mip = 0, u = 0, v = 0, w = 0;
        sampler->GetMinFilter(&min);
        sampler->GetMagFilter(&mag);
        sampler->GetMipFilter(&mip);
        sampler->GetAddressU(&u);
        sampler->GetAddressV(&v);
        sampler->GetAddressW(&w);
        // Compared as one list, so a failure shows all six values together.
        EXPECT_EQ((std::vector<std::uint32_t>{min, mag, mip, u, v, w}),
                  (std::vector<std::uint32_t>{expected.min, expected.mag, expected.mip, expected.u, expected.v,
                                              expected.w}));
    }
    std::uint32_t comparison = 0;
    RefHolder<DAL_SamplerState> shadowSampler;
    // The loop above has already asserted that this parameter and its sampler exist, and a failure
    // there would have ended the test.
    lighter->FindParameter("IN_ShadowMapSampler")->GetSampler(&shadowSampler);
    shadowSampler->GetComparison(&comparison);
    EXPECT_EQ(comparison, 2u);
}
} // namespace
