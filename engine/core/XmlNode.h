#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

enum class XmlNodeKind : std::uint8_t
{
    Document,
    Element,
    Text,
    Comment,
    Declaration,
};

struct XmlAttribute
{
    String name;
    String value;
};

// A node of a parsed or generated XML tree. The value is an element's name
// or the text of a text or comment node; a declaration keeps its fields as
// attributes. Trees may be deep: teardown does not recurse.
class XmlNode
{
public:
    explicit XmlNode(XmlNodeKind kind) : kind_(kind) {}
    XmlNode(XmlNodeKind kind, const char* value, std::uint32_t length) : kind_(kind), value_(value, length) {}
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    XmlNodeKind GetKind() const { return kind_; }
    bool IsElement() const { return kind_ == XmlNodeKind::Element; }
    const String& GetValue() const { return value_; }
    // Compares the whole value.
    bool HasValue(const char* text) const;

    // Takes ownership; returns the appended node.
    XmlNode* AppendChild(std::unique_ptr<XmlNode> child);
    XmlNode* GetParent() const { return parent_; }
    XmlNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    XmlNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    XmlNode* GetNextSibling() const;
    XmlNode* GetFirstChildElement() const;
    XmlNode* GetFirstChildOfKind(XmlNodeKind kind) const;
    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(children_.size()); }

    const std::vector<XmlAttribute>& GetAttributes() const { return attributes_; }
    // Null when the element has no attribute of that name.
    const String* FindAttribute(const char* name) const;
    // Replaces the value of an attribute of that name, else appends one.
    bool SetAttribute(const char* name, const char* value);
    bool SetAttribute(const char* name, const String& value);
    // Appends without looking for the name: for readers that refuse
    // repeated names themselves.
    bool AppendAttribute(std::string_view name, std::string_view value);
    void ReserveAttributes(std::uint32_t count) { attributes_.reserve(count); }

private:
    // The attribute count when there is none of that name.
    std::uint32_t FindAttributeIndex(const char* name) const;

    XmlNodeKind kind_;
    String value_;
    XmlNode* parent_ = nullptr;
    std::uint32_t indexInParent_ = 0;
    std::vector<XmlAttribute> attributes_;
    std::vector<std::unique_ptr<XmlNode>> children_;
};
