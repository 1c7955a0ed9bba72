#pragma once

#include "core/XmlNode.h"

#include <cstdint>
#include <memory>

// Parses XML text into an XmlNode tree, without recursion, treating the
// text as untrusted: nesting is bounded, no document type is accepted (so
// no entity can be declared), references expand to one character each, and
// every scan stops at the end of the text, and the attributes of
// one element are bounded. Whitespace-only text between
// tags is dropped and other text is trimmed, so printed indentation does
// not come back as content. An '&' that starts no known reference stays as
// it is.
class XmlParser
{
public:
    // Deeper documents are refused: every tree built from one is walked by
    // recursion elsewhere.
    static constexpr std::uint32_t kMaxDepth = 256;
    // Bounds the duplicate check, which compares each name with those before.
    static constexpr std::uint32_t kMaxAttributes = 1024;

    // The document node, or null when the text is not well-formed.
    static std::unique_ptr<XmlNode> Parse(const char* text, std::uint32_t length);

private:
    XmlParser(const char* text, std::uint32_t length) : cursor_(text), end_(text + length) {}

    std::unique_ptr<XmlNode> ParseDocument();
    bool ParseMarkup(XmlNode*& current, std::uint32_t& depth);
    bool ParseText(XmlNode& current);
    bool ParseDeclaration(XmlNode& current);
    bool ParseComment(XmlNode& current);
    bool ParseCharacterData(XmlNode& current);
    bool ParseEndTag(XmlNode*& current, std::uint32_t& depth);
    bool ParseStartTag(XmlNode*& current, std::uint32_t& depth);
    // emptyElement, when given, accepts "/>" as well and tells whether it ended the tag.
    bool ParseAttributes(XmlNode& node, const char* terminator, bool* emptyElement);

    bool StartsWith(const char* literal) const;
    // Moves past the next occurrence of the literal; false when there is none.
    bool SkipPast(const char* literal, const char*& contentEnd);
    void SkipWhitespace();
    bool ReadName(const char*& begin, const char*& nameEnd);

    const char* cursor_;
    const char* end_;
};
