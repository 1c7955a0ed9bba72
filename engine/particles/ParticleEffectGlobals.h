#pragma once

#include "particles/ParticleCurveSet.h"

#include <cstdint>

// The global block of an effect file, in file order.
struct ParticleEffectGlobals
{
    static constexpr std::size_t kCurvePairs = 6;

    // Only in files of minor version 4 on.
    bool globalFlag = false;
    // Drawn in screen space, following the screen scale factors.
    bool screenSpace = false;
    // Hit box of a screen-space effect without a hit mask.
    std::int32_t hitWidth = 0;
    std::int32_t hitHeight = 0;
    // Emitter states a running effect may add on request; 0 or less means 4.
    float maxEmitters = 0.0f;
    float globalValue1 = 0.0f;
    std::int32_t globalInt1 = 0;
    float globalValues2[3] = {};
    bool globalFlag2 = false;
    float globalValues3[3] = {};
    bool globalFlags3[3] = {};
    ParticleCurveSet<kCurvePairs> curves;
    std::int32_t globalInt2 = 0;
};
