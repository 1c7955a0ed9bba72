/*
 * Grows a node tree from parse events, with current_ as the node that takes the next child. A
 * start moves current_ down to the new element and an end moves it back to the parent, so the
 * events must come nested, as XmlParser sends them. TakeDocument belongs after the last event.
 */
#include "core/XmlTreeBuilder.h"

XmlTreeBuilder::XmlTreeBuilder() : document_(std::make_unique<XmlNode>(XmlNodeKind::Document)), current_(document_.get())
{
}

bool XmlTreeBuilder::OnDeclaration(const XmlAttributeView* fields, std::uint32_t count)
{
    // current_ stays where it is, since no end call follows a declaration.
    XmlNode* declaration = current_->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Declaration));
    return CopyAttributes(*declaration, fields, count);
}

bool XmlTreeBuilder::OnStartElement(std::string_view name, const XmlAttributeView* attributes, std::uint32_t count)
{
    XmlNode* element = AppendNode(XmlNodeKind::Element, name);
    current_ = element;
    return CopyAttributes(*element, attributes, count);
}

bool XmlTreeBuilder::OnEndElement()
{
    current_ = current_->GetParent();
    // Without a parent there is no place for further nodes, so the parse is stopped.
    return current_ != nullptr;
}

bool XmlTreeBuilder::OnText(std::string_view text)
{
    AppendNode(XmlNodeKind::Text, text);
    return true;
}

bool XmlTreeBuilder::OnComment(std::string_view text)
{
    AppendNode(XmlNodeKind::Comment, text);
    return true;
}

XmlNode* XmlTreeBuilder::AppendNode(XmlNodeKind kind, std::string_view value)
{
    return current_->AppendChild(
        std::make_unique<XmlNode>(kind, value.data(), static_cast<std::uint32_t>(value.size())));
}

bool XmlTreeBuilder::CopyAttributes(XmlNode& node, const XmlAttributeView* attributes, std::uint32_t count)
{
    // The parser refuses repeated names, so none needs looking for.
    node.ReserveAttributes(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!node.AppendAttribute(attributes[i].name, attributes[i].value))
            return false;
    }
    return true;
}
