#pragma once

#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "core/XmlPrinter.h"

#include <memory>
#include <string>

// What an XML text holds, printed without indents: equal for documents of
// equal content however they were laid out; empty when the text is not
// well-formed.
inline std::string XmlContent(const std::string& text)
{
    const std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    std::string printed;
    if (!document || !XmlPrinter("", "\n").Print(*document, printed))
        return std::string();
    return printed;
}
