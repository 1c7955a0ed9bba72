/*
 * Compares and mixes whole sky states and turns gamma colours into linear ones. Two tables of
 * member pointers drive the work: NearlyEquals walks them to compare two states, and Blend walks
 * the same tables to interpolate, so a row added to one takes part in both. The flags, texture
 * names, sample count and skyColorConst stand outside the tables and are handled by hand. The
 * functions here share no mutable state; results depend on their arguments alone.
 */
#include "render/SkyParameters.h"

#include "vfs/Path.h"

#include <cmath>
#include <cstdint>

namespace
{
// One step of an 8-bit channel, about 0.0039.
constexpr float kSkyColourStep = 1.0f / 255.0f;

struct SkyVectorMember
{
    // A pointer to member, so one row serves whichever SkyParameters object it is applied to.
    Vector4 SkyParameters::*member;
    // Colours compare on r, g and b; the other vectors on all four.
    int comparedComponents;
};

// A float member left out of this table would be ignored by NearlyEquals and would jump at the
// midpoint in Blend, as the flags do.
struct SkyFloatMember
{
    float SkyParameters::*member;
    // Absolute, not relative to the member's size, and read only by the comparison; Blend ignores
    // it.
    float tolerance;
};

// Every vector member but skyColorConst, which only blends.
constexpr SkyVectorMember kSkyVectors[] = {
    {&SkyParameters::sunDirection, 3},      {&SkyParameters::sunColor, 3},
    {&SkyParameters::skySunDirection, 3},   {&SkyParameters::skySunColor, 3},
    {&SkyParameters::skyAmbientColor, 3},   {&SkyParameters::sunSpriteColor, 3},
    {&SkyParameters::ambientColor, 3},      {&SkyParameters::sunGlowColor, 3},
    {&SkyParameters::skyColorLow, 3},       {&SkyParameters::skyColorMid, 3},
    {&SkyParameters::skyColorTop, 3},       {&SkyParameters::skyFogColor, 3},
    {&SkyParameters::cloudsAmbient, 3},     {&SkyParameters::cloudsDiffuse, 3},
    {&SkyParameters::windDirection, 3},     {&SkyParameters::fogColorNear, 3},
    {&SkyParameters::fogColorFar, 3},       {&SkyParameters::fogColorSun, 3},
    {&SkyParameters::bloomColor, 3},        {&SkyParameters::goodRaysColor, 3},
    {&SkyParameters::goodRaysThreshold, 3}, {&SkyParameters::sunSpecular, 4},
    {&SkyParameters::skySunSpecular, 4},    {&SkyParameters::hdrSDot, 4},
    {&SkyParameters::colorize, 4},          {&SkyParameters::colorizeClamp, 4},
    {&SkyParameters::hdrSMul, 4},           {&SkyParameters::chromaticFlareScale, 4},
    {&SkyParameters::chromaticFlareC0, 4},  {&SkyParameters::chromaticFlareC1, 4},
};

constexpr SkyFloatMember kSkyFloats[] = {
    {&SkyParameters::skyFogHeight, kSkyColourStep},
    {&SkyParameters::skyFogPower, kSkyColourStep},
    {&SkyParameters::cloudsDensity, kSkyColourStep},
    {&SkyParameters::starFactor, kSkyColourStep},
    {&SkyParameters::skyBoxSize, kSkyColourStep},
    {&SkyParameters::fogNear, kSkyColourStep},
    {&SkyParameters::fogFar, kSkyColourStep},
    {&SkyParameters::fogCtrl0Y, kSkyColourStep},
    {&SkyParameters::fogCtrl0W, kSkyColourStep},
    {&SkyParameters::fogCtrl2X, kSkyColourStep},
    {&SkyParameters::fogCtrl2Y, kSkyColourStep},
    {&SkyParameters::fogCtrl1Y, kSkyColourStep},
    {&SkyParameters::fogCtrl2Z, kSkyColourStep},
    {&SkyParameters::fogCtrl2W, kSkyColourStep},
    {&SkyParameters::fogCtrl1W, kSkyColourStep},
    {&SkyParameters::fogNearAlpha, kSkyColourStep},
    {&SkyParameters::fogFarAlpha, kSkyColourStep},
    {&SkyParameters::flareStrength, kSkyColourStep},
    {&SkyParameters::flareFadeTime, kSkyColourStep},
    {&SkyParameters::sunSpriteSize, kSkyColourStep},
    {&SkyParameters::dofFocus, kSkyColourStep},
    {&SkyParameters::dofNearRange, kSkyColourStep},
    {&SkyParameters::dofFarRange, kSkyColourStep},
    {&SkyParameters::dofFocusSpeed, kSkyColourStep},
    {&SkyParameters::flareQuerySize, 0.0001f},
    {&SkyParameters::goodRaysStrength, 0.001f},
    {&SkyParameters::ssaoStrength, 0.001f},
    {&SkyParameters::ssaoDistance, 0.001f},
    {&SkyParameters::ssaoRadius, 0.001f},
    {&SkyParameters::planarShadowStrength, 0.01f},
    {&SkyParameters::planarShadowValue2, 0.01f},
    {&SkyParameters::particleSoftZ, 0.01f},
};

// The bound is strict: a difference equal to the tolerance counts as a change, and so does a
// not-a-number on either side. Closeness doesn't chain: with a tolerance of 0.01, 0 is close to
// 0.008 and 0.008 to 0.016, yet 0 isn't close to 0.016.
bool SkyValuesClose(float a, float b, float tolerance)
{
    return std::fabs(a - b) < tolerance;
}

// t isn't clamped, so a value outside 0 to 1 extrapolates past the ends.
float SkyLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

Vector4 SkyLerp(const Vector4& from, const Vector4& to, float t)
{
    return {SkyLerp(from.x, to.x, t), SkyLerp(from.y, to.y, t), SkyLerp(from.z, to.z, t), SkyLerp(from.w, to.w, t)};
}

float GammaChannelToLinear(float channel)
{
    if (channel < 0.0f)
        channel = 0.0f;
    // Channels above 1 aren't capped: 0.5 becomes about 0.218, while 1.1 grows to about 1.233.
    return static_cast<float>(std::pow(static_cast<long double>(channel), 2.2L));
}

bool SkyNamesEqual(const String& a, const String& b)
{
    return Path::Equals(Path::Normalized(a), Path::Normalized(b));
}
}

