#pragma once

// The set's models: the ships and their parts, projectiles, pickups, debris
// and the sky, each a few boxes or faceted spheres, with the named points
// ("dummies") the game looks up on them. Every model has an animation of
// its own name beside it ("Models/Fighter.ani"), whose nodes are the
// model's dummies and its moving parts.

#include "LowPolyMesh.h"

#include <cstdint>
#include <string>
#include <vector>

struct DemoModelShape
{
    enum class Kind
    {
        Box,
        Sphere,
        // A sphere seen from inside: the sky around the camera.
        Sky,
    };

    Kind kind = Kind::Box;
    LowPolyMesh::Point centre{};
    // Half extents of a box; the radius of a sphere in the first.
    LowPolyMesh::Point size{};
    // Facets around a sphere, half as many from pole to pole.
    std::uint32_t facets = 8;
};

struct DemoModelPart
{
    std::string name;
    // Under "Textures/", where materials look for their textures.
    std::string texture;
    std::vector<DemoModelShape> shapes;
    // Shots, the sun and the stars shine by themselves.
    bool glows = false;
};

// A point of the model, its axes those of the model: forward along z, up
// along y.
struct DemoModelDummy
{
    std::string name;
    LowPolyMesh::Point position{};
};

// A part that slides by offset between two frames of the animation and
// stays there after.
struct DemoModelMotion
{
    std::string part;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
    LowPolyMesh::Point offset{};
};

struct DemoModel
{
    // As the records name it: "Models/Fighter.mod".
    std::string path;
    std::vector<DemoModelPart> parts;
    std::vector<DemoModelDummy> dummies;
    std::vector<DemoModelMotion> motions;
    // The animation's last frame.
    std::int32_t lastFrame = 0;
};

class DemoModelList
{
public:
    // The carrier's hangar doors are open at this frame of its animation
    // and closed at frame 0.
    static constexpr std::int32_t kCarrierDoorsOpenFrame = 30;
    // Its launch points and parking places.
    static constexpr int kCarrierLaunchPoints = 6;
    static constexpr int kCarrierParkingPlaces = 4;

    static std::vector<DemoModel> All();
};
