/*
 * Builds a bone for each node of an animation's tree, finds bones by identifier or name, and
 * places them in model space. The constructor fills the store, then the sorted list, then resolves
 * the root's pivot, each step relying on the one before. In a blended frame ResetAccumulators
 * comes first, the samples are added to the bones, and Update or UpdateWithOverrides then computes
 * the worlds and corrects the pivots last.
 */
#include "scene/SkeletonInstance.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "scene/Animation.h"
#include "scene/AnimationNode.h"

#include <algorithm>

SkeletonInstance::SkeletonInstance(const Animation& animation) : flags_(animation.GetFlags())
{
    // The store grows with the tree itself, whatever node count the file
    // stated.
    Build(*animation.GetRoot(), nullptr);
    for (SkeletonBone& bone : bones_)
        sorted_.push_back(&bone);
    // A stable sort leaves bones of equal identifier in pre-order, so a search by identifier finds
    // the one nearest the start of the tree walk.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const SkeletonBone* a, const SkeletonBone* b) { return a->GetNameId() < b->GetNameId(); });
    // Has to follow the sort, because the pivot is looked up by binary search in sorted_.
    GetRoot().ResolvePivot();
}

SkeletonBone& SkeletonInstance::Build(const AnimationNode& node, SkeletonBone* parent)
{
    // Adding to the end of a deque leaves its elements in place, so this reference and the parent
    // pointers survive the recursion below.
    SkeletonBone& bone = bones_.emplace_back(*this, node, parent);
    for (const AnimationNode* child : node.GetChildren())
        bone.children_.push_back(&Build(*child, &bone));
    return bone;
}

SkeletonBone* SkeletonInstance::GetBone(std::int32_t index) const
{
    // Accepts the -1 of a failed index search, which lets FindBoneById pass its result straight
    // on.
    if (index < 0 || static_cast<std::size_t>(index) >= sorted_.size())
        return nullptr;
    return sorted_[static_cast<std::size_t>(index)];
}

std::int32_t SkeletonInstance::FindBoneIndexById(std::uint64_t nameId) const
{
    // With identifiers 10, 20, 20, 30, a search for 20 gives index 1; one for 25 stops at 30,
    // fails the comparison and gives -1.
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), nameId,
                                        [](const SkeletonBone* bone, std::uint64_t id) {
                                            return bone->GetNameId() < id;
                                        });
    if (found == sorted_.end() || (*found)->GetNameId() != nameId)
        return -1;
    return static_cast<std::int32_t>(found - sorted_.begin());
}

SkeletonBone* SkeletonInstance::FindBoneById(std::uint64_t nameId) const
{
    return GetBone(FindBoneIndexById(nameId));
}

std::int32_t SkeletonInstance::FindBoneIndexByGameId(std::uint64_t gameNameId) const
{
    // The list is ordered by name identifier, not by game name identifier, so only a linear search
    // works here.
    const auto found = std::find_if(sorted_.begin(), sorted_.end(),
                                    [gameNameId](const SkeletonBone* bone) {
                                        return bone->GetGameNameId() == gameNameId;
                                    });
    return found != sorted_.end() ? static_cast<std::int32_t>(found - sorted_.begin()) : -1;
}

SkeletonBone* SkeletonInstance::FindBone(const char* name) const
{
    return FindBoneById(HashIdString(name));
}

std::int32_t SkeletonInstance::FindBoneIndex(const char* name) const
{
    return FindBoneIndexById(HashIdString(name));
}

std::int32_t SkeletonInstance::FindBoneIndexByGameName(const char* name) const
{
    return FindBoneIndexByGameId(HashIdString(name));
}

void SkeletonInstance::ResetAccumulators()
{
    for (SkeletonBone& bone : bones_)
        bone.ClearSums();
}

void SkeletonInstance::Update(bool fromBlend)
{
    if (fromBlend)
        GetRoot().UpdateWorldFromBlend(IdentityMatrix());
    else
        GetRoot().UpdateWorld(IdentityMatrix());
    CorrectPivots();
}

void SkeletonInstance::UpdateWithOverrides(const BoneOverrideMap& overrides, bool fromBlend)
{
    const Vector4 unit = {1.0f, 1.0f, 1.0f, 1.0f};
    if (fromBlend)
        GetRoot().UpdateWorldFromBlendWithOverrides(unit, IdentityMatrix(), overrides);
    else
        GetRoot().UpdateWorldWithOverrides(unit, IdentityMatrix(), overrides);
    CorrectPivots();
}

void SkeletonInstance::CorrectPivots()
{
    if ((flags_ & Animation::kRootPivotResolved) == 0)
        return;
    // All inverses are taken before any world is changed, since a pivot's own world could be
    // altered by the loop after this one.
    for (SkeletonBone* bone : sorted_)
    {
        if ((bone->GetFlags() & AnimationNode::kPivotTarget) == 0)
            continue;
        Vector4 determinant;
        Matrix4 inverse;
        MatrixInverse(inverse, determinant, bone->GetWorld());
        // A flattened pivot has no inverse; the bones on it stay where the
        // update put them.
        bone->pivotInverse_ = determinant.x != 0.0f ? inverse : IdentityMatrix();
    }
    // A pivot without the target flag still has the identity as its inverse, so it changes
    // nothing. The children of a corrected bone keep the worlds the update gave them.
    for (SkeletonBone* bone : sorted_)
        if (const SkeletonBone* pivot = bone->GetPivot())
            bone->world_ = MultiplyMatrices(bone->world_, pivot->pivotInverse_);
}

void SkeletonInstance::DebugDraw(::DebugDraw& drawer, const Matrix4& objectMatrix,
                                 const std::vector<std::uint64_t>& highlightIds,
                                 const std::vector<std::uint64_t>& skipIds) const
{
    bones_.front().DebugDraw(drawer, objectMatrix, objectMatrix, highlightIds, skipIds);
}

const SkeletonBone* SkeletonInstance::BindTableEntry(const SkeletonInstance* skeleton, std::uint64_t nameId,
                                                     std::vector<std::int32_t>& table, std::size_t at, bool record)
{
    // An entry is appended even when the skeleton or the bone is absent, so positions in the table
    // stay in step with the order of the calls. With three entries already there, the new one is
    // at 3, whatever at was passed.
    if (record)
    {
        table.push_back(skeleton != nullptr ? skeleton->FindBoneIndexById(nameId) : -1);
        at = table.size() - 1;
    }
    // When reading back, nameId is ignored and the stored index is trusted to fit this skeleton's
    // sorted order, so a table recorded for a different set of bones must be recorded again.
    return skeleton != nullptr && at < table.size() ? skeleton->GetBone(table[at]) : nullptr;
}
