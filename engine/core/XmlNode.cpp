/*
 * Keeps an XML tree in which each parent owns its children and each child knows its parent and its
 * index there. The index makes the step to the next sibling a direct lookup, and it holds because
 * children are only ever appended. Attributes sit in a vector in the order they were added and are
 * searched from the front.
 */
#include "core/XmlNode.h"

#include "core/FlatTeardown.h"

#include <cstring>
#include <utility>

XmlNode::~XmlNode()
{
    // Moves the children out and lets DestroyFlat reach each node's own list, so that a deep tree
    // does not use up the stack through nested destructors.
    DestroyFlat(std::exchange(children_, {}), [](XmlNode& node) -> auto& { return node.children_; });
}

bool XmlNode::HasValue(const char* text) const
{
    const std::size_t length = std::strlen(text);
    return value_.Length() == length && std::memcmp(value_.CStr(), text, length) == 0;
}

XmlNode* XmlNode::AppendChild(std::unique_ptr<XmlNode> child)
{
    child->parent_ = this;
    // Taken before the push, when the size is the new child's index. The child must not be null.
    child->indexInParent_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(std::move(child));
    return children_.back().get();
}

XmlNode* XmlNode::GetNextSibling() const
{
    // With 3 children, index 2 gives 3 >= 3 and so null. A root has no parent and no siblings.
    if (parent_ == nullptr || indexInParent_ + 1 >= parent_->children_.size())
        return nullptr;
    return parent_->children_[indexInParent_ + 1].get();
}

XmlNode* XmlNode::GetFirstChildElement() const
{
    return GetFirstChildOfKind(XmlNodeKind::Element);
}

XmlNode* XmlNode::GetFirstChildOfKind(XmlNodeKind kind) const
{
    for (const auto& child : children_)
    {
        if (child->kind_ == kind)
            return child.get();
    }
    return nullptr;
}

const String* XmlNode::FindAttribute(const char* name) const
{
    const std::uint32_t index = FindAttributeIndex(name);
    // The pointer goes into the vector, so adding an attribute may leave it dangling.
    return index < attributes_.size() ? &attributes_[index].value : nullptr;
}

std::uint32_t XmlNode::FindAttributeIndex(const char* name) const
{
    const std::size_t length = std::strlen(name);
    std::uint32_t index = 0;
    for (; index < attributes_.size(); ++index)
    {
        const String& candidate = attributes_[index].name;
        if (candidate.Length() == length && std::memcmp(candidate.CStr(), name, length) == 0)
            break;
    }
    return index;
}

bool XmlNode::SetAttribute(const char* name, const String& value)
{
    const std::uint32_t index = FindAttributeIndex(name);
    if (index < attributes_.size())
        return attributes_[index].value.AssignString(value);
    XmlAttribute attribute;
    // Both strings are filled before the push, so a failed assignment adds no half-made attribute.
    if (!attribute.name.AssignCString(name) || !attribute.value.AssignString(value))
        return false;
    attributes_.push_back(std::move(attribute));
    return true;
}

bool XmlNode::SetAttribute(const char* name, const char* value)
{
    return SetAttribute(name, String(value));
}

bool XmlNode::AppendAttribute(std::string_view name, std::string_view value)
{
    XmlAttribute attribute;
    if (!attribute.name.Assign(name.data(), static_cast<std::uint32_t>(name.size())) ||
        !attribute.value.Assign(value.data(), static_cast<std::uint32_t>(value.size())))
        return false;
    // If a name does get in twice, lookups find the first one.
    attributes_.push_back(std::move(attribute));
    return true;
}
