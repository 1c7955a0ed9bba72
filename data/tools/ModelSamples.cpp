/*
 * Describes models as plain structs and turns them into whole documents. The Make functions only
 * fill structs; the Append templates then walk a struct below a header, writing parts, then
 * locators, then blend meshes, and SaveModelOf saves the finished tree to memory. Mesh geometry
 * and its elements come from MeshSamples. The public functions choose the XML or the binary
 * classes once, and the templates pass that choice down so that a tree stays in one form. Counts
 * that belong together, such as bones and bind poses, have to agree in the struct, because the
 * writers take them as given.
 */
#include "tools/ModelSamples.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/DataElement.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include <utility>

namespace ModelSamples
{
namespace
{
template <typename Element>
void AppendMaterial(DataNode& owner, const std::string& effect, const std::string& texture,
                    std::uint64_t materialNameId, const std::vector<Tweak>& tweaks)
{
    auto* material = new Element("Material");
    owner.AppendChild(material);
    material->AddString("ShaderName", effect.c_str());
    material->AddU32("NumShells", 1);
    material->AddFloat("ShellsDistance", 0.0f);
    // 0 stands for no identifier, so a material cannot store an identifier of 0.
    if (materialNameId != 0)
        material->AddU64("NameMD5", materialNameId);
    if (!texture.empty())
        material->AddString("Tex0Name", texture.c_str());
    for (const Tweak& tweak : tweaks)
    {
        auto* element = new Element("Tweak");
        material->AppendChild(element);
        // A tweak carries its name or its hash; when both are set the name wins and the hash is
        // not written.
        if (!tweak.name.empty())
            element->AddString("Name", tweak.name.c_str());
        else
            element->AddU64("NameMD5", tweak.nameHash);
        element->AddU32("Type", tweak.type);
        // Four floats are written whatever the type, so a one-float tweak such as "Glow" is padded
        // with zeros.
        element->AddVector("Data", {tweak.data[0], tweak.data[1], tweak.data[2], tweak.data[3]});
    }
}

// Writes one "Mesh" element: attributes first, then the material, the geometry and, for a skinned
// part, the bones.
template <typename Element>
void AppendPart(DataNode& root, const Part& part)
{
    auto* mesh = new Element("Mesh");
    root.AppendChild(mesh);
    if (!part.name.empty())
        mesh->AddString("Name", part.name.c_str());
    else
        mesh->AddU64("NameMD5", part.nameId);
    mesh->AddMatrix("SelfMatrix", part.selfMatrix.data());
    mesh->AddU32("Flags", part.flags);
    mesh->AddU32("LodLevel", part.lodLevel);
    // Without an effect there is no "Material", so the part's texture, material identifier and
    // tweaks are dropped with it.
    if (!part.effect.empty())
        AppendMaterial<Element>(*mesh, part.effect, part.texture, part.materialNameId, part.tweaks);
    MeshSamples::AppendMeshElements(*mesh, part.mesh);
    if (part.boneIds.empty())
        return;
    auto* bones = new Element("Bones");
    mesh->AppendChild(bones);
    // The count comes from the identifiers alone. bindPoses needs the same length and order, since
    // a bone's pose is found by its position.
    bones->AddU32("Count", static_cast<std::uint32_t>(part.boneIds.size()));
    auto* ids = new Element("BonesMD5");
    // Eight bytes an identifier: two bones give 16.
    ids->SetData(part.boneIds.data(), static_cast<std::uint32_t>(part.boneIds.size() * 8), true);
    ids->SetDataType(ValueType::U64);
    bones->AppendChild(ids);
    auto* poses = new Element("BindPose");
    // A matrix is sixteen floats, 64 bytes: two bones give 128.
    poses->SetData(part.bindPoses.data(), static_cast<std::uint32_t>(part.bindPoses.size() * 64), true);
    poses->SetDataType(ValueType::MAT);
    bones->AppendChild(poses);
}

// Writes the shape's name, a "Target" for each target and, when there are keys, the weight track.
// The same entry is used inside a blend mesh and by the public AppendBlendShape.
template <typename Element>
void AppendBlendShapeOf(DataNode& parent, const BlendShape& shape)
{
    auto* entry = new Element("BlendShape");
    parent.AppendChild(entry);
    entry->AddString("Name", shape.name.c_str());
    for (const BlendTarget& target : shape.targets)
    {
        auto* element = new Element("Target");
        entry->AppendChild(element);
        element->AddU32("Index", target.index);
        element->AddU32("FirstVertex", target.firstVertex);
        // The end is exclusive, so the number of deltas should be lastVertex - firstVertex: a
        // target from 1 to 4 has three.
        element->AddU32("LastVertex", target.lastVertex);
        auto* data = new Element("BlendData");
        element->AppendChild(data);
        data->AddU32("Count", static_cast<std::uint32_t>(target.deltas.size()));
        data->SetData(target.deltas.data(), static_cast<std::uint32_t>(target.deltas.size() * 16), true);
        data->SetDataType(ValueType::VEC);
    }
    if (shape.keys.empty())
        return;
    auto* keys = new Element("Keys");
    entry->AppendChild(keys);
    keys->AddU32("Count", static_cast<std::uint32_t>(shape.keys.size()));
    // Keys are copied as they lie in memory, eight bytes each, so BlendKey's two fields are the
    // stored layout. The frame goes in as integer bits although the block is typed as floats, and
    // "Count" is in keys, not floats.
    keys->SetData(shape.keys.data(), static_cast<std::uint32_t>(shape.keys.size() * sizeof(BlendKey)), true);
    keys->SetDataType(ValueType::FLT);
}

// The element shares its name with the entries below its "BlendShapes" child, so the two are told
// apart by depth. Unlike a part, it gets a "Material" even when the effect is empty, and never a
// texture name.
template <typename Element>
void AppendBlendMesh(DataNode& root, const BlendMesh& blend)
{
    auto* element = new Element("BlendShape");
    root.AppendChild(element);
    element->AddString("Name", blend.name.c_str());
    element->AddMatrix("SelfMatrix", blend.selfMatrix.data());
    element->AddU32("Flags", blend.flags);
    element->AddU32("LodLevel", blend.lodLevel);
    AppendMaterial<Element>(*element, blend.effect, std::string(), blend.materialNameId, blend.tweaks);
    MeshSamples::AppendMeshElements(*element, blend.mesh);
    auto* shapes = new Element("BlendShapes");
    element->AppendChild(shapes);
    shapes->AddU32("Count", static_cast<std::uint32_t>(blend.shapes.size()));
    for (const BlendShape& shape : blend.shapes)
        AppendBlendShapeOf<Element>(*shapes, shape);
}

template <typename Element>
void AppendModelOf(DataNode& header, const Model& model)
{
    auto* root = new Element("Root");
    header.AppendChild(root);
    if (!model.animationName.empty())
        root->AddString("AnimationName", model.animationName.c_str());
    for (const Part& part : model.parts)
        AppendPart<Element>(*root, part);
    for (const Locator& locator : model.locators)
    {
        auto* element = new Element("Locator");
        root->AppendChild(element);
        element->AddString("Name", locator.name.c_str());
        element->AddString("GameName", locator.gameName.c_str());
        // The fourth component is 1, as for a point, so a matrix's translation applies to it.
        element->AddVector("LocalPosition", Vec4Value{locator.position[0], locator.position[1], locator.position[2], 1.0f});
    }
    for (const BlendMesh& blend : model.blendMeshes)
        AppendBlendMesh<Element>(*root, blend);
}

// Returns an empty vector when Save reports anything but 1. The bytes are copied out because the
// stream and the tree end with this function.
template <typename Document, typename Header, typename Element>
std::vector<std::uint8_t> SaveModelOf(const Model& model)
{
    Document document;
    auto* header = new Header("MODL", std::uint64_t{0x4D4F444C}, "model-samples", "", 1u, 0u, 0u);
    document.AppendChild(header);
    AppendModelOf<Element>(*header, model);
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    if (document.Save(&stream) != 1)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
    return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
}

// The remaining fields keep their defaults, so the part gets a material with the default effect,
// an identity placement and no bones.
Part CubePart(const char* name, std::uint32_t lodLevel)
{
    Part part;
    part.name = name;
    part.lodLevel = lodLevel;
    part.texture = "Cube.dds";
    part.mesh = MeshSamples::MakeTexturedCube();
    return part;
}
} // namespace

Matrix Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The offset sits in elements 12 to 14, the last row when the sixteen are read in rows of four, so
// points are multiplied as row vectors.
Matrix Translation(float x, float y, float z)
{
    Matrix matrix = Identity();
    matrix[12] = x;
    matrix[13] = y;
    matrix[14] = z;
    return matrix;
}

Model MakeTexturedCube()
{
    Model model;
    model.parts.push_back(CubePart("Cube", 0));
    return model;
}

// No part has level 1, so a reader meets a gap between the levels.
Model MakeLodModel()
{
    Model model;
    model.parts.push_back(CubePart("Near", 0));
    model.parts.push_back(CubePart("Far", 2));
    return model;
}

Model MakeSkinnedModel()
{
    Model model = MakeTexturedCube();
    Part skin;
    skin.name = "Skin";
    skin.selfMatrix = Translation(5, 0, 0);
    skin.mesh = MeshSamples::MakeSkinnedTriangle();
    skin.boneIds = {0x1111, 0x2222};
    skin.bindPoses = {Translation(1, 2, 3), Translation(0, -1, 0)};
    // Scales the second pose's x axis by 2, so that pose is more than a plain translation.
    skin.bindPoses[1][0] = 2.0f;
    model.parts.push_back(skin);
    return model;
}

Model MakeArmModel()
{
    Model model;
    model.animationName = "Arm.ani";
    Part arm;
    arm.name = "Arm";
    arm.texture = "Cube.dds";
    arm.mesh = MeshSamples::MakeSkinnedArm();
    // The order has to match the bone numbers in the mesh: MakeSkinnedArm puts bone 0 on the box
    // from x = 0 to 1 and bone 1 on the next.
    arm.boneIds = {HashIdString("UpperArm"), HashIdString("LowerArm")};
    arm.bindPoses = {Translation(0, 1, 0), Translation(1, 1, 0)};
    model.parts.push_back(arm);
    // Measured from the lower arm's bind position (1, 1, 0), the offset (1, 0, 0) reaches (2, 1,
    // 0), the middle of the arm's far end.
    model.locators.push_back({"LowerArm", "ARM:Hand", {1, 0, 0}});
    return model;
}

Model MakeTweakableModel()
{
    Model model;
    model.animationName = "tweakable.ani";
    for (const char* name : {"Hull", "Wing"})
    {
        Part part = CubePart(name, 0);
        part.materialNameId = 0x1A2B;
        // The fields are name, hash, type and data. The hash stays 0 because a named tweak does
        // not write it. Each part holds its own copy of the tweaks under the shared identifier.
        part.tweaks = {{"Glow", 0, 1, {0.75f, 0, 0, 0}}, {"Tint", 0, 4, {1.0f, 0.5f, 0.25f, 1.0f}}};
        model.parts.push_back(part);
    }
    // Index 1 is "Wing", the second name of the loop; "Hull" stays at the origin.
    model.parts[1].selfMatrix = Translation(3, 0, 0);
    return model;
}

Model MakeTwoPartModel()
{
    Model model;
    Part right = CubePart("Right", 0);
    right.selfMatrix = Translation(3, 0, 0);
    Part up = CubePart("Up", 0);
    // The rows send x to y and y to -x, then add (0, 2, 0): the point (1, 0, 0) lands on (0, 3,
    // 0).
    up.selfMatrix = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1};
    model.parts.push_back(right);
    model.parts.push_back(up);
    return model;
}

