/*
 * Builds document nodes directly from parser callbacks. Load runs the parser, and the open_ stack,
 * with one entry per open element, tells each callback where children go and whether a text is a
 * data block. A header switches block reading on for the elements after it. Decoded blocks stay in
 * blocks_, which the destructor frees unless TakeBlocks has moved them out, so a caller must take
 * them after a successful load and while the loader lives. On failure, Undo trims the tree back to
 * the counts MarkTree noted.
 */
#include "core/XmlDataLoader.h"

#include "core/DataDocument.h"
#include "core/DataDocumentInfo.h"
#include "core/MemoryManager.h"
#include "core/ValueText.h"
#include "core/XmlDataAttribute.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "core/XmlDataForm.h"
#include "core/XmlDataText.h"
#include "core/XmlNode.h"
#include "core/XmlParser.h"

#include <cstring>
#include <memory>

namespace
{
    constexpr std::string_view kHeaderName = XmlDataForm::kHeaderName;
    constexpr std::string_view kArrayDataType = XmlDataForm::kArrayDataType;
    constexpr std::string_view kArrayLength = XmlDataForm::kArrayLength;

    // The first field named "encoding" decides; without one the text does not count as Latin-2.
    bool NamesLatin2(const XmlAttributeView* fields, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (fields[i].name == "encoding")
                return XmlDataForm::NamesLatin2(fields[i].value);
        }
        return false;
    }

    // Removes and destroys the children of parent past the first count.
    template <typename Parent>
    void TrimChildren(Parent& parent, std::uint32_t count)
    {
        // Works from the back, where a load appends, so the older children keep their places. Each
        // node is detached before it is deleted, so the parent is not left pointing to it.
        while (parent.GetChildCount() > count)
        {
            DataNode* last = parent.GetLastChild();
            parent.RemoveChild(last);
            delete last;
        }
    }
}

XmlDataLoader::XmlDataLoader(DataDocument& document, bool headerRead, bool latin2)
    : document_(document), headerRead_(headerRead), latin2_(latin2), mask_(latin2 ? XmlDataForm::kLatin2BlockMask : 0)
{
}

XmlDataLoader::~XmlDataLoader()
{
    // After TakeBlocks the vector is empty and nothing is freed here.
    for (void* block : blocks_)
        MemoryManager::Free(block);
}

XmlDataLoader::Result XmlDataLoader::Load(const char* text, std::uint32_t length)
{
    // Well-formed text without an element also counts as a failure, hence the test of rootSeen_.
    if (XmlParser::Parse(text, length, *this) && rootSeen_)
        return Result::kLoaded;
    // Needed for a Latin-2 result as well: a declaration counts wherever it stands at the top
    // level, so nodes may have been added before it.
    Undo();
    return latin2Declared_ ? Result::kLatin2Declared : Result::kRefused;
}

bool XmlDataLoader::OnDeclaration(const XmlAttributeView* fields, std::uint32_t count)
{
    // Only the document's first declaration counts, wherever it stands.
    if (!open_.empty() || declarationSeen_)
        return true;
    declarationSeen_ = true;
    // A loader made for Latin-2 never sets this, so loading again with one cannot ask for another
    // retry. Returning false below refuses the declaration.
    latin2Declared_ = !latin2_ && NamesLatin2(fields, count);
    return !latin2Declared_;
}

bool XmlDataLoader::OnStartElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count)
{
    DataNode* parent = nullptr;
    if (open_.empty())
    {
        // Only the first top-level element is read.
        if (!rootSeen_)
        {
            rootSeen_ = true;
            // Must come before the root is appended, or Undo would count the new nodes as old
            // ones.
            MarkTree();
            parent = &document_;
        }
    }
    else
    {
        parent = open_.back().childParent;
    }
    OpenElement open;
    if (parent != nullptr)
    {
        ReadNode(name, attributes, count, *parent, open);
        // A header the document refuses hands its children to the node
        // last added before it.
        open.childParent = parent->GetLastChild();
    }
    // Pushed for skipped elements too, with a null childParent, so that each OnEndElement pops its
    // own entry and whole subtrees are skipped.
    open_.push_back(open);
    return true;
}

bool XmlDataLoader::OnEndElement()
{
    open_.pop_back();
    return true;
}

bool XmlDataLoader::OnText(std::string_view text)
{
    // Needs an open element, so the parser must report text only inside one. Text that is not a
    // block is dropped and makes no node.
    OpenElement& open = open_.back();
    // Only the first text holds the block.
    if (open.blockOwner != nullptr)
        ReadBlock(open, text);
    open.blockOwner = nullptr;
    return true;
}

