#pragma once

#include "tools/MeshSamples.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Whole model documents (".mod"): a "Root" element with an optional
// animation name, one "Mesh" element per part with its placement, flags,
// detail level, "Material" and optional "Bones", and "Locator" elements.
// Built with the document tree API, independently of the engine's model
// classes, for the tests' fixtures and the benchmark.
namespace ModelSamples
{
using Matrix = std::array<float, 16>;

Matrix Identity();
Matrix Translation(float x, float y, float z);

// A "Tweak" of a material: named, or by its hash when the name is empty.
struct Tweak
{
    std::string name;
    std::uint64_t nameHash = 0;
    std::uint32_t type = 1;
    std::array<float, 4> data{};
};

struct Part
{
    // An empty name writes nameId as "NameMD5" instead.
    std::string name;
    std::uint64_t nameId = 0;
    Matrix selfMatrix = Identity();
    std::uint32_t flags = 0;
    std::uint32_t lodLevel = 0;
    // The stored effect name; no "Material" element when empty.
    std::string effect = "Default.shd";
    // "Tex0Name" when not empty.
    std::string texture;
    // The material's "NameMD5" when not 0.
    std::uint64_t materialNameId = 0;
    std::vector<Tweak> tweaks;
    MeshSamples::Mesh mesh;
    // Skinned when not empty: one identifier and one bind pose a bone.
    std::vector<std::uint64_t> boneIds;
    std::vector<Matrix> bindPoses;
};

struct Locator
{
    std::string name;
    std::string gameName;
    std::array<float, 3> position{};
};

// One morph target of a blend shape: an offset (x, y, z, unused) for each
// vertex from firstVertex to lastVertex - 1.
struct BlendTarget
{
    std::uint32_t index = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t lastVertex = 0;
    std::vector<std::array<float, 4>> deltas;
};

struct BlendKey
{
    std::int32_t frame = 0;
    float value = 0.0f;
};

// A named blend shape; "Keys" is written when there are keys.
struct BlendShape
{
    std::string name;
    std::vector<BlendTarget> targets;
    std::vector<BlendKey> keys;
};

// A "BlendShape" element: attributes as a part's, the base mesh and its
// blend shapes.
struct BlendMesh
{
    std::string name;
    Matrix selfMatrix = Identity();
    std::uint32_t flags = 0;
    std::uint32_t lodLevel = 0;
    std::string effect = "Default.shd";
    // The material's "NameMD5" when not 0.
    std::uint64_t materialNameId = 0;
    std::vector<Tweak> tweaks;
    MeshSamples::Mesh mesh;
    std::vector<BlendShape> shapes;
};

struct Model
{
    // Not written when empty.
    std::string animationName;
    std::vector<Part> parts;
    std::vector<Locator> locators;
    std::vector<BlendMesh> blendMeshes;
};

// The textured cube as one part "Cube" with the texture "Cube.dds".
Model MakeTexturedCube();
// Two cubes of detail levels 0 and 2 only.
Model MakeLodModel();
// A skinned triangle over two bones beside the cube.
Model MakeSkinnedModel();
// The skinned arm over the bones of AnimationSamples::MakeArm, its
// animation "Arm.ani": one part "Arm" on "UpperArm" and "LowerArm", bound
// where frame 0 puts them ((0, 1, 0) and (1, 1, 0)), and the locator
// "LowerArm" with the game name "ARM:Hand".
Model MakeArmModel();
// Two cubes "Hull" and "Wing" apart along x, of one material named by
// the identifier 0x1A2B with the tweaks "Glow" (one float, 0.75) and
// "Tint" (four floats, (1, 0.5, 0.25, 1)); its animation "tweakable.ani".
Model MakeTweakableModel();
// Two cubes placed apart by their "SelfMatrix": "Right" 3 along x, "Up" 2
// along y and turned a quarter about z.
Model MakeTwoPartModel();
// A cube of that many parts, each made of copies of the cube's geometry
// until the document holds about that many bytes.
Model MakeLargeModel(std::size_t bytes);

// One blend-shape mesh "Face": a quad of edge 2 at z = -1 facing -z
// (vertices (1,-1), (-1,-1), (-1,1), (1,1), format 0x21, 6 indices) with the
// blend shape "Smile" of two targets, Index 0 moving vertices 0-1 by (1,0,0)
// and (2,0,0) and Index 1 moving vertices 1-3 by (0,1,0), (0,2,0) and
// (0,3,0), and the weight track (0, 0), (10, 1), (20, 2).
Model MakeBlendShapeQuad();

// Appends a "BlendShape" entry to a "BlendShapes" element of the document
// form wanted.
void AppendBlendShape(DataNode& parent, const BlendShape& shape);

// The sample model documents in both forms: the cube, the two detail
// levels with locators and an animation name, the skinned model and the
// skinned arm, the tweakable model and the blend-shape quad.
std::vector<MeshSamples::SampleFile> MakeSampleFiles();

// Appends the model's "Root" element to a header of the document form.
void AppendModel(DataNode& header, const Model& model);
// The whole document in the form; empty when the form refuses it.
std::vector<std::uint8_t> SaveModel(const Model& model, MeshSamples::Form form);
} // namespace ModelSamples
