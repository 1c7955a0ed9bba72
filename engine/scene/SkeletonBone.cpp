/*
 * Turns each bone's local transform into a world matrix by walking the tree from parent to child.
 * While layers are blended, local_ holds four rows of weighted sums: ClearSums empties them,
 * Accumulate adds one sample at a time, and BuildLocalFromSums replaces them with a matrix. The
 * plain walk and the override walk then write world_, which DebugDraw reads. Matrices act on row
 * vectors, so the left factor applies first and row 3 holds the translation.
 */
#include "scene/SkeletonBone.h"

#include "core/VectorMath.h"
#include "render/DebugDraw.h"
#include "scene/AnimationNode.h"
#include "scene/Interpolator.h"
#include "scene/SkeletonInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector4 AddScaledBoneRow(const Vector4& sum, const Vector4& value, float weight)
{
    return {sum.x + value.x * weight, sum.y + value.y * weight, sum.z + value.z * weight, sum.w + value.w * weight};
}

bool BoneIdListed(const std::vector<std::uint64_t>& ids, std::uint64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The axis is added at its full length, so a scaled bone shows longer or shorter axes; w stays
// that of the origin.
Vector4 BoneAxisEnd(const Vector4& origin, const Vector4& axis)
{
    return {origin.x + axis.x, origin.y + axis.y, origin.z + axis.z, origin.w};
}
} // namespace

SkeletonBone::SkeletonBone(SkeletonInstance& skeleton, const AnimationNode& node, SkeletonBone* parent)
    : local_(IdentityMatrix()), world_(IdentityMatrix()), pivotInverse_(IdentityMatrix()), flags_(node.GetFlags()),
      pivotNode_(node.GetPivot()), parent_(parent), nameId_(node.GetNameId()), gameNameId_(node.GetGameNameId()),
      skeleton_(skeleton)
{
}

void SkeletonBone::ResolvePivot()
{
    pivot_ = pivotNode_ != nullptr ? skeleton_.FindBoneById(pivotNode_->GetNameId()) : nullptr;
}

void SkeletonBone::ClearSums()
{
    local_ = Matrix4{};
    firstRotation_ = {};
    hasRotation_ = false;
}

void SkeletonBone::Accumulate(const TransformSample& sample, float weight)
{
    // A negative dot product with the first rotation marks the opposite sign. With (0, 0, 0, 1)
    // and then (0, 0, 0, -1), each at weight 0.5, the product is -1, the second is negated and the
    // sum is (0, 0, 0, 1) instead of zero.
    Vector4 rotation = sample.rotation;
    if (!hasRotation_)
    {
        firstRotation_ = rotation;
        hasRotation_ = true;
    }
    else if (firstRotation_.x * rotation.x + firstRotation_.y * rotation.y + firstRotation_.z * rotation.z +
                 firstRotation_.w * rotation.w <
             0.0f)
        rotation = {-rotation.x, -rotation.y, -rotation.z, -rotation.w};
    // Only the rotation is normalised later. Two layers of scale 1 at weight 0.25 each leave a
    // scale of 0.5, so the weights must add up to one for scale and translation to be averages.
    local_.rows[0] = AddScaledBoneRow(local_.rows[0], sample.scale, weight);
    local_.rows[1] = AddScaledBoneRow(local_.rows[1], rotation, weight);
    local_.rows[2] = AddScaledBoneRow(local_.rows[2], sample.spare, weight);
    local_.rows[3] = AddScaledBoneRow(local_.rows[3], sample.translation, weight);
}

void SkeletonBone::BuildLocalFromSums()
{
    // The sums are overwritten by the matrix made from them, so this runs once per set of sums; a
    // second run would read matrix rows as scale and rotation. The spare row is not used. A summed
    // rotation of (0, 0, 0, 0.5) has length 0.5 and becomes (0, 0, 0, 1).
    Vector4 rotation = local_.rows[1];
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    if (length > kLeastRotationLength)
        rotation = {rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length};
    local_ = ComposeTransformMatrix(local_.rows[0], rotation, local_.rows[3]);
}

