/*
 * Translates between the numbers requests and responses store and the words for them, using
 * constant tables. Content types and methods are found by position, so the order of those tables
 * must follow the constants in the header; status codes have gaps and are searched for instead. A
 * lookup that finds nothing gives a fallback value rather than an error. The functions keep no
 * state, so they can be called from several threads at once.
 */
#include "services/HttpVocabulary.h"

#include <cstring>

namespace
{
    struct StatusEntry
    {
        int code;
        const char* name;
    };

    // The names are part of what callers show and compare; their spelling
    // stays as it is.
    constexpr StatusEntry kStatusNames[] = {
        {100, "HTTP_RS_INFORMATIONAL_CONTINUE"},
        {101, "HTTP_RS_INFORMATIONAL_SWITCHING_PROTOCOLS"},
        {200, "HTTP_RS_SUCCESS_OK"},
        {201, "HTTP_RS_SUCCESS_CREATED"},
        {202, "HTTP_RS_SUCCESS_ACCEPTED"},
        {203, "HTTP_RS_SUCCESS_NO_AUTHORITIVE_INFORMATION"},
        {204, "HTTP_RS_SUCCESS_NO_CONTENT"},
        {205, "HTTP_RS_SUCCESS_RESET_CONTENT"},
        {206, "HTTP_RS_SUCCESS_PARTIAL_CONTENT"},
        {300, "HTTP_RS_REDIRECTION_MULTIPLE_CHOICES"},
        {301, "HTTP_RS_REDIRECTION_MOVED_PERMANENTLY"},
        {302, "HTTP_RS_REDIRECTION_FOUND"},
        {303, "HTTP_RS_REDIRECTION_SEE_OTHER"},
        {304, "HTTP_RS_REDIRECTION_NOT_MODIFIED"},
        {305, "HTTP_RS_REDIRECTION_USE_PROXY"},
        {306, "HTTP_RS_REDIRECTION_UNUSED"},
        {307, "HTTP_RS_REDIRECTION_TEMPORARY_REDIRECT"},
        {400, "HTTP_RS_CLIENT_ERROR_BAD_REQUEST"},
        {401, "HTTP_RS_CLIENT_ERROR_UNATHORIZED"},
        {402, "HTTP_RS_CLIENT_ERROR_PAYMENT_REQUIRED"},
        {403, "HTTP_RS_CLIENT_ERROR_FORBIDEN"},
        {404, "HTTP_RS_CLIENT_ERROR_NOT_FOUND"},
        {405, "HTTP_RS_CLIENT_ERROR_METHOD_NOT_ALLOWED"},
        {406, "HTTP_RS_CLIENT_ERROR_NOT_ACCEPTABLE"},
        {407, "HTTP_RS_CLIENT_ERROR_PROXY_AUTH_REQUIRED"},
        {408, "HTTP_RS_CLIENT_ERROR_REQUEST_TIMEOUT"},
        {409, "HTTP_RS_CLIENT_ERROR_CONFLICT"},
        {410, "HTTP_RS_CLIENT_ERROR_GONE"},
        {411, "HTTP_RS_CLIENT_ERROR_LENGTH_REQUIRED"},
        {412, "HTTP_RS_CLIENT_ERROR_PRECONDITION_FAILED"},
        {413, "HTTP_RS_CLIENT_ERROR_REQUEST_ENTITY_TO_LARGE"},
        {414, "HTTP_RS_CLIENT_ERROR_REQUEST_URI_TO_LONG"},
        {415, "HTTP_RS_CLIENT_ERROR_UNSUPPORTED_MEDIA_TYPE"},
        {416, "HTTP_RS_CLIENT_ERROR_REQUEST_RANGE_NOT_SATISFIABLE"},
        {417, "HTTP_RS_CLIENT_ERROR_EXPECTATION_FAILED"},
        {500, "HTTP_RS_SERVER_ERROR_INTERNAL"},
        {501, "HTTP_RS_SERVER_ERROR_NOT_IMPLEMENTED"},
        {502, "HTTP_RS_SERVER_ERROR_BAD_GATEWAY"},
        {503, "HTTP_RS_SERVER_ERROR_SERVICE_UNAVILABLE"},
        {504, "HTTP_RS_SERVER_ERROR_GATEWAY_TIMEOUT"},
        {505, "HTTP_RS_SERVER_ERROR_HTTP_VERSION_NOT_SUPPORTED"},
    };

