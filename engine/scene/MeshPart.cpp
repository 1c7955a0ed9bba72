/*
 * Builds drawable parts from a pulled document, a document tree or code, and writes them back as
 * elements. Both readers follow the same path: attributes and bones first, then the material, then
 * the vertex buffer, because the bones decide whether the material is skinned and the material's
 * effect decides the vertex format. The bounds come last, since making the buffer produces them.
 * Bone data that does not match its count costs the part its skinning, not its geometry. Bind
 * poses are inverted on the way in and inverted back by Write.
 */
#include "scene/MeshPart.h"

#include "core/AppendChildElement.h"
#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/DataElementInfo.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialEffect.h"
#include "render/MaterialManager.h"
#include "render/VertexBounds.h"
#include "scene/MeshData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Both readers and Write use these names, so changing one also changes which existing documents
// can be read.
constexpr const char* kMeshPartElement = "Mesh";
constexpr const char* kMeshPartName = "Name";
constexpr const char* kMeshPartNameId = "NameMD5";
constexpr const char* kMeshPartSelfMatrix = "SelfMatrix";
constexpr const char* kMeshPartFlags = "Flags";
constexpr const char* kMeshPartLodLevel = "LodLevel";
constexpr const char* kMeshPartMaterial = "Material";
constexpr const char* kMeshPartVertexes = "Vertexes";
constexpr const char* kMeshPartIndices = "Indices";
constexpr const char* kMeshPartBones = "Bones";
constexpr const char* kMeshPartBoneCount = "Count";
constexpr const char* kMeshPartBoneIds = "BonesMD5";
constexpr const char* kMeshPartBindPoses = "BindPose";
// A part's bones index a palette of 8-bit bone numbers.
constexpr std::uint32_t kMeshPartMaxBones = 256;

void LogMeshPartFault(const String& name, const char* why)
{
    std::fprintf(stderr, "Mesh part \"%s\": %s\n", name.CStr(), why);
}

// Walks a child to its end without using it, then lets the parent resume from there. Used for
// repeated children, whose first occurrence has been taken. inElement tells the calling loop
// whether the parent has a node left to look at.
void SkipMeshPartChild(DataElementReader& parent, bool& inElement)
{
    DataElementReader child(parent.GetReader());
    while (child.Next())
    {
    }
    inElement = parent.Resume(child);
}

// Takes a child's data block into the destination when it holds exactly
// the bytes expected; true when all of them arrived.
bool ReadMeshPartBlock(DataElementReader& parent, void* destination, std::size_t expected, bool& inElement)
{
    DataElementReader child(parent.GetReader());
    DataElementInfo* start = child.GetReader().GetName();
    // The size is compared before the destination is handed over, so a block of another length
    // never reaches the bone arrays. Three bone ids expect 24 bytes: a block of 20 or 32 is
    // refused. An expected size of 0, as before a bone count was read, refuses the block too. The
    // buffer must be set before the first Next, which moves the reader on towards the data.
    const bool fits = start != nullptr && start->hasData && start->dataLength == expected && expected != 0;
    if (fits)
        start->buffer = destination;
    std::size_t delivered = 0;
    while (child.Next())
    {
        // Only data placed in the destination counts. If fewer bytes arrive than the element
        // announced, delivered stays below expected and the result is false, though part of the
        // destination may have been written.
        const DataReader& reader = child.GetReader();
        if (fits && reader.GetNodeType() == DataPullNode::kElementData &&
            reader.GetElementData()->data == destination)
            delivered = reader.GetElementData()->byteCount;
    }
    inElement = parent.Resume(child);
    return fits && delivered == expected;
}

// Null both for a missing child and for a child node that is not an element, so callers need a
// single test.
const DataElement* FirstMeshPartChild(const DataElement& element, const char* name)
{
    DataNode* child = element.FindChild(name);
    return child != nullptr ? child->AsElement() : nullptr;
}

// Copies the sixteen floats in document order, row after row as Write hands them out from
// rows[0].x, so nothing is transposed on the way.
Matrix4 MatrixFromMeshPartValues(const float (&values)[16])
{
    Matrix4 matrix;
    std::memcpy(&matrix, values, sizeof values);
    return matrix;
}

// The vertex format the part's effect asks for, or 0 without a binding or an effect. It needs the
// material to be bound already, so the callers make the MeshBuffer after the material.
VertexFormat MeshPartTargetFormat(const MaterialBinding* binding)
{
    const MaterialEffect* effect = binding != nullptr ? binding->GetMaterialEffect() : nullptr;
    return effect != nullptr ? static_cast<VertexFormat>(effect->GetVertexFormats()) : 0;
}
} // namespace

