#pragma once

#include <cstdint>
#include <string_view>

struct XmlAttributeView
{
    std::string_view name;
    std::string_view value;
};

// Receives what XmlParser reads, in document order. The texts point into the
// parsed text or the parser's own room and hold only during the call.
// Returning false stops the parse, which then fails.
class XmlParseHandler
{
public:
    virtual ~XmlParseHandler() = default;

    // "<?xml ...?>" with its fields; other processing instructions are
    // skipped.
    virtual bool OnDeclaration(const XmlAttributeView* fields, std::uint32_t count) = 0;
    // An empty element is followed by its end at once.
    virtual bool OnStartElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count) = 0;
    virtual bool OnEndElement() = 0;
    // Text or a CDATA section inside an element; text outside every
    // element is dropped.
    virtual bool OnText(std::string_view text) = 0;
    virtual bool OnComment(std::string_view text) = 0;
};
