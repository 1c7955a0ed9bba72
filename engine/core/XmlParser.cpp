/*
 * Walks a text once from front to back and turns it into XmlParseHandler calls; the overload that
 * returns a tree plugs in an XmlTreeBuilder as the handler. ParseDocument takes one piece of
 * markup or text at a time, and the piece either moves cursor_ past itself or fails the parse. The
 * stack of open names matches end tags with start tags and takes the place of recursion. Names,
 * and values without references, are views into the caller's text, which must outlive the parse;
 * expanded texts share expanded_, which the next expansion overwrites.
 */
#include "core/XmlParser.h"

#include "core/Utf8Append.h"
#include "core/XmlTreeBuilder.h"

#include <array>
#include <cstring>

namespace
{
    // Start mark of a value that holds no reference. Zero cannot serve, since the first expansion
    // starts at offset 0.
    constexpr std::size_t kNotExpanded = static_cast<std::size_t>(-1);

    bool IsXmlWhitespace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // Bytes from 0x80 up pass, so a name in UTF-8 is accepted without being decoded.
    constexpr bool IsNameStartByte(unsigned byte)
    {
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' || byte == ':' ||
               byte >= 0x80;
    }

    constexpr bool IsNameByte(unsigned byte)
    {
        return IsNameStartByte(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
    }

    // Names are the bulk of markup: one table look-up per byte.
    constexpr std::array<bool, 256> kNameBytes = [] {
        std::array<bool, 256> table{};
        for (unsigned byte = 0; byte < table.size(); ++byte)
            table[byte] = IsNameByte(byte);
        return table;
    }();

    bool IsNameStart(char c)
    {
        return IsNameStartByte(static_cast<unsigned char>(c));
    }

    bool IsNameChar(char c)
    {
        return kNameBytes[static_cast<unsigned char>(c)];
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
        // Only a small x marks hexadecimal. In "&#X41;" the X is taken for a decimal digit, fails,
        // and the reference stays as text.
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
        // Zero would bring in the NUL that Parse refuses, and the surrogates, 0xD800 to 0xDFFF,
        // are no characters on their own.
        const bool scalar = codePoint != 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (cursor == end || digits == 0 || !scalar)
            return 0;
        // For "&#65;" begin is at the '6' and cursor stops two further on at the ';', so the
        // length is 3.
        return static_cast<std::size_t>(cursor + 1 - begin);
    }

    struct NamedEntity
    {
        std::string_view name;
        char character;
    };

    // Each name carries its ';', so "&amp" without one matches nothing and stays as it is.
    constexpr NamedEntity kNamedEntities[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''},
    };

    bool HasReference(const char* begin, const char* end)
    {
        return std::memchr(begin, '&', static_cast<std::size_t>(end - begin)) != nullptr;
    }

    // Replaces references in one pass from left to right and never looks at its own output again,
    // so "&amp;lt;" gives the text "&lt;" and not '<'.
    void AppendExpanded(const char* begin, const char* end, std::string& out)
    {
        const char* cursor = begin;
        while (cursor < end)
        {
            const auto* ampersand =
                static_cast<const char*>(std::memchr(cursor, '&', static_cast<std::size_t>(end - cursor)));
            if (ampersand == nullptr)
            {
                out.append(cursor, end);
                return;
            }
            out.append(cursor, ampersand);
            cursor = ampersand + 1;
            const auto remaining = static_cast<std::size_t>(end - cursor);
            if (remaining > 0 && *cursor == '#')
            {
                std::uint32_t codePoint = 0;
                if (const std::size_t length = ReadCharacterReference(cursor + 1, end, codePoint))
                {
                    AppendUtf8(codePoint, out);
                    cursor += 1 + length;
                    continue;
                }
            }
            bool expanded = false;
            for (const NamedEntity& entity : kNamedEntities)
            {
                if (remaining >= entity.name.size() && std::memcmp(cursor, entity.name.data(), entity.name.size()) == 0)
                {
                    out += entity.character;
                    cursor += entity.name.size();
                    expanded = true;
                    break;
                }
            }
            // cursor already stands behind the '&', so only that byte is written here and what
            // follows it is copied by the next round.
            if (!expanded)
                out += '&';
        }
    }
}

// The tree is handed out only after a full parse; on a fault the half-built one goes away with the
// builder. A null text gives null and leaves fault as it was.
std::unique_ptr<XmlNode> XmlParser::Parse(const char* text, std::uint32_t length, std::string* fault)
{
    XmlTreeBuilder builder;
    if (text == nullptr || !Parse(text, length, builder, fault))
        return nullptr;
    return builder.TakeDocument();
}

