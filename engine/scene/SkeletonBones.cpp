/*
 * Keeps a skeleton's bones in one store, with a second list of pointers to them sorted by name
 * identifier. The list is filled once, after the store is complete, and serves the binary search
 * in FindBone. Clearing the sums runs over the store, while drawing starts at its front bone and
 * recurses through the children.
 */
#include "scene/SkeletonBones.h"

#include "scene/AnimationNode.h"

#include <algorithm>

SkeletonBones::SkeletonBones(const AnimationNode& root)
{
    Build(root, nullptr);
    for (SkeletonBone& bone : bones_)
        sorted_.push_back(&bone);
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const SkeletonBone* a, const SkeletonBone* b) { return a->GetNameId() < b->GetNameId(); });
    GetRoot().ResolvePivot();
}

SkeletonBone& SkeletonBones::Build(const AnimationNode& node, SkeletonBone* parent)
{
    SkeletonBone& bone = bones_.emplace_back(*this, node, parent);
    for (const AnimationNode* child : node.GetChildren())
        bone.children_.push_back(&Build(*child, &bone));
    return bone;
}

SkeletonBone* SkeletonBones::FindBone(std::uint64_t nameId) const
{
    // The search lands on the first identifier not below nameId, which may be a larger one or the
    // end, hence the test for equality before the bone is returned.
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), nameId,
                                        [](const SkeletonBone* bone, std::uint64_t id) {
                                            return bone->GetNameId() < id;
                                        });
    return found != sorted_.end() && (*found)->GetNameId() == nameId ? *found : nullptr;
}

void SkeletonBones::ClearSums()
{
    for (SkeletonBone& bone : bones_)
        bone.ClearSums();
}

void SkeletonBones::DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix,
                              const std::vector<std::uint64_t>& highlightIds,
                              const std::vector<std::uint64_t>& skipIds) const
{
    bones_.front().DebugDraw(drawer, objectMatrix, objectMatrix, highlightIds, skipIds);
}
