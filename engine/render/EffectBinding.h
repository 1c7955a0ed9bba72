#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_Shader.h"

class EffectParameter;

// One shader variable of a pass bound to the effect parameter of its name:
// the parameter clears the uploaded flag when its value changes, and the
// pass uploads it again at its next commit.
struct EffectBinding
{
    EffectBinding() = default;
    EffectBinding(const EffectBinding&) = delete;
    EffectBinding& operator=(const EffectBinding&) = delete;
    ~EffectBinding();

    bool uploaded = false;
    EffectParameter* parameter = nullptr;
    RefHolder<DAL_Shader> shader;
    // The stage's constant block that holds the variable; empty when the
    // shader names none.
    RefHolder<DAL_ConstantBuffer> target;
    const DAL_ShaderParameter* variable = nullptr;
};
