#pragma once

#include "services/HttpVocabulary.h"

#include "core/String.h"

#include <cstdint>
#include <vector>

// What the header lines of a response said. A response reset keeps it, so a
// record reused for several transfers gathers their lines.
class HttpResponseHeaders
{
public:
    // Takes one header line (with or without its line end); lines it does
    // not know are ignored.
    void ParseLine(const char* line, int length);
    void Clear();

    int GetVersion() const { return version_; }
    int GetContentType() const { return contentType_; }
    int GetContentEncoding() const { return contentEncoding_; }
    const std::vector<int>& GetAllowedMethods() const { return allowedMethods_; }
    const String& GetServer() const { return server_; }
    const String& GetLocation() const { return location_; }
    const String& GetDate() const { return date_; }

private:
    void ParseStatusLine(const char* line, int length);
    void ParseAllow(const char* value, int length);

    int version_ = HttpVersion::kHttp11;
    int contentType_ = HttpContentType::kPlainText;
    int contentEncoding_ = HttpContentEncoding::kNone;
    std::vector<int> allowedMethods_;
    String server_;
    String location_;
    String date_;
};

// The character two places after the line's first ':', or null when there
// is no ':' or fewer than three characters from it to the end.
const char* HttpHeaderValue(const char* line, int length);