// The identity stands for a part whose document has no SelfMatrix.
MeshPart::MeshPart() : selfMatrix_(IdentityMatrix()) {}

MeshPart::~MeshPart() = default;

// The copy holds the same MeshBuffer and VertexBounds objects as the source, so a refill of the
// buffer shows in both. Bone pointers are not taken over: bones_ gets the right length but null
// entries and ownBone_ stays null, because the clone has to be bound to its own owner's skeleton.
// The palette likewise takes only its size.
MeshPart::MeshPart(const MeshPart& source, const TextureRenameList& renames)
    : name_(source.name_), nameId_(source.nameId_), flags_(source.flags_), meshBuffer_(source.meshBuffer_),
      boundsMin_(source.boundsMin_), boundsMax_(source.boundsMax_), boneIds_(source.boneIds_),
      bones_(source.bones_.size(), nullptr), inverseBindPoses_(source.inverseBindPoses_),
      skinPalette_(source.skinPalette_.size()), vertexBounds_(source.vertexBounds_), selfMatrix_(source.selfMatrix_),
      lodLevel_(source.lodLevel_)
{
    // A source without a material leaves the copy without one.
    if (source.material_)
        material_ = MaterialManager::Instance().CreateMaterial(*source.material_, renames, false);
}

MeshPart::MeshPart(DAL_Device& device, const char* name, std::int32_t vertexCount, std::uint32_t indexCount,
                   const MaterialDesc& description, bool asynchronous, std::uint32_t vertexCopies,
                   std::uint32_t indexCopies, const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride)
    : MeshPart()
{
    // No document means no texture renames, so the same description serves as both the renamed and
    // the original one. Bounds stay zero until SetBounds is called, as this path makes no
    // VertexBounds.
    SetName(name);
    flags_ = kProcedural;
    material_ = MaterialManager::Instance().GetBinding(description, description, asynchronous);
    meshBuffer_ = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(device, vertexCount, indexCount,
                                                              MeshPartTargetFormat(material_.Get()), vertexCopies,
                                                              indexCopies, declaration, stride));
}

