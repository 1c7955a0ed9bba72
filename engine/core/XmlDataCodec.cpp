/*
 * Writes and reads the XML form of documents, as a writer that builds a tree and as a push and a
 * pull reader. When writing, current_ points into document_: elements and texts are appended under
 * it, attributes set on it, PushDepth and EndElement move it, and Finish prints the tree. Parse
 * and Next both get their tree from ParseStream and fill the same records (name_, elementInfo_,
 * elementData_, value_), so each report overwrites the one before. Parse walks its own local tree
 * in one call, while Next replaces document_, current_ and depth_, which the writing side uses
 * too.
 */
#include "core/XmlDataCodec.h"

#include "core/DataHandler.h"
#include "core/Stream.h"
#include "core/XmlParser.h"
#include "core/XmlPrinter.h"

#include <cstring>
#include <vector>

namespace
{
    // Texts and attributes live in nodes of other kinds or none at all, so the writer may append
    // only while current_ is an element or the document itself.
    bool CanHoldChildren(const XmlNode& node)
    {
        return node.IsElement() || node.GetKind() == XmlNodeKind::Document;
    }

}

// Members are initialised in the order of their declaration, so document_ must stay declared
// before current_, which takes its pointer here.
XmlDataCodec::XmlDataCodec(FloatText floats)
    : floats_(floats), document_(std::make_unique<XmlNode>(XmlNodeKind::Document)), current_(document_.get())
{
}

XmlDataCodec::~XmlDataCodec() = default;

int XmlDataCodec::BeginDocument(const char* kind, std::uint64_t certificate, const char* author,
                                const char* lastModified, std::uint32_t version, std::uint32_t format,
                                std::uint32_t engine)
{
    // The header goes in once, at the top level and with a kind of exactly four bytes; a zero
    // certificate is refused like a null text.
    if (headerWritten_ || kind == nullptr || std::strlen(kind) != 4 || certificate == 0 || author == nullptr ||
        lastModified == nullptr || current_ != document_.get())
        return 0;
    document_->AppendChild(XmlDataForm::MakeDeclaration("UTF-8"));
    document_->AppendChild(XmlDataForm::MakeHeader(kind, certificate, author, lastModified, version, format, engine));
    headerWritten_ = true;
    // The header was appended last, so this enters it: depth_ becomes 1 and what follows is
    // written inside the header element.
    return PushDepth();
}

int XmlDataCodec::Finish()
{
    if (finished_)
        return 0;
    // The header is closed here, not by the caller. After BeginDocument depth_ is 1; one PushDepth
    // and one EndElement bring it to 2 and back to 1, and this call makes it 0. An element still
    // open would leave 1, and nothing is printed.
    if (headerWritten_)
        EndElement();
    if (depth_ != 0 || stream_ == nullptr || !XmlDataForm::PrintToStream(*document_, *stream_))
        return 0;
    finished_ = true;
    return 1;
}

int XmlDataCodec::BeginElement(const char* name)
{
    return AppendElement(name, nullptr, 0, ValueType::Unknown);
}

int XmlDataCodec::BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length)
{
    // length counts bytes, not items: with a type of 4 bytes, 12 is accepted as three items and 10
    // is refused. An unknown type gets size 0, which also keeps the modulo from dividing by zero.
    const std::uint32_t size = dataType == ValueType::Unknown ? 0 : ValueTypeSize(dataType);
    if (size == 0 || data == nullptr || length == 0 || length % size != 0)
        return 0;
    return AppendElement(name, data, length, dataType);
}

int XmlDataCodec::BeginElementData(const char* name, const void* data, std::uint32_t length)
{
    if (data == nullptr || length == 0)
        return 0;
    // Raw bytes go through as type Unknown, so unlike an array their length needs no multiple of
    // an item size.
    return AppendElement(name, data, length, ValueType::Unknown);
}

int XmlDataCodec::AppendElement(const char* name, const void* data, std::uint32_t length, ValueType type)
{
    if (!XmlPrinter::IsName(name) || !CanHoldChildren(*current_))
        return 0;
    // The element is completed before it joins the tree. If its block cannot be made, the
    // unique_ptr drops it and the tree stays as it was. current_ does not move, so attributes
    // written before PushDepth would land on the parent.
    auto element = std::make_unique<XmlNode>(XmlNodeKind::Element, name, static_cast<std::uint32_t>(std::strlen(name)));
    if (data != nullptr && !XmlDataForm::AppendBlock(*element, data, length, type, 0))
        return 0;
    current_->AppendChild(std::move(element));
    return 1;
}

