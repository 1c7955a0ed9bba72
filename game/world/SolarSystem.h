#pragma once

#include "game/world/Planet.h"

#include "core/Vector4.h"

#include <cstddef>
#include <memory>
#include <vector>

class DataWriter;
class ElementAttributes;
struct SkyParameters;

// The backdrop of a mission, laid out on the strategic map: entry 0 travels
// with the camera, entry 1 is the sun, the later entries are planets and
// moons that turn, stand at a fixed distance from the camera in the
// direction the player sees them from its map position, and hide the sun
// when they stand in front of it. Fewer than two entries means no sun.
// Main thread only.
class SolarSystem
{
public:
    static constexpr std::size_t kBackdrop = 0;
    static constexpr std::size_t kSun = 1;
    static constexpr std::size_t kFirstOccluder = 2;
    // How far from the camera the bodies are drawn.
    static constexpr float kViewDistance = 750.0f;
    // A body this far away on the map is drawn at its own scale.
    static constexpr float kScaleDistance = 100.0f;
    // Standing on a body's map position must not divide by zero.
    static constexpr float kMinimumScaleDistance = 0.01f;
    static constexpr float kDefaultPlanetScaleFactor = 1.35f;
    static constexpr float kDefaultFlare = 0.5f;
    static constexpr std::size_t kReplacedPlanet = 3;
    static constexpr const char* kReplacementMesh = "Models/Planets/Planet3.MOD";
    static constexpr const char* kReplacementEffect = "Particles/MoonDebris.prt";

    static SolarSystem& Instance();

    SolarSystem();
    ~SolarSystem();
    SolarSystem(const SolarSystem&) = delete;
    SolarSystem& operator=(const SolarSystem&) = delete;

    // Appends the body of one SOLARSYSTEM2 element, drawn in the background.
    void ReadPlanet(ElementAttributes& attributes);
    // One SOLARSYSTEM2 element per body, in order.
    void Write(DataWriter& writer) const;
    void Clear();

    // The backdrop moves to the camera; every other body turns and stands
    // kViewDistance from the camera toward where it lies from the map
    // position.
    void Update(float seconds, const Vector4& cameraPosition);
    // Bodies from entry 2 on scale with their nearness on the map.
    void UpdatePlanetScales();
    // Whether the sight line from the viewer's map position to the sun
    // passes clear of every planet, each grown by the planet scale factor.
    bool IsSunVisible(const Vector4& viewer) const;
    // The sun's direction and colours, and the flare while the sun is seen.
    // Nothing without a sun.
    void ApplySunLight(SkyParameters& parameters) const;
    // ApplySunLight on the running renderer's sky.
    void UpdateSunLight() const;
    // Shows every body, then lights the scene from the sun.
    void PlaceLights();
    // Hides every body; the sun's flare goes out with them.
    void HideAll();
    // Whether the straight map path from start to end misses every planet;
    // a planet the start already lies within does not block.
    bool IsPathClear(const Vector4& start, const Vector4& end) const;
    // Gives entry 3 its destroyed look.
    void ReplacePlanet3();

    std::size_t GetCount() const { return planets_.size(); }
    Planet& GetPlanet(std::size_t index) { return *planets_[index]; }
    const Planet& GetPlanet(std::size_t index) const { return *planets_[index]; }
    bool HasSun() const { return planets_.size() > kSun; }

    // The player's position on the strategic map, from which the bodies
    // are seen; the player moves it.
    void SetMapPosition(const Vector4& position) { mapPosition_ = position; }
    const Vector4& GetMapPosition() const { return mapPosition_; }
    // The mission's ATMOSPHERE colours of the sun light.
    void SetAtmosphere(const Vector4& diffuse, const Vector4& specular);
    // The sun flare's strength while the sun is seen (the player's option).
    void SetFlare(float flare) { flare_ = flare; }
    // How much larger than its scale a planet hides the sun.
    void SetPlanetScaleFactor(float factor) { planetScaleFactor_ = factor; }
    float GetPlanetScaleFactor() const { return planetScaleFactor_; }

private:
    std::vector<std::unique_ptr<Planet>> planets_;
    Vector4 mapPosition_;
    // Until a mission gives its own, the sky's own sun colours.
    Vector4 atmosphereDiffuse_ = {1.1f, 1.1f, 1.1f, 0.0f};
    Vector4 atmosphereSpecular_ = {1.0f, 1.0f, 1.0f, 1.0f};
    float flare_ = kDefaultFlare;
    float planetScaleFactor_ = kDefaultPlanetScaleFactor;
};
