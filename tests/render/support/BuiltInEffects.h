#pragma once

#include "dal/DAL_Shader.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectParameterType.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/EmbeddedEffect.h"
#include "render/EmbeddedEffectTable.h"

#include <gtest/gtest.h>

#include <string>

// Loads every built-in effect of one form ("dx11" or "glsl") through the
// effect manager, whose device must read that form, and makes every pass's
// device objects before handing it to check. Returns how many files it
// loaded.
template <typename Check>
std::uint32_t ForEachBuiltInPass(const std::string& extension, Check check)
{
    std::uint32_t files = 0;
    const std::string suffix = "." + extension;
    for (const EmbeddedEffect* record = EmbeddedEffectTable::GetHead(); record != nullptr; record = record->GetNext())
    {
        std::string name = record->GetName().CStr();
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        ++files;
        name.resize(name.size() - suffix.size());
        SCOPED_TRACE(name);
        RefHolder<Effect> effect = EffectManager::Instance().GetEffect(name.c_str());
        EXPECT_TRUE(effect);
        if (!effect)
            continue;
        EXPECT_GT(effect->GetTechniqueCount(), 0u);
        for (std::uint32_t t = 0; t < effect->GetTechniqueCount(); ++t)
        {
            EffectTechnique& technique = *effect->GetTechnique(t);
            EXPECT_GT(technique.GetPassCount(), 0u);
            for (std::uint32_t p = 0; p < technique.GetPassCount(); ++p)
            {
                EffectPass& pass = *technique.GetPass(p);
                pass.BindResources();
                check(*effect, pass, std::string(pass.GetFullName().CStr()));
            }
        }
    }
    return files;
}

// Every variable of the shader is fed by an effect parameter of its name
// and of a fitting type (a sampler's texture variable through the sampler).
inline void ExpectEveryVariableHasAParameter(const Effect& effect, const DAL_Shader* shader, const std::string& where)
{
    if (shader == nullptr)
        return;
    constexpr char kAlias[] = "_TEXTUREALIAS";
    constexpr std::size_t kAliasLength = sizeof kAlias - 1;
    for (std::uint32_t index = 0; index < shader->GetParameterCount(); ++index)
    {
        const DAL_ShaderParameter* record = shader->GetParameter(index);
        const char* variable = shader->GetParameterName(record);
        ASSERT_NE(variable, nullptr) << where;
        std::string parameter = variable;
        const bool alias = parameter.size() > kAliasLength &&
                           parameter.compare(parameter.size() - kAliasLength, kAliasLength, kAlias) == 0;
        if (alias)
            parameter.resize(parameter.size() - kAliasLength);
        const EffectParameter* found = effect.FindParameter(parameter.c_str());
        EXPECT_NE(found, nullptr) << where << ": " << variable;
        if (found != nullptr && !alias)
        {
            EXPECT_TRUE(EffectParameterType::AreCompatible(found->GetType(), shader->GetParameterType(record)))
                << where << ": " << variable << " is of type " << shader->GetParameterType(record);
        }
    }
}
