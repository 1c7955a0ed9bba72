#include "FuzzReaders.h"

#include "services/HttpResponse.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool IsOneOf(int value, int low, int high)
{
    return value >= low && value <= high;
}

// What the header record may hold after any line; anything else stops the
// program.
void CheckHeaders(const HttpResponseHeaders& headers, std::size_t taken, std::size_t length)
{
    const int status = headers.GetStatusCode();
    const int version = headers.GetVersion();
    const bool valid = (status == 0 || IsOneOf(status, 100, 999)) && headers.GetContentLength() >= -1 &&
                       headers.GetRangeStart() >= -1 && IsOneOf(headers.GetContentType(), 0, 5) &&
                       IsOneOf(headers.GetContentEncoding(), 0, 2) &&
                       (version == 0 || version == HttpVersion::kHttp10 || version == HttpVersion::kHttp11) &&
                       taken == (headers.HasAmbiguousLength() ? 0 : length);
    if (!valid)
        std::abort();
    for (const int method : headers.GetAllowedMethods())
        if (!IsOneOf(method, 0, HttpMethod::kCount - 1))
            std::abort();
}

// Hands the bytes line by line (each with its line end) to a response's
// header function, as the transfer library hands over the header blocks of
// an answer, until a line is refused; then the rest to the body function.
// Returns how many lines were taken.
std::uint32_t ReadHttpHeaders(const std::uint8_t* data, std::size_t size)
{
    HttpResponse response;
    const char* text = reinterpret_cast<const char*>(data);
    std::uint32_t lines = 0;
    std::size_t start = 0;
    while (start < size)
    {
        const void* lineFeed = std::memchr(text + start, '\n', size - start);
        const std::size_t end =
            lineFeed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text) + 1 : size;
        const std::size_t length = end - start;
        HttpHeaderValue(text + start, static_cast<int>(length));
        const std::size_t taken = HttpResponse::OnHeaderLine(text + start, 1, length, &response);
        CheckHeaders(response.GetHeaders(), taken, length);
        start = end;
        if (taken != length)
            return lines;
        ++lines;
        // An empty line ends a block: another answer's status line, or the
        // body, follows.
        const bool blank = text[end - length] == '\r' || text[end - length] == '\n';
        if (blank && start < size && (size - start < 5 || std::memcmp(text + start, "HTTP/", 5) != 0))
        {
            HttpResponse::OnBodyData(text + start, 1, size - start, &response);
            break;
        }
    }
    return lines;
}

const FuzzReaderRegistration httpHeadersRegistration("HttpHeaders", ReadHttpHeaders);
} // namespace
