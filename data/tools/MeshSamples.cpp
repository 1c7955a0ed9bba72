/*
 * Builds small meshes as raw vertex bytes with 16-bit indices and saves them as model documents in
 * a binary or an XML form. The makers append one vertex after another with its attributes in a
 * fixed order: position, skin, normal, colour, texture coordinates. The format bits tell which of
 * these are there, so the bits and the appended bytes have to change together. The document
 * writers are templates over the node classes, and the public functions choose the classes from
 * the form asked for or from the node they are given.
 */
#include "tools/MeshSamples.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/DataElement.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <memory>

namespace MeshSamples
{
namespace
{
// One face of a cube reaching from -1 to 1. The normal is also the face's centre, and in each row
// of the table u x v equals the normal, which gives the six faces the same winding seen from
// outside.
struct CubeFace
{
    float normal[3];
    // The face's corners go centre + u * s + v * t for s, t = -1 or 1.
    float u[3];
    float v[3];
};

// The order matters outside this table: ModelSamples::MakeBlendShapeQuad cuts out the last face,
// the one at z = -1.
constexpr CubeFace kCubeFaces[] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Takes the four bytes of a float or a 32-bit integer as they lie in memory, so the words are
// stored in the host's byte order.
void AppendWord(std::vector<std::uint8_t>& bytes, const void* word)
{
    const auto* first = static_cast<const std::uint8_t*>(word);
    bytes.insert(bytes.end(), first, first + 4);
}

// Maps -1..1 onto 0..1023 and drops the fraction: -1 gives 0, 0 gives 511 and 1 gives 1023. The
// clamp keeps the result within ten bits, so PackDirection can join fields without one spilling
// into the next.
std::uint32_t PackField(float value)
{
    const float unit = std::min(std::max(value * 0.5f + 0.5f, 0.0f), 1.0f);
    return static_cast<std::uint32_t>(unit * 1023.0f);
}

// Four vertices a face of a box, each with its position, the whole skin
// weight on one bone when skinBone is given, the face's normal and texture
// coordinates 0..1; two triangles a face, wound the same way.
void AppendTexturedBox(Mesh& mesh, const std::array<float, 3>& centre, const std::array<float, 3>& half,
                       const std::uint8_t* skinBone)
{
    constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const CubeFace& face : kCubeFaces)
    {
        // Taken before the face's vertices are added, so its indices count from here; the arm's
        // second box starts at 24. Indices are 16 bits wide, which limits a mesh to 65536
        // vertices.
        const auto first = static_cast<std::uint16_t>(mesh.vertexCount);
        for (const auto& corner : kCorners)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // For the +x face and corner (-1, -1) this gives (1, -1, 1), which is then scaled
                // by the half size and moved to the centre.
                const float offset = face.normal[axis] + face.u[axis] * corner[0] + face.v[axis] * corner[1];
                const float position = centre[axis] + offset * half[axis];
                AppendWord(mesh.vertexBytes, &position);
            }
            if (skinBone != nullptr)
            {
                // Four weights come first, then four bone indices; 255 is the full weight.
                const std::uint8_t skin[8] = {255, 0, 0, 0, *skinBone, 0, 0, 0};
                mesh.vertexBytes.insert(mesh.vertexBytes.end(), std::begin(skin), std::end(skin));
            }
            // Each corner of a face carries that face's normal, so the faces cannot share vertices
            // and a box needs 24 instead of 8.
            const std::uint32_t normal = PackDirection(face.normal[0], face.normal[1], face.normal[2]);
            AppendWord(mesh.vertexBytes, &normal);
            // The second coordinate is flipped: the face's lower edge gets 1 and its upper edge 0.
            const float texcoord[2] = {(corner[0] + 1) * 0.5f, (1 - corner[1]) * 0.5f};
            AppendWord(mesh.vertexBytes, &texcoord[0]);
            AppendWord(mesh.vertexBytes, &texcoord[1]);
            ++mesh.vertexCount;
        }
        for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
}

template <typename Element>
void AppendElementsOf(DataNode& meshElement, const Mesh& mesh)
{
    // A mesh without indices gets no "Indices" element at all, as with the skinned triangle.
    if (!mesh.indices.empty())
    {
        auto* indices = new Element("Indices");
        indices->AddU32("Count", static_cast<std::uint32_t>(mesh.indices.size()));
        // The size is in bytes, two an index, while "Count" above is in indices.
        indices->SetData(mesh.indices.data(), static_cast<std::uint32_t>(mesh.indices.size() * 2), true);
        indices->SetDataType(ValueType::U16);
        meshElement.AppendChild(indices);
    }
    auto* vertexes = new Element("Vertexes");
    vertexes->AddU32("Count", mesh.vertexCount);
    vertexes->AddU32("Format", mesh.format);
    vertexes->SetData(mesh.vertexBytes.data(), static_cast<std::uint32_t>(mesh.vertexBytes.size()), true);
    // The block is typed as 32-bit words because each attribute fills whole words; floats and skin
    // bytes go in as bit patterns.
    vertexes->SetDataType(ValueType::U32);
    meshElement.AppendChild(vertexes);
}