    // The position is the HttpContentType value: "text/plain" stands at index 3, which is
    // kPlainText. A type added after kXml also needs the upper bound in HttpContentTypeName
    // raised.
    constexpr const char* kContentTypeNames[] = {
        "application/octet-stream", "application/json", "application/x-www-form-urlencoded",
        "text/plain",               "text/html",        "text/xml",
    };

    // The fixed size stops a surplus name at compile time, but a missing one would leave a null
    // entry at the end, which IndexOf would pass to strcmp.
    constexpr const char* kMethodNames[HttpMethod::kCount] = {
        "GET", "POST", "HEAD", "PUT", "DELETE", "OPTIONS", "TRACE", "CONNECT", "PATCH",
    };

    // N comes from the table itself, so the search covers exactly its entries, and the index found
    // is the constant: "PUT" is at 3, which is HttpMethod::kPut.
    template <std::size_t N>
    int IndexOf(const char* const (&names)[N], const char* name, int none)
    {
        if (name == nullptr)
            return none;
        for (std::size_t i = 0; i < N; ++i)
            if (std::strcmp(names[i], name) == 0)
                return static_cast<int>(i);
        return none;
    }
}

const char* HttpStatusName(int code)
{
    // A code without an entry, such as 418, runs through the whole table and ends at the fallback.
    for (const StatusEntry& entry : kStatusNames)
        if (entry.code == code)
            return entry.name;
    return "UNKNOWN";
}

const char* HttpContentTypeName(int type)
{
    // Keeps the index inside the table. Type 0 takes this branch too and gets the same text that
    // it would find at its own index.
    if (type < HttpContentType::kJson || type > HttpContentType::kXml)
        return kContentTypeNames[HttpContentType::kOctetStream];
    return kContentTypeNames[type];
}

int HttpContentTypeFromName(const char* name)
{
    // Parameters are not cut off: "application/json; charset=utf-8" matches no entry and gives
    // kPlainText.
    return IndexOf(kContentTypeNames, name, HttpContentType::kPlainText);
}

int HttpContentEncodingFromName(const char* name)
{
    if (name == nullptr)
        return HttpContentEncoding::kNone;
    if (std::strcmp(name, "deflate") == 0)
        return HttpContentEncoding::kDeflate;
    if (std::strcmp(name, "x-gzip") == 0)
        return HttpContentEncoding::kXGzip;
    return HttpContentEncoding::kNone;
}

int HttpMethodFromName(const char* name)
{
    // The fallback of -1 is no index of the table, so a caller can tell a miss from a match, which
    // the content type lookup does not allow.
    return IndexOf(kMethodNames, name, HttpMethod::kNone);
}

char HexDigitChar(int value)
{
    if (value >= 0 && value <= 9)
        return static_cast<char>('0' + value);
    // 10 gives 'A' and 14 gives 'E'; 15 falls through to the last return, which is its digit.
    if (value >= 10 && value <= 14)
        return static_cast<char>('A' + value - 10);
    return 'F';
}

int HexDigitValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    // The same answer as for '0', so a caller that must tell the two apart has to check the
    // character beforehand.
    return 0;
}

bool IsAsciiLetter(char character)
{
    // Plain range comparisons do not depend on the locale, and a negative char is simply no
    // letter, whereas isalpha must not be given one.
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool IsAsciiDigit(char character)
{
    return character >= '0' && character <= '9';
}
