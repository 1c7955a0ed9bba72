#pragma once

#include <cstdint>

// The fixed words the HTTP client shares: methods, content types, content
// encodings, protocol versions and status names. The numbers are what
// requests and responses store.

namespace HttpMethod
{
    constexpr int kNone = -1;
    constexpr int kGet = 0;
    constexpr int kPost = 1;
    constexpr int kHead = 2;
    constexpr int kPut = 3;
    constexpr int kDelete = 4;
    constexpr int kOptions = 5;
    constexpr int kTrace = 6;
    constexpr int kConnect = 7;
    constexpr int kPatch = 8;
    constexpr int kCount = 9;
}

namespace HttpContentType
{
    constexpr int kOctetStream = 0;
    constexpr int kJson = 1;
    constexpr int kForm = 2;
    // Also "unspecified": no Accept header, and a response's type before its
    // headers say otherwise.
    constexpr int kPlainText = 3;
    constexpr int kHtml = 4;
    constexpr int kXml = 5;
}

namespace HttpContentEncoding
{
    constexpr int kNone = 0;
    constexpr int kDeflate = 1;
    constexpr int kXGzip = 2;
}

// Major version in the high 16 bits, minor in the low 16; 0 is "not given".
namespace HttpVersion
{
    constexpr int kHttp11 = 0x10001;
    constexpr int kHttp10 = 0x10000;
}

// What a request answers beside the server's status.
namespace HttpAnswer
{
    // The client cannot run http transfers.
    constexpr int kNoClient = 1;
    // The request was refused or the transfer failed.
    constexpr int kRefused = 400;
    // A time limit stopped the transfer (the response's state then says
    // failed, unlike a server's own 408).
    constexpr int kTimedOut = 408;
}

// Constant texts; every code without a name, and 0, gives "UNKNOWN".
const char* HttpStatusName(int code);
// Values 1 to 5 give their MIME text; everything else the octet-stream text.
const char* HttpContentTypeName(int type);
// Exact, case-sensitive comparison with the bare MIME texts; null or no
// match gives kPlainText.
int HttpContentTypeFromName(const char* name);
// Only "deflate" and "x-gzip" are recognised; everything else is kNone.
int HttpContentEncodingFromName(const char* name);
// Exact, case-sensitive; null or no match gives HttpMethod::kNone.
int HttpMethodFromName(const char* name);
// Upper-case digit for 0 to 15; anything outside 0 to 14 gives 'F'.
char HexDigitChar(int value);
// 0 for a character that is no hex digit.
int HexDigitValue(char character);
bool IsAsciiLetter(char character);
bool IsAsciiDigit(char character);
