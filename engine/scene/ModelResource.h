#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_ShedulerJob.h"
#include "render/MaterialTweakOverride.h"
#include "render/TextureRename.h"
#include "scene/Animation.h"
#include "scene/BlendShapeMesh.h"
#include "scene/CachedResource.h"
#include "scene/MeshPart.h"
#include "scene/ModelLocator.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class DAL_Device;
class DataElement;
class DataElementReader;
class DataNode;
class DataReader;
class MaterialDesc;
class SceneObject;
class SkeletonInstance;

// One loaded model document (".mod"): its mesh parts, locators, bounds,
// detail levels and the animation that is its skeleton. Shared by the scene
// objects that show it through the model manager, and loaded as a job of the
// device's loader thread or at once. A name with texture renames after
// ".mod:" is a model of its own, copied from another cached model of the
// same file (its template) instead of reading the file again.
class ModelResource : public CachedResource, public DAL_ShedulerJob
{
public:
    enum Flags : std::uint32_t
    {
        kProcedural = 0x01,
        kTablesStale = 0x02,
        kTweaksBuilt = 0x04,
        kBuffersToRestore = 0x08,
        kNamedMaterials = 0x10,
        kMeshOption = 0x20,
    };
    // The bounds of a model without parts.
    static constexpr float kEmptyExtent = 1000000.0f;
    // What the errors call a model's file.
    static constexpr const char* kFileKind = "Model";

    // A model read from filePath; with a template, copied from it.
    ModelResource(const char* name, const char* filePath, std::uint64_t nameId, bool meshOption,
                  RefHolder<ModelResource> templateModel);
    // A procedural model, loaded from birth.
    ModelResource(const char* name, std::uint64_t nameId);

    std::int32_t Release() override;
    void Execute(std::uint32_t argument) override;
    // Raises the job and waits for it when not loaded yet.
    bool WaitLoaded();
    void Load();
    // Reads the file again in place; nothing for a procedural model.
    void Reload();
    // Refills lost device buffers from the file; see InvalidateBuffers.
    void RestoreBuffers();
    void FlagBuffersLost();
    // The same reading as Load over a document tree's root element, in
    // place of the file; nothing when loaded.
    void ReadDocument(const DataElement& root, bool skipAnimation);
    // Load from a pulled document instead of the file; nothing when loaded.
    void LoadFrom(DataReader& reader);
    // Appends a "Root" element; locators are not written.
    void Write(DataNode& parent);
    void CloneLocators(std::vector<ModelLocator>& list);

    // Binds the parts to an owner's skeleton (null: none) before they draw
    // or are tested for it. An empty table, or one the parts have outgrown,
    // is filled with the skeleton's indices of their bones; a filled one is
    // read back.
    void PrepareInstance(const SkeletonInstance* skeleton, std::vector<std::int32_t>& boneTable);

