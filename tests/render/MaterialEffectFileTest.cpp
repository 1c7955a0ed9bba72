/*
 * Runs one set of checks over the built-in material effects in two shader forms, Direct3D 11 and
 * OpenGL. Each fixture supplies the environment, and its single test calls the shared loop with a
 * flag for the form. The loop loads the effect of each table row and derives what it must contain
 * from the row's two formats and that flag, so another effect of the same kind needs just another
 * row.
 */
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "support/BuiltInEffectGl.h"
#include "support/EffectFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The vertex formats that materials read from each built-in material
// effect; 0 where the effect has no G-buffer technique.
struct MaterialFile
{
    const char* effect;
    std::int32_t mainFormat;
    std::int32_t deferredFormat;
};
// Each HS row is its plain row with 0x2000 (8192) added to the formats that are not 0: 33 becomes
// 8225, 39 becomes 8231. The checks below tell the skinned effects by that bit.
constexpr MaterialFile kMaterialFiles[] = {
    {"Default", 1, 1},          {"DefaultHS", 8193, 8193},       {"Diffuse", 33, 33}, {"DiffuseHS", 8225, 8225},
    {"Emissive", 32, 0},        {"EmissiveHS", 8224, 0},         {"BumpSimple", 39, 39},
    {"BumpSimpleHS", 8231, 8231}, {"Fixed", 33, 0},              {"FixedHS", 8225, 0},
};

std::int32_t IntOf(const Effect& effect, const char* name)
{
    // Stays -1 when the effect lacks the parameter, which keeps a missing value apart from a
    // declared 0 such as CFG_RenderShadowMap_FVF.
    std::int32_t value = -1;
    if (const EffectParameter* parameter = effect.FindParameter(name))
        parameter->GetInt(&value);
    return value;
}

// Loads every material effect through the effect manager's device and
// checks its configuration values and which techniques it carries: the
// instanced ones only in the Direct3D 11 form of the plain effects.
void ExpectMaterialFiles(bool direct3D)
{
    for (const MaterialFile& file : kMaterialFiles)
    {
        const std::string name = std::string(file.effect) + ".efo";
        SCOPED_TRACE(name);
        RefHolder<Effect> effect = EffectManager::Instance().GetEffect(name.c_str());
        // A failed assertion returns from this function, so the rows after it go unchecked.
        ASSERT_TRUE(effect);
        EXPECT_EQ(IntOf(*effect, "CFG_RenderMain_FVF"), file.mainFormat);
        EXPECT_EQ(IntOf(*effect, "CFG_IsSolid"), 1);
        EXPECT_EQ(IntOf(*effect, "CFG_RenderOverlay_FVF"), 1);
        EXPECT_EQ(IntOf(*effect, "CFG_RenderShadowMap_FVF"), 0);
        EXPECT_EQ(IntOf(*effect, "CFG_Priority"), 0);
        const bool deferred = file.deferredFormat != 0;
        EXPECT_EQ(IntOf(*effect, "CFG_RenderDeferred_FVF"), deferred ? file.deferredFormat : -1);
        EXPECT_EQ(effect->FindTechnique("RenderMainGBuffer") != nullptr, deferred);

        const bool instanced = direct3D && (file.mainFormat & 0x2000) == 0;
        for (const char* technique : {"RenderShadowMapInst", "RenderMainFwdInst", "RenderMainFwdNoShadowInst"})
            EXPECT_EQ(effect->FindTechnique(technique) != nullptr, instanced) << technique;
        // Emissive shows why both conditions count: under Direct3D it has the instanced forward
        // techniques but, with a deferred format of 0, no G-buffer one.
        EXPECT_EQ(effect->FindTechnique("RenderMainGBufferInst") != nullptr, instanced && deferred);
        EXPECT_EQ(effect->FindParameter("IN_WorldMatrixInstanced") != nullptr, instanced);
        EXPECT_EQ(effect->FindParameter("IN_SkinningData") != nullptr, (file.mainFormat & 0x2000) != 0);
        for (const char* technique : {"RenderShadowMap", "RenderMainFwd", "RenderMainFwdNoShadow", "RenderOverlay"})
            EXPECT_NE(effect->FindTechnique(technique), nullptr) << technique;
        const EffectTechnique* shadow = effect->FindTechnique("RenderShadowMap");
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->GetPassCount(), 3u);
    }
}

using MaterialEffectFileDx11Test = EffectFolder;

TEST_F(MaterialEffectFileDx11Test, TheDirect3DFormsCarryTheirConfigurationAndInstancedTechniques)
{
    ExpectMaterialFiles(true);
}

using MaterialEffectFileGlTest = BuiltInEffectGl;

TEST_F(MaterialEffectFileGlTest, TheOpenGlFormsCarryTheSameConfigurationWithoutInstancing)
{
    ExpectMaterialFiles(false);
}
} // namespace
