/*
 * Turns headers, typed values and binary blocks into XML nodes and attribute text, and reads them
 * back. Each writer has a matching reader: MakeHeader with ReadHeader, FormatAttribute with
 * ReadAttribute, AppendBlock with FindBlock and DecodeBlock. The functions are static and share no
 * state, so the block mask travels as an argument; a reader takes it from the document's
 * declaration through BlockMaskOf. Numbers in attributes go through one lenient scan, while block
 * lengths are checked against the text before a buffer is filled.
 */
#include "core/XmlDataForm.h"

#include "core/Base64.h"
#include "core/DataDocumentInfo.h"
#include "core/Stream.h"
#include "core/TextScanner.h"
#include "core/TypedValue.h"
#include "core/ValueText.h"
#include "core/XmlPrinter.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>

namespace
{
    // The tag, the colon and the blank before a value.
    constexpr std::uint32_t kTagLength = 5;

    bool IsText(ValueType type)
    {
        return type == ValueType::STR || type == ValueType::ENM;
    }

    // The result starts at 0, so a text for which the scanner stores nothing reads as 0 and is not
    // reported as an error.
    std::uint64_t ReadNumber(std::string_view text)
    {
        TextScanner scanner(text.data(), text.size());
        std::uint64_t value = 0;
        scanner.ScanUnsigned(value);
        return value;
    }

    // False means the attribute is absent, and value then keeps what the caller put there;
    // ReadHeader relies on this to leave fields alone.
    bool ReadNumberAttribute(const XmlNode& node, const char* name, std::uint64_t& value)
    {
        const String* text = node.FindAttribute(name);
        if (text == nullptr)
            return false;
        value = ReadNumber(XmlDataForm::View(*text));
        return true;
    }

    void ReadTextAttribute(const XmlNode& node, const char* name, String& value)
    {
        if (const String* text = node.FindAttribute(name))
            value.AssignString(*text);
    }

    // Only the low 32 bits are kept, so "4294967297" (2^32 + 1) reads as 1.
    void ReadU32Attribute(const XmlNode& node, const char* name, std::uint32_t& value)
    {
        std::uint64_t number = 0;
        // Signed decimals keep their bits: "-1" reads as 0xFFFFFFFF.
        if (ReadNumberAttribute(node, name, number))
            value = static_cast<std::uint32_t>(number);
    }
}

std::unique_ptr<XmlNode> XmlDataForm::MakeDeclaration(const char* encoding)
{
    auto declaration = std::make_unique<XmlNode>(XmlNodeKind::Declaration);
    declaration->SetAttribute("version", "1.1");
    declaration->SetAttribute("encoding", encoding);
    declaration->SetAttribute("standalone", "yes");
    return declaration;
}

bool XmlDataForm::NamesLatin2(std::string_view encoding)
{
    // A view may run on past a NUL, so it is cut there; without one, find gives npos and the whole
    // view stays.
    encoding = encoding.substr(0, encoding.find('\0'));
    const std::string_view latin2 = kLatin2;
    // The sizes are compared first because the view need not end in a NUL: strncasecmp then stays
    // within it, and a longer name that merely starts the same does not match.
    return encoding.size() == latin2.size() && strncasecmp(encoding.data(), latin2.data(), latin2.size()) == 0;
}

// Looks at direct children only, so it needs the document node itself and not its root element.
std::uint32_t XmlDataForm::BlockMaskOf(const XmlNode& document)
{
    const XmlNode* declaration = document.GetFirstChildOfKind(XmlNodeKind::Declaration);
    const String* encoding = declaration != nullptr ? declaration->FindAttribute("encoding") : nullptr;
    return encoding != nullptr && NamesLatin2(View(*encoding)) ? kLatin2BlockMask : 0;
}

std::unique_ptr<XmlNode> XmlDataForm::MakeHeader(const char* kind, std::uint64_t certificate, const char* author,
                                                 const char* lastModified, std::uint32_t version,
                                                 std::uint32_t format, std::uint32_t engine)
{
    auto header = std::make_unique<XmlNode>(XmlNodeKind::Element, kHeaderName,
                                            static_cast<std::uint32_t>(std::strlen(kHeaderName)));
    // Room for the 20 digits of the largest 64-bit number and its NUL.
    char number[32];
    header->SetAttribute("type", kind);
    header->SetAttribute("hash", "0");
    std::snprintf(number, sizeof(number), "%" PRIu64, certificate);
    header->SetAttribute("providerCert", number);
    header->SetAttribute("author", author);
    header->SetAttribute("lastmodified", lastModified);
    const std::pair<const char*, std::uint32_t> numbers[] = {{"version", version}, {"format", format}, {"engine", engine}};
    for (const auto& [name, value] : numbers)
    {
        // Printed as signed, so 0xFFFFFFFF is written as "-1"; ReadU32Attribute brings the same
        // bits back.
        std::snprintf(number, sizeof(number), "%d", static_cast<std::int32_t>(value));
        header->SetAttribute(name, number);
    }
    return header;
}

