#pragma once

#include "core/String.h"
#include "core/Vector4.h"

#include <cstdint>

// A colour as the user sees it (gamma space) turned into the linear space
// the shaders light in: r, g and b raised to 2.2, alpha as it stands. A
// negative channel counts as 0, since its power has no real value and would
// reach the shaders as not-a-number.
Vector4 GammaToLinear(const Vector4& colour);

// The whole outdoor and atmosphere state as one plain value: the sun and sky
// light sets, the sky gradient, clouds, stars, flares, fog and what the
// post-processing stages read. Game code copies it, edits it and hands it
// back to the sky whole. Colours are stored in gamma space.
struct SkyParameters
{
    // Light set 0 lights the scene.
    Vector4 sunDirection = {-0.5144958f, -0.6859944f, 0.5144958f, 0.0f};
    Vector4 sunColor = {1.1f, 1.1f, 1.1f, 0.0f};
    Vector4 sunSpriteColor = {1.0f, 0.9f, 0.8f, 0.0f};
    Vector4 sunSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 ambientColor = {0.2f, 0.2f, 0.2f, 0.0f};
    Vector4 sunGlowColor = {1.0f, 0.7f, 0.0f, 0.0f};
    Vector4 skyColorLow = {0.65f, 0.88f, 1.0f, 0.0f};
    Vector4 skyColorMid = {0.21f, 0.75f, 1.0f, 0.0f};
    Vector4 skyColorTop = {0.2f, 0.58f, 0.78f, 0.0f};
    Vector4 skyColorConst = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 skyFogColor = {0.65f, 0.88f, 1.0f, 0.5f};
    float skyFogHeight = 0.4f;
    float skyFogPower = 1.1f;
    Vector4 cloudsAmbient = {160.0f / 255.0f, 165.0f / 255.0f, 170.0f / 255.0f, 0.0f};
    Vector4 cloudsDiffuse = {400.0f / 255.0f, 420.0f / 255.0f, 430.0f / 255.0f, 0.0f};
    // Cloud drift per second.
    Vector4 windDirection = {1.0f, -0.1f, 0.4f, 0.0f};
    // Light set 1: what the sky box shows and what lights the background
    // render layer.
    Vector4 skySunDirection = {-0.5144958f, -0.6859944f, 0.5144958f, 0.0f};
    Vector4 skySunColor = {1.1f, 1.1f, 1.1f, 0.0f};
    Vector4 skyAmbientColor = {0.2f, 0.2f, 0.2f, 0.0f};
    Vector4 skySunSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
    String sunTextureName{"Sky/DefaultSun.dds"};
    String cloudsTextureName{"Sky/DefaultClouds.dds"};
    String starfieldTextureName{"Sky/DefaultStarfield.dds"};
    float cloudsDensity = 1.0f;
    float starFactor = 0.0f;
    // The flares are drawn only while this is above 0.0001.
    float flareStrength = 1.0f;
    float flareFadeTime = 0.15f;
    float flareQuerySize = 0.05f;
    bool flattenFlareSun = true;
    // Degrees.
    float sunSpriteSize = 20.0f;
    bool sunShadows = true;
    float skyBoxSize = 4096.0f;
    float particleSoftZ = 0.3f;
    Vector4 fogColorNear = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 fogColorFar = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 fogColorSun = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 bloomColor = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 goodRaysColor = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 goodRaysThreshold = {1.0f, 1.0f, 1.0f, 1.0f};
    float goodRaysStrength = 0.25f;
    std::uint32_t goodRaysSamples = 32;
    // Ambient occlusion is skipped below a strength of 0.0001.
    float ssaoStrength = 1.0f;
    float ssaoDistance = 386.0f;
    float ssaoRadius = 7.0f;
    float dofFocus = 0.0f;
    float dofNearRange = 0.0f;
    float dofFarRange = 0.0f;
    float dofFocusSpeed = 2.0f;
    bool dofAutoFocus = true;
    Vector4 hdrSMul = {1.0f, 1.0f, 1.0f, 0.0f};
    Vector4 hdrSDot = {0.3f, 0.6f, 0.1f, 0.0f};
    Vector4 colorize = {0.6f, 0.6f, 0.7f, 0.0f};
    Vector4 colorizeClamp = {0.5f, 0.0f, 0.0f, 0.0f};
    Vector4 chromaticFlareScale = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 chromaticFlareC0 = {0.7f, 0.4f, 0.2f, 0.1f};
    Vector4 chromaticFlareC1 = {0.7f, 0.2f, 0.9f, 0.1f};
    float planarShadowStrength = 0.8f;
    float planarShadowValue2 = 20.0f;
    float fogNear = 0.0f;
    float fogFar = 1024.0f;
    float fogCtrl0Y = 1.0f;
    float fogCtrl0W = 0.0f;
    float fogCtrl2X = 8192.0f;
    float fogCtrl2Y = 8192.0f;
    float fogCtrl1Y = 1.0f;
    float fogCtrl2Z = 8192.0f;
    float fogCtrl2W = 8192.0f;
    float fogCtrl1W = 1.0f;
    float fogNearAlpha = 0.0f;
    float fogFarAlpha = 0.0f;

    void SetDefaults();

    // Whether the two sets draw alike: every value within the tolerance of
    // its kind (1/255 for colours and most values), the flags and the sample
    // count equal. skyColorConst and the texture names take no part.
    static bool NearlyEquals(const SkyParameters& a, const SkyParameters& b);
    // NearlyEquals, and the texture names equal as paths (case and slash
    // kind aside).
    static bool Equals(const SkyParameters& a, const SkyParameters& b);
    // Every float and vector member at from + (to - from) * t, the sample
    // count likewise with the step truncated toward zero; the flags and the
    // names of to when t > 0.5, else those of from.
    static SkyParameters Blend(const SkyParameters& from, const SkyParameters& to, float t);
};
