#include "core/XmlParser.h"

#include "core/Utf8Append.h"

#include <cstring>
#include <string>

namespace
{
    bool IsWhitespace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool IsNameStart(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' || byte == ':' ||
               byte >= 0x80;
    }

    bool IsNameChar(char c)
    {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A numeric reference after "&#": its length up to and with the ';', or
    // 0 when it is malformed or names no character.
    std::size_t ReadCharacterReference(const char* begin, const char* end, std::uint32_t& codePoint)
    {
        const bool hex = begin < end && *begin == 'x';
        const char* cursor = hex ? begin + 1 : begin;
        const std::uint32_t radix = hex ? 16 : 10;
        // Seven digits hold every code point; more are refused before they
        // can overflow.
        constexpr int kMaxDigits = 7;
        int digits = 0;
        codePoint = 0;
        for (; cursor < end && *cursor != ';'; ++cursor, ++digits)
        {
            const int digit = hex ? HexDigit(*cursor) : (*cursor >= '0' && *cursor <= '9' ? *cursor - '0' : -1);
            if (digit < 0 || digits == kMaxDigits)
                return 0;
            codePoint = codePoint * radix + static_cast<std::uint32_t>(digit);
        }
        const bool scalar = codePoint != 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (cursor == end || digits == 0 || !scalar)
            return 0;
        return static_cast<std::size_t>(cursor + 1 - begin);
    }

    struct NamedEntity
    {
        const char* name;
        char character;
    };

    constexpr NamedEntity kNamedEntities[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''},
    };

    void AppendDecoded(const char* begin, const char* end, std::string& out)
    {
        out.reserve(out.size() + static_cast<std::size_t>(end - begin));
        const char* cursor = begin;
        while (cursor < end)
        {
            const char c = *cursor++;
            if (c != '&')
            {
                out += c;
                continue;
            }
            const auto remaining = static_cast<std::size_t>(end - cursor);
            bool expanded = false;
            if (remaining > 0 && *cursor == '#')
            {
                std::uint32_t codePoint = 0;
                if (const std::size_t length = ReadCharacterReference(cursor + 1, end, codePoint))
                {
                    AppendUtf8(codePoint, out);
                    cursor += 1 + length;
                    expanded = true;
                }
            }
            for (const NamedEntity& entity : kNamedEntities)
            {
                const std::size_t length = std::strlen(entity.name);
                if (!expanded && remaining >= length && std::memcmp(cursor, entity.name, length) == 0)
                {
                    out += entity.character;
                    cursor += length;
                    expanded = true;
                }
            }
            if (!expanded)
                out += '&';
        }
    }

    std::unique_ptr<XmlNode> MakeNode(XmlNodeKind kind, const std::string& value)
    {
        return std::make_unique<XmlNode>(kind, value.data(), static_cast<std::uint32_t>(value.size()));
    }
}

std::unique_ptr<XmlNode> XmlParser::Parse(const char* text, std::uint32_t length)
{
    if (text == nullptr)
        return nullptr;
    XmlParser parser(text, length);
    return parser.ParseDocument();
}

std::unique_ptr<XmlNode> XmlParser::ParseDocument()
{
    if (StartsWith("\xEF\xBB\xBF"))
        cursor_ += 3;
    auto document = std::make_unique<XmlNode>(XmlNodeKind::Document);
    XmlNode* current = document.get();
    std::uint32_t depth = 0;
    while (cursor_ < end_)
    {
        const bool parsed = *cursor_ == '<' ? ParseMarkup(current, depth) : ParseText(*current);
        if (!parsed)
            return nullptr;
    }
    // Every element must be closed.
    return depth == 0 ? std::move(document) : nullptr;
}

bool XmlParser::ParseMarkup(XmlNode*& current, std::uint32_t& depth)
{
    if (StartsWith("<?"))
        return ParseDeclaration(*current);
    if (StartsWith("<!--"))
        return ParseComment(*current);
    if (StartsWith("<![CDATA["))
        return ParseCharacterData(*current);
    if (StartsWith("<!"))
        return false; // document types could declare entities
    if (StartsWith("</"))
        return ParseEndTag(current, depth);
    return ParseStartTag(current, depth);
}

bool XmlParser::ParseText(XmlNode& current)
{
    const char* begin = cursor_;
    while (cursor_ < end_ && *cursor_ != '<')
        ++cursor_;
    const char* end = cursor_;
    while (begin < end && IsWhitespace(*begin))
        ++begin;
    while (end > begin && IsWhitespace(end[-1]))
        --end;
    if (begin == end || current.GetKind() == XmlNodeKind::Document)
        return true;
    std::string text;
    AppendDecoded(begin, end, text);
    current.AppendChild(MakeNode(XmlNodeKind::Text, text));
    return true;
}

bool XmlParser::ParseDeclaration(XmlNode& current)
{
    const bool isDeclaration = end_ - cursor_ > 5 && std::memcmp(cursor_, "<?xml", 5) == 0 && IsWhitespace(cursor_[5]);
    if (!isDeclaration)
    {
        // A processing instruction: nothing of it is kept.
        const char* contentEnd = nullptr;
        return SkipPast("?>", contentEnd);
    }
    cursor_ += 5;
    auto declaration = std::make_unique<XmlNode>(XmlNodeKind::Declaration);
    if (!ParseAttributes(*declaration, "?>", nullptr))
        return false;
    current.AppendChild(std::move(declaration));
    return true;
}