// A single loop handles attributes and children in the order they arrive. Each child is read
// through its own DataElementReader, and Resume hands the position back, so a branch must advance
// the loop exactly once through inElement. What depends on several children, such as skinning, the
// material binding and the buffer, waits until the loop has ended.
RefHolder<MeshPart> MeshPart::Read(DAL_Device& device, DataElementReader& mesh, const TextureRenameList& renames)
{
    auto part = RefHolder<MeshPart>::Adopt(new MeshPart());
    MeshPart& self = *part;
    MaterialDesc read;
    bool hasMaterial = false;
    bool bonesSeen = false;
    bool skinRefused = false;
    bool boneIdsRead = false;
    bool bindPosesRead = false;
    // Blocks may stay in the reader's memory in stored byte order; the MeshBuffer made below
    // reorders them as it converts. Nothing may keep this view after the function returns.
    PulledMeshData geometry(PulledMeshData::Order::AsStored);
    bool inElement = mesh.Next();
    while (inElement)
    {
        if (mesh.OnAttribute())
        {
            const String& name = mesh.GetName();
            const DataValue& value = mesh.GetValue();
            if (DataNameIs(name, kMeshPartNameId))
            {
                // A name read before wins over a later identifier.
                if (self.nameId_ == 0)
                {
                    // A Name attribute that follows still replaces this identifier through
                    // SetName, so the name wins in either order.
                    self.name_ = String();
                    self.nameId_ = value.GetU64();
                }
            }
            else if (DataNameIs(name, kMeshPartName))
                self.SetName(value.GetString());
            else if (DataNameIs(name, kMeshPartSelfMatrix))
            {
                float values[16];
                value.GetMatrix(values);
                self.selfMatrix_ = MatrixFromMeshPartValues(values);
            }
            else if (DataNameIs(name, kMeshPartLodLevel))
                self.lodLevel_ = value.GetU32();
            else if (DataNameIs(name, kMeshPartFlags))
                self.flags_ |= value.GetU32();
            inElement = mesh.Next();
        }
        else if (mesh.OnChild(kMeshPartMaterial) && !hasMaterial)
        {
            DataElementReader material(mesh.GetReader());
            read.Read(material);
            hasMaterial = true;
            inElement = mesh.Resume(material);
        }
        else if (mesh.OnChild(kMeshPartVertexes) && !geometry.HasVertexes())
        {
            DataElementReader vertexes(mesh.GetReader());
            geometry.ReadVertexes(vertexes);
            inElement = mesh.Resume(vertexes);
        }
        else if (mesh.OnChild(kMeshPartIndices) && !geometry.HasIndices())
        {
            DataElementReader indices(mesh.GetReader());
            geometry.ReadIndices(indices);
            inElement = mesh.Resume(indices);
        }
        else if (mesh.OnChild(kMeshPartBones) && !bonesSeen)
        {
            // Set before the children are read, so a second Bones element is skipped even when the
            // first was refused.
            bonesSeen = true;
            DataElementReader bones(mesh.GetReader());
            bool inBones = bones.Next();
            while (inBones)
            {
                // The count has to come before the two blocks, because they are read straight into
                // arrays sized by it. Once the arrays have a size, a repeated Count is ignored;
                // allocating again would wipe ids already read.
                if (bones.OnAttribute() && DataNameIs(bones.GetName(), kMeshPartBoneCount) && self.boneIds_.empty() &&
                    !skinRefused)
                {
                    // A count of 256 is accepted and 257 refused. On refusal nothing is allocated,
                    // so a damaged count cannot claim memory, and the blocks that follow are
                    // turned away by their expected size of 0.
                    const std::uint32_t count = bones.GetValue().GetU32();
                    if (count > kMeshPartMaxBones)
                        skinRefused = true;
                    else
                        self.AllocateBones(count);
                    inBones = bones.Next();
                }
                else if (bones.OnChild(kMeshPartBoneIds) && !boneIdsRead)
                {
                    // skinRefused stays set once a block fails, so a later block of the same name
                    // cannot bring the skinning back.
                    boneIdsRead = ReadMeshPartBlock(bones, self.boneIds_.data(),
                                                    self.boneIds_.size() * sizeof(std::uint64_t), inBones);
                    skinRefused = skinRefused || !boneIdsRead;
                }
                else if (bones.OnChild(kMeshPartBindPoses) && !bindPosesRead)
                {
                    // These are still the document's bind poses, despite the array's name;
                    // InvertBindPoses converts them after the loop.
                    bindPosesRead = ReadMeshPartBlock(bones, self.inverseBindPoses_.data(),
                                                      self.inverseBindPoses_.size() * sizeof(Matrix4), inBones);
                    skinRefused = skinRefused || !bindPosesRead;
                }
                else if (bones.OnChild(kMeshPartBoneIds) || bones.OnChild(kMeshPartBindPoses))
                    SkipMeshPartChild(bones, inBones);
                else
                    inBones = bones.Next();
            }
            inElement = mesh.Resume(bones);
        }
        else if (mesh.OnChild(kMeshPartMaterial) || mesh.OnChild(kMeshPartVertexes) ||
                 mesh.OnChild(kMeshPartIndices) || mesh.OnChild(kMeshPartBones))
            SkipMeshPartChild(mesh, inElement);
        else
            inElement = mesh.Next();
    }
    // Bones were allocated, but a block was wrong or never came, for instance because the document
    // ended early. Half-filled arrays would deform the mesh with zero ids or zero matrices, so
    // they are emptied and the rest of the part is kept.
    if (!self.boneIds_.empty() && (skinRefused || !boneIdsRead || !bindPosesRead))
    {
        LogMeshPartFault(self.name_, "the bone blocks do not hold the bone count; the part is drawn unskinned");
        self.AllocateBones(0);
    }
    else if (skinRefused)
        LogMeshPartFault(self.name_, "too many bones; the part is drawn unskinned");
    if (!self.boneIds_.empty())
    {
        // A skinned part gives up its own placement whatever SelfMatrix said. Doing this after the
        // loop makes the order of attribute and bones irrelevant. The material is marked as
        // skinned before it is bound, so the binding is requested for a skinned part.
        self.selfMatrix_ = IdentityMatrix();
        self.InvertBindPoses();
        read.MakeSkinned();
    }
    // Without a Material element the default description is bound, and its hash is taken after the
    // skinned mark has been applied.
    if (!hasMaterial)
        read.ComputeHash();
    // The renames go to a copy, so the manager receives both the description to bind and the one
    // with the document's own texture names.
    MaterialDesc renamed(read);
    renamed.ApplyTextureRenames(renames);
    self.material_ = MaterialManager::Instance().GetBinding(renamed, read, false);
    self.meshBuffer_ = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(device, geometry.View(), MeshPartTargetFormat(self.material_.Get()), self.vertexBounds_));
    // The buffer's constructor has filled vertexBounds_ by now; called earlier, this would leave
    // the box at zero.
    self.TakeBounds();
    return part;
}

