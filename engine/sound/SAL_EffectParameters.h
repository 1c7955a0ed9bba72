#pragma once

#include <cstdint>

// Reverb settings of one effect, field for field the EFX EAX reverb
// property set, in its units and order.
struct SAL_EffectParameters
{
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float gainLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float reflectionsPan[3];
    float lateReverbGain;
    float lateReverbDelay;
    float lateReverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionGainHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    // 0 or 1.
    std::int32_t decayHFLimit;
};

static_assert(sizeof(SAL_EffectParameters) == 27 * 4, "26 floats and one 32-bit integer, unpadded");
