#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class DataDocument;
class DataDocumentNode;
class DataElement;
class DataText;
class DataVisitor;

namespace DataNodeType
{
    constexpr std::uint32_t kNone = 0;
    constexpr std::uint32_t kText = 1;
    constexpr std::uint32_t kElement = 2;
    constexpr std::uint32_t kHeader = 3;
    constexpr std::uint32_t kDocument = 4;
}

// Which document class a node or attribute belongs to; one tree holds one.
namespace DataFlavour
{
    constexpr std::uint32_t kPlain = 0;
    constexpr std::uint32_t kXml = 1;
    constexpr std::uint32_t kBinary = 2;
}

// A node of a document tree. It owns its children and destroys them with
// itself; the sibling links follow the order of the children.
class DataNode
{
public:
    DataNode() : DataNode(DataNodeType::kNone) {}
    explicit DataNode(std::uint32_t type) : DataNode(type, nullptr) {}
    DataNode(std::uint32_t type, const char* name);
    // The name's bytes need no terminating zero.
    DataNode(std::uint32_t type, std::string_view name);
    virtual ~DataNode();
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;

    // Visits this node, then each child one level deeper (depth first, in
    // order); returns the last visit's result. Results never stop the walk.
    // Trees built in code may be deeper than the call stack: neither the
    // walk nor the teardown recurses.
    int Accept(DataVisitor& visitor, int depth);

    std::uint32_t GetType() const { return type_; }
    std::uint32_t GetFlavour() const { return flavour_; }
    // For a text node, the text.
    const String& GetName() const { return name_; }
    DataNode* GetParent() const { return parent_; }
    DataNode* GetNextSibling() const { return nextSibling_; }
    DataNode* GetPreviousSibling() const { return previousSibling_; }
    // Type 0 gives the direct neighbour.
    DataNode* GetNextSiblingOfType(std::uint32_t type) const;
    DataNode* GetPreviousSiblingOfType(std::uint32_t type) const;

    DataText* AsText();
    DataElement* AsElement();
    DataDocumentNode* AsDocumentNode();
    DataDocument* AsDocument();

    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(children_.size()); }
    DataNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    DataNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    // Type 0 gives the first child.
    DataNode* GetFirstChildOfType(std::uint32_t type) const;
    // Byte-for-byte, case-sensitive comparison of the whole name.
    DataNode* FindChild(const String& name) const;
    DataNode* FindChild(const char* name) const;

    // Takes ownership on success. Refuses null, another flavour, a node
    // that already has a parent (two owners would both destroy it) and this
    // node or one of its ancestors (a cycle).
    bool AppendChild(DataNode* child);
    // Hands ownership back to the caller on success.
    bool RemoveChild(DataNode* child);
    void DeleteChildren();

protected:
    // What a node's teardown asks for ahead, by how many nodes go before it
    // (DestroyFlat): each step reads only what the step before fetched.
    static constexpr int kFetchNode = 4;
    static constexpr int kFetchOwnBlocks = 3;
    static constexpr int kFetchAttributes = 2;
    static constexpr int kFetchAttributeTexts = 1;

    void SetFlavour(std::uint32_t flavour) { flavour_ = flavour; }
    // Asks for the step's share of the memory the node owns.
    virtual void PrefetchOwned(int stepsAhead) const;

private:
    DataNode* FindChildNamed(const char* name, std::uint32_t length) const;
    bool IsSelfOrAncestor(const DataNode* node) const;

    std::uint32_t type_;
    std::uint32_t flavour_ = DataFlavour::kPlain;
    String name_;
    DataNode* parent_ = nullptr;
    DataNode* nextSibling_ = nullptr;
    DataNode* previousSibling_ = nullptr;
    std::vector<std::unique_ptr<DataNode>> children_;
};
