/*
 * Implements the tree: ownership runs down through children_, while parent and sibling pointers
 * are plain links that AppendChild and RemoveChild keep in step with it. Accept walks the tree
 * with its own stack, and DeleteChildren hands the children to DestroyFlat, so neither depends on
 * call depth. Searches look at siblings or direct children only. The type given at construction
 * decides which downcast succeeds, so it must match the real class.
 */
#include "core/DataNode.h"

#include "core/DataDocument.h"
#include "core/DataDocumentNode.h"
#include "core/DataElement.h"
#include "core/DataText.h"
#include "core/DataVisitor.h"
#include "core/FlatTeardown.h"
#include "core/Prefetch.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

DataNode::DataNode(std::uint32_t type, const char* name) : type_(type), name_(name) {}

DataNode::DataNode(std::uint32_t type, std::string_view name)
    : type_(type), name_(name.data(), static_cast<std::uint32_t>(name.size()))
{
}

DataNode::~DataNode()
{
    DeleteChildren();
}

int DataNode::Accept(DataVisitor& visitor, int depth)
{
    int result = visitor.Visit(*this, depth);
    // Each open node with the index of its next child to visit.
    std::vector<std::pair<const DataNode*, std::size_t>> open{{this, 0}};
    while (!open.empty())
    {
        const DataNode* node = open.back().first;
        const std::size_t next = open.back().second;
        // The child count is read again on each pass, and a node leaves the stack once its index
        // reaches that count; a leaf is popped on the pass after its visit.
        if (next >= node->children_.size())
        {
            open.pop_back();
            continue;
        }
        ++open.back().second;
        DataNode& child = *node->children_[next];
        // The stack size is the level below the start. With depth 0, the root alone is open when
        // its children are visited, giving 1; with a child open too, grandchildren get 2.
        result = visitor.Visit(child, depth + static_cast<int>(open.size()));
        open.emplace_back(&child, 0);
    }
    return result;
}

DataNode* DataNode::GetNextSiblingOfType(std::uint32_t type) const
{
    DataNode* node = nextSibling_;
    // With kNone the loop never runs, so the direct neighbour is returned, or null at the end of
    // the list.
    while (type != DataNodeType::kNone && node != nullptr && node->type_ != type)
        node = node->nextSibling_;
    return node;
}

DataNode* DataNode::GetPreviousSiblingOfType(std::uint32_t type) const
{
    DataNode* node = previousSibling_;
    while (type != DataNodeType::kNone && node != nullptr && node->type_ != type)
        node = node->previousSibling_;
    return node;
}

DataText* DataNode::AsText()
{
    return type_ == DataNodeType::kText ? static_cast<DataText*>(this) : nullptr;
}

DataElement* DataNode::AsElement()
{
    // A header node gives null here although its class derives from DataElement, because only the
    // exact type kElement matches.
    return type_ == DataNodeType::kElement ? static_cast<DataElement*>(this) : nullptr;
}

DataDocumentNode* DataNode::AsDocumentNode()
{
    return type_ == DataNodeType::kHeader ? static_cast<DataDocumentNode*>(this) : nullptr;
}

DataDocument* DataNode::AsDocument()
{
    return type_ == DataNodeType::kDocument ? static_cast<DataDocument*>(this) : nullptr;
}

DataNode* DataNode::GetFirstChildOfType(std::uint32_t type) const
{
    for (const auto& child : children_)
    {
        if (type == DataNodeType::kNone || child->type_ == type)
            return child.get();
    }
    return nullptr;
}

DataNode* DataNode::FindChild(const String& name) const
{
    return FindChildNamed(name.CStr(), name.Length());
}

DataNode* DataNode::FindChild(const char* name) const
{
    return name == nullptr ? nullptr : FindChildNamed(name, static_cast<std::uint32_t>(std::strlen(name)));
}

DataNode* DataNode::FindChildNamed(const char* name, std::uint32_t length) const
{
    for (const auto& child : children_)
    {
        // Lengths are compared first, so memcmp stays within both names and a mere prefix doesn't
        // match.
        if (child->name_.Length() == length && std::memcmp(child->name_.CStr(), name, length) == 0)
            return child.get();
    }
    return nullptr;
}

bool DataNode::IsSelfOrAncestor(const DataNode* node) const
{
    // The climb starts at this node itself and ends at the root, whose parent is null.
    for (const DataNode* current = this; current != nullptr; current = current->parent_)
    {
        if (current == node)
            return true;
    }
    return false;
}

bool DataNode::AppendChild(DataNode* child)
{
    // Only a node with children can be an ancestor, so appending a new
    // node never climbs the tree.
    if (child == nullptr || child->flavour_ != flavour_ || child->parent_ != nullptr || child == this ||
        (!child->children_.empty() && IsSelfOrAncestor(child)))
        return false;
    if (!children_.empty())
    {
        DataNode* last = children_.back().get();
        child->previousSibling_ = last;
        last->nextSibling_ = child;
    }
    // The child's nextSibling_ needs no reset: a node without a parent has null links, from
    // construction or from RemoveChild.
    child->parent_ = this;
    children_.emplace_back(child);
    return true;
}

bool DataNode::RemoveChild(DataNode* child)
{
    if (child == nullptr || child->flavour_ != flavour_)
        return false;
    // From the back: removing the last child, as undoing appends does, is
    // then immediate.
    const auto foundBack = std::find_if(children_.rbegin(), children_.rend(),
                                        [child](const std::unique_ptr<DataNode>& entry) { return entry.get() == child; });
    if (foundBack == children_.rend())
        return false;
    // A reverse iterator's base() lies one place after its element, so it is advanced first. For
    // children a, b, c and a match on b, base() alone would give c.
    const auto found = std::next(foundBack).base();
    if (child->previousSibling_ != nullptr)
        child->previousSibling_->nextSibling_ = child->nextSibling_;
    if (child->nextSibling_ != nullptr)
        child->nextSibling_->previousSibling_ = child->previousSibling_;
    // Ownership is released before the erase, which would otherwise destroy the child being handed
    // back.
    static_cast<void>(found->release());
    children_.erase(found);
    // With its links cleared, the child can be appended to another node of the same flavour.
    child->parent_ = nullptr;
    child->nextSibling_ = nullptr;
    child->previousSibling_ = nullptr;
    return true;
}

void DataNode::DeleteChildren()
{
    // The first fetch step must equal the distance at which the teardown starts looking ahead, or
    // the later steps would read nodes that were not fetched.
    static_assert(kFetchNode == kTeardownLookAhead);
    const auto prepare = [](const DataNode& node, int stepsAhead) {
        // The node's own fields are read from the next step on; elements
        // are the largest kind a document holds many of.
        if (stepsAhead == kFetchNode)
            PrefetchBytes(&node, sizeof(DataElement));
        else
            node.PrefetchOwned(stepsAhead);
    };
    const auto childrenOf = [](DataNode& node) -> std::vector<std::unique_ptr<DataNode>>& { return node.children_; };
    // The exchange leaves this node with an empty list before any child is destroyed, so it can
    // take new children afterwards.
    DestroyFlat(std::exchange(children_, {}), childrenOf, prepare);
}

void DataNode::PrefetchOwned(int stepsAhead) const
{
    // A plain node owns only its name and child list, both fetched in this one step; DataElement
    // adds the steps for attributes.
    if (stepsAhead != kFetchOwnBlocks)
        return;
    PrefetchLine(name_.CStr());
    PrefetchLine(children_.data());
}