bool XmlParser::Parse(const char* text, std::uint32_t length, XmlParseHandler& handler, std::string* fault)
{
    if (text == nullptr)
        return false;
    // No XML character is NUL, not even through a reference. A value holding
    // one would be longer than the C string that every user of it sees.
    if (const auto* nul = static_cast<const char*>(std::memchr(text, '\0', length)))
    {
        if (fault != nullptr)
            *fault = "it holds a NUL byte at byte " + std::to_string(nul - text);
        return false;
    }
    XmlParser parser(text, length, handler);
    const bool parsed = parser.ParseDocument();
    if (!parsed && fault != nullptr)
        *fault = parser.DescribeFault(text);
    return parsed;
}

bool XmlParser::ParseDocument()
{
    // A UTF-8 byte order mark is skipped only at the very start. Fault positions count from the
    // first byte of the text, so they include it.
    if (StartsWith("\xEF\xBB\xBF"))
        cursor_ += 3;
    while (cursor_ < end_)
    {
        pieceStart_ = cursor_;
        const bool parsed = *cursor_ == '<' ? ParseMarkup() : ParseText();
        if (!parsed)
            return false;
    }
    // Every element must be closed.
    pieceStart_ = nullptr;
    // An empty text ends up here too and passes, with no call made to the handler.
    return openElements_.empty();
}

std::string XmlParser::DescribeFault(const char* text) const
{
    const std::string length = std::to_string(end_ - text);
    // Null means that ParseDocument got through all pieces and only end tags were lacking.
    if (pieceStart_ == nullptr)
    {
        const std::size_t open = openElements_.size();
        return "it is cut off at byte " + length + ", with " + std::to_string(open) +
               (open == 1 ? " element" : " elements") + " still open";
    }
    return "it is no well-formed XML from byte " + std::to_string(pieceStart_ - text) + " of its " + length;
}

bool XmlParser::ParseMarkup()
{
    // A '<' as the last byte gives NUL here and so reaches ParseStartTag, where ReadName fails at
    // the end of the text.
    const char next = end_ - cursor_ > 1 ? cursor_[1] : '\0';
    if (next == '?')
        return ParseDeclaration();
    if (next == '!')
    {
        if (StartsWith("<!--"))
            return ParseComment();
        if (StartsWith("<![CDATA["))
            return ParseCharacterData();
        return false; // document types could declare entities
    }
    if (next == '/')
        return ParseEndTag();
    return ParseStartTag();
}

bool XmlParser::ParseText()
{
    const char* begin = cursor_;
    const auto* tag = static_cast<const char*>(std::memchr(cursor_, '<', static_cast<std::size_t>(end_ - cursor_)));
    cursor_ = tag != nullptr ? tag : end_;
    const char* end = cursor_;
    // Trimming comes before expansion, so a space written as "&#32;" survives at either end.
    while (begin < end && IsXmlWhitespace(*begin))
        ++begin;
    while (end > begin && IsXmlWhitespace(end[-1]))
        --end;
    if (begin == end || openElements_.empty())
        return true;
    if (!HasReference(begin, end))
        return handler_.OnText(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    expanded_.clear();
    AppendExpanded(begin, end, expanded_);
    return handler_.OnText(expanded_);
}

bool XmlParser::ParseDeclaration()
{
    // The byte after "<?xml" must be whitespace, or "<?xml-stylesheet ...?>" would be taken for a
    // declaration. The length test comes first because cursor_[5] is read.
    const bool isDeclaration =
        end_ - cursor_ > 5 && std::memcmp(cursor_, "<?xml", 5) == 0 && IsXmlWhitespace(cursor_[5]);
    if (!isDeclaration)
    {
        // A processing instruction: nothing of it is kept.
        const char* contentEnd = nullptr;
        return SkipPast("?>", contentEnd);
    }
    cursor_ += 5;
    if (!ParseAttributes("?>", nullptr))
        return false;
    return handler_.OnDeclaration(attributes_.data(), static_cast<std::uint32_t>(attributes_.size()));
}

bool XmlParser::ParseComment()
{
    // Moves past the "<!--" before the search, so that its own dashes cannot serve as part of the
    // closing "-->", as in "<!-->".
    cursor_ += 4;
    const char* begin = cursor_;
    const char* contentEnd = nullptr;
    if (!SkipPast("-->", contentEnd))
        return false;
    return handler_.OnComment(std::string_view(begin, static_cast<std::size_t>(contentEnd - begin)));
}

// Hands the section over exactly as written, neither trimmed nor expanded: "&lt;" stays four
// characters. An empty section inside an element gives an empty text.
bool XmlParser::ParseCharacterData()
{
    cursor_ += 9;
    const char* begin = cursor_;
    const char* contentEnd = nullptr;
    if (!SkipPast("]]>", contentEnd))
        return false;
    if (openElements_.empty())
        return true;
    return handler_.OnText(std::string_view(begin, static_cast<std::size_t>(contentEnd - begin)));
}

// Accepts only the name on top of openElements_, so "<a><b></a>" fails at "</a>". Whitespace may
// follow the name but not come before it.
bool XmlParser::ParseEndTag()
{
    cursor_ += 2;
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    if (openElements_.empty() || !ReadName(nameBegin, nameEnd))
        return false;
    if (openElements_.back() != std::string_view(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin)))
        return false;
    SkipWhitespace();
    if (cursor_ == end_ || *cursor_ != '>')
        return false;
    ++cursor_;
    openElements_.pop_back();
    return handler_.OnEndElement();
}

