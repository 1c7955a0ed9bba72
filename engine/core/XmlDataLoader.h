#pragma once

#include "core/ValueType.h"
#include "core/XmlParseHandler.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DataDocument;
class DataElement;
class DataNode;

// Reads the first top-level element of XML text into a document tree as
// the parse goes, without an XML tree in between: "FILE" right under the
// document is its header, comments become texts, tagged attributes typed
// values, and data blocks (once a header was read) are decoded into blocks
// the loader allocates. A load that fails leaves the tree as it was.
class XmlDataLoader : public XmlParseHandler
{
public:
    enum class Result
    {
        kLoaded,
        // Not well-formed, or no element at all.
        kRefused,
        // The text's first declaration names Latin-2, which this loader was
        // not made for: load it again with one that is.
        kLatin2Declared,
    };

    // headerRead tells whether the document read a header before; latin2
    // whether the text is in the Latin-2 labelled form, whose blocks are
    // masked.
    XmlDataLoader(DataDocument& document, bool headerRead, bool latin2);
    // Frees the blocks that were not taken.
    ~XmlDataLoader() override;
    XmlDataLoader(const XmlDataLoader&) = delete;
    XmlDataLoader& operator=(const XmlDataLoader&) = delete;

    Result Load(const char* text, std::uint32_t length);
    bool GetHeaderRead() const { return headerRead_; }
    // The blocks the loaded elements point to, for the document to own.
    std::vector<void*> TakeBlocks() { return std::move(blocks_); }

    bool OnDeclaration(const XmlAttributeView* fields, std::uint32_t count) override;
    bool OnStartElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count) override;
    bool OnEndElement() override;
    bool OnText(std::string_view text) override;
    bool OnComment(std::string_view text) override;

private:
    struct OpenElement
    {
        // Where the element's children go; null skips them.
        DataNode* childParent = nullptr;
        // The element whose block the first text child holds, if any.
        DataElement* blockOwner = nullptr;
        ValueType blockType = ValueType::Unknown;
        std::uint64_t blockLength = 0;
    };

    // Notes what the tree holds before the root element adds to it.
    void MarkTree();
    // The node made for the element under parent, or null.
    DataNode* ReadNode(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count,
                       DataNode& parent, OpenElement& open);
    DataNode* ReadHeader(const XmlAttributeView* attributes, std::uint32_t count);
    DataNode* ReadElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count,
                          DataNode& parent, OpenElement& open);
    void ReadBlock(const OpenElement& open, std::string_view text);
    // A NUL-terminated copy for the node constructors; valid until the next call.
    const char* Terminated(std::string_view text);
    // Removes what this load appended to the tree.
    void Undo();

    DataDocument& document_;
    bool headerRead_;
    bool latin2_;
    std::uint32_t mask_;
    bool latin2Declared_ = false;
    bool declarationSeen_ = false;
    bool rootSeen_ = false;
    std::vector<OpenElement> open_;
    std::vector<void*> blocks_;
    std::string terminated_;
    // What the tree held before the root was read: the document's child
    // count, and its last child with that child's count, which a header
    // the document refuses hands its children to.
    std::uint32_t documentChildren_ = 0;
    DataNode* lastChild_ = nullptr;
    std::uint32_t lastChildChildren_ = 0;
};
