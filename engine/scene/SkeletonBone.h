#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "scene/BoneOverride.h"
#include "scene/TransformSample.h"

#include <cstdint>
#include <vector>

class AnimationNode;
class DebugDraw;
class SkeletonInstance;

// One bone of a skeleton, made from one animation node. Animations write
// its local transform, either as a matrix or, while layers are blended, as
// sums of scale, rotation and translation; the world updates then walk the
// bone tree from the root. Used only by the thread that updates the scene.
class SkeletonBone
{
public:
    // Rotation sums at or below this length are used as they stand.
    static constexpr float kLeastRotationLength = 1e-6f;
    // Bone colours in the debug recorder's byte order (red lowest): the
    // bone line white or, highlighted, blue; the axes X blue, Y green, Z red.
    static constexpr std::uint32_t kBoneColour = 0xFFFFFFFF;
    static constexpr std::uint32_t kHighlightColour = 0xFFFF0000;
    static constexpr std::uint32_t kAxisXColour = 0xFFFF0000;
    static constexpr std::uint32_t kAxisYColour = 0xFF00FF00;
    static constexpr std::uint32_t kAxisZColour = 0xFF0000FF;
    static constexpr float kAxisCircleRadius = 0.25f;

    // Copies the node's identifiers, flags and pivot; local, world and the
    // pivot inverse start as the identity. The skeleton adds the children.
    SkeletonBone(SkeletonInstance& skeleton, const AnimationNode& node, SkeletonBone* parent);
    SkeletonBone(const SkeletonBone&) = delete;
    SkeletonBone& operator=(const SkeletonBone&) = delete;

    // On the root: the pivot node becomes the skeleton's bone of its name.
    void ResolvePivot();

    void SetLocal(const Matrix4& local) { local_ = local; }
    // Empties the sums before the first blended layer of a frame.
    void ClearSums();
    // Adds the sample times weight to the sums. Each rotation is first
    // turned to the side of the first one added, since q and -q are one
    // rotation and would otherwise cancel.
    void Accumulate(const TransformSample& sample, float weight);
    // The local matrix of the sums: the summed rotation, normalised unless
    // it has no length, times the summed scale, with the summed translation.
    void BuildLocalFromSums();

    // world = local x parentWorld, then the children from their local
    // matrices.
    void UpdateWorld(const Matrix4& parentWorld);
    // This bone from its sums, its children from their local matrices.
    void UpdateWorldFromBlend(const Matrix4& parentWorld);
    // Every bone from its sums, with the overrides: see UpdateWorldWithOverrides.
    void UpdateWorldFromBlendWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                           const BoneOverrideMap& overrides);
    // With an override O: world = O.scaleMatrix x O.rotationTranslation x L'
    // x parentWorld, where L' is local with its translation scaled by
    // scaleIn, and the children continue from O.rotationTranslation x L' x
    // parentWorld with O's scale. Without one: world = local x parentWorld
    // and the children continue from world with unit scale.
    void UpdateWorldWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                  const BoneOverrideMap& overrides);

    // Draws the children first, then, unless the bone is skipped, a line
    // from parentMatrix's origin to the bone's (highlighted when listed) and
    // its three axes with a circle about each. objectMatrix places the
    // skeleton in the world.
    void DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix, const Matrix4& parentMatrix,
                   const std::vector<std::uint64_t>& highlightIds, const std::vector<std::uint64_t>& skipIds) const;

    const Matrix4& GetLocal() const { return local_; }
    const Matrix4& GetWorld() const { return world_; }
    const Matrix4& GetPivotInverse() const { return pivotInverse_; }
    const std::vector<SkeletonBone*>& GetChildren() const { return children_; }
    std::uint32_t GetFlags() const { return flags_; }
    SkeletonBone* GetPivot() const { return pivot_; }
    SkeletonBone* GetParent() const { return parent_; }
    std::uint64_t GetNameId() const { return nameId_; }
    std::uint64_t GetGameNameId() const { return gameNameId_; }
    SkeletonInstance& GetSkeleton() const { return skeleton_; }

private:
    friend class SkeletonInstance;

    void UpdateWorldWithOverrides(const Vector4& scaleIn, const Matrix4& parentWorld,
                                  const BoneOverrideMap& overrides, bool fromSums);

    // While blending, the rows hold the sums: scale, rotation, spare,
    // translation.
    Matrix4 local_;
    Matrix4 world_;
    Matrix4 pivotInverse_;
    std::vector<SkeletonBone*> children_;
    std::uint32_t flags_;
    // The root node's resolved pivot node until ResolvePivot, then its bone.
    const AnimationNode* pivotNode_;
    SkeletonBone* pivot_ = nullptr;
    SkeletonBone* parent_;
    std::uint64_t nameId_;
    std::uint64_t gameNameId_;
    SkeletonInstance& skeleton_;
    // The first rotation added since the sums were cleared.
    Vector4 firstRotation_ = {};
    bool hasRotation_ = false;
};