template <typename Document, typename Header, typename Element>
std::vector<std::uint8_t> SaveModel(const std::vector<Mesh>& meshes)
{
    Document document;
    // The chunk form refuses a header without a certificate; the kind's
    // letters serve as one.
    auto* header = new Header("MODL", std::uint64_t{0x4D4F444C}, "mesh-samples", "", 1u, 0u, 0u);
    document.AppendChild(header);
    auto* root = new Element("Root");
    header->AppendChild(root);
    for (const Mesh& mesh : meshes)
    {
        auto* meshElement = new Element("Mesh");
        root->AppendChild(meshElement);
        AppendElementsOf<Element>(*meshElement, mesh);
    }
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    // Anything but 1 is a refusal, which callers see as an empty vector.
    if (document.Save(&stream) != 1)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
    // The bytes are copied out because the stream ends with this function.
    return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
}
} // namespace

// x takes the low ten bits, y the next ten and z the ten above, leaving the top two 0. (1, 0, 0)
// packs to 1023 | 511 << 10 | 511 << 20 = 0x1FF7FFFF.
std::uint32_t PackDirection(float x, float y, float z)
{
    return PackField(x) | (PackField(y) << 10) | (PackField(z) << 20);
}

// A vertex takes 12 + 4 + 8 = 24 bytes, so the cube holds 576 bytes of vertices and 72 of indices.
Mesh MakeTexturedCube()
{
    Mesh cube;
    cube.format = kNormal | kTexcoord0;
    AppendTexturedBox(cube, {0, 0, 0}, {1, 1, 1}, nullptr);
    return cube;
}

Mesh MakeSkinnedTriangle()
{
    Mesh triangle;
    triangle.format = kSkin | kColor0 | kTexcoord1;
    constexpr float kCorners[3][2] = {{0, 1}, {-1, -1}, {1, -1}};
    for (std::uint32_t vertex = 0; vertex < 3; ++vertex)
    {
        const float position[3] = {kCorners[vertex][0], kCorners[vertex][1], 0.0f};
        for (const float component : position)
            AppendWord(triangle.vertexBytes, &component);
        // The whole weight on one bone, numbered by the vertex; an RGBA colour.
        const std::uint8_t skin[8] = {255, 0, 0, 0, static_cast<std::uint8_t>(vertex), 0, 0, 0};
        triangle.vertexBytes.insert(triangle.vertexBytes.end(), std::begin(skin), std::end(skin));
        // Red is 0, 100 and 200 for the three vertices; a fourth would no longer fit the byte.
        const std::uint8_t colour[4] = {static_cast<std::uint8_t>(vertex * 100), 128, 255, 255};
        triangle.vertexBytes.insert(triangle.vertexBytes.end(), std::begin(colour), std::end(colour));
        const float texcoord[2] = {kCorners[vertex][0] * 0.5f + 0.5f, kCorners[vertex][1] * 0.5f + 0.5f};
        AppendWord(triangle.vertexBytes, &texcoord[0]);
        AppendWord(triangle.vertexBytes, &texcoord[1]);
        ++triangle.vertexCount;
    }
    return triangle;
}

Mesh MakeSkinnedArm()
{
    Mesh arm;
    arm.format = kSkin | kNormal | kTexcoord0;
    for (std::uint8_t bone = 0; bone < 2; ++bone)
        AppendTexturedBox(arm, {0.5f + bone, 1.0f, 0.0f}, {0.5f, 0.2f, 0.2f}, &bone);
    // The corners at the joint share their weight between both bones, so
    // the two boxes stay closed at the elbow whichever way the lower arm turns.
    constexpr std::size_t kArmStride = 32;
    // The 32 bytes are position 12, skin 8, normal 4 and texture coordinates 8, so the skin starts
    // at 12. Both numbers follow from the format above and change with it.
    constexpr std::size_t kArmSkinOffset = 12;
    constexpr std::uint8_t kElbowSkin[8] = {128, 127, 0, 0, 0, 1, 0, 0};
    for (std::size_t vertex = 0; vertex < arm.vertexCount; ++vertex)
    {
        std::uint8_t* bytes = arm.vertexBytes.data() + vertex * kArmStride;
        float x = 0;
        std::memcpy(&x, bytes, sizeof x);
        // The exact comparison holds because 0.5 + 0.5 and 1.5 - 0.5 are both exactly 1 in
        // floating point. It picks 12 vertices of each box, as each of the four joint corners
        // belongs to three faces.
        if (x == 1.0f)
            std::memcpy(bytes + kArmSkinOffset, kElbowSkin, sizeof kElbowSkin);
    }
    return arm;
}

// Elements have to be of the same form as the tree they join, so the node's own flavour decides
// the class.
void AppendMeshElements(DataNode& meshElement, const Mesh& mesh)
{
    if (meshElement.GetFlavour() == DataFlavour::kXml)
        AppendElementsOf<XmlDataElement>(meshElement, mesh);
    else
        AppendElementsOf<BinaryDataElement>(meshElement, mesh);
}

std::vector<std::uint8_t> MakeModelDocument(const std::vector<Mesh>& meshes, Form form)
{
    if (form == Form::Xml)
        return SaveModel<XmlDataDocument, XmlDataDocumentNode, XmlDataElement>(meshes);
    return SaveModel<BinaryDataDocument, BinaryDataDocumentNode, BinaryDataElement>(meshes);
}

std::vector<SampleFile> MakeSampleFiles()
{
    const Mesh cube = MakeTexturedCube();
    const Mesh triangle = MakeSkinnedTriangle();
    return {
        {"cube.bml", MakeModelDocument({cube}, Form::Binary)},
        {"cube.tml", MakeModelDocument({cube}, Form::Xml)},
        {"shapes.bml", MakeModelDocument({cube, triangle}, Form::Binary)},
        {"shapes.tml", MakeModelDocument({cube, triangle}, Form::Xml)},
    };
}
} // namespace MeshSamples
