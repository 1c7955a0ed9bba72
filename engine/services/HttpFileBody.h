#pragma once

#include "services/HttpBody.h"

#include <cstdint>

class Stream;

// A body streamed from or into a file. It has no block of its own, so it can
// be uploaded (PUT, PATCH) but not posted.
class HttpFileBody : public HttpBody
{
public:
    // Opens the path as a disk file; the body is invalid when that fails.
    HttpFileBody(const char* path, std::uint32_t mode);
    // Takes the stream; owned streams are deleted with the body.
    HttpFileBody(Stream* stream, bool owns);
    ~HttpFileBody() override;

    int Write(const void* data, int size) override;
    int Read(void* buffer, int size) override;
    const void* GetData() const override { return nullptr; }
    // -1 for a file too large for an int.
    int GetSize() const override;
    bool IsValid() const override;

private:
    Stream* stream_ = nullptr;
    bool owns_ = false;
};