int XmlDataCodec::AddText(const char* text)
{
    // A comment holding "-->" would end early when read back.
    if (text == nullptr || !XmlPrinter::IsCommentText(text) || !CanHoldChildren(*current_))
        return 0;
    current_->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Comment, text, static_cast<std::uint32_t>(std::strlen(text))));
    return 1;
}

// The shared end of all typed writers. The value travels as an untyped pointer, so type must match
// what it points to. Text is formatted first, and a value that cannot be formatted leaves the
// element's attributes alone.
int XmlDataCodec::WriteAttribute(const char* name, const void* value, ValueType type)
{
    if (!XmlPrinter::IsName(name) || !current_->IsElement())
        return 0;
    String text;
    if (!XmlDataForm::FormatAttribute(value, type, text, floats_) || !current_->SetAttribute(name, text))
        return 0;
    return 1;
}

int XmlDataCodec::WriteChr(const char* name, std::int8_t value)
{
    return WriteAttribute(name, &value, ValueType::CHR);
}

int XmlDataCodec::WriteByte(const char* name, std::uint8_t value)
{
    return WriteAttribute(name, &value, ValueType::BYT);
}

int XmlDataCodec::WriteI16(const char* name, std::int16_t value)
{
    return WriteAttribute(name, &value, ValueType::I16);
}

int XmlDataCodec::WriteU16(const char* name, std::uint16_t value)
{
    return WriteAttribute(name, &value, ValueType::U16);
}

// The half-float writers take bit patterns and hand them on without converting; the type tells the
// formatter how to read them.
int XmlDataCodec::WriteHf1(const char* name, std::uint16_t pattern)
{
    return WriteAttribute(name, &pattern, ValueType::HF1);
}

int XmlDataCodec::WriteHf2(const char* name, std::uint32_t patterns)
{
    return WriteAttribute(name, &patterns, ValueType::HF2);
}

int XmlDataCodec::WriteHf4(const char* name, std::uint64_t patterns)
{
    return WriteAttribute(name, &patterns, ValueType::HF4);
}

int XmlDataCodec::WriteFloat(const char* name, float value)
{
    return WriteAttribute(name, &value, ValueType::FLT);
}

int XmlDataCodec::WriteI32(const char* name, std::int32_t value)
{
    return WriteAttribute(name, &value, ValueType::I32);
}

int XmlDataCodec::WriteU32(const char* name, std::uint32_t value)
{
    return WriteAttribute(name, &value, ValueType::U32);
}

int XmlDataCodec::WriteBool(const char* name, bool value)
{
    // The value is widened to a 32-bit word before its address is passed on, so the formatter gets
    // four defined bytes whatever size the compiler gives bool.
    const std::uint32_t word = value ? 1 : 0;
    return WriteAttribute(name, &word, ValueType::BOL);
}

int XmlDataCodec::WriteString(const char* name, const char* text)
{
    // The text pointer itself is the value here, not its address as in the number writers.
    return text == nullptr ? 0 : WriteAttribute(name, text, ValueType::STR);
}

int XmlDataCodec::WriteI64(const char* name, std::int64_t value)
{
    return WriteAttribute(name, &value, ValueType::I64);
}

int XmlDataCodec::WriteU64(const char* name, std::uint64_t value)
{
    return WriteAttribute(name, &value, ValueType::U64);
}

int XmlDataCodec::WriteVector(const char* name, Vec4Value value)
{
    return WriteAttribute(name, &value, ValueType::VEC);
}

int XmlDataCodec::WriteMatrix(const char* name, const float* values)
{
    return WriteAttribute(name, values, ValueType::MAT);
}

int XmlDataCodec::WriteEnum(const char* name, const char* text)
{
    return text == nullptr ? 0 : WriteAttribute(name, text, ValueType::ENM);
}

int XmlDataCodec::WriteGuid(const char* name, GuidValue value)
{
    return WriteAttribute(name, &value, ValueType::GID);
}

int XmlDataCodec::PushDepth()
{
    XmlNode* last = current_->GetLastChild();
    if (last == nullptr)
        return 0;
    current_ = last;
    ++depth_;
    return 1;
}

