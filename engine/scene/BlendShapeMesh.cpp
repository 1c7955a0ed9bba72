/*
 * Builds a mesh that keeps its base vertices in memory for morphing, from a pull reader or a
 * document tree, and writes it back. Both readers gather name, material, shapes and geometry, then
 * call Build, which takes the vertex format from the material, converts the vertices to it and
 * cuts the shapes to the vertex count. The converted vertices and the list of morphs sit in a
 * MorphPool that a mesh shares with its clones. Geometry that cannot be used gives a mesh without
 * vertices and a logged reason, not a null result.
 */
#include "scene/BlendShapeMesh.h"

#include "core/AppendChildElement.h"
#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialEffect.h"
#include "render/MaterialManager.h"
#include "render/VertexBounds.h"
#include "scene/BlendShapeMorph.h"
#include "scene/MeshBuffer.h"
#include "scene/MeshData.h"
#include "scene/VertexConversion.h"
#include "scene/VertexDeclaration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kBlendMeshElement = "BlendShape";
constexpr const char* kBlendMeshName = "Name";
constexpr const char* kBlendMeshNameId = "NameMD5";
constexpr const char* kBlendMeshSelfMatrix = "SelfMatrix";
constexpr const char* kBlendMeshFlags = "Flags";
constexpr const char* kBlendMeshLodLevel = "LodLevel";
constexpr const char* kBlendMeshMaterial = "Material";
constexpr const char* kBlendMeshVertexes = "Vertexes";
constexpr const char* kBlendMeshIndices = "Indices";
constexpr const char* kBlendMeshShapes = "BlendShapes";
constexpr const char* kBlendMeshShape = "BlendShape";
constexpr const char* kBlendMeshCount = "Count";
// The base vertices are refused beyond this size, as device buffers are.
constexpr std::uint64_t kBlendMeshMaxVertexBytes = UINT32_MAX;

void LogBlendMeshFault(const String& name, const char* why)
{
    std::fprintf(stderr, "Blend-shape mesh \"%s\": %s\n", name.CStr(), why);
}

// Null both when there is no such child and when the one found is not an element, so callers need
// a single test.
const DataElement* FirstBlendMeshChild(const DataElement& element, const char* name)
{
    DataNode* child = element.FindChild(name);
    return child != nullptr ? child->AsElement() : nullptr;
}

// Reads a repeated child to its end without using it. The loop in Read goes on from where Resume
// left the parent, with no Next of its own.
void SkipBlendMeshChild(DataElementReader& parent, bool& inParent)
{
    DataElementReader child(parent.GetReader());
    while (child.Next())
    {
    }
    inParent = parent.Resume(child);
}

// Relies on Matrix4 holding 16 floats in the order GetMatrix fills them; Write hands the same
// layout to AddMatrix.
Matrix4 BlendMeshMatrix(const TypedValue& value)
{
    float values[16];
    value.GetMatrix(values);
    Matrix4 matrix;
    std::memcpy(&matrix, values, sizeof values);
    return matrix;
}

// The formats the material's effect asks vertices for.
VertexFormat BlendMeshTargetFormat(const MaterialBinding* binding)
{
    const MaterialEffect* effect = binding != nullptr ? binding->GetMaterialEffect() : nullptr;
    return effect != nullptr ? static_cast<VertexFormat>(effect->GetVertexFormats()) : 0;
}
} // namespace

// The front is fetched afresh on each pass, since deleting a morph changes the list and could
// spoil an iterator kept across it.
MorphPool::~MorphPool()
{
    // Each morph takes itself out of the list as it goes.
    while (!morphs.empty())
        delete morphs.front();
}

// Takes the morph out without deleting it, so the pool's destructor no longer reaches it; one that
// is not listed is ignored.
void MorphPool::Remove(BlendShapeMorph* morph)
{
    const auto found = std::find(morphs.begin(), morphs.end(), morph);
    if (found != morphs.end())
        morphs.erase(found);
}

BlendShapeMesh::BlendShapeMesh(DAL_Device& device)
    : selfMatrix_(IdentityMatrix()), pool_(RefHolder<MorphPool>::Adopt(new MorphPool())), device_(&device)
{
}

