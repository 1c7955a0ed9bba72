#pragma once

#include "sound/SAL_EffectParameters.h"

#include <cstdint>

// Entry 0 is the generic room every effect starts with; entries 1-112 are
// the published EFX reverb presets from the padded cell to the small water
// room, in their published order.
constexpr std::uint32_t kSAL_ReverbPresetCount = 113;
extern const SAL_EffectParameters SAL_ReverbPresets[kSAL_ReverbPresetCount];

// Copies the preset; an index above the last entry reads entry 0.
void SAL_GetReverbPreset(std::uint32_t index, SAL_EffectParameters& out);
