#include "core/XmlDataDocument.h"

#include "core/DataDocumentInfo.h"
#include "core/Latin2Encoding.h"
#include "core/MemoryManager.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/XmlDataAttribute.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "core/XmlDataForm.h"
#include "core/XmlDataText.h"
#include "core/XmlParser.h"

#include <cstring>
#include <strings.h>
#include <utility>

namespace
{
    constexpr const char* kEncoding = "ISO-8859-2";

    bool DeclaresLatin2(const XmlNode& document)
    {
        const XmlNode* declaration = document.GetFirstChildOfKind(XmlNodeKind::Declaration);
        const String* encoding = declaration != nullptr ? declaration->FindAttribute("encoding") : nullptr;
        return encoding != nullptr && strcasecmp(encoding->CStr(), kEncoding) == 0;
    }
}

XmlDataDocument::XmlDataDocument()
{
    SetFlavour(DataFlavour::kXml);
}

XmlDataDocument::~XmlDataDocument()
{
    xmlNode_.reset();
    for (void* block : blocks_)
        MemoryManager::Free(block);
}

int XmlDataDocument::Load(Stream* stream)
{
    std::vector<char> text;
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kRead || !XmlDataForm::ReadWholeStream(*stream, text))
        return 0;
    const auto length = static_cast<std::uint32_t>(text.size() - 1);
    std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), length);
    if (document == nullptr)
        return 0;
    const bool latin2 = DeclaresLatin2(*document);
    if (latin2 && !IsWellFormedUtf8(text.data(), length))
    {
        String converted;
        if (!Latin2ToUtf8(text.data(), length, converted))
            return 0;
        document = XmlParser::Parse(converted.CStr(), converted.Length());
    }
    const XmlNode* root = document != nullptr ? document->GetFirstChildElement() : nullptr;
    if (root == nullptr)
        return 0;
    // Blocks are masked only in files of this form; the UTF-8 form of the
    // codec is not.
    ReadXml(*root, latin2);
    return 1;
}

void XmlDataDocument::ReadXml(const XmlNode& root, bool masked)
{
    const std::uint32_t mask = masked ? kBlockMask : 0;
    // Depth-first without recursion; each XML node goes under the last
    // child its parent's node has once that parent was read.
    std::vector<std::pair<const XmlNode*, DataNode*>> pending = {{&root, this}};
    std::vector<const XmlNode*> children;
    while (!pending.empty())
    {
        auto [node, parent] = pending.back();
        pending.pop_back();
        ReadNode(*node, *parent, mask);
        DataNode* childParent = parent->GetLastChild();
        if (childParent == nullptr)
            continue;
        children.clear();
        for (const XmlNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            children.push_back(child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, childParent);
    }
}

DataNode* XmlDataDocument::ReadNode(const XmlNode& node, DataNode& parent, std::uint32_t mask)
{
    if (XmlDataForm::IsHeader(node) && &parent == this)
        return ReadHeader(node);
    if (node.IsElement())
        return ReadElement(node, parent, mask);
    if (node.GetKind() != XmlNodeKind::Comment)
        return nullptr;
    auto* text = new XmlDataText(node.GetValue().CStr());
    if (!parent.AppendChild(text))
    {
        delete text;
        return nullptr;
    }
    return text;
}

DataNode* XmlDataDocument::ReadHeader(const XmlNode& node)
{
    const String name;
    DataDocumentInfo info(name);
    XmlDataForm::ReadHeader(node, info);
    headerRead_ = true;
    auto* header = new XmlDataDocumentNode(info.kind.CStr(), info.certificate, info.author.CStr(),
                                           info.lastModified.CStr(), info.version, info.format, info.engine);
    // A document keeps one header: a second one read into it is dropped,
    // and what stood under it joins the first.
    if (!AppendChild(header))
    {
        delete header;
        return nullptr;
    }
    return header;
}

DataNode* XmlDataDocument::ReadElement(const XmlNode& node, DataNode& parent, std::uint32_t mask)
{
    XmlDataBlock block;
    // Only a document with a header has data blocks.
    if (headerRead_)
        block = XmlDataForm::FindBlock(node);
    void* data = nullptr;
    if (block.text != nullptr && block.length != 0)
    {
        data = AllocateBlock(block.length);
        if (data == nullptr)
            block = XmlDataBlock{};
        else
            XmlDataForm::DecodeBlock(block, data, mask);
    }
    auto* element = new XmlDataElement(node.GetValue().CStr(), data, data != nullptr ? block.length : 0, false,
                                       data != nullptr ? block.type : ValueType::Unknown);
    if (!parent.AppendChild(element))
    {
        delete element;
        return nullptr;
    }
    for (const XmlAttribute& read : node.GetAttributes())
    {
        auto attribute = std::make_unique<XmlDataAttribute>(read.name.CStr());
        if (XmlDataForm::ReadAttribute(read.value, *attribute, GetKeepValueText()) != ValueType::Unknown &&
            element->AddAttribute(attribute.get()))
            attribute.release();
    }
    return element;
}

void* XmlDataDocument::AllocateBlock(std::uint32_t length)
{
    void* block = MemoryManager::Alloc(length);
    if (block == nullptr)
        return nullptr;
    // Bytes the text does not fill read as zero.
    std::memset(block, 0, length);
    blocks_.push_back(block);
    return block;
}

int XmlDataDocument::Save(Stream* stream)
{
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kWrite)
        return 0;
    xmlNode_ = std::make_unique<XmlNode>(XmlNodeKind::Document);
    mirrors_.clear();
    saveFailed_ = false;
    Accept(*this, 0);
    mirrors_.clear();
    if (saveFailed_ || !XmlDataForm::PrintToStream(*xmlNode_, *stream))
    {
        xmlNode_.reset();
        return 0;
    }
    return 1;
}

