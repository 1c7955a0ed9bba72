#include "core/BinaryDataDocument.h"

#include "core/BinaryDataAttribute.h"
#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/BinaryDataText.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryManager.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/XmlParser.h"

namespace
{
    // Elements nest no deeper than in the XML form: teardown and the saving
    // walk recurse over the tree.
    constexpr int kMaxElementDepth = static_cast<int>(XmlParser::kMaxDepth);

    // What an element with an empty block points at, so that it keeps its
    // block, and so its layout, through a load and a save.
    const std::uint8_t kEmptyBlock = 0;
}

BinaryDataDocument::BinaryDataDocument()
{
    SetFlavour(DataFlavour::kBinary);
}

BinaryDataDocument::~BinaryDataDocument()
{
    ReleasePendingBlock();
    writer_.reset();
    reader_.reset();
}

int BinaryDataDocument::Load(Stream* stream)
{
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kRead || stream->Size() == 0)
        return 0;
    reader_ = std::make_unique<DataReader>(stream, std::make_unique<BinaryDataCodec>());
    if (!stream->Seek(0))
        return 0;
    writeDepth_ = 0;
    parent_ = nullptr;
    lastElement_ = nullptr;
    loadedHeader_ = nullptr;
    loadFailed_ = false;
    ignoringLoad_ = false;
    loadStream_ = stream;
    const int parsed = reader_->Parse(this);
    ReleasePendingBlock();
    loadStream_ = nullptr;
    if (parsed == 1 && !loadFailed_)
        return 1;
    if (loadedHeader_ != nullptr && RemoveChild(loadedHeader_))
        delete loadedHeader_;
    loadedHeader_ = nullptr;
    parent_ = nullptr;
    lastElement_ = nullptr;
    return 0;
}

int BinaryDataDocument::Refuse()
{
    loadFailed_ = true;
    return 0;
}

int BinaryDataDocument::OnDocument(DataDocumentInfo& header, int)
{
    if (loadFailed_ || ignoringLoad_)
        return 0;
    auto* node = new BinaryDataDocumentNode(header.kind.CStr(), header.certificate, header.author.CStr(),
                                            header.lastModified.CStr(), header.version, header.format, header.engine);
    // A document that has a header keeps it; what is read under the new
    // one is dropped with it.
    if (!AppendChild(node))
    {
        delete node;
        parent_ = nullptr;
        ignoringLoad_ = true;
        return 0;
    }
    loadedHeader_ = node;
    parent_ = node;
    return 1;
}

DataNode* BinaryDataDocument::FindParent(int depth)
{
    // Depth 0 is the header's own level: only the header lives there.
    if (parent_ == nullptr || depth < 1 || depth > writeDepth_ + 1)
        return nullptr;
    DataNode* node = parent_;
    if (depth <= writeDepth_)
    {
        node = lastElement_;
        for (int level = writeDepth_; level >= depth && node != nullptr; --level)
            node = node->GetParent();
    }
    return node;
}

int BinaryDataDocument::OnElement(DataElementInfo& info, int depth)
{
    ReleasePendingBlock();
    if (loadFailed_ || ignoringLoad_)
        return 0;
    DataNode* parent = FindParent(depth);
    if (parent == nullptr || depth > kMaxElementDepth)
        return Refuse();
    auto* element = new BinaryDataElement(info.GetName().CStr());
    if (!parent->AppendChild(element))
    {
        delete element;
        return Refuse();
    }
    writeDepth_ = depth;
    lastElement_ = element;
    parent_ = element;
    if (!info.hasData)
        return 1;
    if (info.dataLength == 0)
    {
        element->SetData(&kEmptyBlock, 0, false);
        element->SetDataType(info.dataType);
        return 1;
    }
    // The file says how long the block is; it cannot be longer than what
    // is left of the stream.
    const std::uint64_t left = loadStream_ != nullptr ? loadStream_->Size() - loadStream_->Tell() : info.dataLength;
    if (info.dataLength <= left)
    {
        pendingBlock_ = MemoryManager::Alloc(info.dataLength);
        info.buffer = pendingBlock_;
    }
    return 1;
}

int BinaryDataDocument::OnElementData(DataElementData& data, int)
{
    if (loadFailed_ || ignoringLoad_ || lastElement_ == nullptr || pendingBlock_ == nullptr ||
        data.data != pendingBlock_ || data.byteCount > data.byteLength)
    {
        ReleasePendingBlock();
        return 0;
    }
    lastElement_->SetData(pendingBlock_, data.byteLength, false);
    lastElement_->SetOwnsData(true);
    lastElement_->SetDataType(data.dataType);
    pendingBlock_ = nullptr;
    return 1;
}

