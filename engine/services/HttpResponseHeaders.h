#pragma once

#include "services/HttpVocabulary.h"

#include "core/String.h"

#include <cstdint>
#include <vector>

// What the header lines of a response said. A response reset keeps it, so a
// record reused for several transfers gathers their lines.
//
// The status code, the length and the range describe the latest answer
// alone: they start again at the status line that opens each block of
// header lines (an interim answer, a redirect, the final answer).
class HttpResponseHeaders
{
public:
    // Takes one header line (with or without its line end); lines it does
    // not know are ignored. The empty line ends a block.
    void ParseLine(const char* line, int length);
    void Clear();
    // Forgets the latest answer, so that the next line opens a new one; the
    // named fields stay. Called before every transfer.
    void BeginTransfer();

    // 0 until a status line was seen.
    int GetStatusCode() const { return statusCode_; }
    // -1 when the answer gave none.
    std::int64_t GetContentLength() const { return contentLength_; }
    // Two Content-Length values that differ, or one that is no number: the
    // end of the body cannot be known, so the answer must be refused.
    bool HasAmbiguousLength() const { return ambiguousLength_; }
    // The latest answer's headers came whole, up to the empty line that ends
    // them. A connection closed before it cut the answer, whatever status
    // the answer started with.
    bool IsComplete() const { return statusCode_ != 0 && atBlockStart_; }
    // The first byte's offset of a "Content-Range: bytes first-last/size"
    // line; -1 without one.
    std::int64_t GetRangeStart() const { return rangeStart_; }

    int GetVersion() const { return version_; }
    int GetContentType() const { return contentType_; }
    int GetContentEncoding() const { return contentEncoding_; }
    const std::vector<int>& GetAllowedMethods() const { return allowedMethods_; }
    const String& GetServer() const { return server_; }
    const String& GetLocation() const { return location_; }
    const String& GetDate() const { return date_; }

private:
    void StartAnswer(const char* line, int length);
    void ParseStatusLine(const char* line, int length);
    void ParseAllow(const char* value, int length);
    void ParseContentLength(const char* value, int length);
    void ParseContentRange(const char* value, int length);

    int version_ = HttpVersion::kHttp11;
    int contentType_ = HttpContentType::kPlainText;
    int contentEncoding_ = HttpContentEncoding::kNone;
    std::vector<int> allowedMethods_;
    String server_;
    String location_;
    String date_;
    int statusCode_ = 0;
    std::int64_t contentLength_ = -1;
    bool ambiguousLength_ = false;
    std::int64_t rangeStart_ = -1;
    bool atBlockStart_ = true;
};

// The character two places after the line's first ':', or null when there
// is no ':' or fewer than three characters from it to the end.
const char* HttpHeaderValue(const char* line, int length);
