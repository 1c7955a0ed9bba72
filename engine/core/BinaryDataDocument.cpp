#include "core/BinaryDataDocument.h"

#include "core/BinaryDataAttribute.h"
#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/BinaryDataText.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryManager.h"
#include "core/OpenMode.h"
#include "core/Stream.h"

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
    discarding_ = false;
    loadStream_ = stream;
    const int result = reader_->Parse(this);
    ReleasePendingBlock();
    loadStream_ = nullptr;
    return result;
}

int BinaryDataDocument::OnDocument(DataDocumentInfo& header, int)
{
    auto* node = new BinaryDataDocumentNode(header.kind.CStr(), header.certificate, header.author.CStr(),
                                            header.lastModified.CStr(), header.version, header.format, header.engine);
    // A document that has a header keeps it; what is read under the new
    // one is dropped with it.
    if (!AppendChild(node))
    {
        delete node;
        parent_ = nullptr;
        return 0;
    }
    parent_ = node;
    return 1;
}

DataNode* BinaryDataDocument::FindParent(int depth)
{
    if (parent_ == nullptr || depth > writeDepth_ + 1)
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
    DataNode* parent = FindParent(depth);
    if (parent == nullptr)
    {
        discarding_ = true;
        return 0;
    }
    auto* element = new BinaryDataElement(info.GetName().CStr());
    if (!parent->AppendChild(element))
    {
        delete element;
        discarding_ = true;
        return 0;
    }
    discarding_ = false;
    writeDepth_ = depth;
    lastElement_ = element;
    parent_ = element;
    // The file says how long the block is; it cannot be longer than what
    // is left of the stream.
    const std::uint64_t left = loadStream_ != nullptr ? loadStream_->Size() - loadStream_->Tell() : info.dataLength;
    if (info.hasData && info.dataLength != 0 && info.dataLength <= left)
    {
        pendingBlock_ = MemoryManager::Alloc(info.dataLength);
        info.buffer = pendingBlock_;
    }
    return 1;
}

int BinaryDataDocument::OnElementData(DataElementData& data, int)
{
    if (discarding_ || lastElement_ == nullptr || pendingBlock_ == nullptr || data.data != pendingBlock_ ||
        data.byteCount > data.byteLength)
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
    // A text goes where its depth puts it: after a closed child element it
    // belongs to that element's parent, not to the child.
    DataNode* parent = FindParent(depth);
    if (parent == nullptr)
        return 0;
    auto* node = new BinaryDataText(text.GetName().CStr());
    if (!parent->AppendChild(node))
    {
        delete node;
        return 0;
    }
    if (depth <= writeDepth_)
    {
        lastElement_ = parent->AsElement();
        writeDepth_ = depth - 1;
    }
    parent_ = parent;
    return 1;
}

int BinaryDataDocument::OnAttribute(DataValue& value, int)
{
    if (discarding_ || lastElement_ == nullptr)
        return 0;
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
    writer_ = std::make_unique<DataWriter>(stream, std::make_unique<BinaryDataCodec>());
    if (!stream->Seek(0))
        return 0;
    if (!HasHeader() && !stream->SeekRelative(8))
        return 0;
    writeDepth_ = -1;
    Accept(*this, -1);
    return writer_->Close(false);
}

int BinaryDataDocument::Visit(DataNode& node, int depth)
{
    const std::uint32_t type = node.GetType();
    if (type != DataNodeType::kDocument && type != DataNodeType::kHeader)
    {
        const int closing = depth < writeDepth_ ? writeDepth_ - depth + 1 : (depth == writeDepth_ ? 1 : 0);
        for (int i = 0; i < closing; ++i)
            writer_->EndElement();
        writer_->PushDepth();
    }
    writeDepth_ = depth;
    switch (type)
    {
    case DataNodeType::kText:
        return writer_->AddText(node.GetName().CStr());
    case DataNodeType::kElement:
        EmitElement(*node.AsElement());
        return 1;
    case DataNodeType::kHeader:
    {
        const DataDocumentNode& header = *node.AsDocumentNode();
        return writer_->BeginDocument(header.GetKind().CStr(), header.GetCertificate(), header.GetAuthor().CStr(),
                                      header.GetLastModified().CStr(), header.GetVersion(), header.GetFormat(),
                                      header.GetEngine());
    }
    default:
        return 1;
    }
}

void BinaryDataDocument::EmitElement(const DataElement& element)
{
    const char* name = element.GetName().CStr();
    if (element.GetData() != nullptr && element.GetDataLength() != 0)
    {
        if (element.GetDataType() != ValueType::Unknown)
            writer_->BeginElementArray(name, element.GetDataType(), element.GetData(), element.GetDataLength());
        else
            writer_->BeginElementData(name, element.GetData(), element.GetDataLength());
    }
    else
    {
        writer_->BeginElement(name);
    }
    for (std::uint32_t i = 0; i < element.GetAttributeCount(); ++i)
    {
        const DataAttribute& attribute = *element.GetAttribute(static_cast<std::int32_t>(i));
        writer_->WriteValue(attribute.GetName().CStr(), attribute.GetValueBytes(), attribute.GetType());
    }
}
