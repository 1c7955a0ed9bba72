#pragma once

#include "core/String.h"
#include "scene/Interpolator.h"

#include <cstdint>
#include <vector>

class Animation;
class DataElement;
class DataElementReader;
class DataNode;
class SkeletonBone;

// One bone or locator of an animation: its names, identifiers, children and
// key tracks. Nodes live in their animation's node storage and are read
// only after the animation has loaded.
class AnimationNode
{
public:
    enum Flags : std::uint32_t
    {
        kLocator = 0x1,
        // Named exactly "Hips": the node root-motion flags apply to.
        kHips = 0x20,
        // The root names this node as its pivot.
        kPivotTarget = 0x40,
        kGameNameGiven = 0x80,
    };
    // Child counts from here on are refused as damaged.
    static constexpr std::uint32_t kMostChildren = 0x3FFFFFFF;
    // Nodes nested deeper than this are skipped with their subtrees.
    static constexpr std::uint32_t kMostDepth = 128;
    // The name of the node an animation without nodes gets.
    static constexpr const char* kNoneName = "$none$";
    // The game name of a node that gives only the game name's identifier.
    static constexpr const char* kHashedGameName = "$BaadFood$";

    AnimationNode(Animation& owner, AnimationNode* parent);
    AnimationNode(const AnimationNode&) = delete;
    AnimationNode& operator=(const AnimationNode&) = delete;

    // Reads the "Node" element the reader stands on, with its subtree: the
    // node is listed with its animation before its children. More child
    // nodes than "ChildsCount" are skipped; fewer leave no gaps.
    void Read(DataElementReader& element);
    // The same from a document tree; a null element gives the "$none$" node.
    void ReadElement(const DataElement* element);
    // Appends a "Node" element of the parent's form with its subtree.
    void Write(DataNode& parent) const;
    // On the root once its animation's nodes are sorted: the node named by
    // "PivotMD5" becomes the pivot and is marked as its target.
    void ResolvePivot();

    // The sampled matrix becomes the bone's local matrix; flags reach the
    // sampler only for the "Hips" node.
    void SampleMatrix(float time, std::uint32_t flags, SkeletonBone& bone) const;
    // The sampled transform times weight is added to the bone's sums.
    void BlendInto(float time, std::uint32_t flags, float weight, SkeletonBone& bone) const;

    const Interpolator& GetInterpolator() const { return interpolator_; }
    Interpolator& GetInterpolator() { return interpolator_; }
    const String& GetName() const { return name_; }
    std::uint64_t GetNameId() const { return nameId_; }
    const String& GetGameName() const { return gameName_; }
    std::uint64_t GetGameNameId() const { return gameNameId_; }
    const std::vector<AnimationNode*>& GetChildren() const { return children_; }
    std::uint32_t GetFlags() const { return flags_; }
    AnimationNode* GetParent() const { return parent_; }
    Animation& GetOwner() const { return owner_; }
    // The identifier "PivotMD5" gave; 0 when none (or, on the root, when no
    // node has it).
    std::uint64_t GetPivotId() const { return pivotId_; }
    // The root's resolved pivot node; null on every other node.
    AnimationNode* GetPivot() const { return pivot_; }

private:
    void SetName(const char* name);
    void SetGameName(const char* gameName);
    void SetHashedGameName(std::uint64_t id);
    void SetChildCount(std::uint32_t count);
    bool MayHaveChild() const;
    AnimationNode* AddChild();
    std::uint32_t GetDepth() const;

    Interpolator interpolator_;
    String name_;
    std::uint64_t nameId_ = 0;
    String gameName_;
    std::uint64_t gameNameId_ = 0;
    std::vector<AnimationNode*> children_;
    // "ChildsCount": how many children the node may take.
    std::uint32_t childCapacity_ = 0;
    std::uint32_t flags_ = 0;
    Animation& owner_;
    AnimationNode* parent_;
    std::uint64_t pivotId_ = 0;
    AnimationNode* pivot_ = nullptr;
};
