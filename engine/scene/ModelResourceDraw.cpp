/*
 * Binds a model's shared parts to one object's skeleton, then draws them, tests them against a ray
 * or extracts their geometry for that object. Since the parts serve several objects,
 * PrepareInstance has to run for an object before DrawFor or Intersect is called for it. The bone
 * table it fills belongs to the object, while the mark that makes it stale sits on the model.
 * Drawing picks the level of detail through one view mask per level; rays and geometry use level 0
 * alone.
 */
#include "scene/ModelResource.h"

#include "render/RenderItem.h"
#include "scene/ModelSceneObject.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t kModelDrawLevels = 4;

// The draw flags an owner gives its parts' draws.
std::uint32_t ModelDrawFlags(const SceneObject& owner)
{
    const std::uint32_t ownerFlags = owner.flags;
    std::uint32_t drawFlags = 0;
    const std::int32_t type = owner.GetType();
    // The type is tested before the cast, which is valid for these two kinds alone.
    if ((type == SceneObject::kModelInstance || type == SceneObject::kModelObject) &&
        !static_cast<const ModelSceneObject&>(owner).tweakValues.empty())
        drawFlags |= RenderItem::kInstanceEntries;
    if ((ownerFlags & ModelSceneObject::kFlagNoReflections) != 0)
        drawFlags |= RenderItem::kNoReflections;
    if ((ownerFlags & ModelSceneObject::kFlagSunShadow) != 0)
        drawFlags |= RenderItem::kSunShadowCaster;
    if ((ownerFlags & ModelSceneObject::kFlagLightShadow) != 0)
        drawFlags |= RenderItem::kLightShadowCaster;
    if ((ownerFlags & SceneObject::kFlagGatherLights) != 0)
        drawFlags |= RenderItem::kCastsPlanarShadow;
    return drawFlags;
}
} // namespace

void ModelResource::PrepareInstance(const SkeletonInstance* skeleton, std::vector<std::int32_t>& boneTable)
{
    if ((flags_ & kTablesStale) != 0)
    {
        boneTable.clear();
        flags_ &= ~kTablesStale;
    }
    // A part takes one entry more than it has bones and a blend-shape mesh takes one: parts of 3
    // and 5 bones with one mesh need 4 + 6 + 1 = 11.
    std::size_t entries = 0;
    for (const RefHolder<MeshPart>& part : parts_)
        entries += part->GetBoneCount() + 1;
    entries += blendShapeMeshes_.size();
    // Another object may have taken the stale mark of parts changed since
    // this table was filled.
    if (boneTable.size() != entries)
        boneTable.clear();
    // An empty table asks BindSkeleton to record. The offsets are running sums of its results, so
    // parts and meshes must be walked in the same order on later calls.
    const bool record = boneTable.empty();
    std::size_t offset = 0;
    for (const RefHolder<MeshPart>& part : parts_)
        offset += part->BindSkeleton(skeleton, offset, boneTable, record);
    for (const RefHolder<BlendShapeMesh>& mesh : blendShapeMeshes_)
        offset += mesh->BindSkeleton(skeleton, offset, boneTable, record);
}

void ModelResource::DrawFor(SceneObject& owner, std::int32_t requestedLevel, std::uint32_t lightMask)
{
    WaitLoaded();
    if ((flags_ & kBuffersToRestore) != 0)
        RestoreBuffers();
    std::array<std::uint32_t, kModelDrawLevels> masks{kDrawnLevelViews, 0, 0, 0};
    if (HasCoarseLevels())
    {
        // Level 2 turns the masks into {0, 0, kDrawnLevelViews, 0}, so parts of the other levels
        // are skipped. The answer indexes the array directly and must stay below kModelDrawLevels.
        if (const std::int32_t level = ResolveLod(requestedLevel); level > 0)
        {
            masks[0] = 0;
            masks[static_cast<std::size_t>(level)] = kDrawnLevelViews;
        }
    }
    if ((owner.flags & ModelSceneObject::kFlagNoReflections) != 0)
        for (std::uint32_t& mask : masks)
            mask &= ~RenderItem::kReflectionViews;
    const std::uint32_t drawFlags = ModelDrawFlags(owner);
    for (const RefHolder<MeshPart>& part : parts_)
    {
        // Levels above 3 share the last mask.
        const std::uint32_t mask = masks[std::min<std::size_t>(part->GetLodLevel(), kModelDrawLevels - 1)];
        if (mask != 0)
            part->Render(*this, owner, drawFlags, mask, lightMask);
    }
    for (const RefHolder<BlendShapeMesh>& mesh : blendShapeMeshes_)
    {
        const std::uint32_t mask = masks[std::min<std::size_t>(mesh->GetLodLevel(), kModelDrawLevels - 1)];
        if (mask != 0)
            mesh->Render(*this, owner, drawFlags, mask, lightMask);
    }
}

float ModelResource::Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld)
{
    WaitLoaded();
    float nearest = -1.0f;
    // A negative distance is a miss: the answers 7, -1 and 4 leave 4 as the nearest.
    const auto test = [&](const auto& piece) {
        if (piece->GetLodLevel() != 0)
            return;
        const float distance = piece->Intersect(origin, direction, ownerWorld);
        if (distance >= 0.0f && (nearest < 0.0f || distance < nearest))
            nearest = distance;
    };
    std::for_each(parts_.begin(), parts_.end(), test);
    std::for_each(blendShapeMeshes_.begin(), blendShapeMeshes_.end(), test);
    return nearest;
}

void ModelResource::CollectGeometry(const Matrix4& ownerWorld, std::vector<GeometryPiece>& pieces, std::int32_t option)
{
    WaitLoaded();
    if ((flags_ & kBuffersToRestore) != 0)
        RestoreBuffers();
    for (const RefHolder<MeshPart>& part : parts_)
        if (part->GetLodLevel() == 0)
            part->ExtractGeometry(ownerWorld, pieces, option);
}
