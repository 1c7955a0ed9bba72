/*
 * Reads and writes whole XML documents through the resource manager and gives typed access to
 * their attributes. ReadFile loads the stream into memory, folds its line ends and passes the
 * bytes to XmlParser; WriteFile prints a node tree to a stream. A document to be written grows
 * through StartScriptDocument, AppendElement and the Set functions, and a parsed one is walked
 * with ScriptRoot and NextElement. Nodes returned by reference or raw pointer stay part of their
 * document.
 */
#include "script/ScriptXml.h"

#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/TextPrinter.h"
#include "core/TextScanner.h"
#include "core/XmlDataForm.h"
#include "core/XmlParser.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    constexpr const char* kScriptRoot = "SCRIPT";
    // Room for "%f" of the largest float and its sign.
    constexpr std::size_t kNumberCapacity = 64;

    // Folds CR LF and lone CR into LF in place; the new length.
    std::uint32_t NormaliseLineEnds(char* text, std::uint32_t length)
    {
        // kept never runs ahead of i, so no byte is overwritten before it is read. The six bytes
        // a, CR, LF, b, CR, c become the five bytes a, LF, b, LF, c.
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < length; ++i)
        {
            if (text[i] != '\r')
                text[kept++] = text[i];
            else if (i + 1 == length || text[i + 1] != '\n')
                text[kept++] = '\n';
        }
        return kept;
    }

    std::unique_ptr<XmlNode> MakeNode(XmlNodeKind kind, const char* value)
    {
        return std::make_unique<XmlNode>(kind, value, static_cast<std::uint32_t>(std::strlen(value)));
    }

    void SetNumber(XmlNode& element, const char* name, const TextPrinter& printer, const char* buffer)
    {
        // A failed print leaves the element as it was instead of storing a partial number.
        if (printer.Ok())
            element.SetAttribute(name, buffer);
    }
}

std::unique_ptr<XmlNode> ScriptXml::ReadFile(const char* path, std::int32_t format)
{
    if (!path || !*path)
        return nullptr;
    std::unique_ptr<Stream> stream;
    if (!GetResourceManager().Open(String(path), OpenMode::kRead, stream, format))
        return nullptr;
    std::uint32_t length = 0;
    const std::unique_ptr<char[]> text = XmlDataForm::ReadWholeStream(*stream, length);
    // The bytes are in memory by now, so the stream is let go before the parse.
    stream.reset();
    if (!text)
        return nullptr;
    return XmlParser::Parse(text.get(), NormaliseLineEnds(text.get(), length));
}

bool ScriptXml::WriteFile(const char* path, const XmlNode& document)
{
    if (!path || !*path)
        return false;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_TML;
    if (!GetResourceManager().Open(String(path), OpenMode::kWrite, stream, format))
        return false;
    const bool printed = XmlDataForm::PrintToStream(document, *stream);
    // Close stands first so that it runs even after a failed print; success needs both.
    return stream->Close() && printed;
}

std::unique_ptr<XmlNode> ScriptXml::MakeLatin2Declaration()
{
    auto declaration = std::make_unique<XmlNode>(XmlNodeKind::Declaration);
    declaration->SetAttribute("version", "1.0");
    declaration->SetAttribute("encoding", "ISO-8859-2");
    declaration->SetAttribute("standalone", "yes");
    return declaration;
}

XmlNode& ScriptXml::StartScriptDocument(XmlNode& document, const char* type)
{
    // The declaration goes in before the root so that it comes first in the output; RootOf looks
    // for an element and passes over it.
    document.AppendChild(MakeLatin2Declaration());
    XmlNode& root = AppendElement(document, kScriptRoot);
    root.SetAttribute("type", type);
    return root;
}

XmlNode& ScriptXml::AppendElement(XmlNode& parent, const char* name)
{
    return *parent.AppendChild(MakeNode(XmlNodeKind::Element, name));
}

void ScriptXml::AppendComment(XmlNode& parent, const char* text)
{
    parent.AppendChild(MakeNode(XmlNodeKind::Comment, text));
}

const XmlNode* ScriptXml::RootOf(const XmlNode& document)
{
    return document.GetFirstChildElement();
}

const XmlNode* ScriptXml::ScriptRoot(const XmlNode* document, const char* type)
{
    const XmlNode* root = document ? RootOf(*document) : nullptr;
    const char* held = root ? Text(*root, "type") : nullptr;
    // held is null when there is no "type" attribute and is tested before strcmp; type itself must
    // not be null.
    return root && root->HasValue(kScriptRoot) && held && std::strcmp(held, type) == 0 ? root : nullptr;
}

const XmlNode* ScriptXml::NextElement(const XmlNode& element)
{
    const XmlNode* next = element.GetNextSibling();
    // Steps over comments and other nodes that are not elements.
    while (next && !next->IsElement())
        next = next->GetNextSibling();
    return next;
}

const char* ScriptXml::Text(const XmlNode& element, const char* name)
{
    const String* value = element.FindAttribute(name);
    return value ? value->CStr() : nullptr;
}

std::int32_t ScriptXml::Decimal(const XmlNode& element, const char* name, std::int32_t fallback)
{
    const String* value = element.FindAttribute(name);
    std::int64_t read = 0;
    if (!value || !TextScanner(value->CStr(), value->Length()).ScanDecimal(read))
        return fallback;
    // The number is read in 64 bits and then clamped, so 3000000000 gives 2147483647 instead of
    // wrapping to a negative value.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(read, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

float ScriptXml::Float(const XmlNode& element, const char* name, float fallback)
{
    const String* value = element.FindAttribute(name);
    float read = 0.0f;
    if (!value || !TextScanner(value->CStr(), value->Length()).ScanFloat(read))
        return fallback;
    return read;
}

void ScriptXml::SetDecimal(XmlNode& element, const char* name, std::int32_t value)
{
    char buffer[kNumberCapacity];
    TextPrinter printer(buffer, sizeof(buffer));
    printer.AppendSigned(value);
    SetNumber(element, name, printer, buffer);
}

void ScriptXml::SetFixed(XmlNode& element, const char* name, float value, int decimals)
{
    // At six decimals the largest float takes 47 characters: a sign, 39 digits, the point and 6
    // decimals. More decimals use up the remaining room.
    char buffer[kNumberCapacity];
    TextPrinter printer(buffer, sizeof(buffer));
    printer.AppendFixed(value, decimals);
    SetNumber(element, name, printer, buffer);
}