int XmlDataDocument::Visit(DataNode& node, int depth)
{
    writeDepth_ = depth;
    SetMirror(depth, nullptr);
    XmlNode* parent = depth > 0 ? GetMirror(depth - 1) : nullptr;
    switch (node.GetType())
    {
    case DataNodeType::kDocument:
        xmlNode_->AppendChild(XmlDataForm::MakeDeclaration(kEncoding));
        SetMirror(depth, xmlNode_.get());
        return 1;
    case DataNodeType::kHeader:
    {
        const DataDocumentNode& header = *node.AsDocumentNode();
        SetMirror(depth, xmlNode_->AppendChild(XmlDataForm::MakeHeader(
                             header.GetKind().CStr(), header.GetCertificate(), header.GetAuthor().CStr(),
                             header.GetLastModified().CStr(), header.GetVersion(), header.GetFormat(),
                             header.GetEngine())));
        return 1;
    }
    case DataNodeType::kElement:
        return parent != nullptr && MirrorElement(*node.AsElement(), *parent, depth) ? 1 : 0;
    case DataNodeType::kText:
        if (parent == nullptr)
            return 0;
        SetMirror(depth, parent->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Comment, node.GetName().CStr(),
                                                                       node.GetName().Length())));
        return 1;
    default:
        return 0;
    }
}

bool XmlDataDocument::MirrorElement(const DataElement& element, XmlNode& parent, int depth)
{
    const String& name = element.GetName();
    auto mirror = std::make_unique<XmlNode>(XmlNodeKind::Element, name.CStr(), name.Length());
    if (element.GetData() != nullptr && element.GetDataLength() != 0 &&
        !XmlDataForm::AppendBlock(*mirror, element.GetData(), element.GetDataLength(), element.GetDataType(),
                                  kBlockMask))
        saveFailed_ = true;
    for (std::uint32_t i = 0; i < element.GetAttributeCount(); ++i)
    {
        const DataAttribute& attribute = *element.GetAttribute(static_cast<std::int32_t>(i));
        // An attribute never given a value has nothing to write.
        if (attribute.GetType() == ValueType::Unknown)
            continue;
        String text;
        if (!XmlDataForm::FormatAttribute(attribute.GetValueBytes(), attribute.GetType(), text) ||
            !mirror->SetAttribute(attribute.GetName().CStr(), text))
            saveFailed_ = true;
    }
    SetMirror(depth, parent.AppendChild(std::move(mirror)));
    return !saveFailed_;
}

void XmlDataDocument::SetMirror(int depth, XmlNode* mirror)
{
    if (depth < 0)
        return;
    const auto index = static_cast<std::size_t>(depth);
    if (mirrors_.size() <= index)
        mirrors_.resize(index + 1, nullptr);
    mirrors_[index] = mirror;
}

XmlNode* XmlDataDocument::GetMirror(int depth) const
{
    const auto index = static_cast<std::size_t>(depth);
    return depth >= 0 && index < mirrors_.size() ? mirrors_[index] : nullptr;
}
