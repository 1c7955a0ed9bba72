/*
 * Turns a node tree into text with a stack of open nodes instead of recursion. For each node Print
 * calls PrintOpening on the way down and PrintClosing once its children are done; the two must
 * agree on which elements are empty, hold only a text or have other children. The text grows in a
 * local string that replaces the caller's only after the whole tree has printed.
 */
#include "core/XmlPrinter.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
    void AppendEscaped(const String& text, std::string& out)
    {
        for (std::uint32_t i = 0; i < text.Length(); ++i)
        {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // escaped like control bytes.
            const auto c = static_cast<unsigned char>(text[i]);
            switch (c)
            {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c < 32)
                {
                    char reference[8];
                    // A line feed becomes "&#x0A;", six characters and a NUL in a room of eight.
                    // XmlParser trims before it expands, so a line feed at the edge of a text
                    // survives being read back.
                    std::snprintf(reference, sizeof(reference), "&#x%02X;", c);
                    out += reference;
                }
                else
                {
                    out += static_cast<char>(c);
                }
            }
        }
    }

    void AppendAttributes(const XmlNode& node, std::string& out)
    {
        for (const XmlAttribute& attribute : node.GetAttributes())
        {
            out += ' ';
            out.append(attribute.name.CStr(), attribute.name.Length());
            out += "=\"";
            AppendEscaped(attribute.value, out);
            out += '"';
        }
    }

    // An element printed as <A>text</A>.
    bool HasOnlyText(const XmlNode& node)
    {
        return node.GetChildCount() == 1 && node.GetFirstChild()->GetKind() == XmlNodeKind::Text;
    }

    bool IsNameStart(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    }
}

// Applies the same byte rules as XmlParser's ReadName, but to the whole text. Null and empty texts
// fail at the first test.
bool XmlPrinter::IsName(const char* text)
{
    if (text == nullptr || !IsNameStart(static_cast<unsigned char>(text[0])))
        return false;
    for (const char* cursor = text + 1; *cursor != '\0'; ++cursor)
    {
        const auto c = static_cast<unsigned char>(*cursor);
        if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool XmlPrinter::IsCommentText(const char* text)
{
    return std::strstr(text, "-->") == nullptr;
}

bool XmlPrinter::Print(const XmlNode& document, std::string& out) const
{
    std::string printed;
    // Each open node with the index of its next child to print.
    std::vector<std::pair<const XmlNode*, XmlNode*>> open;
    for (XmlNode* top = document.GetFirstChild(); top != nullptr; top = top->GetNextSibling())
    {
        if (!PrintOpening(*top, 0, printed))
            return false;
        open.emplace_back(top, top->GetFirstChild());
        while (!open.empty())
        {
            auto& [node, next] = open.back();
            const int depth = static_cast<int>(open.size()) - 1;
            // A lone text was already printed by PrintOpening, so its element is closed without
            // visiting it.
            if (next == nullptr || HasOnlyText(*node))
            {
                PrintClosing(*node, depth, printed);
                open.pop_back();
                continue;
            }
            XmlNode* child = next;
            // Stored before the emplace_back below, which may move the vector's entries and leave
            // node and next dangling.
            next = child->GetNextSibling();
            if (!PrintOpening(*child, depth + 1, printed))
                return false;
            open.emplace_back(child, child->GetFirstChild());
        }
    }
    out = std::move(printed);
    return true;
}

bool XmlPrinter::PrintOpening(const XmlNode& node, int depth, std::string& out) const
{
    const String& value = node.GetValue();
    switch (node.GetKind())
    {
    case XmlNodeKind::Declaration:
        Indent(depth, out);
        out += "<?xml";
        AppendAttributes(node, out);
        out += " ?>";
        out += lineBreak_;
        return true;
    case XmlNodeKind::Comment:
        if (!IsCommentText(value.CStr()))
            return false;
        Indent(depth, out);
        out += "<!--";
        out.append(value.CStr(), value.Length());
        out += "-->";
        out += lineBreak_;
        return true;
    case XmlNodeKind::Text:
        Indent(depth, out);
        AppendEscaped(value, out);
        out += lineBreak_;
        return true;
    case XmlNodeKind::Element:
        if (!IsName(value.CStr()))
            return false;
        for (const XmlAttribute& attribute : node.GetAttributes())
        {
            if (!IsName(attribute.name.CStr()))
                return false;
        }
        Indent(depth, out);
        out += '<';
        out.append(value.CStr(), value.Length());
        AppendAttributes(node, out);
        // The children decide the layout: none completes the element here, a lone text leaves the
        // line open for PrintClosing to finish, and others start on a new line of their own.
        if (node.GetChildCount() == 0)
        {
            out += " />";
            out += lineBreak_;
        }
        else if (HasOnlyText(node))
        {
            out += '>';
            AppendEscaped(node.GetFirstChild()->GetValue(), out);
        }
        else
        {
            out += '>';
            out += lineBreak_;
        }
        return true;
    // Only the root may be a document; one met further down fails the print.
    case XmlNodeKind::Document:
        return false;
    }
    return false;
}

// Writes only for elements with children; for the rest PrintOpening has already finished the line.
void XmlPrinter::PrintClosing(const XmlNode& node, int depth, std::string& out) const
{
    if (node.GetKind() != XmlNodeKind::Element || node.GetChildCount() == 0)
        return;
    // After a lone text the end tag goes on the same line, where an indent would stand between the
    // text and its tag.
    if (!HasOnlyText(node))
        Indent(depth, out);
    out += "</";
    out.append(node.GetValue().CStr(), node.GetValue().Length());
    out += '>';
    out += lineBreak_;
}

void XmlPrinter::Indent(int depth, std::string& out) const
{
    if (indent_[0] == '\0')
        return;
    for (int i = 0; i < depth; ++i)
        out += indent_;
}