// With the whole tree at hand, attributes and children are looked up by name, so their order in
// the document does not matter and the first child of a name is the one used. The steps still run
// as bones, material, buffer, bounds.
RefHolder<MeshPart> MeshPart::ReadElement(DAL_Device& device, const DataElement& mesh,
                                          const TextureRenameList& renames)
{
    auto part = RefHolder<MeshPart>::Adopt(new MeshPart());
    MeshPart& self = *part;
    // The name is preferred, and its hash gives the identifier; NameMD5 is consulted only when
    // there is no name.
    if (const DataAttribute* name = mesh.FindAttribute(kMeshPartName))
        self.SetName(name->GetString());
    else if (const DataAttribute* nameId = mesh.FindAttribute(kMeshPartNameId))
        self.nameId_ = nameId->GetU64();
    if (const DataAttribute* matrix = mesh.FindAttribute(kMeshPartSelfMatrix))
    {
        float values[16];
        matrix->GetMatrix(values);
        self.selfMatrix_ = MatrixFromMeshPartValues(values);
    }
    if (const DataAttribute* lod = mesh.FindAttribute(kMeshPartLodLevel))
        self.lodLevel_ = lod->GetU32();
    if (const DataAttribute* flags = mesh.FindAttribute(kMeshPartFlags))
        self.flags_ = flags->GetU32();

    if (const DataElement* bones = FirstMeshPartChild(mesh, kMeshPartBones))
    {
        const DataAttribute* count = bones->FindAttribute(kMeshPartBoneCount);
        const DataElement* ids = FirstMeshPartChild(*bones, kMeshPartBoneIds);
        const DataElement* poses = FirstMeshPartChild(*bones, kMeshPartBindPoses);
        const std::uint32_t boneCount = count != nullptr ? count->GetU32() : 0;
        if (boneCount != 0)
        {
            // Everything is checked before anything is allocated. A count of 2 needs 16 bytes of
            // ids and exactly two matrices of poses; a longer block is refused just like a shorter
            // one, since the sizes copied below are the blocks' own.
            const bool fits = boneCount <= kMeshPartMaxBones && ids != nullptr && poses != nullptr &&
                              ids->GetData() != nullptr && poses->GetData() != nullptr &&
                              ids->GetDataLength() == boneCount * sizeof(std::uint64_t) &&
                              poses->GetDataLength() == boneCount * sizeof(Matrix4);
            if (fits)
            {
                // Sizes the arrays first, as they are the destinations of the two copies.
                self.AllocateBones(boneCount);
                std::memcpy(self.boneIds_.data(), ids->GetData(), ids->GetDataLength());
                std::memcpy(self.inverseBindPoses_.data(), poses->GetData(), poses->GetDataLength());
                self.selfMatrix_ = IdentityMatrix();
                self.InvertBindPoses();
            }
            else
                LogMeshPartFault(self.name_, "the bone blocks do not hold the bone count; the part is drawn unskinned");
        }
    }
    // Taken from the arrays and not from the document's count, so a part whose bones were refused
    // gets an unskinned material.
    const bool skinned = !self.boneIds_.empty();
    if (const DataElement* material = FirstMeshPartChild(mesh, kMeshPartMaterial))
        self.material_ = MaterialManager::Instance().CreateMaterialFromElement(*material, renames, skinned, false);
    else
    {
        // The skinned mark comes before the hash, so that the hash is taken from the finished
        // description.
        MaterialDesc fallback;
        if (skinned)
            fallback.MakeSkinned();
        fallback.ComputeHash();
        self.material_ = MaterialManager::Instance().GetBinding(fallback, fallback, false);
    }
    self.meshBuffer_ = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(
        device, FirstMeshPartChild(mesh, kMeshPartVertexes), FirstMeshPartChild(mesh, kMeshPartIndices),
        MeshPartTargetFormat(self.material_.Get()), self.vertexBounds_));
    self.TakeBounds();
    return part;
}