// A clone shares the shapes and the pool with its source and gets its own material, made with the
// renames. Build is not run again, as the shared shapes are already cut to the shared vertices;
// changing either through a clone would change the source too.
BlendShapeMesh::BlendShapeMesh(const BlendShapeMesh& source, const TextureRenameList& renames)
    : blendShapes_(source.blendShapes_), name_(source.name_), nameId_(source.nameId_), flags_(source.flags_),
      stride_(source.stride_), vertexCount_(source.vertexCount_), vertexFormat_(source.vertexFormat_),
      declaration_(source.declaration_), indexCount_(source.indexCount_), indexBuffer_(source.indexBuffer_),
      boundsMin_(source.boundsMin_), boundsMax_(source.boundsMax_), vertexBounds_(source.vertexBounds_),
      selfMatrix_(source.selfMatrix_), pool_(source.pool_), lodLevel_(source.lodLevel_), device_(source.device_)
{
    if (source.material_)
        material_ = MaterialManager::Instance().CreateMaterial(*source.material_, renames, false);
}

// This body runs before pool_ is released, so the morphs are detached before the pool can delete
// them. Detach must not add to or take from the list, which the loop is walking.
BlendShapeMesh::~BlendShapeMesh()
{
    // Morphs of this mesh stay in the shared pool for a clone's owners.
    for (BlendShapeMorph* morph : pool_->morphs)
        if (morph->GetMesh() == this)
            morph->Detach();
}

// Takes the parts in whatever order they come and builds after the loop, because Build needs the
// material and the shapes in place.
RefHolder<BlendShapeMesh> BlendShapeMesh::Read(DAL_Device& device, DataElementReader& element,
                                               const TextureRenameList& renames)
{
    auto mesh = RefHolder<BlendShapeMesh>::Adopt(new BlendShapeMesh(device));
    BlendShapeMesh& self = *mesh;
    MaterialDesc read;
    bool hasMaterial = false;
    bool shapesSeen = false;
    PulledMeshData geometry;
    bool inElement = element.Next();
    while (inElement)
    {
        if (element.OnAttribute())
        {
            const String& name = element.GetName();
            const DataValue& value = element.GetValue();
            // A Name that comes later replaces both fields through SetName, so the name wins in
            // either order. Of several identifiers, the first non-zero one stays.
            if (DataNameIs(name, kBlendMeshNameId))
            {
                // A name read before wins over a later identifier.
                if (self.nameId_ == 0)
                {
                    self.name_ = String();
                    self.nameId_ = value.GetU64();
                }
            }
            else if (DataNameIs(name, kBlendMeshName))
                self.SetName(value.GetString());
            else if (DataNameIs(name, kBlendMeshSelfMatrix))
                self.selfMatrix_ = BlendMeshMatrix(value);
            else if (DataNameIs(name, kBlendMeshLodLevel))
                self.lodLevel_ = value.GetU32();
            else if (DataNameIs(name, kBlendMeshFlags))
                self.flags_ |= value.GetU32();
            inElement = element.Next();
        }
        else if (element.OnChild(kBlendMeshMaterial) && !hasMaterial)
        {
            DataElementReader material(element.GetReader());
            read.Read(material);
            hasMaterial = true;
            inElement = element.Resume(material);
        }
        else if (element.OnChild(kBlendMeshVertexes) && !geometry.HasVertexes())
        {
            // HasVertexes here and HasIndices below mark a part as seen, as hasMaterial and
            // shapesSeen do; repeats go to SkipBlendMeshChild.
            DataElementReader vertexes(element.GetReader());
            geometry.ReadVertexes(vertexes);
            inElement = element.Resume(vertexes);
        }
        else if (element.OnChild(kBlendMeshIndices) && !geometry.HasIndices())
        {
            DataElementReader indices(element.GetReader());
            geometry.ReadIndices(indices);
            inElement = element.Resume(indices);
        }
        else if (element.OnChild(kBlendMeshShapes) && !shapesSeen)
        {
            shapesSeen = true;
            DataElementReader shapes(element.GetReader());
            // Readers nest three deep here, and an inner one has to be given back through Resume
            // before its parent moves on.
            bool inShapes = shapes.Next();
            while (inShapes)
            {
                if (shapes.OnChild(kBlendMeshShape))
                {
                    DataElementReader entry(shapes.GetReader());
                    auto shape = RefHolder<BlendShape>::Adopt(new BlendShape());
                    shape->Read(entry);
                    self.blendShapes_.push_back(std::move(shape));
                    inShapes = shapes.Resume(entry);
                }
                else
                    inShapes = shapes.Next();
            }
            inElement = element.Resume(shapes);
        }
        else if (element.OnChild(kBlendMeshMaterial) || element.OnChild(kBlendMeshVertexes) ||
                 element.OnChild(kBlendMeshIndices) || element.OnChild(kBlendMeshShapes))
            SkipBlendMeshChild(element, inElement);
        else
            inElement = element.Next();
    }
    // Without a material element the default description is used, and its hash is still to be
    // worked out before the manager gets it.
    if (!hasMaterial)
        read.ComputeHash();
    // The renames go into a copy, because GetBinding takes both the renamed description and the
    // one that was read.
    MaterialDesc renamed(read);
    renamed.ApplyTextureRenames(renames);
    self.material_ = MaterialManager::Instance().GetBinding(renamed, read, false);
    const MeshData data = geometry.View();
    // A non-null reason tells Build to leave the geometry alone; the mesh is returned either way.
    self.Build(data, geometry.HasVertexes() ? FindMeshDataFault(data) : "there is no vertex element");
    return mesh;
}

