/*
 * Splits a URI text into scheme, user info, host, port, path, query and fragment, and builds,
 * compares, encodes and joins such texts. Set stores the text, encoded on request, and Parse then
 * cuts it from left to right: ParseAuthority moves a shared position forward and
 * ParsePathQueryFragment goes on from there. The component strings are copies that Parse rebuilds,
 * and the getters work from them without parsing again. The encoded flag records whether the
 * stored text has been through UriEncode, which Equals needs to avoid encoding it twice.
 */
#include "services/Uri.h"

#include "services/HttpVocabulary.h"

#include "core/NameHash.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    constexpr const char kReserved[] = ":/?#[]@!$&'()*+,;=";
    // The order is fixed by the UriScheme numbers: the entry at index i stands for scheme i + 1,
    // so "http" at index 3 is kHttp, 4.
    constexpr const char* kSchemeNames[] = {"file", "net.pipe", "net.tcp", "http", "https",
                                            "ftp",  "ftps",     "mailto",  "uuid"};

    bool IsHexDigit(char c)
    {
        return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }

    // Digits are not accepted, so a text such as "h2:x" stops at the '2' and has no scheme. The
    // dot is needed for "net.pipe" and "net.tcp".
    bool IsSchemeChar(char c)
    {
        return IsAsciiLetter(c) || c == '+' || c == '-' || c == '.';
    }

    // Index of the first byte at or after start that is one of the
    // delimiters, or the length.
    std::uint32_t FindAny(const String& text, std::uint32_t start, const char* delimiters)
    {
        for (std::uint32_t i = start; i < text.Length(); ++i)
            if (std::strchr(delimiters, text[i]) != nullptr)
                return i;
        return text.Length();
    }

    // Copies the bytes from begin up to but not including end. The subtraction is unsigned, so end
    // must not lie before begin.
    String Slice(const String& text, std::uint32_t begin, std::uint32_t end)
    {
        return String(text.CStr() + begin, end - begin);
    }

    std::uint32_t FindChar(const String& text, char c)
    {
        const char* found = static_cast<const char*>(std::memchr(text.CStr(), c, text.Length()));
        return found == nullptr ? String::kNotFound : static_cast<std::uint32_t>(found - text.CStr());
    }
}

Uri& Uri::Set(const char* text, bool encode)
{
    if (text == nullptr || *text == '\0')
    {
        Clear();
        // Clear leaves the parse state as it was, so it is reset here.
        parseState_ = UriParseState::kNone;
        return *this;
    }
    ClearComponents();
    text_.AssignCString(text);
    // Encoding comes before parsing, so the components hold escaped text too. It keeps the
    // reserved characters, so the delimiters that Parse looks for survive.
    if (encode)
        text_ = UriEncode(text_);
    encoded_ = encode;
    Parse();
    return *this;
}

void Uri::Clear()
{
    text_.Clear();
    ClearComponents();
    encoded_ = false;
}

void Uri::ClearComponents()
{
    scheme_.Clear();
    userInfo_.Clear();
    host_.Clear();
    port_.Clear();
    path_.Clear();
    query_.Clear();
    fragment_.Clear();
    schemeId_ = UriScheme::kOther;
}

int Uri::Parse()
{
    ClearComponents();
    parseState_ = UriParseState::kNone;
    const std::uint32_t length = text_.Length();
    std::uint32_t position = 0;
    while (position < length && IsSchemeChar(text_[position]))
        ++position;
    // A scheme needs its ':'; without one the text is no absolute URI.
    if (position == 0 || position >= length || text_[position] != ':')
        return parseState_;
    scheme_ = Slice(text_, 0, position);
    schemeId_ = UriSchemeFromName(scheme_.CStr());
    ++position;
    for (int slash = 0; slash < 2 && position + 1 < length && text_[position] == '/'; ++slash)
        ++position;

    parseState_ = UriParseState::kScheme;
    // A bare "http:" ends here with only the scheme bit.
    if (position >= length)
        return parseState_;
    ParseAuthority(position);
    if (position >= length && host_.IsEmpty() && port_.IsEmpty())
        return parseState_;
    parseState_ |= UriParseState::kAuthority;
    ParsePathQueryFragment(position);
    return parseState_;
}

void Uri::ParseAuthority(std::uint32_t& position)
{
    const std::uint32_t length = text_.Length();
    const std::uint32_t userEnd = FindAny(text_, position, "#/?@");
    if (userEnd < length && text_[userEnd] == '@')
    {
        userInfo_ = Slice(text_, position, userEnd);
        position = userEnd + 1;
    }

    std::uint32_t hostEnd;
    if (position < length && text_[position] == '[')
    {
        // An IP literal keeps its colons.
        const std::uint32_t close = FindAny(text_, position, "]#/?");
        // The closing bracket is part of the host: "[::1]:80" gives the host "[::1]" and leaves
        // position at the ':' before the port. Without a ']' the host ends at the next delimiter
        // or at the end of the text.
        hostEnd = close < length && text_[close] == ']' ? close + 1 : close;
    }
    else
    {
        hostEnd = FindAny(text_, position, "#/:?");
    }
    host_ = Slice(text_, position, hostEnd);
    position = hostEnd;

    if (position < length && text_[position] == ':')
    {
        const std::uint32_t portEnd = FindAny(text_, position + 1, "#/?");
        // Bytes other than digits are passed over, so port_ holds digits only, which GetPortNumber
        // relies on.
        for (std::uint32_t i = position + 1; i < portEnd; ++i)
            if (IsAsciiDigit(text_[i]))
                port_.Append(text_.CStr() + i, 1);
        position = portEnd;
    }
}

