/*
 * Turns a response's header lines, handed in one at a time, into fields a caller can query.
 * ParseLine is the way in: an empty line arms atBlockStart_, and a following line that starts with
 * "HTTP/" resets the values of the latest answer before its own status is read. The text fields,
 * the version and the allowed methods outlast that reset and go only with Clear. Text values are
 * located by HttpHeaderValue, while the length and the range pass through TrimmedValue and
 * ReadNumber, which check them more strictly. Nothing here locks; HttpStream holds its buffer lock
 * around the calls.
 */
#include "services/HttpResponseHeaders.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <strings.h>

namespace
{
    bool StartsWith(const char* line, int length, const char* prefix)
    {
        const int prefixLength = static_cast<int>(std::strlen(prefix));
        // The length test comes first because the line need not end in a null character. Letter
        // case is ignored, as header names require.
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

    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    // The value after the line's first ':' without the blanks around it
    // and without the line end; false when there is no ':'.
    bool TrimmedValue(const char* line, int length, const char*& value, int& valueLength)
    {
        // "Content-Length:  42 \r\n" gives "42" with length 2. A value of blanks alone still
        // answers true, with length 0, so the caller must cope with empty text.
        const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<std::size_t>(length)));
        if (colon == nullptr)
            return false;
        const char* end = line + length;
        value = colon + 1;
        while (value < end && IsBlank(*value))
            ++value;
        valueLength = ValueLength(value, end);
        while (valueLength > 0 && IsBlank(value[valueLength - 1]))
            --valueLength;
        return true;
    }

    // A run of decimal digits at text; false without one or when it does not
    // fit 63 bits. position moves past the digits.
    bool ReadNumber(const char* text, int length, int& position, std::int64_t& number)
    {
        const int start = position;
        number = 0;
        for (; position < length && text[position] >= '0' && text[position] <= '9'; ++position)
        {
            const int digit = text[position] - '0';
            // Tests before multiplying, since signed overflow is undefined. With
            // 922337203685477580 read so far, a 7 still fits and gives the 63-bit maximum, while
            // an 8 is refused.
            if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return false;
            number = number * 10 + digit;
        }
        return position > start;
    }

    void AssignValue(String& field, const char* line, int length)
    {
        // A line without a value leaves the field as it was; otherwise the latest line wins.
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
    // The count includes the colon itself, so colon + 2 stays inside the line: "A: b" leaves 3 and
    // yields "b", "A: " leaves 2 and yields null.
    if (colon == nullptr || line + length - colon < 3)
        return nullptr;
    return colon + 2;
}

void HttpResponseHeaders::ParseLine(const char* line, int length)
{
    if (line == nullptr || length <= 0)
        return;
    // A line that starts with CR or LF, so that no text precedes its end, counts as empty.
    if (ValueLength(line, line + length) == 0)
    {
        atBlockStart_ = true;
        return;
    }
    // Only the first line of a block opens an answer: a header line that
    // merely looks like a status line must not wipe what the answer said.
    if (atBlockStart_ && StartsWith(line, length, "HTTP/"))
        StartAnswer(line, length);
    // Cleared only after the test above has used it. IsComplete then stays false until the empty
    // line that ends this block.
    atBlockStart_ = false;
    if (StartsWith(line, length, "HTTP"))
        ParseStatusLine(line, length);
    else if (IsField(line, length, "Content-Type"))
    {
        const char* value = HttpHeaderValue(line, length);
        if (value == nullptr)
            return;
        int valueLength = ValueLength(value, line + length);
        // Parameters are cut off: "text/html; charset=utf-8" shrinks from 24 characters to the 9
        // of "text/html".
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
        // AssignValue does not tell whether it found a value, so this asks again; without one the
        // earlier encoding stays.
        if (HttpHeaderValue(line, length) != nullptr)
            contentEncoding_ = HttpContentEncodingFromName(value.CStr());
    }
    else if (IsField(line, length, "Server"))
        AssignValue(server_, line, length);
    else if (IsField(line, length, "Location"))
        AssignValue(location_, line, length);
    else if (IsField(line, length, "Date"))
        AssignValue(date_, line, length);
    else if (IsField(line, length, "Content-Length"))
    {
        const char* value = nullptr;
        int valueLength = 0;
        if (TrimmedValue(line, length, value, valueLength))
            ParseContentLength(value, valueLength);
    }
    else if (IsField(line, length, "Content-Range"))
    {
        const char* value = nullptr;
        int valueLength = 0;
        if (TrimmedValue(line, length, value, valueLength))
            ParseContentRange(value, valueLength);
    }
    else if (IsField(line, length, "Allow"))
    {
        const char* value = HttpHeaderValue(line, length);
        if (value != nullptr)
            ParseAllow(value, ValueLength(value, line + length));
    }
}