void XmlDataForm::ReadHeader(const XmlNode& node, DataDocumentInfo& header)
{
    ReadTextAttribute(node, "type", header.kind);
    std::uint64_t hash = 0;
    if (ReadNumberAttribute(node, "hash", hash))
        std::memcpy(header.hash, &hash, sizeof(header.hash));
    ReadNumberAttribute(node, "providerCert", header.certificate);
    ReadTextAttribute(node, "author", header.author);
    ReadTextAttribute(node, "lastmodified", header.lastModified);
    ReadU32Attribute(node, "version", header.version);
    ReadU32Attribute(node, "format", header.format);
    ReadU32Attribute(node, "engine", header.engine);
}

bool XmlDataForm::FormatAttribute(const void* value, ValueType type, String& text, FloatText floats)
{
    if (value == nullptr)
        return false;
    // Text types skip the fixed buffer below, so their length is not bound by kValueTextCapacity.
    // The content must end in a NUL, as strlen measures it.
    if (IsText(type))
    {
        const char* tag = ValueTypeName(type);
        const auto* content = static_cast<const char*>(value);
        return text.AssignCString(tag) && text.Append(": ", 2) &&
               text.Append(content, static_cast<std::uint32_t>(std::strlen(content)));
    }
    char buffer[kValueTextCapacity];
    return FormatValue(value, type, buffer, kValueTextCapacity, true, floats) && text.AssignCString(buffer);
}

ValueType XmlDataForm::ReadAttribute(std::string_view text, TypedValue& value, bool keepText, bool* fits)
{
    const ValueType type = ParseValueTypeTag(text.data(), static_cast<std::uint32_t>(text.size()));
    // An untagged text counts as fitting, so a caller that must tell it apart has to look at the
    // returned type and not at fits.
    const bool fit = type == ValueType::Unknown || ReadTaggedAttribute(text, type, value, keepText);
    if (fits != nullptr)
        *fits = fit;
    return type;
}

bool XmlDataForm::ReadTaggedAttribute(std::string_view text, ValueType type, TypedValue& value, bool keepText)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    value.SetType(type);
    if (IsText(type))
    {
        // "STR: abc" has 8 characters, which leaves 3 from offset 5. A text of 5 or fewer, such as
        // "STR:", gives an empty value, and the offset stays 0 so that the pointer does not leave
        // the text.
        const std::uint32_t textLength = length > kTagLength ? length - kTagLength : 0;
        value.SetStringValue(text.data() + (textLength != 0 ? kTagLength : 0), textLength);
        return true;
    }
    // Zeroed so that bytes the parser does not write have a fixed value, and aligned so that it
    // can hold any type needing up to 16 bytes.
    alignas(16) std::uint8_t bytes[TypedValue::kValueCapacity] = {};
    bool fits = true;
    ParseValue(text.data(), static_cast<std::int32_t>(length), bytes, type, true, &fits);
    // The value is stored even when a number did not fit; only the return value tells.
    value.SetValueBytes(type, bytes, ValueTypeSize(type));
    if (keepText)
        value.SetStringValue(text.data(), length);
    return fits;
}

bool XmlDataForm::AppendBlock(XmlNode& element, const void* data, std::uint32_t length, ValueType type,
                              std::uint32_t mask)
{
    // This length counts one byte more than the text itself, which is why the text node below
    // takes textLength - 1.
    const std::uint32_t textLength = Base64EncodedLength(length);
    if (textLength == 0)
        return false;
    std::string base64(textLength, '\0');
    // Encoding comes before any change to the element, so a failure here leaves it without block
    // attributes that have no text.
    if (!Base64Encode(data, length, base64.data(), mask))
        return false;
    char number[16];
    if (type != ValueType::Unknown)
    {
        // The type is stored as its enum number, and ReadBlockType casts it back. Renumbering
        // ValueType would therefore change the meaning of documents already saved.
        std::snprintf(number, sizeof(number), "%u", static_cast<unsigned>(type));
        element.SetAttribute(kArrayDataType, number);
    }
    std::snprintf(number, sizeof(number), "%u", length);
    element.SetAttribute(kArrayLength, number);
    element.AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Text, base64.data(), textLength - 1));
    return true;
}