Vector4 GammaToLinear(const Vector4& colour)
{
    return {GammaChannelToLinear(colour.x), GammaChannelToLinear(colour.y), GammaChannelToLinear(colour.z),
            colour.w};
}

// Assigning a fresh object keeps the member initialisers as the single source of defaults, and
// resets the texture names too.
void SkyParameters::SetDefaults()
{
    *this = SkyParameters();
}

bool SkyParameters::NearlyEquals(const SkyParameters& a, const SkyParameters& b)
{
    for (const SkyVectorMember& vector : kSkyVectors)
    {
        const Vector4& first = a.*vector.member;
        const Vector4& second = b.*vector.member;
        // w is tested only for four-component rows, so a change in the alpha of a colour such as
        // skyFogColor alone leaves the states equal.
        if (!SkyValuesClose(first.x, second.x, kSkyColourStep) || !SkyValuesClose(first.y, second.y, kSkyColourStep) ||
            !SkyValuesClose(first.z, second.z, kSkyColourStep) ||
            (vector.comparedComponents == 4 && !SkyValuesClose(first.w, second.w, kSkyColourStep)))
            return false;
    }
    for (const SkyFloatMember& value : kSkyFloats)
        if (!SkyValuesClose(a.*value.member, b.*value.member, value.tolerance))
            return false;
    return a.dofAutoFocus == b.dofAutoFocus && a.sunShadows == b.sunShadows &&
           a.goodRaysSamples == b.goodRaysSamples && a.flattenFlareSun == b.flattenFlareSun;
}

bool SkyParameters::Equals(const SkyParameters& a, const SkyParameters& b)
{
    // The numbers go first, so the paths are normalised only when everything else already matches.
    return NearlyEquals(a, b) && SkyNamesEqual(a.sunTextureName, b.sunTextureName) &&
           SkyNamesEqual(a.cloudsTextureName, b.cloudsTextureName) &&
           SkyNamesEqual(a.starfieldTextureName, b.starfieldTextureName);
}

SkyParameters SkyParameters::Blend(const SkyParameters& from, const SkyParameters& to, float t)
{
    // The flags and names come with the copy.
    SkyParameters blended(t > 0.5f ? to : from);
    // All four components are mixed here, whatever comparedComponents says.
    for (const SkyVectorMember& vector : kSkyVectors)
        blended.*vector.member = SkyLerp(from.*vector.member, to.*vector.member, t);
    blended.skyColorConst = SkyLerp(from.skyColorConst, to.skyColorConst, t);
    for (const SkyFloatMember& value : kSkyFloats)
        blended.*value.member = SkyLerp(from.*value.member, to.*value.member, t);
    // The unsigned difference wraps when the count falls, and the signed cast restores its sign:
    // 32 to 16 gives -16, not a huge positive step.
    const auto step = static_cast<float>(static_cast<std::int32_t>(to.goodRaysSamples - from.goodRaysSamples));
    // With t = 0.25 that step becomes -4, and adding it back in unsigned arithmetic gives 28.
    // Truncation holds a step of one back until t reaches 1: 32 to 33 at 0.9 stays 32.
    blended.goodRaysSamples = from.goodRaysSamples + static_cast<std::uint32_t>(static_cast<std::int32_t>(step * t));
    return blended;
}
