#pragma once

#include "core/Matrix4.h"
#include "scene/SkeletonBone.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class AnimationNode;
class DebugDraw;

// The bones of one skeleton, one per node of an animation's node tree,
// built in one pass and kept in one store; also listed by ascending name
// identifier, the order in which animations match their nodes to bones.
class SkeletonBones
{
public:
    explicit SkeletonBones(const AnimationNode& root);
    SkeletonBones(const SkeletonBones&) = delete;
    SkeletonBones& operator=(const SkeletonBones&) = delete;

    SkeletonBone& GetRoot() { return bones_.front(); }
    const std::vector<SkeletonBone*>& GetSortedBones() const { return sorted_; }
    std::size_t GetBoneCount() const { return bones_.size(); }
    // Null when no bone has that name identifier.
    SkeletonBone* FindBone(std::uint64_t nameId) const;
    // Before the first blended layer of a frame.
    void ClearSums();
    // The bone tree in the world placed by objectMatrix.
    void DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix, const std::vector<std::uint64_t>& highlightIds,
                   const std::vector<std::uint64_t>& skipIds) const;

private:
    SkeletonBone& Build(const AnimationNode& node, SkeletonBone* parent);

    // In pre-order; bones never move.
    std::deque<SkeletonBone> bones_;
    std::vector<SkeletonBone*> sorted_;
};
