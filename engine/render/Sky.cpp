/*
 * Holds the sky values in force and turns them into what the sky and fog stages bind.
 * SetParameters and SetParametersBlended replace the set and drop its textures; LoadTextures then
 * fills the sun, clouds and star-field ones on demand, while the second sun and clouds textures
 * come only from a blend. Advance adds each frame's wind to a running offset and derives the cloud
 * rotation from that. The fog getters compute their vectors afresh on each call and put floors
 * under small values.
 */
#include "render/Sky.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/SkyBox.h"

#include <cmath>
#include <numbers>

namespace
{
// x when above the smallest fog value; anything else, not-a-number
// included, as the smallest.
float AtLeastSmallestFogValue(float x)
{
    return x > Sky::kSmallestFogValue ? x : Sky::kSmallestFogValue;
}

float WrapWindComponent(float component)
{
    // fmod keeps the sign, so the result lies between -8192 and 8192: 8200 becomes 8 and -8200
    // becomes -8.
    return std::fmod(component, Sky::kWindWrap);
}
}

Sky::Sky(Renderer& renderer) : renderer_(renderer), windMotionMatrix_(IdentityMatrix())
{
}

void Sky::ReleaseTextures()
{
    sunTexture_.Release();
    secondSunTexture_.Release();
    cloudsTexture_.Release();
    secondCloudsTexture_.Release();
    starfieldTexture_.Release();
}

void Sky::SetParameters(const SkyParameters& parameters)
{
    ReleaseTextures();
    sunMorph_ = 0.0f;
    cloudsBlend_ = 0.0f;
    parameters_ = parameters;
}

void Sky::SetParametersBlended(const SkyParameters& from, const SkyParameters& to, float t)
{
    if (t < kBlendEnd)
    {
        SetParameters(from);
        return;
    }
    if (t > 1.0f - kBlendEnd)
    {
        SetParameters(to);
        return;
    }
    // Either set may be this sky's own, so both are read before it changes.
    const bool toTaken = t > 0.5f;
    const SkyParameters& second = toTaken ? from : to;
    const String secondSunName = second.sunTextureName;
    const String secondCloudsName = second.cloudsTextureName;
    SetParameters(SkyParameters::Blend(from, to, t));
    // These loads and the weights below must follow SetParameters, which releases both textures
    // and zeroes both weights.
    LoadTexture(secondSunTexture_, secondSunName);
    LoadTexture(secondCloudsTexture_, secondCloudsName);
    // The weight of the second set: t = 0.7 leaves 0.3 for from, and t = 0.3 leaves 0.3 for to.
    sunMorph_ = toTaken ? 1.0f - t : t;
    cloudsBlend_ = sunMorph_;
}

void Sky::Advance(float dt)
{
    const Vector4& wind = parameters_.windDirection;
    const float step = dt * 10.0f;
    windOffset_ = {WrapWindComponent(windOffset_.x + wind.x * step), WrapWindComponent(windOffset_.y + wind.y * step),
                   WrapWindComponent(windOffset_.z + wind.z * step), WrapWindComponent(windOffset_.w + wind.w * step)};
    const float speed = std::sqrt(Dot3(wind, wind));
    // Returning here also keeps the divisions by speed below away from zero.
    if (speed <= kStillWind)
    {
        windMotionMatrix_ = IdentityMatrix();
        return;
    }
    const Vector4 axis = {wind.x / speed, wind.y / speed, wind.z / speed, 0.0f};
    // With wind (2, 0, 0) and offset (10, 0, 0), along is 2 * 10 * 0.1 = 2; its sine, 0.909, times
    // half of pi gives 1.43 radians. The rotation thus swings within a quarter turn either way.
    const float along = speed * Dot3(windOffset_, axis) * 0.1f;
    const long double sway = std::sin(std::fmod(static_cast<long double>(along), static_cast<long double>(kWindWrap)));
    const auto angle = static_cast<float>(sway * std::numbers::pi_v<long double> * 0.5L);
    windMotionMatrix_ = RotationAxisMatrix(angle, axis.x, axis.y, axis.z);
}

void Sky::LoadTextures()
{
    if (!sunTexture_)
        LoadTexture(sunTexture_, parameters_.sunTextureName);
    if (!cloudsTexture_)
        LoadTexture(cloudsTexture_, parameters_.cloudsTextureName);
    if (!starfieldTexture_)
        LoadTexture(starfieldTexture_, parameters_.starfieldTextureName);
}

void Sky::LoadTexture(RefHolder<DAL_Texture2D>& texture, const String& name) const
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    String path("Textures/");
    path.Append(name);
    device->LoadTexture2D(&texture, path.CStr(), false, false);
}

Vector4 Sky::GetFogColorNear() const
{
    // Only x, y and z come from the colour; its w gives way to fogNearAlpha.
    const Vector4& colour = parameters_.fogColorNear;
    return GammaToLinear({colour.x, colour.y, colour.z, parameters_.fogNearAlpha});
}

Vector4 Sky::GetFogColorFar() const
{
    const Vector4& colour = parameters_.fogColorFar;
    return GammaToLinear({colour.x, colour.y, colour.z, parameters_.fogFarAlpha});
}

Vector4 Sky::GetFogColorSun() const
{
    return GammaToLinear(parameters_.fogColorSun);
}

Vector4 Sky::GetFogCtrl0() const
{
    // Near 10 and far 110 give x = 100 and z = 1 / 10000. A squared range under 1 counts as 1, so
    // equal distances do not divide by zero.
    const float fogNear = parameters_.fogNear;
    const float range = parameters_.fogFar - fogNear;
    const float rangeSquared = range * range;
    return {fogNear * fogNear, AtLeastSmallestFogValue(parameters_.fogCtrl0Y),
            1.0f / (rangeSquared > 1.0f ? rangeSquared : 1.0f), parameters_.fogCtrl0W};
}

Vector4 Sky::GetFogCtrl1() const
{
    float n = 0.0f;
    float far = 0.0f;
    if (const Camera* camera = renderer_.camera)
    {
        n = camera->nearDistance;
        far = camera->farDistance;
    }
    else
    {
        // Before the renderer has a camera, that of a default lens.
        const Camera lens;
        n = lens.nearDistance;
        far = lens.farDistance;
    }
    const float depth = far - n;
    return {n * n, AtLeastSmallestFogValue(parameters_.fogCtrl1Y), 1.0f / (depth * depth),
            AtLeastSmallestFogValue(parameters_.fogCtrl1W)};
}

Vector4 Sky::GetFogCtrl2() const
{
    return {AtLeastSmallestFogValue(parameters_.fogCtrl2X), AtLeastSmallestFogValue(parameters_.fogCtrl2Y),
            AtLeastSmallestFogValue(parameters_.fogCtrl2Z), AtLeastSmallestFogValue(parameters_.fogCtrl2W)};
}

void Sky::SetSimpleSky(bool on)
{
    simpleSky_ = on;
    // TakeCubemapChanges does not compare this switch, so without the reset the cube map could
    // keep the old look.
    if (renderer_.skyBox)
        renderer_.skyBox->InvalidateCubemap();
}
