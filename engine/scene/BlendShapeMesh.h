#pragma once

#include "core/Matrix4.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/TextureRename.h"
#include "scene/BlendShape.h"
#include "scene/VertexFormat.h"

#include <cstdint>
#include <vector>

class BlendShapeMorph;
class DAL_Device;
class DataElement;
class DataElementReader;
class DataNode;
class MaterialBinding;
class ModelResource;
class SceneObject;
class SkeletonBone;
class SkeletonInstance;
class VertexBounds;
struct MeshData;

// The base vertices of a blend-shape mesh, kept in memory in the mesh's
// vertex format and shared with its clones, and every morph result made
// for any of those meshes. Morphs are owned here: the pool deletes those
// still alive when it goes.
class MorphPool : public RefCounted
{
public:
    MorphPool() = default;

    // Takes the morph out of the list; the others keep their order.
    void Remove(BlendShapeMorph* morph);

    std::vector<BlendShapeMorph*> morphs;
    std::vector<std::uint8_t> baseVertices;

private:
    ~MorphPool() override;
};

// A model piece moved by morph targets instead of bones: base vertices, an
// index buffer, a material and named blend shapes whose weights come from
// their key tracks at the owner's animation time, or from the owner's
// overrides. The mesh is never drawn from its own vertices: every owner
// draws its own morph result (BlendShapeMorph), rebuilt when its weights
// change.
class BlendShapeMesh : public RefCounted
{
public:
    // A morph unused for longer may be handed to another owner.
    static constexpr std::uint32_t kMorphTakeOverAge = 10000;

    // From a pulled "BlendShape" element: the reader is made on its start
    // and, on return, stands on the first node after it.
    static RefHolder<BlendShapeMesh> Read(DAL_Device& device, DataElementReader& element,
                                          const TextureRenameList& renames);
    // The same from a "BlendShape" element of a document tree.
    static RefHolder<BlendShapeMesh> ReadElement(DAL_Device& device, const DataElement& element,
                                                 const TextureRenameList& renames);
    // A copy for a model cloned from a loaded one: shares the shapes, the
    // base vertices with their morphs, the index buffer and declaration,
    // and binds the source's material again with the renames.
    BlendShapeMesh(const BlendShapeMesh& source, const TextureRenameList& renames);
    BlendShapeMesh(const BlendShapeMesh&) = delete;
    BlendShapeMesh& operator=(const BlendShapeMesh&) = delete;

    // Appends a "BlendShape" element, its indices read back from the
    // device. False, with nothing appended, while another thread owns the
    // immediate command buffer or the read fails.
    bool Write(DataNode& parent) const;

    void FlagBuffersLost() { buffersLost_ = true; }
    bool BuffersLost() const { return buffersLost_; }
    // Refills the index buffer from the element's "Indices" after the
    // device lost it, when they hold the index count; clears the lost flag.
    void RestoreIndices(const DataElement& element);

    // Resolves the bone named like the mesh (none without a skeleton)
    // through the owner's bone table: appended to it when record is true,
    // else read back from offset. Answers the one entry it uses.
    std::size_t BindSkeleton(const SkeletonInstance* skeleton, std::size_t offset, std::vector<std::int32_t>& table,
                             bool record);
    // On its own bone when bound, else by its placement.
    Matrix4 GetWorldMatrix(const Matrix4& ownerWorld) const;
    // Queues the owner's draw of its morph, then moves the morph's weights
    // to the owner's: its overrides or the key tracks at its time, faded
    // with the camera distance. Nothing when the camera cannot see it or
    // the frame has no record left.
    void Render(const ModelResource& model, SceneObject& owner, std::uint32_t drawFlags, std::uint32_t passMask,
                std::uint32_t lightMask);
    // The owner's morph: the one it used last, else one left by a gone
    // owner or unused for more than kMorphTakeOverAge, else a new one.
    BlendShapeMorph* GetMorph(std::uint64_t ownerKey);
    // Distance along the ray to the base vertices' bounds placed for the
    // owner; -1 for a miss or a mesh without vertices.
    float Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld) const;

    const String& GetName() const { return name_; }
    std::uint64_t GetNameId() const { return nameId_; }
    std::uint32_t GetFlags() const { return flags_; }
    std::int32_t GetStride() const { return stride_; }
    std::uint32_t GetVertexCount() const { return vertexCount_; }
    VertexFormat GetVertexFormat() const { return vertexFormat_; }
    std::uint32_t GetIndexCount() const { return indexCount_; }
    const RefHolder<DAL_VertexDeclaration>& GetDeclaration() const { return declaration_; }
    const RefHolder<DAL_IndexBuffer>& GetIndexBuffer() const { return indexBuffer_; }
    const Vector4& GetBoundsMin() const { return boundsMin_; }
    const Vector4& GetBoundsMax() const { return boundsMax_; }
    const SkeletonBone* GetOwnBone() const { return ownBone_; }
    const RefHolder<MaterialBinding>& GetMaterial() const { return material_; }
    const Matrix4& GetSelfMatrix() const { return selfMatrix_; }
    std::uint32_t GetLodLevel() const { return lodLevel_; }
    const std::vector<RefHolder<BlendShape>>& GetBlendShapes() const { return blendShapes_; }
    MorphPool& GetPool() const { return *pool_; }
    DAL_Device& GetDevice() const { return *device_; }

private:
    explicit BlendShapeMesh(DAL_Device& device);
    ~BlendShapeMesh() override;

    void SetName(const char* name);
    void ReadAttributes(const DataElement& element);
    // Builds the buffers, base vertices and bounds from the geometry read,
    // in the formats of the bound material; geometry that cannot make a
    // mesh leaves it without vertices. Then fits every target to the
    // vertices.
    void Build(const MeshData& geometry, const char* fault);

    std::vector<RefHolder<BlendShape>> blendShapes_;
    bool buffersLost_ = false;
    String name_;
    std::uint64_t nameId_ = 0;
    std::uint32_t flags_ = 0;
    std::int32_t stride_ = 0;
    std::uint32_t vertexCount_ = 0;
    VertexFormat vertexFormat_ = 0;
    RefHolder<DAL_VertexDeclaration> declaration_;
    std::uint32_t indexCount_ = 0;
    RefHolder<DAL_IndexBuffer> indexBuffer_;
    Vector4 boundsMin_{};
    Vector4 boundsMax_{};
    const SkeletonBone* ownBone_ = nullptr;
    RefHolder<MaterialBinding> material_;
    RefHolder<VertexBounds> vertexBounds_;
    Matrix4 selfMatrix_;
    RefHolder<MorphPool> pool_;
    std::uint32_t lodLevel_ = 0;
    DAL_Device* device_;
};