void Uri::ParsePathQueryFragment(std::uint32_t position)
{
    const std::uint32_t length = text_.Length();
    // The '/' after an authority separates; without an authority it belongs
    // to the path.
    if (position < length && text_[position] == '/' && !(host_.IsEmpty() && port_.IsEmpty()))
        ++position;
    const std::uint32_t pathEnd = FindAny(text_, position, "#?");
    path_ = Slice(text_, position, pathEnd);
    if (!path_.IsEmpty())
        parseState_ |= UriParseState::kPath;
    position = pathEnd;

    if (position < length && text_[position] == '?')
    {
        // Only '#' ends the query, so a second '?' is part of it. A lone '?' with nothing after it
        // leaves the query empty and its state bit unset.
        const std::uint32_t queryEnd = FindAny(text_, position + 1, "#");
        query_ = Slice(text_, position + 1, queryEnd);
        if (!query_.IsEmpty())
            parseState_ |= UriParseState::kQuery;
        position = queryEnd;
    }
    if (position < length && text_[position] == '#')
    {
        fragment_ = Slice(text_, position + 1, length);
        if (!fragment_.IsEmpty())
            parseState_ |= UriParseState::kFragment;
    }
}

String Uri::GetUserName() const
{
    const std::uint32_t at = FindChar(userInfo_, '@');
    return at == String::kNotFound ? userInfo_ : Slice(userInfo_, 0, at);
}

String Uri::GetPassword() const
{
    const std::uint32_t at = FindChar(userInfo_, '@');
    return at == String::kNotFound ? String() : Slice(userInfo_, at + 1, userInfo_.Length());
}

bool Uri::HasPassword() const
{
    const std::uint32_t at = FindChar(userInfo_, '@');
    return at != String::kNotFound && at + 1 < userInfo_.Length();
}