RefHolder<BlendShapeMesh> BlendShapeMesh::ReadElement(DAL_Device& device, const DataElement& element,
                                                      const TextureRenameList& renames)
{
    auto mesh = RefHolder<BlendShapeMesh>::Adopt(new BlendShapeMesh(device));
    BlendShapeMesh& self = *mesh;
    self.ReadAttributes(element);
    if (const DataElement* material = FirstBlendMeshChild(element, kBlendMeshMaterial))
        self.material_ = MaterialManager::Instance().CreateMaterialFromElement(*material, renames, false, false);
    else
    {
        // The default description serves as both arguments, so the renames do not touch it.
        MaterialDesc fallback;
        fallback.ComputeHash();
        self.material_ = MaterialManager::Instance().GetBinding(fallback, fallback, false);
    }
    if (const DataElement* shapes = FirstBlendMeshChild(element, kBlendMeshShapes))
    {
        for (DataNode* child = shapes->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        {
            if (child->AsElement() == nullptr || !DataNameIs(child->GetName(), kBlendMeshShape))
                continue;
            auto shape = RefHolder<BlendShape>::Adopt(new BlendShape());
            shape->ReadElement(*child->AsElement());
            self.blendShapes_.push_back(std::move(shape));
        }
    }
    MeshData data;
    // Absent children are passed as null, and the reason that comes back, if there is one, goes to
    // Build unchanged.
    const char* fault = ReadMeshElements(FirstBlendMeshChild(element, kBlendMeshVertexes),
                                         FirstBlendMeshChild(element, kBlendMeshIndices), data);
    self.Build(data, fault);
    return mesh;
}

void BlendShapeMesh::ReadAttributes(const DataElement& element)
{
    // The identifier is looked for when there is no Name, since SetName works it out from the
    // name.
    if (const DataAttribute* name = element.FindAttribute(kBlendMeshName))
        SetName(name->GetString());
    else if (const DataAttribute* nameId = element.FindAttribute(kBlendMeshNameId))
        nameId_ = nameId->GetU64();
    if (const DataAttribute* matrix = element.FindAttribute(kBlendMeshSelfMatrix))
        selfMatrix_ = BlendMeshMatrix(*matrix);
    if (const DataAttribute* lod = element.FindAttribute(kBlendMeshLodLevel))
        lodLevel_ = lod->GetU32();
    if (const DataAttribute* flags = element.FindAttribute(kBlendMeshFlags))
        flags_ = flags->GetU32();
}

// Needs material_ and blendShapes_ to be set: the first decides the vertex format, and the second
// is cut to the vertices at the end.
void BlendShapeMesh::Build(const MeshData& geometry, const char* fault)
{
    vertexFormat_ = BlendMeshTargetFormat(material_.Get());
    if (fault == nullptr && !IsKnownVertexFormat(vertexFormat_))
        fault = "the material's vertex format has unknown bits";
    const DirectionStorage storage = ChooseDirectionStorage(device_);
    if (fault == nullptr)
    {
        // The declaration is made first because it gives the stride of the target format, which
        // the size test below and the base vertices need.
        stride_ = static_cast<std::int32_t>(CreateVertexDeclaration(*device_, vertexFormat_, declaration_));
        // Multiplied in 64 bits: 200 million vertices of 32 bytes make 6,400,000,000, past the
        // limit of 4,294,967,295, while a 32-bit product would wrap to 2,105,032,704 and pass.
        if (std::uint64_t{geometry.vertexCount} * static_cast<std::uint32_t>(stride_) > kBlendMeshMaxVertexBytes)
            fault = "the vertices do not fit a device buffer";
    }
    if (fault != nullptr)
    {
        // Without vertices there is nothing to morph or draw; every target
        // is dropped below.
        LogBlendMeshFault(name_, fault);
        // A size fault is found after the declaration was made, so it has to be given up here.
        declaration_.Release();
        stride_ = 0;
    }
    else
    {
        vertexCount_ = geometry.vertexCount;
        indexCount_ = geometry.indexCount;
        // Indices are 16 bits wide, hence two bytes apiece. A mesh without indices makes no
        // buffer.
        if (indexCount_ != 0)
            device_->CreateIndexBuffer(&indexBuffer_, indexCount_ * 2, DAL_FORMAT_R16_UINT, false, false, 0,
                                       geometry.indices);
        // The conversion writes straight into this storage, so it must have its full size first.
        // It stays in memory after Build, where Write copies it.
        pool_->baseVertices.resize(std::size_t{vertexCount_} * static_cast<std::uint32_t>(stride_));
        PositionExtent extent;
        ConvertVerticesFor(storage, pool_->baseVertices.data(), vertexFormat_, geometry.vertices, geometry.format,
                           vertexCount_, extent);
        // The conversion has filled extent by now, so the bounds cover the base vertices, before a
        // shape moves them.
        vertexBounds_.Reset(new VertexBounds(extent));
        boundsMin_ = vertexBounds_->GetMinimum();
        boundsMax_ = vertexBounds_->GetMaximum();
    }
    // Runs after a fault too: with a count of 0 no range starts inside the mesh, so the targets go
    // while the shapes keep their names and key tracks.
    for (const RefHolder<BlendShape>& shape : blendShapes_)
        shape->ClampToVertices(vertexCount_);
}

bool BlendShapeMesh::Write(DataNode& parent) const
{
    std::vector<std::uint16_t> indices;
    // The indices are read back from the device before anything is appended, so a failed read
    // leaves parent as it was.
    if (indexCount_ != 0 && !MeshBuffer::ReadIndices(*device_, indexBuffer_, indexCount_, indices))
        return false;
    DataElement* element = AppendChildElement(parent, kBlendMeshElement);
    if (element == nullptr)
        return false;
    // One of the two is enough, because reading a name works the identifier out again.
    if (!name_.IsEmpty())
        element->AddString(kBlendMeshName, name_.CStr());
    else
        element->AddU64(kBlendMeshNameId, nameId_);
    element->AddMatrix(kBlendMeshSelfMatrix, &selfMatrix_.rows[0].x);
    element->AddU32(kBlendMeshFlags, flags_);
    element->AddU32(kBlendMeshLodLevel, lodLevel_);
    if (material_)
        material_->WriteMaterial(*element);
    if (DataElement* written = AppendChildElement(*element, kBlendMeshIndices))
    {
        written->AddU32(kBlendMeshCount, indexCount_);
        written->SetData(indices.data(), static_cast<std::uint32_t>(indices.size() * 2), true);
        written->SetDataType(ValueType::U16);
    }
    if (DataElement* written = AppendChildElement(*element, kBlendMeshVertexes))
    {
        // Direction words go back to their packed form.
        std::vector<std::uint8_t> vertices(pool_->baseVertices);
        // Done on a copy, as the pool's own vertices are shared with clones and must keep their
        // form.
        RestoreDirections(vertices.data(), vertexFormat_, vertexCount_, GetDirectionStorage());
        written->AddU32(kBlendMeshCount, vertexCount_);
        // This is the format Build converted to, which may differ from that of the geometry first
        // read.
        written->AddU32("Format", vertexFormat_);
        written->SetData(vertices.data(), static_cast<std::uint32_t>(vertices.size()), true);
        written->SetDataType(ValueType::U32);
    }
    if (DataElement* shapes = AppendChildElement(*element, kBlendMeshShapes))
    {
        shapes->AddU32(kBlendMeshCount, static_cast<std::uint32_t>(blendShapes_.size()));
        for (const RefHolder<BlendShape>& shape : blendShapes_)
            shape->Write(*shapes);
    }
    return true;
}

void BlendShapeMesh::RestoreIndices(const DataElement& element)
{
    // Cleared before the checks, so the flag is down even when the indices cannot be used.
    buffersLost_ = false;
    const DataElement* indices = FirstBlendMeshChild(element, kBlendMeshIndices);
    // The block must match exactly: 300 indices need 600 bytes, and a block of 598 or 602 leaves
    // the buffer untouched.
    const std::uint32_t bytes = indexCount_ * 2;
    if (indices == nullptr || !indexBuffer_ || indices->GetData() == nullptr || indices->GetDataLength() != bytes)
    {
        LogBlendMeshFault(name_, "the re-read indices do not hold the index count; the index buffer keeps its contents");
        return;
    }
    indexBuffer_->Update(indices->GetData(), 0, bytes);
}

// Sets both fields together, so the identifier stays the hash of the name; a null name counts as
// empty.
void BlendShapeMesh::SetName(const char* name)
{
    name_ = String(name != nullptr ? name : "");
    nameId_ = HashIdString(name_.CStr());
}
