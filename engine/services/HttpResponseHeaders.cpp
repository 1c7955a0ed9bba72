#include "services/HttpResponseHeaders.h"

#include <cstring>
#include <strings.h>

namespace
{
    bool StartsWith(const char* line, int length, const char* prefix)
    {
        const int prefixLength = static_cast<int>(std::strlen(prefix));
        return length >= prefixLength && strncasecmp(line, prefix, static_cast<std::size_t>(prefixLength)) == 0;
    }

    // The whole field name, so that "Server-Timing" is not taken for "Server".
    bool IsField(const char* line, int length, const char* name)
    {
        const int nameLength = static_cast<int>(std::strlen(name));
        return StartsWith(line, length, name) && length > nameLength && line[nameLength] == ':';
    }

    // Length of the value up to the line end (CR or LF) or the line's end.
    int ValueLength(const char* value, const char* lineEnd)
    {
        const char* end = value;
        while (end < lineEnd && *end != '\r' && *end != '\n')
            ++end;
        return static_cast<int>(end - value);
    }

    void AssignValue(String& field, const char* line, int length)
    {
        const char* value = HttpHeaderValue(line, length);
        if (value != nullptr)
            field.Assign(value, static_cast<std::uint32_t>(ValueLength(value, line + length)));
    }
}

const char* HttpHeaderValue(const char* line, int length)
{
    if (line == nullptr || length <= 0)
        return nullptr;
    const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<std::size_t>(length)));
    if (colon == nullptr || line + length - colon < 3)
        return nullptr;
    return colon + 2;
}

void HttpResponseHeaders::ParseLine(const char* line, int length)
{
    if (line == nullptr || length <= 0)
        return;
    if (StartsWith(line, length, "HTTP"))
        ParseStatusLine(line, length);
    else if (IsField(line, length, "Content-Type"))
    {
        const char* value = HttpHeaderValue(line, length);
        if (value == nullptr)
            return;
        int valueLength = ValueLength(value, line + length);
        const void* semicolon = std::memchr(value, ';', static_cast<std::size_t>(valueLength));
        if (semicolon != nullptr)
            valueLength = static_cast<int>(static_cast<const char*>(semicolon) - value);
        if (valueLength > 0)
            contentType_ = HttpContentTypeFromName(String(value, static_cast<std::uint32_t>(valueLength)).CStr());
    }
    else if (IsField(line, length, "Content-Encoding"))
    {
        String value;
        AssignValue(value, line, length);
        if (HttpHeaderValue(line, length) != nullptr)
            contentEncoding_ = HttpContentEncodingFromName(value.CStr());
    }
    else if (IsField(line, length, "Server"))
        AssignValue(server_, line, length);
    else if (IsField(line, length, "Location"))
        AssignValue(location_, line, length);
    else if (IsField(line, length, "Date"))
        AssignValue(date_, line, length);
    else if (IsField(line, length, "Allow"))
    {
        const char* value = HttpHeaderValue(line, length);
        if (value != nullptr)
            ParseAllow(value, ValueLength(value, line + length));
    }
}

void HttpResponseHeaders::ParseStatusLine(const char* line, int length)
{
    const char* slash = static_cast<const char*>(std::memchr(line, '/', static_cast<std::size_t>(length)));
    const char* end = line + length;
    if (slash == nullptr || slash + 1 >= end || slash[1] != '1')
    {
        version_ = 0;
        return;
    }
    version_ = slash + 3 < end && slash[3] == '1' ? HttpVersion::kHttp11 : HttpVersion::kHttp10;
}

void HttpResponseHeaders::ParseAllow(const char* value, int length)
{
    String item;
    for (int i = 0; i <= length; ++i)
    {
        if (i == length || value[i] == ',')
        {
            const int method = HttpMethodFromName(item.CStr());
            if (!item.IsEmpty() && method != HttpMethod::kNone)
                allowedMethods_.push_back(method);
            item.MakeEmpty();
        }
        else if (value[i] != ' ')
            item.Append(value + i, 1);
    }
}

void HttpResponseHeaders::Clear()
{
    version_ = HttpVersion::kHttp11;
    contentType_ = HttpContentType::kPlainText;
    contentEncoding_ = HttpContentEncoding::kNone;
    allowedMethods_.clear();
    server_.Clear();
    location_.Clear();
    date_.Clear();
}