// Writes a form both readers accept. When the parent takes no new element the part is left out
// silently.
void MeshPart::Write(DataNode& parent) const
{
    DataElement* element = AppendChildElement(parent, kMeshPartElement);
    if (element == nullptr)
        return;
    // Only one of the two is written: the readers derive the identifier from a name, so it is
    // stored only for a part that has none.
    if (!name_.IsEmpty())
        element->AddString(kMeshPartName, name_.CStr());
    else
        element->AddU64(kMeshPartNameId, nameId_);
    element->AddMatrix(kMeshPartSelfMatrix, &selfMatrix_.rows[0].x);
    element->AddU32(kMeshPartFlags, flags_);
    element->AddU32(kMeshPartLodLevel, lodLevel_);
    if (material_)
        material_->WriteMaterial(*element);
    if (meshBuffer_)
        meshBuffer_->Write(*element);
    // An unskinned part gets no Bones element, which the readers take as having no bones.
    if (boneIds_.empty())
        return;
    DataElement* bones = AppendChildElement(*element, kMeshPartBones);
    if (bones == nullptr)
        return;
    // Written ahead of the blocks, because Read sizes its arrays from it before it can accept
    // them.
    bones->AddU32(kMeshPartBoneCount, GetBoneCount());
    if (DataElement* ids = AppendChildElement(*bones, kMeshPartBoneIds))
    {
        ids->SetData(boneIds_.data(), static_cast<std::uint32_t>(boneIds_.size() * sizeof(std::uint64_t)), true);
        ids->SetDataType(ValueType::U64);
    }
    // Documents hold bind poses while memory holds their inverses, so each is inverted again into
    // a temporary array, leaving the part unchanged. A pose replaced by the identity on reading is
    // written as the identity, and rounding may alter the last digits of the others.
    std::vector<Matrix4> bindPoses(inverseBindPoses_.size());
    for (std::size_t bone = 0; bone < bindPoses.size(); ++bone)
    {
        Vector4 determinant;
        MatrixInverse(bindPoses[bone], determinant, inverseBindPoses_[bone]);
    }
    if (DataElement* poses = AppendChildElement(*bones, kMeshPartBindPoses))
    {
        poses->SetData(bindPoses.data(), static_cast<std::uint32_t>(bindPoses.size() * sizeof(Matrix4)), true);
        poses->SetDataType(ValueType::MAT);
    }
}

// The flag lives in the MeshBuffer, so parts that share the buffer through cloning are marked
// together.
void MeshPart::FlagBuffersLost()
{
    if (meshBuffer_)
        meshBuffer_->contentsLost = true;
}

// Only vertex and index data are filled again; the name, bones, material and stored box stay as
// they were. A part without a buffer has nothing to restore and answers false.
bool MeshPart::RestoreBuffers(const DataElement& mesh)
{
    if (!meshBuffer_)
        return false;
    meshBuffer_->contentsLost = false;
    return meshBuffer_->Refill(FirstMeshPartChild(mesh, kMeshPartVertexes), FirstMeshPartChild(mesh, kMeshPartIndices));
}

// Keeps name and identifier in step by hashing the stored string; null is treated as an empty
// name.
void MeshPart::SetName(const char* name)
{
    name_ = String(name != nullptr ? name : "");
    nameId_ = HashIdString(name_.CStr());
}

// Keeps the four arrays at one length, so a bone number is a valid index in each of them. Earlier
// contents, including bound bone pointers, are overwritten.
void MeshPart::AllocateBones(std::uint32_t count)
{
    boneIds_.assign(count, 0);
    bones_.assign(count, nullptr);
    inverseBindPoses_.assign(count, Matrix4{});
    skinPalette_.assign(count, Matrix4{});
}

// Works in place, so it must run exactly once after the poses are read; a second run would turn
// the inverses back into bind poses.
void MeshPart::InvertBindPoses()
{
    bool singular = false;
    for (Matrix4& pose : inverseBindPoses_)
    {
        Matrix4 inverse;
        Vector4 determinant;
        MatrixInverse(inverse, determinant, pose);
        // A determinant test alone is not enough: a nearly flat pose can have a tiny nonzero
        // determinant and still give entries too large for a float, so the sixteen results are
        // checked as well. A pose scaling x, y and z by 2 has determinant 8 and becomes a scale of
        // 0.5; an all-zero pose has determinant 0 and becomes the identity.
        const bool usable = determinant.x != 0.0f && std::isfinite(determinant.x) && !AnyFloatInvalid16(&inverse.rows[0].x);
        pose = usable ? inverse : IdentityMatrix();
        singular = singular || !usable;
    }
    // Reported once for the part, however many of its poses failed.
    if (singular)
        LogMeshPartFault(name_, "a bind pose cannot be inverted; its bone uses the identity");
}

// Copies the corners out of the VertexBounds object, so a later SetBounds changes this part's box
// without touching bounds shared with a clone. Without vertex bounds the box keeps its present
// value, zero for a part just read.
void MeshPart::TakeBounds()
{
    if (!vertexBounds_)
        return;
    boundsMin_ = vertexBounds_->GetMinimum();
    boundsMax_ = vertexBounds_->GetMaximum();
}
