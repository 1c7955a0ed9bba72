/*
 * Converts effect parameters to the reverb effect's native settings in two steps: first to I3DL2
 * values clamped to their ranges, then through the engine's own conversion.
 */
#include "sound/BackendXAudio2/XAudio2ReverbConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
    // 2000 x log10(gain), truncated; a gain of 0 or less (no level at all)
    // or not a number gives the lowest value rather than an unrepresentable
    // one.
    std::int32_t Millibels(float gain, std::int32_t lowest, std::int32_t highest)
    {
        // A gain of 0.5 gives -602.06 and so -602; a gain of 4 gives 1204, which a highest value
        // of 1000 cuts to 1000.
        const double millibels = 2000.0 * std::log10(static_cast<double>(gain));
        // Written as a negation because a comparison with NaN is false: NaN, like the minus
        // infinity of a zero gain, leaves here before the cast to an integer.
        if (!(millibels > lowest))
            return lowest;
        if (millibels > highest)
            return highest;
        return static_cast<std::int32_t>(millibels);
    }
}

FAudioFXReverbI3DL2Parameters ToI3DL2Reverb(const SAL_EffectParameters& p)
{
    FAudioFXReverbI3DL2Parameters i3dl2{};
    i3dl2.WetDryMix = 100.0f;
    i3dl2.Room = Millibels(p.gain, -10000, 0);
    i3dl2.RoomHF = Millibels(p.gainHF, -10000, 0);
    i3dl2.RoomRolloffFactor = std::clamp(p.roomRolloffFactor, 0.0f, 10.0f);
    i3dl2.DecayTime = std::clamp(p.decayTime, 0.1f, 20.0f);
    i3dl2.DecayHFRatio = std::clamp(p.decayHFRatio, 0.1f, 2.0f);
    i3dl2.Reflections = Millibels(p.reflectionsGain, -10000, 1000);
    i3dl2.ReflectionsDelay = std::clamp(p.reflectionsDelay, 0.0f, 0.3f);
    i3dl2.Reverb = Millibels(p.lateReverbGain, -10000, 1000);
    i3dl2.ReverbDelay = std::clamp(p.lateReverbDelay, 0.0f, 0.1f);
    // Diffusion and density go from fractions to percent, 0.5 becoming 50, before they are
    // clamped.
    i3dl2.Diffusion = std::clamp(p.diffusion * 100.0f, 0.0f, 100.0f);
    i3dl2.Density = std::clamp(p.density * 100.0f, 0.0f, 100.0f);
    i3dl2.HFReference = std::clamp(p.hfReference, 20.0f, 20000.0f);
    return i3dl2;
}

FAudioFXReverbParameters ToNativeReverb(const SAL_EffectParameters& parameters)
{
    const FAudioFXReverbI3DL2Parameters i3dl2 = ToI3DL2Reverb(parameters);
    FAudioFXReverbParameters native{};
    ReverbConvertI3DL2ToNative(&i3dl2, &native);
    return native;
}
