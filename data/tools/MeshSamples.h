#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataNode;

// Model geometry built from the documented "Vertexes"/"Indices" layout with
// the document tree API, independently of the engine's mesh classes, for
// the demo content and as the tests' fixtures.
namespace MeshSamples
{
// One mesh as its elements hold it: vertices in the stored format, packed
// as the layout says, and 16-bit indices (three per triangle).
struct Mesh
{
    std::uint32_t format = 0;
    std::uint32_t vertexCount = 0;
    std::vector<std::uint8_t> vertexBytes;
    std::vector<std::uint16_t> indices;
};

// The stored-format bits the samples use.
constexpr std::uint32_t kNormal = 0x1;
constexpr std::uint32_t kColor0 = 0x8;
constexpr std::uint32_t kTexcoord0 = 0x20;
constexpr std::uint32_t kTexcoord1 = 0x40;
constexpr std::uint32_t kSkin = 0x2000;

// A cube of edge 2 around the origin: four vertices a face with the face's
// normal and texture coordinates 0..1 (format 0x21, 24 vertices), and 36
// indices, each face's two triangles wound the same way.
Mesh MakeTexturedCube();

// One triangle without indices whose vertices carry skin weights and bone
// indices, a colour and a second set of texture coordinates (format
// 0x2048), for readers that convert every kind of attribute.
Mesh MakeSkinnedTriangle();

// A two-bone arm in its bind pose: two boxes end to end along x from 0 to
// 2, 0.4 thick around y = 1 and z = 0, jointed at x = 1; the corners at
// the joint weigh 128/255 on bone 0 and 127/255 on bone 1, the first box's
// other vertices lie wholly on bone 0 and the second's on bone 1. With normals
// and texture coordinates (format 0x2021, 48 vertices, 72 indices).
Mesh MakeSkinnedArm();

// A normal of [-1, 1] components as the layout packs it: ten bits a field.
std::uint32_t PackDirection(float x, float y, float z);

enum class Form
{
    Binary,
    Xml,
};

// Appends "Indices" (when there are indices) and "Vertexes" to the mesh
// element, which must be of the document form wanted.
void AppendMeshElements(DataNode& meshElement, const Mesh& mesh);
// A model document: root "Root" holding one "Mesh" element per mesh, saved
// in the form; empty when the form refuses it.
std::vector<std::uint8_t> MakeModelDocument(const std::vector<Mesh>& meshes, Form form);

struct SampleFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// The sample models in both forms: the cube (".bml" and ".tml"), and the
// cube with the skinned triangle.
std::vector<SampleFile> MakeSampleFiles();
} // namespace MeshSamples
