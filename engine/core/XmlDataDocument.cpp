/*
 * Loads XML text into the document tree and saves the tree by mirroring it into XML nodes. Load
 * hands the text to an XmlDataLoader, a second time if the declaration calls for it, and Adopt
 * takes over the blocks read. Save sends the document itself through the tree as visitor: Visit
 * builds one XML node per data node and finds its parent through mirrors_, indexed by depth, so
 * parents must be visited before their children. Failures on the way gather in saveFailed_, which
 * is checked before printing.
 */
#include "core/XmlDataDocument.h"

#include "core/DataDocumentNode.h"
#include "core/Latin2Encoding.h"
#include "core/MemoryManager.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/XmlDataForm.h"
#include "core/XmlDataLoader.h"

#include <utility>

namespace
{
    constexpr const char* kEncoding = "ISO-8859-2";
}

XmlDataDocument::XmlDataDocument()
{
    SetFlavour(DataFlavour::kXml);
}

XmlDataDocument::~XmlDataDocument()
{
    xmlNode_.reset();
    // Blocks from every successful load end up in blocks_ and are freed here, once each.
    for (void* block : blocks_)
        MemoryManager::Free(block);
}

int XmlDataDocument::Load(Stream* stream)
{
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kRead)
        return 0;
    std::uint32_t length = 0;
    // The stream is read once; a second attempt works on the same text in memory.
    const std::unique_ptr<char[]> text = XmlDataForm::ReadWholeStream(*stream, length);
    if (text == nullptr)
        return 0;
    // Most texts are in the UTF-8 form, whose blocks are not masked; one
    // whose declaration says otherwise is read again.
    {
        XmlDataLoader loader(*this, headerRead_, false);
        const XmlDataLoader::Result result = loader.Load(text.get(), length);
        if (result == XmlDataLoader::Result::kLoaded)
            return Adopt(loader);
        if (result != XmlDataLoader::Result::kLatin2Declared)
            return 0;
    }
    XmlDataLoader loader(*this, headerRead_, true);
    // The bytes decide, not the label. A lone 0xE1 before a space is no UTF-8, so the text is
    // converted and that byte becomes 0xC3 0xA1; text that is already UTF-8 would be garbled by
    // converting it.
    if (IsWellFormedUtf8(text.get(), length))
        return loader.Load(text.get(), length) == XmlDataLoader::Result::kLoaded ? Adopt(loader) : 0;
    String converted;
    if (!Latin2ToUtf8(text.get(), length, converted))
        return 0;
    return loader.Load(converted.CStr(), converted.Length()) == XmlDataLoader::Result::kLoaded ? Adopt(loader) : 0;
}

int XmlDataDocument::Adopt(XmlDataLoader& loader)
{
    // Kept for the next Load, whose loaders start from it.
    headerRead_ = loader.GetHeaderRead();
    for (void* block : loader.TakeBlocks())
        blocks_.push_back(block);
    return 1;
}

int XmlDataDocument::Save(Stream* stream)
{
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kWrite)
        return 0;
    xmlNode_ = std::make_unique<XmlNode>(XmlNodeKind::Document);
    // The mirrors are raw pointers into the previous XML tree, which the line above has just
    // destroyed.
    mirrors_.clear();
    saveFailed_ = false;
    Accept(*this, 0);
    mirrors_.clear();
    if (saveFailed_ || !XmlDataForm::PrintToStream(*xmlNode_, *stream))
    {
        // Without a saved text there is no mirror to show, so GetXmlNode gives null after a
        // failure here.
        xmlNode_.reset();
        return 0;
    }
    return 1;
}

int XmlDataDocument::Visit(DataNode& node, int depth)
{
    writeDepth_ = depth;
    // Cleared first, so that a refused node leaves no older sibling in its place. If a node at
    // depth 2 is refused, children at depth 3 find null and are refused too, instead of landing
    // under the sibling before it.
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

// A failed block or attribute does not stop the work: the element is still attached and
// saveFailed_ stays set, so this returns false for later elements as well and Save prints nothing.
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
    // The parent takes ownership; mirrors_ keeps only the plain pointer for the children to come.
    SetMirror(depth, parent.AppendChild(std::move(mirror)));
    return !saveFailed_;
}

// Grows the list as needed, with null for depths not yet visited: depth 2 on an empty list makes
// three entries, of which 0 and 1 are null.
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