int Uri::GetPortNumber() const
{
    if (port_.IsEmpty())
        return INT_MAX;
    // Digits only, but possibly more than an int holds.
    long long value = 0;
    // The limit is tested after each digit, so value stays far below the range of long long
    // however long the port text is. "8080" grows as 8, 80, 808, 8080; "99999999999" stops with
    // INT_MAX.
    for (std::uint32_t i = 0; i < port_.Length() && IsAsciiDigit(port_[i]); ++i)
    {
        value = value * 10 + (port_[i] - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

void Uri::GetHostAddress(std::uint8_t (&address)[4]) const
{
    std::memset(address, 0, sizeof(address));
    // Four decimal numbers of 0 to 255, one to three digits each, dots
    // between and nothing else: "10.1.2.300" and "1.2.3.4.example" name no
    // address.
    std::uint8_t parts[4] = {};
    const char* cursor = host_.CStr();
    for (int i = 0; i < 4; ++i)
    {
        // At the end of the text this reads the terminator, which is no '.', and returns before
        // the cursor is used again.
        if (i > 0 && *cursor++ != '.')
            return;
        unsigned value = 0;
        int digits = 0;
        // Up to four digits are read so that a part of four, such as "1234", is seen and refused
        // below.
        for (; digits < 4 && *cursor >= '0' && *cursor <= '9'; ++digits, ++cursor)
            value = value * 10 + static_cast<unsigned>(*cursor - '0');
        if (digits == 0 || digits > 3 || value > 255)
            return;
        parts[i] = static_cast<std::uint8_t>(value);
    }
    if (*cursor != '\0')
        return;
    std::memcpy(address, parts, sizeof(parts));
}

String Uri::GetAuthority() const
{
    String authority;
    if (text_.IsEmpty())
        return authority;
    if (!userInfo_.IsEmpty())
    {
        authority.Append(userInfo_);
        authority.Append("@", 1);
    }
    authority.Append(host_);
    if (!port_.IsEmpty())
    {
        authority.Append(":", 1);
        authority.Append(port_);
    }
    return authority;
}

String Uri::GetBase() const
{
    String base;
    if (text_.IsEmpty())
        return base;
    base.Append(scheme_);
    base.Append("://", 3);
    base.Append(GetAuthority());
    return base;
}

String Uri::GetResource() const
{
    String resource;
    if (text_.IsEmpty() || path_.IsEmpty())
        return resource;
    resource.Append(path_);
    if (!query_.IsEmpty())
    {
        resource.Append("?", 1);
        resource.Append(query_);
    }
    if (!fragment_.IsEmpty())
    {
        resource.Append("#", 1);
        resource.Append(fragment_);
    }
    return resource;
}

String Uri::GetPathAndQuery() const
{
    // Without a path the query is returned bare, with no '?' in front.
    if (path_.IsEmpty())
        return query_;
    String result(path_);
    if (!query_.IsEmpty())
    {
        result.Append("?", 1);
        result.Append(query_);
    }
    return result;
}

bool Uri::IsScheme(int scheme) const
{
    // The range test makes kOther answer false, even for a URI whose own scheme is unknown.
    return scheme >= UriScheme::kFile && scheme <= UriScheme::kUuid && schemeId_ == scheme;
}

bool Uri::IsLocalHost() const
{
    const char* host = host_.CStr();
    return std::strcmp(host, "127.0.0.1") == 0 || std::strcmp(host, ".") == 0 || std::strcmp(host, "localhost") == 0;
}

bool Uri::HasSchemeText(const char* scheme) const
{
    // Compares the scheme text itself, so it also works for schemes that have no number.
    return scheme != nullptr && *scheme != '\0' && std::strcmp(scheme_.CStr(), scheme) == 0;
}

std::uint64_t Uri::GetHash() const
{
    return HashName64(text_.CStr());
}

bool Uri::Equals(const Uri& other) const
{
    // Either branch yields a temporary String, which the const reference keeps alive to the end of
    // the function. "a b" without the flag equals "a%20b" with it, because the first is encoded
    // here.
    const String& left = encoded_ ? text_ : UriEncode(text_);
    const String& right = other.encoded_ ? other.text_ : UriEncode(other.text_);
    return left == right;
}

bool IsUriReservedChar(char character)
{
    return character == '\0' || std::strchr(kReserved, character) != nullptr;
}

bool IsUriUnreservedChar(char character)
{
    return IsAsciiLetter(character) || IsAsciiDigit(character) || character == '-' || character == '.' ||
           character == '_' || character == '~';
}

// '%' is neither reserved nor unreserved, so it is escaped too, and a second pass changes the text
// again: "a b" becomes "a%20b", then "a%2520b".
String UriEncode(const String& text)
{
    String encoded;
    encoded.Reserve(text.Length());
    for (std::uint32_t i = 0; i < text.Length(); ++i)
    {
        const char c = text[i];
        if (IsUriUnreservedChar(c) || IsUriReservedChar(c))
        {
            encoded.Append(&c, 1);
            continue;
        }
        // The unsigned cast keeps bytes above 0x7F from turning negative: 0xE9 splits into 14 and
        // 9 and is written "%E9".
        const unsigned byte = static_cast<unsigned char>(c);
        const char escape[3] = {'%', HexDigitChar(static_cast<int>(byte >> 4)), HexDigitChar(static_cast<int>(byte & 0xF))};
        encoded.Append(escape, 3);
    }
    return encoded;
}

String UriDecode(const String& text)
{
    String decoded;
    decoded.Reserve(text.Length());
    const std::uint32_t length = text.Length();
    for (std::uint32_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands.
        if (c == '%' && i + 2 < length && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]))
        {
            const char byte = static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            decoded.Append(&byte, 1);
            // Together with the loop's own step this passes the whole escape. Decoded bytes are
            // not looked at again: "%2541" gives "%41", not "A".
            i += 2;
            continue;
        }
        decoded.Append(&c, 1);
    }
    return decoded;
}

bool UriEncodedEquals(const String& a, const String& b)
{
    return UriEncode(a) == UriEncode(b);
}

bool IsUriText(const String& text)
{
    if (text.IsEmpty())
        return false;
    // '%' is in neither set, so a text with escapes answers false.
    for (std::uint32_t i = 0; i < text.Length(); ++i)
        if (!IsUriUnreservedChar(text[i]) && !IsUriReservedChar(text[i]))
            return false;
    return true;
}

String UriSchemeOfText(const char* text)
{
    // No ':' is required, unlike in Parse: "readme" gives "readme".
    std::uint32_t length = 0;
    if (text != nullptr)
        while (IsSchemeChar(text[length]))
            ++length;
    return String(text == nullptr ? "" : text, length);
}

int UriSchemeFromName(const char* name)
{
    if (name == nullptr)
        return UriScheme::kOther;
    for (int i = 0; i < 9; ++i)
        if (std::strcmp(kSchemeNames[i], name) == 0)
            return i + 1;
    return UriScheme::kOther;
}

// Joins the two as plain text, without resolving ".." or "." segments. The result is always
// encoded, so both parts should come in unencoded, or their '%' is escaped again.
Uri UriJoin(const String& base, const String& relative)
{
    if (base.IsEmpty())
        return Uri(relative.CStr(), true);
    if (relative.IsEmpty())
        return Uri(base.CStr(), true);
    String joined(base);
    // Reading the last byte of base and the first of relative is valid only because both empty
    // cases have returned above.
    const bool baseSlash = base[base.Length() - 1] == '/';
    const bool relativeSlash = relative[0] == '/';
    if (baseSlash && relativeSlash)
        joined.Append(relative.CStr() + 1, relative.Length() - 1);
    else
    {
        if (!baseSlash && !relativeSlash)
            joined.Append("/", 1);
        joined.Append(relative);
    }
    return Uri(joined.CStr(), true);
}