// A copy adds 24 * 24 = 576 bytes of vertices and 72 of indices, 648 in all, so 1000 bytes take
// two copies in one part. The cube that CubePart already put in each part is not counted. Asking
// for 0 bytes gives a model without parts.
Model MakeLargeModel(std::size_t bytes)
{
    Model model;
    const MeshSamples::Mesh cube = MeshSamples::MakeTexturedCube();
    std::size_t held = 0;
    for (int index = 0; held < bytes; ++index)
    {
        Part part = CubePart(("Part" + std::to_string(index)).c_str(), 0);
        // Copies of the cube, moved apart, in one mesh of at most 60000 vertices.
        while (part.mesh.vertexCount + cube.vertexCount <= 60000 && held < bytes)
        {
            // The copy's indices are shifted by the vertices already there. The limit of 60000
            // vertices keeps the shifted values within 16 bits, and a new part always has room for
            // a copy, so the outer loop makes progress.
            const auto first = static_cast<std::uint16_t>(part.mesh.vertexCount);
            part.mesh.vertexBytes.insert(part.mesh.vertexBytes.end(), cube.vertexBytes.begin(), cube.vertexBytes.end());
            for (const std::uint16_t index16 : cube.indices)
                part.mesh.indices.push_back(static_cast<std::uint16_t>(first + index16));
            part.mesh.vertexCount += cube.vertexCount;
            held += cube.vertexBytes.size() + cube.indices.size() * 2;
        }
        model.parts.push_back(std::move(part));
    }
    return model;
}

