#pragma once

#include "core/Matrix4.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "render/TextureRename.h"
#include "scene/GeometryPiece.h"
#include "scene/MeshBuffer.h"

#include <cstdint>
#include <vector>

class DAL_Device;
class DataElement;
class DataElementReader;
class DataNode;
class MaterialBinding;
class MaterialDesc;
class ModelResource;
class RenderItem;
class SceneObject;
class SkeletonBone;
class SkeletonInstance;
class VertexBounds;

// One drawable piece of a model: its geometry, one material binding, its
// placement in the model, a detail level and, when skinned, the bones that
// deform it with their inverse bind poses. Documents hold the bind poses;
// memory holds their inverses.
class MeshPart : public RefCounted
{
public:
    // Each skin palette matrix is premultiplied by the part's own bone.
    static constexpr std::uint32_t kPremultiplyOwnBone = 0x1;
    // Set on parts built in code.
    static constexpr std::uint32_t kProcedural = 0x2;
    // The default-light flag of draws follows the owner's other light bit.
    static constexpr std::uint32_t kLightFollowsOwner = 0x4;

    // From a pulled "Mesh" element: the reader is made on its start and,
    // on return, stands on the first node after it. A part read while the
    // document ends early keeps what arrived.
    static RefHolder<MeshPart> Read(DAL_Device& device, DataElementReader& mesh, const TextureRenameList& renames);
    // The same from a "Mesh" element of a document tree.
    static RefHolder<MeshPart> ReadElement(DAL_Device& device, const DataElement& mesh,
                                           const TextureRenameList& renames);
    // A copy for a model cloned from a loaded one: shares the geometry, and
    // binds the source's material again with the renames.
    MeshPart(const MeshPart& source, const TextureRenameList& renames);
    // A part built in code, with dynamic buffers in the effect's formats.
    MeshPart(DAL_Device& device, const char* name, std::int32_t vertexCount, std::uint32_t indexCount,
             const MaterialDesc& description, bool asynchronous, std::uint32_t vertexCopies,
             std::uint32_t indexCopies, const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride);
    MeshPart(const MeshPart&) = delete;
    MeshPart& operator=(const MeshPart&) = delete;

    // Appends a "Mesh" element of the parent's document form.
    void Write(DataNode& parent) const;

    // Binds the own bone and the skin bones to an owner's skeleton (null:
    // none) through the owner's bone table: appended to it when record is
    // true, else read back from offset. Answers the entries the part uses,
    // its own bone's and one a skin bone.
    std::size_t BindSkeleton(const SkeletonInstance* skeleton, std::size_t offset, std::vector<std::int32_t>& table,
                             bool record);


    // A draw record of a model piece for the owner, placed at world, its
    // model-space box made world-space, with the draw flags, the default
    // light by the piece's kLightFollowsOwner, the views and the light
    // mask; its geometry is left to the caller. Null when the camera cannot
    // see the box or the frame has no record left.
    static RenderItem* AllocDraw(const ModelResource& model, SceneObject& owner, const Matrix4& world,
                                 const Vector4& boxMin, const Vector4& boxMax, std::uint64_t partId,
                                 std::uint32_t partFlags, std::uint32_t drawFlags, std::uint32_t passMask,
                                 std::uint32_t lightMask);
    // Skin palettes hold at most this many matrices.
    static constexpr std::uint32_t kMaxDrawnBones = 128;
    // Where the part lies for an owner at ownerWorld: on its own bone when
    // unskinned and that bone is bound, else by its placement.
    Matrix4 GetWorldMatrix(const Matrix4& ownerWorld) const;
    // Queues the part's draw for owner on its material, with the model's
    // draw flags, the views it may be seen in (passMask) and the owner's
    // light mask. Nothing when the camera cannot see it, the frame has no
    // record left, or its palette cannot be uploaded.
    void Render(const ModelResource& model, SceneObject& owner, std::uint32_t drawFlags, std::uint32_t passMask,
                std::uint32_t lightMask);
    // Distance along the ray to the part's vertex bounds placed for the
    // owner; -1 for a miss or a part without bounds.
    float Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld) const;
    // Appends the vertices read back from the device, placed for the owner
    // at ownerWorld, as a piece with a copy of the material, their bounds
    // and the option; nothing for a skinned part or when none come back.
    void ExtractGeometry(const Matrix4& ownerWorld, std::vector<GeometryPiece>& pieces, std::int32_t option) const;

    void FlagBuffersLost();
    // Refills the geometry from the part's element of the re-read document
    // and clears the lost flag; false when the buffer refused the element.
    bool RestoreBuffers(const DataElement& mesh);
    bool BuffersLost() const { return meshBuffer_ && meshBuffer_->contentsLost; }

    const String& GetName() const { return name_; }
    std::uint64_t GetNameId() const { return nameId_; }
    std::uint32_t GetFlags() const { return flags_; }
    const RefHolder<MeshBuffer>& GetMeshBuffer() const { return meshBuffer_; }
    const Vector4& GetBoundsMin() const { return boundsMin_; }
    const Vector4& GetBoundsMax() const { return boundsMax_; }
    std::uint32_t GetBoneCount() const { return static_cast<std::uint32_t>(boneIds_.size()); }
    const std::vector<std::uint64_t>& GetBoneIds() const { return boneIds_; }
    const std::vector<Matrix4>& GetInverseBindPoses() const { return inverseBindPoses_; }
    const std::vector<const SkeletonBone*>& GetBones() const { return bones_; }
    std::vector<const SkeletonBone*>& GetBones() { return bones_; }
    std::vector<Matrix4>& GetSkinPalette() { return skinPalette_; }
    const SkeletonBone* GetOwnBone() const { return ownBone_; }
    void SetOwnBone(const SkeletonBone* bone) { ownBone_ = bone; }
    const RefHolder<MaterialBinding>& GetMaterial() const { return material_; }
    const RefHolder<VertexBounds>& GetVertexBounds() const { return vertexBounds_; }
    // Procedural parts are given their bounds by whoever fills them.
    void SetBounds(const Vector4& boundsMin, const Vector4& boundsMax)
    {
        boundsMin_ = boundsMin;
        boundsMax_ = boundsMax;
    }
    const Matrix4& GetSelfMatrix() const { return selfMatrix_; }
    std::uint32_t GetLodLevel() const { return lodLevel_; }

private:
    MeshPart();
    ~MeshPart() override;

    void SetName(const char* name);
    // Sizes the four bone arrays; 0 frees them.
    void AllocateBones(std::uint32_t count);
    // Replaces the read bind poses by their inverses; a singular one
    // becomes the identity.
    void InvertBindPoses();
    void TakeBounds();

    String name_;
    std::uint64_t nameId_ = 0;
    std::uint32_t flags_ = 0;
    RefHolder<MeshBuffer> meshBuffer_;
    Vector4 boundsMin_{};
    Vector4 boundsMax_{};
    std::vector<std::uint64_t> boneIds_;
    std::vector<const SkeletonBone*> bones_;
    std::vector<Matrix4> inverseBindPoses_;
    std::vector<Matrix4> skinPalette_;
    const SkeletonBone* ownBone_ = nullptr;
    RefHolder<MaterialBinding> material_;
    RefHolder<VertexBounds> vertexBounds_;
    Matrix4 selfMatrix_;
    std::uint32_t lodLevel_ = 0;
};