bool XmlParser::ParseComment(XmlNode& current)
{
    cursor_ += 4;
    const char* begin = cursor_;
    const char* contentEnd = nullptr;
    if (!SkipPast("-->", contentEnd))
        return false;
    current.AppendChild(
        std::make_unique<XmlNode>(XmlNodeKind::Comment, begin, static_cast<std::uint32_t>(contentEnd - begin)));
    return true;
}

bool XmlParser::ParseCharacterData(XmlNode& current)
{
    cursor_ += 9;
    const char* begin = cursor_;
    const char* contentEnd = nullptr;
    if (!SkipPast("]]>", contentEnd))
        return false;
    if (current.GetKind() != XmlNodeKind::Document)
    {
        current.AppendChild(
            std::make_unique<XmlNode>(XmlNodeKind::Text, begin, static_cast<std::uint32_t>(contentEnd - begin)));
    }
    return true;
}

bool XmlParser::ParseEndTag(XmlNode*& current, std::uint32_t& depth)
{
    cursor_ += 2;
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    if (depth == 0 || !ReadName(nameBegin, nameEnd))
        return false;
    const String& open = current->GetValue();
    const auto length = static_cast<std::uint32_t>(nameEnd - nameBegin);
    if (open.Length() != length || std::memcmp(open.CStr(), nameBegin, length) != 0)
        return false;
    SkipWhitespace();
    if (cursor_ == end_ || *cursor_ != '>')
        return false;
    ++cursor_;
    current = current->GetParent();
    --depth;
    return true;
}

bool XmlParser::ParseStartTag(XmlNode*& current, std::uint32_t& depth)
{
    ++cursor_;
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    if (!ReadName(nameBegin, nameEnd))
        return false;
    auto element =
        std::make_unique<XmlNode>(XmlNodeKind::Element, nameBegin, static_cast<std::uint32_t>(nameEnd - nameBegin));
    bool empty = false;
    if (!ParseAttributes(*element, ">", &empty))
        return false;
    if (!empty && depth == kMaxDepth)
        return false;
    XmlNode* appended = current->AppendChild(std::move(element));
    if (!empty)
    {
        current = appended;
        ++depth;
    }
    return true;
}

bool XmlParser::ParseAttributes(XmlNode& node, const char* terminator, bool* emptyElement)
{
    const std::size_t terminatorLength = std::strlen(terminator);
    for (;;)
    {
        SkipWhitespace();
        if (StartsWith(terminator))
        {
            cursor_ += terminatorLength;
            return true;
        }
        if (emptyElement != nullptr && StartsWith("/>"))
        {
            cursor_ += 2;
            *emptyElement = true;
            return true;
        }
        const char* nameBegin = nullptr;
        const char* nameEnd = nullptr;
        if (!ReadName(nameBegin, nameEnd))
            return false;
        SkipWhitespace();
        if (cursor_ == end_ || *cursor_ != '=')
            return false;
        ++cursor_;
        SkipWhitespace();
        if (cursor_ == end_ || (*cursor_ != '"' && *cursor_ != '\''))
            return false;
        const char quote = *cursor_++;
        const char* valueBegin = cursor_;
        const void* found = std::memchr(cursor_, quote, static_cast<std::size_t>(end_ - cursor_));
        if (found == nullptr)
            return false;
        cursor_ = static_cast<const char*>(found) + 1;
        const std::string name(nameBegin, nameEnd);
        if (node.FindAttribute(name.c_str()) != nullptr || node.GetAttributes().size() == kMaxAttributes)
            return false;
        std::string value;
        AppendDecoded(valueBegin, cursor_ - 1, value);
        if (!node.SetAttribute(name.c_str(), String(value.data(), static_cast<std::uint32_t>(value.size()))))
            return false;
    }
}

bool XmlParser::StartsWith(const char* literal) const
{
    const std::size_t length = std::strlen(literal);
    return static_cast<std::size_t>(end_ - cursor_) >= length && std::memcmp(cursor_, literal, length) == 0;
}

bool XmlParser::SkipPast(const char* literal, const char*& contentEnd)
{
    const std::size_t length = std::strlen(literal);
    for (const char* probe = cursor_; static_cast<std::size_t>(end_ - probe) >= length; ++probe)
    {
        if (std::memcmp(probe, literal, length) == 0)
        {
            contentEnd = probe;
            cursor_ = probe + length;
            return true;
        }
    }
    return false;
}

void XmlParser::SkipWhitespace()
{
    while (cursor_ < end_ && IsWhitespace(*cursor_))
        ++cursor_;
}

bool XmlParser::ReadName(const char*& begin, const char*& nameEnd)
{
    if (cursor_ == end_ || !IsNameStart(*cursor_))
        return false;
    begin = cursor_;
    while (cursor_ < end_ && IsNameChar(*cursor_))
        ++cursor_;
    nameEnd = cursor_;
    return true;
}