// Fails only at the document node, which has no parent; depth_ is kept from wrapping below 0.
int XmlDataCodec::EndElement()
{
    XmlNode* parent = current_->GetParent();
    if (parent == nullptr)
        return 0;
    current_ = parent;
    if (depth_ > 0)
        --depth_;
    return 1;
}

// Sets failure_ and blockMask_ along with the tree. An empty stream gives null with no failure
// text, and a parse error leaves the parser's text. A document without an element is still
// returned, so callers must test its first element as well.
std::unique_ptr<XmlNode> XmlDataCodec::ParseStream()
{
    std::uint32_t length = 0;
    const std::unique_ptr<char[]> text = stream_ != nullptr ? XmlDataForm::ReadWholeStream(*stream_, length) : nullptr;
    failure_.clear();
    std::unique_ptr<XmlNode> document = text != nullptr ? XmlParser::Parse(text.get(), length, &failure_) : nullptr;
    if (text == nullptr && stream_ != nullptr && stream_->Size() != 0)
        failure_ = "it cannot be read";
    else if (document != nullptr && document->GetFirstChildElement() == nullptr)
        failure_ = "it holds no element";
    // Documents the tree saved carry masked blocks; read alike either way.
    blockMask_ = document != nullptr ? XmlDataForm::BlockMaskOf(*document) : 0;
    return document;
}

// Besides filling documentInfo_, this opens the way for data blocks: ReadBlockInfo looks for them
// only once headerSeen_ is set.
void XmlDataCodec::ReadHeader(const XmlNode& node)
{
    XmlDataForm::ReadHeader(node, documentInfo_);
    headerSeen_ = true;
}

XmlDataBlock XmlDataCodec::ReadBlockInfo(const XmlNode& element)
{
    // Only a document with a header has data blocks.
    const XmlDataBlock block = headerSeen_ ? XmlDataForm::FindBlock(element) : XmlDataBlock{};
    elementInfo_.hasData = block.HasText();
    elementInfo_.dataLength = block.length;
    elementInfo_.dataType = block.type;
    // The buffer is cleared for each element, so the reader has to supply one after seeing hasData
    // and dataLength; otherwise the block is skipped. The attribute index is put before the first,
    // because it is raised ahead of each report.
    elementInfo_.buffer = nullptr;
    value_.attributeIndex = DataValue::kBeforeFirstAttribute;
    return block;
}

// Decodes into the reader's buffer, which must be set by now. byteCount is what the decoder
// returned, byteLength the length the block declared.
void XmlDataCodec::DeliverBlock(const XmlDataBlock& block)
{
    elementData_.byteCount = XmlDataForm::DecodeBlock(block, elementInfo_.buffer, blockMask_);
    elementData_.byteLength = elementInfo_.dataLength;
    elementData_.dataType = elementInfo_.dataType;
    elementData_.data = elementInfo_.buffer;
}

// Overwrites name_, so the element's name is gone once its first attribute has been read.
bool XmlDataCodec::ReadValue(const XmlAttribute& attribute, bool keepText)
{
    name_.AssignString(attribute.name);
    return XmlDataForm::ReadAttribute(XmlDataForm::View(attribute.value), value_, keepText, &value_.fitsType) !=
           ValueType::Unknown;
}

int XmlDataCodec::Parse(DataHandler* handler)
{
    if (handler == nullptr || stream_ == nullptr || stream_->Size() == 0)
        return 0;
    const std::unique_ptr<XmlNode> document = ParseStream();
    XmlNode* root = document != nullptr ? document->GetFirstChildElement() : nullptr;
    std::int32_t depth = 0;
    for (XmlNode* node = root; node != nullptr; node = XmlDataForm::NextInDocumentOrder(node, *root, depth))
    {
        name_.AssignString(node->GetValue());
        // The header is tested before IsElement because it is an element too; in this order its
        // attributes reach the handler as documentInfo_ and not one by one.
        if (XmlDataForm::IsHeader(*node))
        {
            ReadHeader(*node);
            handler->OnDocument(documentInfo_, depth);
        }
        else if (node->IsElement())
        {
            const XmlDataBlock block = ReadBlockInfo(*node);
            handler->OnElement(elementInfo_, depth);
            // OnElement is where the handler may set the buffer, so it can only be tested after
            // that call.
            if (elementInfo_.hasData && elementInfo_.buffer != nullptr && elementInfo_.dataLength != 0)
            {
                DeliverBlock(block);
                handler->OnElementData(elementData_, depth);
            }
            for (const XmlAttribute& attribute : node->GetAttributes())
            {
                // Untagged attributes are passed over without raising the index, so positions
                // count tagged ones only.
                if (!ReadValue(attribute, handler->textValues))
                    continue;
                ++value_.attributeIndex;
                handler->OnAttribute(value_, depth);
            }
        }
        else if (node->GetKind() == XmlNodeKind::Comment)
        {
            handler->OnText(textInfo_, depth);
        }
    }
    return 1;
}