int BinaryDataDocument::OnText(DataTextInfo& text, int depth)
{
    ReleasePendingBlock();
    if (loadFailed_ || ignoringLoad_)
        return 0;
    // A text goes where its depth puts it: after a closed child element it
    // belongs to that element's parent, not to the child.
    DataNode* parent = FindParent(depth);
    if (parent == nullptr)
        return Refuse();
    auto* node = new BinaryDataText(text.GetName().CStr());
    if (!parent->AppendChild(node))
    {
        delete node;
        return Refuse();
    }
    if (depth <= writeDepth_)
    {
        lastElement_ = parent->AsElement();
        writeDepth_ = depth - 1;
    }
    parent_ = parent;
    return 1;
}

int BinaryDataDocument::OnAttribute(DataValue& value, int depth)
{
    if (loadFailed_ || ignoringLoad_)
        return 0;
    // Attributes follow their element's start, before any child.
    if (lastElement_ == nullptr || depth != writeDepth_ || lastElement_->GetChildCount() != 0)
        return Refuse();
    auto attribute = std::make_unique<BinaryDataAttribute>(value.GetName().CStr());
    // The record keeps the text of earlier attributes: only a text value
    // takes its text, only a number its bytes.
    const ValueType type = value.GetType();
    if (type == ValueType::STR)
        attribute->SetString(value.GetString());
    else if (type == ValueType::ENM)
        attribute->SetEnum(value.GetEnum());
    else
        attribute->SetValueBytes(type, value.GetValueBytes(), ValueTypeSize(type));
    // The first of two attributes with one name stays.
    if (!lastElement_->AddAttribute(attribute.get()))
        return 0;
    attribute.release();
    return 1;
}

void BinaryDataDocument::ReleasePendingBlock()
{
    MemoryManager::Free(pendingBlock_);
    pendingBlock_ = nullptr;
}

int BinaryDataDocument::Save(Stream* stream)
{
    if (stream == nullptr || stream->GetOpenMode() != OpenMode::kWrite)
        return 0;
    // The file is built in memory and goes to the stream only once the
    // writer took every node: a refused node leaves the stream untouched.
    MemoryStream file;
    if (!file.Open(nullptr, 0, OpenMode::kWrite))
        return 0;
    writer_ = std::make_unique<DataWriter>(&file, std::make_unique<BinaryDataCodec>());
    if (!HasHeader() && !file.SeekRelative(8))
        return 0;
    writeDepth_ = -1;
    saveFailed_ = false;
    Accept(*this, -1);
    const int finished = writer_->Close(false);
    writer_.reset();
    if (saveFailed_ || finished != 1)
        return 0;
    const auto size = static_cast<std::uint32_t>(file.Size());
    return stream->Seek(0) && stream->Write(file.GetData(), size) == size ? 1 : 0;
}

int BinaryDataDocument::Checked(int result)
{
    if (result == 0)
        saveFailed_ = true;
    return result;
}

int BinaryDataDocument::Visit(DataNode& node, int depth)
{
    const std::uint32_t type = node.GetType();
    if (type != DataNodeType::kDocument && type != DataNodeType::kHeader)
    {
        const int closing = depth < writeDepth_ ? writeDepth_ - depth + 1 : (depth == writeDepth_ ? 1 : 0);
        for (int i = 0; i < closing; ++i)
            Checked(writer_->EndElement());
        writer_->PushDepth();
    }
    writeDepth_ = depth;
    switch (type)
    {
    case DataNodeType::kText:
        // Beside the header a text would stand outside FILE, where readers
        // refuse it.
        if (depth == 0 && HasHeader())
            saveFailed_ = true;
        return Checked(writer_->AddText(node.GetName().CStr()));
    case DataNodeType::kElement:
        EmitElement(*node.AsElement());
        return 1;
    case DataNodeType::kHeader:
    {
        const DataDocumentNode& header = *node.AsDocumentNode();
        return Checked(writer_->BeginDocument(header.GetKind().CStr(), header.GetCertificate(),
                                              header.GetAuthor().CStr(), header.GetLastModified().CStr(),
                                              header.GetVersion(), header.GetFormat(), header.GetEngine()));
    }
    default:
        return 1;
    }
}

void BinaryDataDocument::EmitElement(const DataElement& element)
{
    const char* name = element.GetName().CStr();
    // An empty block is written as one, so that a loaded file saves back
    // with the same layout.
    if (element.GetData() != nullptr)
    {
        if (element.GetDataType() != ValueType::Unknown)
            Checked(writer_->BeginElementArray(name, element.GetDataType(), element.GetData(),
                                               element.GetDataLength()));
        else
            Checked(writer_->BeginElementData(name, element.GetData(), element.GetDataLength()));
    }
    else
    {
        Checked(writer_->BeginElement(name));
    }
    for (std::uint32_t i = 0; i < element.GetAttributeCount(); ++i)
    {
        const DataAttribute& attribute = *element.GetAttribute(static_cast<std::int32_t>(i));
        Checked(writer_->WriteValue(attribute.GetName().CStr(), attribute.GetValueBytes(), attribute.GetType()));
    }
}
