#pragma once

#include "core/Vector4.h"

class Renderer;
class Sky;

// The picture values that the option sliders set and the profile keeps:
// the sun flare and the cinema tint; and how the sliders of the player's HUD
// values and stereo separation reach them. Sliders run over 0..1; the HUD
// values map them onto ranges of their own.
class OptionValues
{
public:
    // value = slider x scale + offset; the slider shown for a value is
    // (value - offset) x inverse.
    struct SliderMapping
    {
        float scale = 1.0f;
        float offset = 0.0f;
        float inverse = 1.0f;

        constexpr float ToValue(float slider) const { return slider * scale + offset; }
        constexpr float ToSlider(float value) const { return (value - offset) * inverse; }
    };

    static constexpr SliderMapping kHudDistanceSlider{2.0f, 1.0f, 0.5f};
    static constexpr SliderMapping kHudScaleSlider{1.5f, 0.4f, 0.6666667f};
    static constexpr SliderMapping kHudAlphaSlider{0.8f, 0.2f, 1.25f};

    static constexpr float kDefaultFlare = 0.5f;
    static constexpr Vector4 kDefaultCinema{1.0f, 1.0f, 0.9f, 0.2f};

    // The renderer's eye separation per unit of stereo separation, kept
    // within bounds the eyes can still fuse; the other two stereo values
    // are those the game starts with.
    static constexpr float kEyeSeparationPerUnit = 0.2f;
    static constexpr float kMinEyeSeparation = 0.01f;
    static constexpr float kMaxEyeSeparation = 0.2f;
    static constexpr float kSecondEyeShift = -0.001f;
    static constexpr float kConvergence = 1.5f;

    static float GetEyeSeparation(float stereoSeparation);
    // Changes nothing while the renderer has no stereo output.
    static void ApplyStereo(Renderer& renderer, float stereoSeparation);
    // The sky's own set, its colourise vector (the cinema tint, the fourth
    // component its strength) replaced by the cinema vector.
    void ApplyCinema(Sky& sky) const;

    float flare = kDefaultFlare;
    Vector4 cinema = kDefaultCinema;
};
