/*
 * Draws a blend-shape mesh for an owner and steers the weights of that owner's morph. Render
 * reserves a draw item, takes the owner's morph from the pool through GetMorph, points the item at
 * the morph's buffer, and then passes it the faded weights, which mark the morph dirty when they
 * moved. The pool is shared with cloned meshes, so a morph found there may have served another
 * mesh before. GetWorldMatrix places the mesh the same way for drawing and for ray tests.
 */
#include "scene/BlendShapeMesh.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "render/IntersectRayBox.h"
#include "render/MaterialBinding.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/VertexBounds.h"
#include "scene/BlendShapeMorph.h"
#include "scene/MeshPart.h"
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"

#include <cstdint>
#include <map>

namespace
{
// Below this distance fade every weight is 0.
constexpr float kBlendMeshLeastFade = 1e-4f;

// Morphs are found again by their owner's address.
std::uint64_t BlendMeshOwnerKey(const SceneObject& owner)
{
    // The address of a live owner is not 0, so a key cannot be mistaken for the 0 that marks a
    // free morph.
    return static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(&owner));
}

// The animation time the owner's key tracks are read at: a model object's
// time or the first layer's of a model instance.
float BlendMeshOwnerTime(const SceneObject& owner)
{
    if (owner.GetType() == SceneObject::kModelObject)
        return static_cast<const ModelObject&>(owner).time;
    if (owner.GetType() == SceneObject::kModelInstance)
        return static_cast<const ModelInstance&>(owner).layerTime[0];
    return 0.0f;
}

// A model instance's weight overrides; null for any other owner.
const std::map<std::uint64_t, float>* BlendMeshOverrides(const SceneObject& owner)
{
    if (owner.GetType() != SceneObject::kModelInstance)
        return nullptr;
    return &static_cast<const ModelInstance&>(owner).blendShapeWeights;
}

// The owner's override of the shape when it has one, else the shape's track
// at the owner's time.
float BlendMeshShapeWeight(const BlendShape& shape, const std::map<std::uint64_t, float>* overrides, float time)
{
    // A found override replaces the track outright, even when it is 0; the two are not added.
    if (overrides != nullptr)
        if (const auto found = overrides->find(shape.GetNameId()); found != overrides->end())
            return found->second;
    return shape.Evaluate(time);
}
} // namespace

std::size_t BlendShapeMesh::BindSkeleton(const SkeletonInstance* skeleton, std::size_t offset,
                                         std::vector<std::int32_t>& table, bool record)
{
    ownBone_ = SkeletonInstance::BindTableEntry(skeleton, nameId_, table, offset, record);
    return 1;
}

Matrix4 BlendShapeMesh::GetWorldMatrix(const Matrix4& ownerWorld) const
{
    // With row vectors the left matrix applies first: the mesh goes into the owner's space, then
    // into the world. A bound bone replaces selfMatrix_ rather than adding to it.
    if (ownBone_ != nullptr)
        return MultiplyMatrices(ownBone_->GetWorld(), ownerWorld);
    return MultiplyMatrices(selfMatrix_, ownerWorld);
}

void BlendShapeMesh::Render(const ModelResource& model, SceneObject& owner, std::uint32_t drawFlags,
                            std::uint32_t passMask, std::uint32_t lightMask)
{
    Renderer* renderer = PeekRenderer();
    if (renderer == nullptr)
        return;
    // This stands before GetMorph, so an owner that gets no item neither creates a morph nor
    // renews its last use, and may lose its morph to another owner after kMorphTakeOverAge.
    RenderItem* item = MeshPart::AllocDraw(model, owner, GetWorldMatrix(owner.worldMatrix), boundsMin_, boundsMax_,
                                           nameId_, flags_, drawFlags, passMask, lightMask);
    if (item == nullptr)
        return;
    BlendShapeMorph* morph = GetMorph(BlendMeshOwnerKey(owner));
    item->geometry = morph->GetBuffer();
    if (material_)
        material_->QueueItem(item);

    const float fade = renderer->GetDistanceFade(item->boundsMin, item->boundsMax);
    const float time = BlendMeshOwnerTime(owner);
    const std::map<std::uint64_t, float>* overrides = BlendMeshOverrides(owner);
    for (std::size_t i = 0; i < blendShapes_.size(); ++i)
    {
        const BlendShape& shape = *blendShapes_[i];
        // A fade of 0.5 on a weight of 0.8 stores 0.4. Index i ties the weight to the shape at the
        // same place in blendShapes_. At or below kBlendMeshLeastFade the tracks are not evaluated
        // at all.
        morph->SetWeight(i, fade > kBlendMeshLeastFade ? fade * BlendMeshShapeWeight(shape, overrides, time) : 0.0f);
    }
}

BlendShapeMorph* BlendShapeMesh::GetMorph(std::uint64_t ownerKey)
{
    const std::uint32_t now = device_->GetLastPresentTime();
    std::vector<BlendShapeMorph*>& morphs = pool_->morphs;
    BlendShapeMorph* chosen = nullptr;
    // The whole list is searched for the owner before any other morph is considered. In a single
    // combined pass, a stale morph early in the list would be taken although the owner's own stood
    // further back.
    for (BlendShapeMorph* morph : morphs)
        if (morph->GetOwner() == ownerKey)
        {
            chosen = morph;
            break;
        }
    if (chosen == nullptr)
        for (BlendShapeMorph* morph : morphs)
            if (morph->GetOwner() == 0 || now - morph->GetLastUse() > kMorphTakeOverAge)
            {
                chosen = morph;
                break;
            }
    if (chosen == nullptr)
    {
        chosen = new BlendShapeMorph(*this, *pool_);
        morphs.push_back(chosen);
    }
    // Found, reused and new morphs alike pass here, which claims them for the owner, renews their
    // last use and makes them read through this mesh instead of a clone that had them before.
    chosen->TakeOver(*this, ownerKey, now);
    return chosen;
}

float BlendShapeMesh::Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& ownerWorld) const
{
    if (!vertexBounds_)
        return -1.0f;
    return IntersectRayBox(*vertexBounds_, origin, direction, GetWorldMatrix(ownerWorld));
}
