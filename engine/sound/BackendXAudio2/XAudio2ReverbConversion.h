#pragma once

#include "sound/SAL_EffectParameters.h"

#include <FAudioFX.h>

// The reverb's settings in the engine's I3DL2 terms, each clamped into the
// I3DL2 range; gains become millibels. The EAX values I3DL2 has no room for
// (gain LF, decay LF ratio, the pans, echo, modulation, air absorption, LF
// reference, decay HF limit) are dropped.
FAudioFXReverbI3DL2Parameters ToI3DL2Reverb(const SAL_EffectParameters& parameters);
// The record the reverb effect takes, by the engine's own I3DL2 conversion.
FAudioFXReverbParameters ToNativeReverb(const SAL_EffectParameters& parameters);
