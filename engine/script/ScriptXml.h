#pragma once

#include "core/XmlNode.h"

#include <cstdint>
#include <memory>

// The XML documents of the behaviour data (state machine files, editor
// layouts, envelope sets): read and written whole through the resource
// manager, so paths resolve against the data root like every other file.
// Texts are bytes: nothing is converted on the way in or out.
namespace ScriptXml
{
    // The parsed document, or null when the file does not open in that data
    // format, is empty or too large, or is not well-formed. Carriage-return
    // line-feed pairs and lone carriage returns read as line feeds.
    std::unique_ptr<XmlNode> ReadFile(const char* path, std::int32_t format);
    // Prints the document with four-space indents into the file, which is
    // created or emptied first.
    bool WriteFile(const char* path, const XmlNode& document);

    // version "1.0", encoding "ISO-8859-2", standalone "yes".
    std::unique_ptr<XmlNode> MakeLatin2Declaration();
    // Appends that declaration and the root "SCRIPT" of a state machine
    // document of the kind ("type"); the root.
    XmlNode& StartScriptDocument(XmlNode& document, const char* type);
    XmlNode& AppendElement(XmlNode& parent, const char* name);
    void AppendComment(XmlNode& parent, const char* text);

    // The document's first element; null when it has none.
    const XmlNode* RootOf(const XmlNode& document);
    // The root of a state machine document of that kind: a "SCRIPT" element
    // whose "type" is the kind, both compared exactly; null for any other
    // and for no document.
    const XmlNode* ScriptRoot(const XmlNode* document, const char* type);
    // The element's next sibling element; null after the last.
    const XmlNode* NextElement(const XmlNode& element);
    // Null when the element has no attribute of that name.
    const char* Text(const XmlNode& element, const char* name);
    // "%d" and "%f" readings: the fallback when the attribute is absent or
    // does not start with a number; decimal integers saturate at 32 bits.
    std::int32_t Decimal(const XmlNode& element, const char* name, std::int32_t fallback);
    float Float(const XmlNode& element, const char* name, float fallback);

    // "%d" and "%f" (or "%0.<decimals>f") in the C locale.
    void SetDecimal(XmlNode& element, const char* name, std::int32_t value);
    void SetFixed(XmlNode& element, const char* name, float value, int decimals = 6);
}
