/*
 * Places a mission's sky bodies around the camera and derives the sun's light from the strategic
 * map. Each body has two places: its map position, which the sight, path and light calculations
 * use, and its entity's position, which Update rewrites for drawing. A body's role comes from its
 * index in planets_, so the order of reading matters. Light reaches the sky by copying its
 * parameters, changing them and setting them back.
 */
#include "game/world/SolarSystem.h"

#include "game/world/ShapeTests.h"

#include "core/VectorMath.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <cmath>

namespace
{
    // From one map point to another, w dropped: map positions may carry
    // any w.
    Vector4 SolarMapOffset(const Vector4& from, const Vector4& to)
    {
        return {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
    }

    float SolarLength3(const Vector4& v)
    {
        return std::sqrt(Dot3(v, v));
    }

    Sky* SolarRunningSky()
    {
        Renderer* renderer = PeekStartedRenderer();
        return renderer != nullptr ? renderer->GetSky() : nullptr;
    }
} // namespace

SolarSystem& SolarSystem::Instance()
{
    static SolarSystem system;
    return system;
}

SolarSystem::SolarSystem() = default;
SolarSystem::~SolarSystem() = default;

void SolarSystem::ReadPlanet(ElementAttributes& attributes)
{
    // Place in the list decides the role: the first body read becomes the backdrop, the second the
    // sun, and the fourth is the one ReplacePlanet3 changes.
    auto planet = std::make_unique<Planet>();
    planet->Read(attributes, true);
    planets_.push_back(std::move(planet));
}

void SolarSystem::Write(DataWriter& writer) const
{
    for (const std::unique_ptr<Planet>& planet : planets_)
        planet->Write(writer);
}

void SolarSystem::Clear()
{
    // Only the bodies go; the map position, atmosphere colours, flare and scale factor keep their
    // values until they are set again.
    planets_.clear();
}

void SolarSystem::SetAtmosphere(const Vector4& diffuse, const Vector4& specular)
{
    atmosphereDiffuse_ = diffuse;
    atmosphereSpecular_ = specular;
}

void SolarSystem::Update(float seconds, const Vector4& cameraPosition)
{
    for (std::size_t i = 0; i < planets_.size(); ++i)
    {
        LitEntity& entity = planets_[i]->GetEntity();
        if (i == kBackdrop)
        {
            entity.position = cameraPosition;
        }
        else
        {
            entity.RotateAroundUp(planets_[i]->GetRotationSpeed() * seconds);
            // This points from the body to the map position, so subtracting it puts the body on
            // its own side of the camera. With the body at (10, 0, 0) and the map position at the
            // origin, away is (-1, 0, 0) and the body is drawn at camera x + 750.
            const Vector4 away = Normalize3(SolarMapOffset(planets_[i]->GetPosition(), mapPosition_));
            entity.position = Vector4Difference(cameraPosition, Vector4Scaled(away, kViewDistance));
        }
        entity.UpdateWorldMatrix();
    }
}

void SolarSystem::UpdatePlanetScales()
{
    for (std::size_t i = kFirstOccluder; i < planets_.size(); ++i)
    {
        Planet& planet = *planets_[i];
        const float distance =
            std::max(SolarLength3(SolarMapOffset(planet.GetPosition(), mapPosition_)), kMinimumScaleDistance);
        // Scale falls with map distance: a body of scale 2 is drawn at 4 from 50 away and at 1
        // from 200 away. The backdrop and the sun are not rescaled.
        planet.GetEntity().SetScale(planet.GetScale() * kScaleDistance / distance, true);
    }
}

bool SolarSystem::IsSunVisible(const Vector4& viewer) const
{
    if (!HasSun())
        return false;
    const Vector4 toSun = SolarMapOffset(viewer, planets_[kSun]->GetPosition());
    const Vector4 direction = Normalize3(toSun);
    // The length ends the sight line at the sun, so that a planet beyond it is not taken for one
    // in front.
    const float length = SolarLength3(toSun);
    for (std::size_t i = kFirstOccluder; i < planets_.size(); ++i)
    {
        const Planet& planet = *planets_[i];
        // With the default factor of 1.35, a planet of scale 10 hides the sun within a radius of
        // 13.5.
        if (SegmentReachesSphere(planet.GetPosition(), viewer, direction, planet.GetScale() * planetScaleFactor_,
                                 length))
            return false;
    }
    return true;
}

void SolarSystem::ApplySunLight(SkyParameters& parameters) const
{
    if (!HasSun())
        return;
    // Runs from the sun to the map position, the way the light travels, which is the reverse of
    // toSun in IsSunVisible.
    const Vector4 fromSun = SolarMapOffset(planets_[kSun]->GetPosition(), mapPosition_);
    // Standing on the sun gives no direction; the last one stays.
    if (Dot3(fromSun, fromSun) > 0.0f)
    {
        parameters.sunDirection = Normalize3(fromSun);
        parameters.skySunDirection = parameters.sunDirection;
    }
    if (IsSunVisible(mapPosition_))
    {
        parameters.flareStrength = flare_;
        parameters.sunColor = atmosphereDiffuse_;
        parameters.sunSpecular = atmosphereSpecular_;
    }
    else
    {
        parameters.flareStrength = 0.0f;
        parameters.sunColor = {0.0f, 0.0f, 0.0f, 0.0f};
        parameters.sunSpecular = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Set in both cases: a planet in front of the sun darkens the scene's light and the flare, but
    // not the sky's own sun colours.
    parameters.skySunColor = atmosphereDiffuse_;
    parameters.skySunSpecular = atmosphereSpecular_;
}

void SolarSystem::UpdateSunLight() const
{
    Sky* sky = SolarRunningSky();
    if (sky == nullptr || !HasSun())
        return;
    // Starting from the current parameters keeps every setting that ApplySunLight does not write.
    SkyParameters parameters = sky->GetParameters();
    ApplySunLight(parameters);
    sky->SetParameters(parameters);
}

void SolarSystem::PlaceLights()
{
    for (const std::unique_ptr<Planet>& planet : planets_)
        planet->GetEntity().Show();
    UpdateSunLight();
}

void SolarSystem::HideAll()
{
    for (const std::unique_ptr<Planet>& planet : planets_)
        planet->GetEntity().Hide();
    if (Sky* sky = SolarRunningSky())
    {
        // Only the flare changes; the sun's direction and colours stay, and a later UpdateSunLight
        // can bring the flare back.
        SkyParameters parameters = sky->GetParameters();
        parameters.flareStrength = 0.0f;
        sky->SetParameters(parameters);
    }
}

bool SolarSystem::IsPathClear(const Vector4& start, const Vector4& end) const
{
    const Vector4 path = SolarMapOffset(start, end);
    const Vector4 direction = Normalize3(path);
    const float length = SolarLength3(path);
    for (std::size_t i = kFirstOccluder; i < planets_.size(); ++i)
    {
        const Planet& planet = *planets_[i];
        // Without this skip, a path that starts at a planet would be blocked by that same planet.
        if (PointWithinDistance(planet.GetPosition(), start, planet.GetMapRadius()))
            continue;
        if (SegmentReachesSphere(planet.GetPosition(), start, direction, planet.GetMapRadius(), length))
            return false;
    }
    return true;
}

void SolarSystem::ReplacePlanet3()
{
    // With fewer than four bodies there is no such entry and nothing happens.
    if (planets_.size() > kReplacedPlanet)
        planets_[kReplacedPlanet]->ReplaceLook(kReplacementMesh, kReplacementEffect);
}
