/*
 * Holds one node of an animation's tree: reads it with its subtree, writes it back and samples its
 * tracks onto a bone. Reading recurses through AddChild, which takes storage from the owning
 * animation, so nodes refer to each other by plain pointers and own none of their children. While
 * reading, a node also tells its animation whether any keys exist. The pivot can be resolved only
 * afterwards, when the animation has sorted all its nodes.
 */
#include "scene/AnimationNode.h"

#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "core/XmlDataElement.h"
#include "scene/Animation.h"
#include "scene/SkeletonBone.h"

#include <cstring>

namespace
{
template <typename Element>
Element* AppendAnimationNodeElement(DataNode& parent, const char* name)
{
    auto* element = new Element(name);
    parent.AppendChild(element);
    return element;
}

DataElement* AppendNodeElementLike(DataNode& parent, const char* name)
{
    if (parent.GetFlavour() == DataFlavour::kXml)
        return AppendAnimationNodeElement<XmlDataElement>(parent, name);
    return AppendAnimationNodeElement<BinaryDataElement>(parent, name);
}
} // namespace

AnimationNode::AnimationNode(Animation& owner, AnimationNode* parent) : owner_(owner), parent_(parent)
{
}

void AnimationNode::SetName(const char* name)
{
    name_ = String(name);
    nameId_ = HashIdString(name);
    // The comparison is exact, so "hips" does not count. Clearing the flag otherwise keeps it
    // right when a node is named again.
    if (std::strcmp(name, "Hips") == 0)
        flags_ |= kHips;
    else
        flags_ &= ~std::uint32_t{kHips};
}

void AnimationNode::SetGameName(const char* gameName)
{
    gameName_ = String(gameName);
    gameNameId_ = HashIdString(gameName);
    flags_ |= kGameNameGiven;
}

void AnimationNode::SetHashedGameName(std::uint64_t id)
{
    gameName_ = String(kHashedGameName);
    gameNameId_ = id;
    flags_ |= kGameNameGiven;
}

// An oversized count becomes 0, so the node takes no children at all; 0x3FFFFFFF itself is still
// accepted.
void AnimationNode::SetChildCount(std::uint32_t count)
{
    childCapacity_ = count <= kMostChildren ? count : 0;
}

// Counts the ancestors, so the root is at 0.
std::uint32_t AnimationNode::GetDepth() const
{
    std::uint32_t depth = 0;
    for (const AnimationNode* node = parent_; node != nullptr; node = node->parent_)
        ++depth;
    return depth;
}

// The deepest node allowed is at depth 127, which also bounds the recursion of reading and
// writing. The capacity starts at 0, so a node without "ChildsCount" gets no children.
bool AnimationNode::MayHaveChild() const
{
    return children_.size() < childCapacity_ && GetDepth() + 1 < kMostDepth;
}

AnimationNode* AnimationNode::AddChild()
{
    AnimationNode& child = owner_.AddNode(this);
    children_.push_back(&child);
    return &child;
}

// Reads in stream order, so "ChildsCount" has to arrive before "Childs" to have an effect. The
// nested readers all work on the same underlying reader.
void AnimationNode::Read(DataElementReader& element)
{
    bool more = element.Next();
    while (more)
    {
        if (element.OnAttribute())
        {
            const String& name = element.GetName();
            const DataValue& value = element.GetValue();
            if (DataNameIs(name, "Name"))
                SetName(value.GetString());
            else if (DataNameIs(name, "GameName"))
                SetGameName(value.GetString());
            else if (DataNameIs(name, "GameNameMD5") && gameNameId_ == 0)
                SetHashedGameName(value.GetU64());
            else if (DataNameIs(name, "IsLocator") && value.GetBool())
                flags_ |= kLocator;
            else if (DataNameIs(name, "PivotMD5"))
                pivotId_ = value.GetU64();
            else if (DataNameIs(name, "ChildsCount"))
                SetChildCount(value.GetU32());
            more = element.Next();
        }
        else if (element.OnChild("Interpolator"))
        {
            DataElementReader interpolator(element.GetReader());
            interpolator_.Read(interpolator);
            if (interpolator_.HasKeys())
                owner_.MarkHasKeys();
            // The inner reader has moved the shared one, so Resume takes the place of Next in
            // finding where to go on.
            more = element.Resume(interpolator);
        }
        else if (element.OnChild("Childs"))
        {
            DataElementReader childs(element.GetReader());
            bool inside = childs.Next();
            while (inside)
            {
                // Asked again for each child, since every child added uses up capacity. A refused
                // child is stepped over and the rest of the list still gets looked at.
                if (!childs.OnChild("Node") || !MayHaveChild())
                {
                    inside = childs.Next();
                    continue;
                }
                DataElementReader child(element.GetReader());
                AddChild()->Read(child);
                inside = childs.Resume(child);
            }
            more = element.Resume(childs);
        }
        else
            more = element.Next();
    }
    // Done after the loop because attributes may come in any order. Without a game name of its
    // own, the node goes by its name.
    if (gameNameId_ == 0)
    {
        gameName_ = name_;
        gameNameId_ = nameId_;
    }
}

