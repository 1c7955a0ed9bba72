#pragma once

#include "core/Matrix4.h"
#include "scene/BoneOverride.h"
#include "scene/SkeletonBone.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Animation;
class DebugDraw;

// The private bone set of one model instance or model object: one bone per
// node of an animation's node tree, built in one pass and kept in one store,
// and also listed by ascending name identifier, the order in which
// animations match their nodes to bones and in which bones are searched.
// Bone indices are positions in that sorted list. Used only by the thread
// that updates the scene.
class SkeletonInstance
{
public:
    // Built from a loaded animation: its node tree and its flags, which
    // turn the pivot correction on when the root's pivot was resolved.
    explicit SkeletonInstance(const Animation& animation);
    SkeletonInstance(const SkeletonInstance&) = delete;
    SkeletonInstance& operator=(const SkeletonInstance&) = delete;

    SkeletonBone& GetRoot() { return bones_.front(); }
    const std::vector<SkeletonBone*>& GetSortedBones() const { return sorted_; }
    std::size_t GetBoneCount() const { return sorted_.size(); }
    // The bone at a sorted index; null out of range.
    SkeletonBone* GetBone(std::int32_t index) const;
    std::uint32_t GetFlags() const { return flags_; }

    // Null or -1 when no bone has that name identifier; with several, one
    // of them.
    SkeletonBone* FindBoneById(std::uint64_t nameId) const;
    std::int32_t FindBoneIndexById(std::uint64_t nameId) const;
    // The first bone in sorted order with that game name identifier, or -1.
    std::int32_t FindBoneIndexByGameId(std::uint64_t gameNameId) const;
    // The same three by the identifier HashIdString gives the name.
    SkeletonBone* FindBone(const char* name) const;
    std::int32_t FindBoneIndex(const char* name) const;
    std::int32_t FindBoneIndexByGameName(const char* name) const;

    // One entry of an owner's bone table: when record, the index of the
    // bone named nameId (or -1) is appended; otherwise the entry at is read
    // back. Answers the entry's bone; null without a skeleton or for an
    // entry that is out of the table or names no bone.
    static const SkeletonBone* BindTableEntry(const SkeletonInstance* skeleton, std::uint64_t nameId,
                                              std::vector<std::int32_t>& table, std::size_t at, bool record);

    // Empties every bone's sums before the first blended layer of a frame.
    void ResetAccumulators();
    // Places every bone in model space from the root down, the root first
    // rebuilt from its sums when fromBlend, then corrects the pivots.
    void Update(bool fromBlend);
    // The same with a model instance's per-bone overrides; fromBlend
    // rebuilds every bone from its sums.
    void UpdateWithOverrides(const BoneOverrideMap& overrides, bool fromBlend);
    // The bone tree in the world placed by objectMatrix.
    void DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix, const std::vector<std::uint64_t>& highlightIds,
                   const std::vector<std::uint64_t>& skipIds) const;

private:
    SkeletonBone& Build(const AnimationNode& node, SkeletonBone* parent);
    // Moves the bones that hang on the root's pivot into the pivot's frame:
    // the pivot's inverse world is applied to their worlds, and only to
    // theirs. Nothing unless the animation resolved the root's pivot.
    void CorrectPivots();

    // In pre-order, one per node of the tree; bones never move.
    std::deque<SkeletonBone> bones_;
    std::vector<SkeletonBone*> sorted_;
    std::uint32_t flags_;
};
