#pragma once

#include "core/XmlNode.h"
#include "core/XmlParseHandler.h"

#include <memory>

// Builds the XmlNode tree of what a parse hands over.
class XmlTreeBuilder : public XmlParseHandler
{
public:
    XmlTreeBuilder();

    // The document node built so far; the builder holds none afterwards.
    std::unique_ptr<XmlNode> TakeDocument() { return std::move(document_); }

    bool OnDeclaration(const XmlAttributeView* fields, std::uint32_t count) override;
    bool OnStartElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count) override;
    bool OnEndElement() override;
    bool OnText(std::string_view text) override;
    bool OnComment(std::string_view text) override;

private:
    XmlNode* AppendNode(XmlNodeKind kind, std::string_view value);
    static bool CopyAttributes(XmlNode& node, const XmlAttributeView* attributes, std::uint32_t count);

    std::unique_ptr<XmlNode> document_;
    XmlNode* current_;
};