void AnimationNode::ReadElement(const DataElement* element)
{
    if (element == nullptr)
    {
        SetName(kNoneName);
        gameName_ = name_;
        gameNameId_ = nameId_;
        interpolator_.Reset();
        interpolator_.SetFirstMatrix(IdentityMatrix());
        return;
    }
    const DataAttribute* name = element->FindAttribute("Name");
    SetName(name != nullptr ? name->GetString() : "");
    // The name serves as the default here and is then overwritten by "GameName" or, failing that,
    // by "GameNameMD5".
    gameName_ = name_;
    gameNameId_ = nameId_;
    if (const DataAttribute* gameName = element->FindAttribute("GameName"))
        SetGameName(gameName->GetString());
    else if (const DataAttribute* hashed = element->FindAttribute("GameNameMD5"))
        SetHashedGameName(hashed->GetU64());
    if (const DataAttribute* locator = element->FindAttribute("IsLocator"); locator != nullptr && locator->GetBool())
        flags_ |= kLocator;
    if (const DataAttribute* pivot = element->FindAttribute("PivotMD5"))
        pivotId_ = pivot->GetU64();
    if (const DataAttribute* count = element->FindAttribute("ChildsCount"))
        SetChildCount(count->GetU32());
    if (DataNode* interpolator = element->FindChild("Interpolator"); interpolator != nullptr &&
                                                                      interpolator->AsElement() != nullptr)
    {
        interpolator_.ReadElement(*interpolator->AsElement());
        if (interpolator_.HasKeys())
            owner_.MarkHasKeys();
    }
    DataNode* childs = element->FindChild("Childs");
    if (childs == nullptr)
        return;
    // The loop ends at the first child that may not be added; no later one could be, as neither
    // capacity nor depth changes.
    for (DataNode* child = childs->GetFirstChildOfType(DataNodeType::kElement); child != nullptr && MayHaveChild();
         child = child->GetNextSiblingOfType(DataNodeType::kElement))
        AddChild()->ReadElement(child->AsElement());
}

void AnimationNode::Write(DataNode& parent) const
{
    DataElement* element = AppendNodeElementLike(parent, "Node");
    element->AddString("Name", name_.CStr());
    // Only the identifier is written, and only if it differs from the name's. Read back, such a
    // node has kHashedGameName as its game name text.
    if (gameNameId_ != nameId_)
        element->AddU64("GameNameMD5", gameNameId_);
    if ((flags_ & kLocator) != 0)
        element->AddBool("IsLocator", true);
    if (pivotId_ != 0)
        element->AddU64("PivotMD5", pivotId_);
    if (!children_.empty())
    {
        // The count goes ahead of the children because reading refuses any child beyond it.
        element->AddU32("ChildsCount", static_cast<std::uint32_t>(children_.size()));
        DataElement* childs = AppendNodeElementLike(*element, "Childs");
        for (const AnimationNode* child : children_)
            child->Write(*childs);
    }
    interpolator_.Write(*element);
}

void AnimationNode::ResolvePivot()
{
    if (pivotId_ == 0)
        return;
    // SearchNodes is used because the load is not yet marked done at this point, and
    // FindNodeByHash would wait for that very load. The match is by name identifier, not by game
    // name.
    pivot_ = owner_.SearchNodes(pivotId_);
    if (pivot_ == nullptr)
    {
        // With the identifier cleared, Write leaves out a pivot that no node answers to.
        pivotId_ = 0;
        return;
    }
    pivot_->flags_ |= kPivotTarget;
    owner_.MarkPivotResolved();
}

void AnimationNode::SampleMatrix(float time, std::uint32_t flags, SkeletonBone& bone) const
{
    Matrix4 local;
    // Every node but "Hips" samples with flags 0, so the caller can pass the same flags for the
    // whole skeleton.
    interpolator_.SampleMatrix(time, local, (flags_ & kHips) != 0 ? flags : 0);
    bone.SetLocal(local);
}

void AnimationNode::BlendInto(float time, std::uint32_t flags, float weight, SkeletonBone& bone) const
{
    TransformSample sample{};
    interpolator_.SampleTransform(time, sample, (flags_ & kHips) != 0 ? flags : 0);
    // Adds to the bone's sums and does not set its local matrix, so several animations can blend
    // into one bone.
    bone.Accumulate(sample, weight);
}