XmlDataBlock XmlDataForm::FindBlock(const XmlNode& element)
{
    const XmlNode* text = element.GetFirstChildOfKind(XmlNodeKind::Text);
    if (text == nullptr)
        return XmlDataBlock{};
    const String* type = element.FindAttribute(kArrayDataType);
    const String* length = element.FindAttribute(kArrayLength);
    return DescribeBlock(View(text->GetValue()), ReadBlockType(type != nullptr ? View(*type) : ""),
                         ReadBlockLength(length != nullptr ? View(*length) : ""));
}

ValueType XmlDataForm::ReadBlockType(std::string_view text)
{
    const std::uint64_t code = ReadNumber(text);
    // The range is checked on the full 64-bit number before the cast, so a large code cannot wrap
    // round to a valid type.
    return code < kValueTypeCount ? static_cast<ValueType>(code) : ValueType::Unknown;
}

std::uint64_t XmlDataForm::ReadBlockLength(std::string_view text)
{
    return ReadNumber(text);
}

XmlDataBlock XmlDataForm::DescribeBlock(std::string_view text, ValueType type, std::uint64_t declaredLength)
{
    XmlDataBlock block;
    block.text = text;
    block.type = type;
    const std::uint32_t available = Base64DecodableLength(text.data(), static_cast<std::uint32_t>(text.size()));
    // Compared in 64 bits before narrowing: a declared 10 over text that holds 6 gives 6, and a
    // declared 2^32 + 1 is cut to 6 as well and does not wrap to 1.
    block.length = static_cast<std::uint32_t>(declaredLength < available ? declaredLength : available);
    return block;
}

std::uint32_t XmlDataForm::DecodeBlock(const XmlDataBlock& block, void* buffer, std::uint32_t mask)
{
    std::uint32_t written = 0;
    // The decoder is given block.length as the buffer's capacity, so the caller must provide at
    // least that many bytes. A missing text, null buffer or zero length gives 0.
    if (block.HasText() && buffer != nullptr && block.length != 0)
        Base64Decode(block.text.data(), static_cast<std::uint32_t>(block.text.size()), buffer, block.length, &written,
                     mask);
    return written;
}

std::unique_ptr<char[]> XmlDataForm::ReadWholeStream(Stream& stream, std::uint32_t& length)
{
    const std::uint64_t size = stream.Size();
    // The largest 32-bit value is refused too, so the length and the extra NUL byte both fit in 32
    // bits.
    if (size == 0 || size >= std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // Left uninitialised: the read fills it.
    std::unique_ptr<char[]> text(new char[static_cast<std::size_t>(size) + 1]);
    length = static_cast<std::uint32_t>(size);
    text[length] = '\0';
    // length is already set when the read fails, so callers must test the returned pointer and not
    // the length.
    if (!stream.Seek(0) || stream.Read(text.get(), length) != size)
        return nullptr;
    return text;
}

bool XmlDataForm::PrintToStream(const XmlNode& document, Stream& stream)
{
    std::string printed;
    // The whole tree is printed to memory first, so a failed print writes nothing. The write then
    // starts at the stream's current position, as nothing here seeks.
    if (!XmlPrinter(kIndent, kLineBreak).Print(document, printed) || printed.empty() ||
        printed.size() >= std::numeric_limits<std::uint32_t>::max())
        return false;
    const auto length = static_cast<std::uint32_t>(printed.size());
    return stream.Write(printed.data(), length) == length;
}

XmlNode* XmlDataForm::NextInDocumentOrder(const XmlNode* node, const XmlNode& root, std::int32_t& depth)
{
    if (XmlNode* child = node->GetFirstChild())
    {
        ++depth;
        return child;
    }
    // Climbs until a node has a next sibling. With root holding A and C, and A holding B, the step
    // from B at depth 2 goes up to A at depth 1 and returns C. From C it climbs to root at depth 0
    // and ends. Testing for root before its sibling keeps the walk from leaving the subtree.
    for (; node != &root && node != nullptr; node = node->GetParent(), --depth)
    {
        if (XmlNode* sibling = node->GetNextSibling())
            return sibling;
    }
    return nullptr;
}
