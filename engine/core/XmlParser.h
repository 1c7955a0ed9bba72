#pragma once

#include "core/XmlNode.h"
#include "core/XmlParseHandler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Parses XML text without recursion, treating it as untrusted: a NUL byte
// anywhere refuses the text, nesting is bounded, no document type is
// accepted (so no entity can be declared), references expand to one
// character each, every scan stops at the end of the text, and the
// attributes of one element are bounded. Whitespace-only text between tags
// is dropped and other text is trimmed, so printed indentation does not come
// back as content. An '&' that starts no known reference stays as it is.
class XmlParser
{
public:
    // Deeper documents are refused: every tree built from one is walked by
    // recursion elsewhere.
    static constexpr std::uint32_t kMaxDepth = 256;
    // Bounds the duplicate check, which compares each name with those before.
    static constexpr std::uint32_t kMaxAttributes = 1024;

    // The document node, or null when the text is not well-formed; fault,
    // when given, then says where the text goes wrong.
    static std::unique_ptr<XmlNode> Parse(const char* text, std::uint32_t length, std::string* fault = nullptr);
    // Hands what the text holds to the handler as it is read; false when the
    // text is not well-formed or the handler stopped, and fault, when given,
    // says where. A failed parse may already have handed over the text
    // before the fault.
    static bool Parse(const char* text, std::uint32_t length, XmlParseHandler& handler, std::string* fault = nullptr);

private:
    XmlParser(const char* text, std::uint32_t length, XmlParseHandler& handler)
        : cursor_(text), end_(text + length), handler_(handler)
    {
    }

    bool ParseDocument();
    // Where ParseDocument stopped, in words.
    std::string DescribeFault(const char* text) const;
    bool ParseMarkup();
    bool ParseText();
    bool ParseDeclaration();
    bool ParseComment();
    bool ParseCharacterData();
    bool ParseEndTag();
    bool ParseStartTag();
    // Reads attributes into attributes_ up to the terminator; emptyElement,
    // when given, accepts "/>" as well and tells whether it ended the tag.
    bool ParseAttributes(std::string_view terminator, bool* emptyElement);
    // Points the values holding references at their expansions.
    void ExpandAttributeValues();

    bool StartsWith(std::string_view literal) const;
    // Moves past the next occurrence of the literal; false when there is none.
    bool SkipPast(std::string_view literal, const char*& contentEnd);
    void SkipWhitespace();
    bool ReadName(const char*& begin, const char*& nameEnd);

    const char* cursor_;
    const char* end_;
    // Where the piece of markup or text that did not parse begins.
    const char* pieceStart_ = nullptr;
    XmlParseHandler& handler_;
    // Names of the open elements, pointing into the text.
    std::vector<std::string_view> openElements_;
    std::vector<XmlAttributeView> attributes_;
    // Expanded texts, so that text without references is handed over in
    // place; where each attribute value's expansion lies in it.
    std::string expanded_;
    std::vector<std::pair<std::size_t, std::size_t>> expandedSpans_;
};