bool XmlParser::ParseStartTag()
{
    ++cursor_;
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    if (!ReadName(nameBegin, nameEnd))
        return false;
    const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    bool empty = false;
    if (!ParseAttributes(">", &empty))
        return false;
    // An empty element is never pushed, so it is still accepted with 256 open, while one more
    // start tag is refused before the handler hears of it.
    if (!empty && openElements_.size() == kMaxDepth)
        return false;
    if (!handler_.OnStartElement(name, attributes_.data(), static_cast<std::uint32_t>(attributes_.size())))
        return false;
    if (empty)
        return handler_.OnEndElement();
    openElements_.push_back(name);
    return true;
}

// Reads name, '=' and quoted value in a loop until the tag ends. The values still hold raw
// references until ExpandAttributeValues has run, so both successful ways out call it.
bool XmlParser::ParseAttributes(std::string_view terminator, bool* emptyElement)
{
    attributes_.clear();
    for (;;)
    {
        SkipWhitespace();
        if (StartsWith(terminator))
        {
            cursor_ += terminator.size();
            ExpandAttributeValues();
            return true;
        }
        if (emptyElement != nullptr && StartsWith("/>"))
        {
            cursor_ += 2;
            *emptyElement = true;
            ExpandAttributeValues();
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
        // The value runs to the same quote that opened it, so it may hold the other quote, and a
        // '>' in it does not end the tag.
        const void* found = std::memchr(cursor_, quote, static_cast<std::size_t>(end_ - cursor_));
        if (found == nullptr)
            return false;
        cursor_ = static_cast<const char*>(found) + 1;
        const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
        if (attributes_.size() == kMaxAttributes)
            return false;
        for (const XmlAttributeView& present : attributes_)
        {
            // Names of one element mostly differ in their last character.
            if (present.name.size() == name.size() && present.name.back() == name.back() && present.name == name)
                return false;
        }
        // cursor_ is past the closing quote, hence the 1: for a="xy" it is 3 beyond valueBegin and
        // the length is 2.
        attributes_.push_back({name, std::string_view(valueBegin, static_cast<std::size_t>(cursor_ - 1 - valueBegin))});
    }
}

// The first pass gathers all expansions in one string and notes offsets, the second turns these
// into views. With the values "a&lt;b", "c" and "&amp;", expanded_ becomes "a<b&" and the spans
// start at 0 with length 3, at the mark, and at 3 with length 1.
void XmlParser::ExpandAttributeValues()
{
    expanded_.clear();
    expandedSpans_.assign(attributes_.size(), {kNotExpanded, 0});
    bool anyExpanded = false;
    for (std::size_t i = 0; i < attributes_.size(); ++i)
    {
        const std::string_view value = attributes_[i].value;
        if (!HasReference(value.data(), value.data() + value.size()))
            continue;
        const std::size_t start = expanded_.size();
        AppendExpanded(value.data(), value.data() + value.size(), expanded_);
        expandedSpans_[i] = {start, expanded_.size() - start};
        anyExpanded = true;
    }
    if (!anyExpanded)
        return;
    // Views into expanded_ are taken only now that it no longer grows.
    for (std::size_t i = 0; i < attributes_.size(); ++i)
    {
        const auto [start, length] = expandedSpans_[i];
        if (start != kNotExpanded)
            attributes_[i].value = std::string_view(expanded_).substr(start, length);
    }
}

// The size is tested first, so nothing is read past end_. The literal must not be empty, as
// front() is taken from it.
bool XmlParser::StartsWith(std::string_view literal) const
{
    return static_cast<std::size_t>(end_ - cursor_) >= literal.size() && *cursor_ == literal.front() &&
           std::string_view(cursor_, literal.size()) == literal;
}

// On failure cursor_ and contentEnd stay as they were. On success the content lies between the old
// cursor_ and contentEnd, so a caller that wants it must save cursor_ first.
bool XmlParser::SkipPast(std::string_view literal, const char*& contentEnd)
{
    const std::string_view rest(cursor_, static_cast<std::size_t>(end_ - cursor_));
    const std::size_t found = rest.find(literal);
    if (found == std::string_view::npos)
        return false;
    contentEnd = cursor_ + found;
    cursor_ = contentEnd + literal.size();
    return true;
}

void XmlParser::SkipWhitespace()
{
    while (cursor_ < end_ && IsXmlWhitespace(*cursor_))
        ++cursor_;
}

// A name that is found has at least one byte, which the back() calls in ParseAttributes rely on.
// On failure begin and nameEnd are left untouched.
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
