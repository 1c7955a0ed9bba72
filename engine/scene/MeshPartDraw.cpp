#include "scene/MeshPart.h"

#include "core/VectorMath.h"
#include "render/IntersectRayBox.h"
#include "render/MaterialBinding.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Renderer.h"
#include "render/VertexBounds.h"
#include "scene/ModelSceneObject.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"

#include <algorithm>

namespace
{
void WidenMeshPartBox(Vector4& boxMin, Vector4& boxMax, const Vector4& point)
{
    boxMin = Vector4{std::min(boxMin.x, point.x), std::min(boxMin.y, point.y), std::min(boxMin.z, point.z),
                     std::min(boxMin.w, point.w)};
    boxMax = Vector4{std::max(boxMax.x, point.x), std::max(boxMax.y, point.y), std::max(boxMax.z, point.z),
                     std::max(boxMax.w, point.w)};
}
} // namespace

std::size_t MeshPart::BindSkeleton(const SkeletonInstance* skeleton, std::size_t offset,
                                   std::vector<std::int32_t>& table, bool record)
{
    const std::size_t entries = boneIds_.size() + 1;
    ownBone_ = SkeletonInstance::BindTableEntry(skeleton, nameId_, table, offset, record);
    for (std::size_t bone = 0; bone < boneIds_.size(); ++bone)
        bones_[bone] = SkeletonInstance::BindTableEntry(skeleton, boneIds_[bone], table, offset + bone + 1, record);
    return entries;
}

RenderItem* MeshPart::AllocDraw(const ModelResource& model, SceneObject& owner, const Matrix4& world,
                                const Vector4& boxMin, const Vector4& boxMax, std::uint64_t partId,
                                std::uint32_t partFlags, std::uint32_t drawFlags, std::uint32_t passMask,
                                std::uint32_t lightMask)
{
    Renderer* renderer = PeekRenderer();
    if (renderer == nullptr ||
        !renderer->IsBoxVisible(boxMin, boxMax, world, (owner.flags & ModelSceneObject::kShadowCasterFlags) != 0,
                                (owner.flags & SceneObject::kFlagGatherLights) != 0))
        return nullptr;
    RenderItem* item = AllocRenderItem();
    if (item == nullptr)
        return nullptr;
    item->world = world;
    item->boundsMin = boxMin;
    item->boundsMax = boxMax;
    TransformAabb(world, item->boundsMin, item->boundsMax);
    item->partId = partId;
    item->flags |= owner.extraDrawFlags | drawFlags;
    const bool defaultLight = (partFlags & kLightFollowsOwner) == 0
                                  ? (owner.flags & ModelSceneObject::kFlagDefaultLight) != 0
                                  : (owner.flags & ModelSceneObject::kFlagDefaultLightFlagged) != 0;
    if (defaultLight)
        item->flags |= RenderItem::kDefaultLight;
    item->resource = &model;
    item->lightMask = lightMask;
    item->owner = &owner;
    item->viewMask = passMask;
    item->layer = owner.renderLayer;
    return item;
}

Matrix4 MeshPart::GetWorldMatrix(const Matrix4& ownerWorld) const
{
    if (boneIds_.empty() && ownBone_ != nullptr)
        return MultiplyMatrices(ownBone_->GetWorld(), ownerWorld);
    return MultiplyMatrices(selfMatrix_, ownerWorld);
}

void MeshPart::Render(const ModelResource& model, SceneObject& owner, std::uint32_t drawFlags, std::uint32_t passMask,
                      std::uint32_t lightMask)
{
    if (PeekRenderer() == nullptr)
        return;
    const Matrix4 world = GetWorldMatrix(owner.worldMatrix);
    Vector4 boxMin = boundsMin_;
    Vector4 boxMax = boundsMax_;
    // A bone the skeleton lacks keeps the identity and leaves the box alone.
    for (std::size_t bone = 0; bone < boneIds_.size(); ++bone)
    {
        if (bones_[bone] == nullptr)
        {
            skinPalette_[bone] = IdentityMatrix();
            continue;
        }
        const Matrix4& boneWorld = bones_[bone]->GetWorld();
        WidenMeshPartBox(boxMin, boxMax, boneWorld.rows[3]);
        skinPalette_[bone] = MultiplyMatrices(inverseBindPoses_[bone], boneWorld);
        // Without its own bone the part is not premultiplied.
        if ((flags_ & kPremultiplyOwnBone) != 0 && ownBone_ != nullptr)
            skinPalette_[bone] = MultiplyMatrices(ownBone_->GetWorld(), skinPalette_[bone]);
    }
    RenderItem* item =
        AllocDraw(model, owner, world, boxMin, boxMax, nameId_, flags_, drawFlags, passMask, lightMask);
    if (item == nullptr)
        return;
    item->geometry = meshBuffer_.Get();
    if (!boneIds_.empty())
    {
        item->flags |= RenderItem::kSkinned;
        if (!UploadBonePalette(item->bonePalette, GetBoneCount(), skinPalette_.data()))
            return;
    }
    if (material_)
        material_->QueueItem(item);
}

float MeshPart::Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld) const
{
    if (!vertexBounds_)
        return -1.0f;
    return IntersectRayBox(*vertexBounds_, origin, direction, GetWorldMatrix(ownerWorld));
}

void MeshPart::ExtractGeometry(const Matrix4& ownerWorld, std::vector<GeometryPiece>& pieces,
                               std::int32_t option) const
{
    if (GetBoneCount() != 0 || !meshBuffer_ || !material_)
        return;
    Vector4 minimum = {};
    Vector4 maximum = {};
    const std::vector<DecodedVertex> vertices = meshBuffer_->ReadBack(GetWorldMatrix(ownerWorld), minimum, maximum);
    if (!vertices.empty())
        pieces.emplace_back(material_->GetDesc(), vertices, minimum, maximum, option);
}