void SkeletonBone::UpdateWorld(const Matrix4& parentWorld)
{
    world_ = MultiplyMatrices(local_, parentWorld);
    for (SkeletonBone* child : children_)
        child->UpdateWorld(world_);
}

void SkeletonBone::UpdateWorldFromBlend(const Matrix4& parentWorld)
{
    // The descendants' local_ is read by UpdateWorld as a finished matrix.
    BuildLocalFromSums();
    UpdateWorld(parentWorld);
}

void SkeletonBone::UpdateWorldFromBlendWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                                     const BoneOverrideMap& overrides)
{
    UpdateWorldWithOverrides(scaleIn, parentWorld, overrides, true);
}

void SkeletonBone::UpdateWorldWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                            const BoneOverrideMap& overrides)
{
    UpdateWorldWithOverrides(scaleIn, parentWorld, overrides, false);
}

void SkeletonBone::UpdateWorldWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                            const BoneOverrideMap& overrides, bool fromSums)
{
    if (fromSums)
        BuildLocalFromSums();
    const auto found = overrides.find(nameId_);
    if (found == overrides.end())
    {
        // scaleIn is not applied here, and the children get unit scale, so an override's scale
        // reaches no further than its direct children.
        world_ = MultiplyMatrices(local_, parentWorld);
        const Vector4 unit = {1.0f, 1.0f, 1.0f, 1.0f};
        for (SkeletonBone* child : children_)
            child->UpdateWorldWithOverrides(unit, world_, overrides, fromSums);
        return;
    }
    const BoneOverride& boneOverride = found->second;
    // Scaling a copy keeps local_ intact for the next update, which would otherwise scale it
    // again. With a scaleIn of 2 on each of x, y and z, a translation of (1, 0, 3) becomes (2, 0,
    // 6).
    Matrix4 scaledLocal = local_;
    Vector4& translation = scaledLocal.rows[3];
    translation = {translation.x * scaleIn.x, translation.y * scaleIn.y, translation.z * scaleIn.z,
                   translation.w * scaleIn.w};
    // The children continue from this matrix, without the override's scale matrix, so their own
    // axes are not stretched; the scale reaches them only as scaleIn.
    const Matrix4 placed =
        MultiplyMatrices(boneOverride.rotationTranslation, MultiplyMatrices(scaledLocal, parentWorld));
    world_ = MultiplyMatrices(boneOverride.scaleMatrix, placed);
    for (SkeletonBone* child : children_)
        child->UpdateWorldWithOverrides(boneOverride.scale, placed, overrides, fromSums);
}

void SkeletonBone::DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix, const Matrix4& parentMatrix,
                             const std::vector<std::uint64_t>& highlightIds,
                             const std::vector<std::uint64_t>& skipIds) const
{
    const Matrix4 bone = MultiplyMatrices(world_, objectMatrix);
    for (const SkeletonBone* child : children_)
        child->DebugDraw(drawer, objectMatrix, bone, highlightIds, skipIds);
    const std::uint32_t colour = BoneIdListed(highlightIds, nameId_) ? kHighlightColour : kBoneColour;
    // Tested after the children are drawn, so a skipped bone hides its own lines but not those of
    // its subtree.
    if (BoneIdListed(skipIds, nameId_))
        return;
    const Vector4& origin = bone.rows[3];
    drawer.DrawLine(parentMatrix.rows[3], origin, colour, colour);
    drawer.DrawLine(origin, BoneAxisEnd(origin, bone.rows[2]), kAxisZColour, kAxisZColour);
    drawer.DrawArcZ(bone, kAxisCircleRadius, kAxisZColour, 0.0f, 360.0f);
    drawer.DrawLine(origin, BoneAxisEnd(origin, bone.rows[1]), kAxisYColour, kAxisYColour);
    drawer.DrawArcY(bone, kAxisCircleRadius, kAxisYColour, 0.0f, 360.0f);
    drawer.DrawLine(origin, BoneAxisEnd(origin, bone.rows[0]), kAxisXColour, kAxisXColour);
    drawer.DrawArcX(bone, kAxisCircleRadius, kAxisXColour, 0.0f, 360.0f);
}
