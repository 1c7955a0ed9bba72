#pragma once

#include "core/XmlNode.h"

#include <string>

// Prints an XmlNode tree, one node a line: a declaration as
// <?xml version="1.1" ... ?>, an element without children as <A n="v" />,
// an element whose only child is a text on one line (<A>text</A>), comments
// as <!--text-->. Markup characters and control bytes in texts and attribute values are
// escaped; bytes from 0x80 up are written as they are. Does not recurse.
class XmlPrinter
{
public:
    XmlPrinter(const char* indent, const char* lineBreak) : indent_(indent), lineBreak_(lineBreak) {}

    // False, with out unchanged, when a comment holds "-->" (it would end
    // early when read back) or a name is not an XML name.
    bool Print(const XmlNode& document, std::string& out) const;

    // Whether a text is usable as an element or attribute name.
    static bool IsName(const char* text);
    // Whether a text can stand in a comment and be read back unchanged.
    static bool IsCommentText(const char* text);

private:
    bool PrintOpening(const XmlNode& node, int depth, std::string& out) const;
    void PrintClosing(const XmlNode& node, int depth, std::string& out) const;
    void Indent(int depth, std::string& out) const;

    const char* indent_;
    const char* lineBreak_;
};
