#pragma once

#include "core/ValueText.h"
#include "core/ValueType.h"
#include "core/XmlNode.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct DataDocumentInfo;
class Stream;
class TypedValue;

// A data block as an element of the XML forms describes it.
struct XmlDataBlock
{
    // The Base64 text of the element's first text child; no view at all
    // when there is none.
    std::string_view text;
    ValueType type = ValueType::Unknown;
    // The declared length, cut to what the text can hold.
    std::uint32_t length = 0;

    bool HasText() const { return text.data() != nullptr; }
};

// The conventions both XML forms of data documents share: the header
// element, tagged attribute values and Base64 data blocks.
class XmlDataForm
{
public:
    static constexpr const char* kHeaderName = "FILE";
    static constexpr const char* kArrayDataType = "_ArrayDataType_";
    static constexpr const char* kArrayLength = "_ArrayLength_";
    static constexpr const char* kIndent = "    ";
    static constexpr const char* kLineBreak = "\n";

    // Documents declared in Latin-2 are the document tree's own saves,
    // whose data blocks are masked with this key; UTF-8 ones are not.
    static constexpr const char* kLatin2 = "ISO-8859-2";
    static constexpr std::uint32_t kLatin2BlockMask = 0x00A55AC3;

    static std::unique_ptr<XmlNode> MakeDeclaration(const char* encoding);
    // Whether a declaration's encoding (compared as a C string, without
    // regard to case) names Latin-2.
    static bool NamesLatin2(std::string_view encoding);
    // The mask of the data blocks of a parsed document, by its first
    // declaration: the Latin-2 key, else 0.
    static std::uint32_t BlockMaskOf(const XmlNode& document);
    // The "FILE" element with its eight attributes in their fixed order.
    static std::unique_ptr<XmlNode> MakeHeader(const char* kind, std::uint64_t certificate, const char* author,
                                               const char* lastModified, std::uint32_t version, std::uint32_t format,
                                               std::uint32_t engine);
    static bool IsHeader(const XmlNode& node) { return node.IsElement() && node.HasValue(kHeaderName); }
    // Each header attribute present replaces its field; absent ones stay.
    static void ReadHeader(const XmlNode& node, DataDocumentInfo& header);

    // The tagged text of a value: "TAG: value". For ENM and STR the value
    // is the text itself.
    static bool FormatAttribute(const void* value, ValueType type, String& text,
                                FloatText floats = FloatText::kSixDecimals);
    // Reads a tagged text into the value and returns its type; an untagged
    // text gives Unknown and leaves the value as it was. STR and ENM take
    // the text after the tag; other types are parsed, and keepText also
    // stores the whole text as the string value. *fits tells whether its
    // numbers fit the type (see ParseValue).
    static ValueType ReadAttribute(std::string_view text, TypedValue& value, bool keepText, bool* fits = nullptr);
    // The same for a text whose tag has been read already as type (not
    // Unknown); false when a number does not fit the type.
    static bool ReadTaggedAttribute(std::string_view text, ValueType type, TypedValue& value, bool keepText);
    static std::string_view View(const String& text) { return {text.CStr(), text.Length()}; }

    // Sets the block attributes (the type only when known) and appends the
    // Base64 text, masked when mask is not 0.
    static bool AppendBlock(XmlNode& element, const void* data, std::uint32_t length, ValueType type,
                            std::uint32_t mask);
    static XmlDataBlock FindBlock(const XmlNode& element);
    // The values of the block attributes; an absent one reads as "".
    static ValueType ReadBlockType(std::string_view text);
    static std::uint64_t ReadBlockLength(std::string_view text);
    // The block a text holds, its declared length cut to what the text can
    // hold, so that a file cannot make a reader allocate more than it holds.
    static XmlDataBlock DescribeBlock(std::string_view text, ValueType type, std::uint64_t declaredLength);
    // Decodes at most block.length bytes into the buffer; the bytes written.
    static std::uint32_t DecodeBlock(const XmlDataBlock& block, void* buffer, std::uint32_t mask);

    // The stream's bytes from offset 0, followed by a NUL; null for an empty
    // stream, one too large to hold, or a short read.
    static std::unique_ptr<char[]> ReadWholeStream(Stream& stream, std::uint32_t& length);
    // Prints the tree with four-space indents; false when nothing printable
    // came out or the stream took less than all of it.
    static bool PrintToStream(const XmlNode& document, Stream& stream);

    // The next node after node in document order inside root's subtree,
    // with the depth moved by the levels gone down or up; null at the end.
    static XmlNode* NextInDocumentOrder(const XmlNode* node, const XmlNode& root, std::int32_t& depth);
};
