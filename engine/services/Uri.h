#pragma once

#include "core/String.h"

#include <cstdint>

// Scheme numbers, matched exactly and case-sensitively.
namespace UriScheme
{
    constexpr int kOther = 0;
    constexpr int kFile = 1;
    constexpr int kNetPipe = 2;
    constexpr int kNetTcp = 3;
    constexpr int kHttp = 4;
    constexpr int kHttps = 5;
    constexpr int kFtp = 6;
    constexpr int kFtps = 7;
    constexpr int kMailto = 8;
    constexpr int kUuid = 9;
}

// Bits of the parse state: which parts were found. The usual results are
// 0 (no scheme), 0x1, 0xF1, 0x1F1, 0x3F1 and 0x13F1.
namespace UriParseState
{
    constexpr int kNone = 0;
    constexpr int kScheme = 0x1;
    constexpr int kAuthority = 0xF0;
    constexpr int kPath = 0x100;
    constexpr int kQuery = 0x200;
    constexpr int kFragment = 0x1000;
}

// A uniform resource identifier and its components. The components never
// hold their delimiters; the path holds no '/' that separates it from the
// authority. A plain value, used by one thread at a time.
class Uri
{
public:
    Uri() = default;
    explicit Uri(const char* text, bool encode = false) { Set(text, encode); }
    Uri(const Uri& other) = default;
    Uri& operator=(const Uri& other) = default;

    // An empty or null text clears the object. With encode the text is
    // percent-encoded before it is parsed.
    Uri& Set(const char* text, bool encode);
    // Parses the stored text again; answers and keeps the parse state.
    int Parse();
    void Clear();

    const String& GetText() const { return text_; }
    const String& GetScheme() const { return scheme_; }
    const String& GetUserInfo() const { return userInfo_; }
    const String& GetHost() const { return host_; }
    const String& GetPort() const { return port_; }
    const String& GetPath() const { return path_; }
    const String& GetQuery() const { return query_; }
    const String& GetFragment() const { return fragment_; }
    String GetUserName() const;
    String GetPassword() const;
    // INT_MAX when there is no port.
    int GetPortNumber() const;
    // 0.0.0.0 unless the host is a dotted quad of numbers 0 to 255.
    void GetHostAddress(std::uint8_t (&address)[4]) const;
    String GetAuthority() const;
    String GetBase() const;
    String GetResource() const;
    String GetPathAndQuery() const;

    int GetParseState() const { return parseState_; }
    int GetSchemeId() const { return schemeId_; }
    bool IsScheme(int scheme) const;
    bool IsFile() const { return schemeId_ == UriScheme::kFile; }
    bool IsNetworkScheme() const { return schemeId_ >= UriScheme::kHttp && schemeId_ <= UriScheme::kFtps; }
    bool IsMailAddress() const { return schemeId_ == UriScheme::kMailto && HasHost(); }
    bool HasScheme() const { return !scheme_.IsEmpty(); }
    bool HasUserInfo() const { return !userInfo_.IsEmpty(); }
    bool HasHost() const { return !host_.IsEmpty(); }
    bool HasPort() const { return !port_.IsEmpty(); }
    bool HasQuery() const { return !query_.IsEmpty(); }
    bool HasFragment() const { return !fragment_.IsEmpty(); }
    bool HasPassword() const;
    bool IsRelative() const { return host_.IsEmpty() && !path_.IsEmpty(); }
    bool IsLocalHost() const;
    bool IsEncoded() const { return !text_.IsEmpty() && encoded_; }
    bool HasSchemeText(const char* scheme) const;
    std::uint64_t GetHash() const;
    // Texts compare exactly; a text without the encoded flag is encoded first.
    bool Equals(const Uri& other) const;

private:
    void ClearComponents();
    // Stages after "scheme:" and its slashes; position at the first byte.
    void ParseAuthority(std::uint32_t& position);
    void ParsePathQueryFragment(std::uint32_t position);

    String text_;
    String scheme_;
    String userInfo_;
    String host_;
    String port_;
    String path_;
    String query_;
    String fragment_;
    bool encoded_ = false;
    int schemeId_ = UriScheme::kOther;
    int parseState_ = UriParseState::kNone;
};

// Percent-encodes every byte that is neither unreserved, reserved nor NUL,
// with upper-case hex digits.
String UriEncode(const String& text);
// "%hh" becomes its byte; malformed escapes and '+' stay as they are.
String UriDecode(const String& text);
bool UriEncodedEquals(const String& a, const String& b);
// False for an empty text; true when every byte is unreserved, reserved or NUL.
bool IsUriText(const String& text);
// The leading run of letters, '+', '-' and '.'.
String UriSchemeOfText(const char* text);
int UriSchemeFromName(const char* name);
// The 18 reserved characters and NUL.
bool IsUriReservedChar(char character);
bool IsUriUnreservedChar(char character);
// Joins with exactly one '/' between the two; either empty gives the other.
Uri UriJoin(const String& base, const String& relative);