Model MakeBlendShapeQuad()
{
    // The cube's last face, at z = -1, is the quad.
    const MeshSamples::Mesh cube = MeshSamples::MakeTexturedCube();
    // 576 bytes over 24 vertices give a stride of 24, so the quad is the cube's last 96 bytes.
    const std::size_t stride = cube.vertexBytes.size() / cube.vertexCount;
    BlendMesh face;
    face.name = "Face";
    face.mesh.format = cube.format;
    face.mesh.vertexCount = 4;
    face.mesh.vertexBytes.assign(cube.vertexBytes.end() - static_cast<std::ptrdiff_t>(4 * stride),
                                 cube.vertexBytes.end());
    // The cube's own indices for this face start at 20; with its vertices now first, they are
    // written again from 0.
    face.mesh.indices = {0, 1, 2, 0, 2, 3};
    BlendShape smile;
    smile.name = "Smile";
    smile.targets.push_back({0, 0, 2, {{1, 0, 0, 0}, {2, 0, 0, 0}}});
    // The two targets overlap: vertex 1 has the delta (2, 0, 0) in the first and (0, 1, 0) here.
    smile.targets.push_back({1, 1, 4, {{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}}});
    smile.keys = {{0, 0.0f}, {10, 1.0f}, {20, 2.0f}};
    face.shapes.push_back(std::move(smile));
    Model model;
    model.blendMeshes.push_back(std::move(face));
    return model;
}