// The first call only parses and stops before the root; the root is reported by the second. From
// then on pending_ means that the current node has more to report, and only when it is false does
// the walk move on.
int XmlDataCodec::Next()
{
    if (!started_)
    {
        started_ = true;
        document_ = ParseStream();
        current_ = document_ != nullptr ? document_->GetFirstChildElement() : nullptr;
        nodeType_ = DataPullNode::kNone;
        if (current_ == nullptr)
            return 0;
        depth_ = 0;
        pending_ = true;
        return 1;
    }
    if (current_ == nullptr || document_ == nullptr)
    {
        nodeType_ = DataPullNode::kNone;
        return 0;
    }
    if (!pending_)
    {
        current_ = XmlDataForm::NextInDocumentOrder(current_, *document_->GetFirstChildElement(), depth_);
        // The per-element state is reset with each move; a leftover dataDone_ would suppress the
        // next element's block, a leftover cursor its first attributes.
        elementInfo_.hasData = false;
        attributeCursor_ = 0;
        dataDone_ = nullptr;
        elementReported_ = false;
        if (current_ == nullptr)
        {
            nodeType_ = DataPullNode::kNone;
            return 0;
        }
    }
    ReportPullNode();
    return 1;
}

void XmlDataCodec::ReportPullNode()
{
    // A node is finished after one report unless ReportPullElement sets pending_ again.
    pending_ = false;
    if (XmlDataForm::IsHeader(*current_))
    {
        name_.AssignString(current_->GetValue());
        ReadHeader(*current_);
        depth_ = 0;
        nodeType_ = DataPullNode::kDocument;
    }
    else if (current_->IsElement())
    {
        ReportPullElement();
    }
    else if (current_->GetKind() == XmlNodeKind::Comment)
    {
        name_.AssignString(current_->GetValue());
        nodeType_ = DataPullNode::kText;
    }
    else
    {
        nodeType_ = DataPullNode::kNone;
    }
}

// Gives one piece of the element per call. With a block, a buffer set by the caller after the
// first piece, and two attributes, the calls yield kElement, kElementData, kAttribute, kAttribute,
// and the next one moves on.
void XmlDataCodec::ReportPullElement()
{
    if (!elementReported_)
    {
        elementReported_ = true;
        name_.AssignString(current_->GetValue());
        dataText_ = ReadBlockInfo(*current_);
        nodeType_ = DataPullNode::kElement;
        pending_ = true;
        return;
    }
    if (elementInfo_.hasData && elementInfo_.buffer != nullptr && elementInfo_.dataLength != 0 &&
        dataDone_ == nullptr)
    {
        DeliverBlock(dataText_);
        // Remembering the buffer keeps the block from being delivered again on the following
        // calls.
        dataDone_ = elementInfo_.buffer;
        nodeType_ = DataPullNode::kElementData;
        pending_ = true;
        return;
    }
    const std::vector<XmlAttribute>& attributes = current_->GetAttributes();
    // Reached only by an element without attributes, since pending_ is cleared together with the
    // last attribute.
    if (attributeCursor_ >= attributes.size())
    {
        // One empty step ends an element's attributes.
        nodeType_ = DataPullNode::kNone;
        return;
    }
    if (ReadValue(attributes[attributeCursor_++], true))
    {
        ++value_.attributeIndex;
        nodeType_ = DataPullNode::kAttribute;
    }
    else
    {
        // An untagged attribute takes up an index here if the element has no block. With the
        // middle one of three untagged, the last is then the third, while Parse would count it as
        // the second.
        if (!elementInfo_.hasData)
            ++value_.attributeIndex;
        nodeType_ = DataPullNode::kNone;
    }
    pending_ = attributeCursor_ < attributes.size();
}