bool XmlDataLoader::OnComment(std::string_view text)
{
    // Comments outside the root, or inside a skipped element, have no parent and are dropped.
    DataNode* parent = open_.empty() ? nullptr : open_.back().childParent;
    if (parent == nullptr)
        return true;
    auto* note = new XmlDataText(Terminated(text));
    if (!parent->AppendChild(note))
        delete note;
    return true;
}

void XmlDataLoader::MarkTree()
{
    documentChildren_ = document_.GetChildCount();
    lastChild_ = document_.GetLastChild();
    lastChildChildren_ = lastChild_ != nullptr ? lastChild_->GetChildCount() : 0;
}

DataNode* XmlDataLoader::ReadNode(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count,
                                  DataNode& parent, OpenElement& open)
{
    // Only directly under the document is this name a header; deeper down it is an ordinary
    // element.
    if (&parent == &document_ && name == kHeaderName)
        return ReadHeader(attributes, count);
    return ReadElement(name, attributes, count, parent, open);
}

DataNode* XmlDataLoader::ReadHeader(const XmlAttributeView* attributes, std::uint32_t count)
{
    // A temporary node lets the views go through the same XmlDataForm::ReadHeader that reads
    // parsed trees.
    XmlNode node(XmlNodeKind::Element);
    node.ReserveAttributes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        node.AppendAttribute(attributes[i].name, attributes[i].value);
    const String name;
    DataDocumentInfo info(name);
    XmlDataForm::ReadHeader(node, info);
    // Set before the append, so even a header the document refuses lets the following elements
    // have blocks.
    headerRead_ = true;
    auto* header = new XmlDataDocumentNode(info.kind.CStr(), info.certificate, info.author.CStr(),
                                           info.lastModified.CStr(), info.version, info.format, info.engine);
    // A document keeps one header: a second one read into it is dropped.
    if (!document_.AppendChild(header))
    {
        delete header;
        return nullptr;
    }
    return header;
}

DataNode* XmlDataLoader::ReadElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count,
                                     DataNode& parent, OpenElement& open)
{
    auto* element = new XmlDataElement(name);
    if (!parent.AppendChild(element))
    {
        delete element;
        return nullptr;
    }
    // Only a document with a header has data blocks.
    const bool readsBlock = headerRead_;
    element->ReserveAttributes(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The two block attributes also go on to the tag test below, where a plain number has no
        // tag and so makes no attribute.
        const XmlAttributeView& read = attributes[i];
        if (readsBlock && read.name == kArrayDataType)
            open.blockType = XmlDataForm::ReadBlockType(read.value);
        else if (readsBlock && read.name == kArrayLength)
            open.blockLength = XmlDataForm::ReadBlockLength(read.value);
        // Untagged attributes are not read.
        const ValueType type = ParseValueTypeTag(read.value.data(), static_cast<std::uint32_t>(read.value.size()));
        if (type == ValueType::Unknown)
            continue;
        auto attribute = std::make_unique<XmlDataAttribute>(read.name);
        XmlDataForm::ReadTaggedAttribute(read.value, type, *attribute, document_.GetKeepValueText());
        // The element owns the attribute only once it accepts it; otherwise the unique_ptr still
        // deletes it.
        if (element->AddAttribute(attribute.get()))
            attribute.release();
    }
    // Left null before a header was read, which makes OnText ignore the element's text.
    if (readsBlock)
        open.blockOwner = element;
    return element;
}

void XmlDataLoader::ReadBlock(const OpenElement& open, std::string_view text)
{
    const XmlDataBlock block = XmlDataForm::DescribeBlock(text, open.blockType, open.blockLength);
    if (block.length == 0)
        return;
    auto* data = static_cast<std::uint8_t*>(MemoryManager::Alloc(block.length));
    // A failed allocation leaves the element without data, and the load goes on.
    if (data == nullptr)
        return;
    // Recorded before decoding, so the destructor frees the block if the load fails later. The
    // element only points to it.
    blocks_.push_back(data);
    const std::uint32_t written = XmlDataForm::DecodeBlock(block, data, mask_);
    // Bytes the text does not fill read as zero.
    std::memset(data + written, 0, block.length - written);
    open.blockOwner->SetData(data, block.length, false);
    open.blockOwner->SetDataType(block.type);
}

// The parser's views need not end in a NUL, while the node constructor takes a C string.
const char* XmlDataLoader::Terminated(std::string_view text)
{
    terminated_.assign(text);
    return terminated_.c_str();
}

void XmlDataLoader::Undo()
{
    // Without a root the marks are still 0, and trimming to them would delete everything the
    // document held before.
    if (!rootSeen_)
        return;
    TrimChildren(document_, documentChildren_);
    // Still valid here, as it was among the children kept above. If it had 3 children and a
    // refused header's elements made them 5, the last 2 go.
    if (lastChild_ != nullptr)
        TrimChildren(*lastChild_, lastChildChildren_);
}