// The parent's flavour decides the element classes, so the entry matches the tree it joins.
void AppendBlendShape(DataNode& parent, const BlendShape& shape)
{
    if (parent.GetFlavour() == DataFlavour::kXml)
        AppendBlendShapeOf<XmlDataElement>(parent, shape);
    else
        AppendBlendShapeOf<BinaryDataElement>(parent, shape);
}

std::vector<MeshSamples::SampleFile> MakeSampleFiles()
{
    // The animation name and the locator are added to this copy only; MakeLodModel itself gives
    // neither.
    Model fighter = MakeLodModel();
    fighter.animationName = "Fighter.ani";
    fighter.locators.push_back({"Hand", "FIGHTER:Gun1", {1, 2, 3}});
    std::vector<MeshSamples::SampleFile> files;
    const std::pair<const char*, Model> models[] = {
        {"cube", MakeTexturedCube()},   {"fighter", fighter},
        {"skinned", MakeSkinnedModel()}, {"arm", MakeArmModel()},
        {"tweakable", MakeTweakableModel()}, {"blendshape", MakeBlendShapeQuad()}};
    for (const auto& [name, model] : models)
    {
        // Each model is saved twice under one extension, so the "_xml" in the name is what tells
        // the two forms apart.
        files.push_back({std::string(name) + ".mod", SaveModel(model, MeshSamples::Form::Binary)});
        files.push_back({std::string(name) + "_xml.mod", SaveModel(model, MeshSamples::Form::Xml)});
    }
    return files;
}

// Adds the tree below a header the caller owns and saves nothing; SaveModel is the way to get
// finished bytes.
void AppendModel(DataNode& header, const Model& model)
{
    if (header.GetFlavour() == DataFlavour::kXml)
        AppendModelOf<XmlDataElement>(header, model);
    else
        AppendModelOf<BinaryDataElement>(header, model);
}

std::vector<std::uint8_t> SaveModel(const Model& model, MeshSamples::Form form)
{
    if (form == MeshSamples::Form::Xml)
        return SaveModelOf<XmlDataDocument, XmlDataDocumentNode, XmlDataElement>(model);
    return SaveModelOf<BinaryDataDocument, BinaryDataDocumentNode, BinaryDataElement>(model);
}
} // namespace ModelSamples