void HttpResponseHeaders::BeginTransfer()
{
    // Zero is a valid length and a valid offset, so -1 marks those as absent. With the status at
    // 0, IsComplete is false although atBlockStart_ is set.
    statusCode_ = 0;
    contentLength_ = -1;
    ambiguousLength_ = false;
    rangeStart_ = -1;
    atBlockStart_ = true;
}

void HttpResponseHeaders::StartAnswer(const char* line, int length)
{
    // Runs before the status is read, so that a malformed status line leaves code 0 and no length
    // or range of the previous answer. It also sets atBlockStart_, which ParseLine clears right
    // after.
    BeginTransfer();
    // "HTTP/1.1 200 OK": three digits after the version and its blanks.
    const char* end = line + length;
    const char* code = static_cast<const char*>(std::memchr(line, ' ', static_cast<std::size_t>(length)));
    if (code == nullptr)
        return;
    while (code < end && *code == ' ')
        ++code;
    // A code is 100 to 999.
    if (end - code < 3 || code[0] == '0' || (end - code > 3 && IsAsciiDigit(code[3])))
        return;
    int status = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (!IsAsciiDigit(code[i]))
            return;
        status = status * 10 + (code[i] - '0');
    }
    // Stored only once all three digits have passed: "204" builds 2, 20, 204, while "20x" returns
    // earlier and leaves 0.
    statusCode_ = status;
}

// One number, or a list of the same number (a proxy may join repeated
// lines); every line of the answer must give the same.
void HttpResponseHeaders::ParseContentLength(const char* value, int length)
{
    int position = 0;
    for (;;)
    {
        while (position < length && IsBlank(value[position]))
            ++position;
        std::int64_t number = 0;
        // contentLength_ also carries the number from earlier items and lines, -1 meaning none
        // yet. "5, 5" passes and "5, 6" is ambiguous; so are an empty value and "5,", where no
        // digits follow.
        if (!ReadNumber(value, length, position, number) || (contentLength_ >= 0 && number != contentLength_))
        {
            // Stays set until BeginTransfer. HttpStream::OnHeader sees it after the same line and
            // stops the transfer.
            ambiguousLength_ = true;
            return;
        }
        contentLength_ = number;
        while (position < length && IsBlank(value[position]))
            ++position;
        if (position == length)
            return;
        if (value[position] != ',')
        {
            ambiguousLength_ = true;
            return;
        }
        ++position;
    }
}

void HttpResponseHeaders::ParseContentRange(const char* value, int length)
{
    // Reset first, so that a range that cannot be read does not leave the offset of an earlier
    // line.
    rangeStart_ = -1;
    if (!StartsWith(value, length, "bytes"))
        return;
    int position = 5;
    if (position >= length || !IsBlank(value[position]))
        return;
    while (position < length && IsBlank(value[position]))
        ++position;
    std::int64_t first = 0;
    if (ReadNumber(value, length, position, first) && position < length && value[position] == '-')
        rangeStart_ = first;
}

void HttpResponseHeaders::ParseStatusLine(const char* line, int length)
{
    const char* slash = static_cast<const char*>(std::memchr(line, '/', static_cast<std::size_t>(length)));
    const char* end = line + length;
    if (slash == nullptr || slash + 1 >= end || slash[1] != '1')
    {
        // A major version other than 1, as in "HTTP/2 200", is recorded as 0.
        version_ = 0;
        return;
    }
    // slash[3] is the minor digit: "HTTP/1.1" gives kHttp11, "HTTP/1.0" or a line that ends before
    // that digit gives kHttp10.
    version_ = slash + 3 < end && slash[3] == '1' ? HttpVersion::kHttp11 : HttpVersion::kHttp10;
}

void HttpResponseHeaders::ParseAllow(const char* value, int length)
{
    String item;
    // Runs one step past the last character so that the final item, which no comma follows, is
    // stored too; i == length is tested first, so value[length] is not read.
    for (int i = 0; i <= length; ++i)
    {
        if (i == length || value[i] == ',')
        {
            const int method = HttpMethodFromName(item.CStr());
            // Unknown names and the empty items between adjacent commas are dropped. Methods add
            // to those of earlier lines, and repeats are kept.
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
    // Resets the values of the latest answer as well, leaving the record as a newly constructed
    // one.
    BeginTransfer();
}