    // The view bits a drawn level of detail may be seen in.
    static constexpr std::uint32_t kDrawnLevelViews = 0xFF001F;
    // Queues owner's draws of the parts of one level: the level resolved
    // from requestedLevel, 0 when the model has no coarser levels.
    void DrawFor(SceneObject& owner, std::int32_t requestedLevel, std::uint32_t lightMask);
    // The nearest hit of a ray on the parts of level 0 placed at
    // ownerWorld; -1 for none.
    float Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld);
    // The geometry of the unskinned parts of level 0 placed at ownerWorld,
    // once loaded, each piece carrying the option.
    void CollectGeometry(const Matrix4& ownerWorld, std::vector<GeometryPiece>& pieces, std::int32_t option);

    // Procedural models only; the index of the new part, or -1.
    std::int32_t AddPart(const char* name, std::int32_t vertexCount, std::uint32_t indexCount,
                         const MaterialDesc& description, bool asynchronous, std::uint32_t vertexCopies,
                         std::uint32_t indexCopies, const RefHolder<DAL_VertexDeclaration>& declaration,
                         std::int32_t stride);
    void RemovePart(std::uint32_t index);
    void ClearParts();
    void* LockPartVertices(std::uint32_t index, bool discard);
    void* LockPartIndices(std::uint32_t index, bool discard);
    void UnlockPartIndices(std::uint32_t index, std::int32_t count);
    // Stores the bounds in the part and the model's bounds and levels anew.
    void UnlockPartVertices(const Vector4& boundsMin, const Vector4& boundsMax, std::uint32_t index,
                            std::int32_t count);
    void InvalidateTweakables();

    // The tweaks of every part's material, part by part, each keyed by its
    // part's name identifier; built after the load on first use and again,
    // with new serials, after the parts changed or the model was reloaded.
    const std::vector<MaterialTweakOverride>& GetTweakables();
    // The effect parameter's name of a tweakable, as the first part's
    // material that knows it names it; null when none does or out of range.
    const char* GetTweakableName(std::uint32_t index);
    // The name of the first named part that carries the tweakable; null
    // when none or out of range.
    const char* GetTweakablePartName(std::uint32_t index);

    const String& GetName() const { return name_; }
    const String& GetFilePath() const { return filePath_; }
    std::uint64_t GetNameId() const { return nameId_; }
    std::uint64_t GetFileId() const { return fileId_; }
    std::uint32_t GetFlags() const { return flags_; }
    void ClearFlags(std::uint32_t flags) { flags_ &= ~flags; }
    const std::vector<RefHolder<MeshPart>>& GetParts() const { return parts_; }
    const std::vector<RefHolder<BlendShapeMesh>>& GetBlendShapeMeshes() const { return blendShapeMeshes_; }
    // Every distinct blend-shape name of the model's meshes, first seen
    // first; a reload keeps the names and adds new ones.
    const std::vector<String>& GetBlendShapeNames() const { return blendShapeNames_; }
    void AddBlendShapeName(const String& name);
    const std::vector<ModelLocator>& GetLocators() const { return locators_; }
    const Vector4& GetBoundsMin() const { return boundsMin_; }
    const Vector4& GetBoundsMax() const { return boundsMax_; }
    bool HasLod(std::uint32_t level) const { return level < 4 && lodPresent_[level] != 0; }
    // Whether any part is of level 1, 2 or 3: only then is a level chosen.
    bool HasCoarseLevels() const { return lodPresent_[1] != 0 || lodPresent_[2] != 0 || lodPresent_[3] != 0; }
    // The level drawn when requested (0..3) is asked for: the highest level
    // present not above it, 0 when none of 1..requested is.
    std::int32_t ResolveLod(std::int32_t requested) const;
    RefHolder<Animation> GetAnimation() const { return animation_; }
    bool HasTemplate() const { return static_cast<bool>(template_); }

private:
    friend class ModelManager;
    ~ModelResource() override;

    void CopyFromTemplate(const TextureRenameList& renames);
    void ReadFile(DAL_Device* device, const TextureRenameList& renames);
    void ReadStream(DAL_Device* device, DataReader& reader, const TextureRenameList& renames);
    void ReadTree(DAL_Device* device, const DataElement& root, bool skipAnimation, const TextureRenameList& renames);
    void ReadAnimationName(const char* value);
    void AddBlendShapeMesh(RefHolder<BlendShapeMesh> mesh);
    void ReadLocator(DataElementReader& element);
    void ReadLocatorElement(const DataElement& element);
    void ComputeBounds();
    void MarkTablesStale();
    void UpdateNamedMaterials();

    String name_;
    std::uint64_t nameId_;
    String filePath_;
    std::uint64_t fileId_;
    // A variant reads its template's flags while the loader thread may
    // still be writing them.
    std::atomic<std::uint32_t> flags_ = 0;
    std::vector<RefHolder<MeshPart>> parts_;
    std::vector<RefHolder<BlendShapeMesh>> blendShapeMeshes_;
    std::vector<String> blendShapeNames_;
    Vector4 boundsMin_{};
    Vector4 boundsMax_{};
    std::array<std::uint8_t, 4> lodPresent_{};
    RefHolder<Animation> animation_;
    std::vector<ModelLocator> locators_;
    RefHolder<ModelResource> template_;
    std::vector<MaterialTweakOverride> tweakables_;
};
