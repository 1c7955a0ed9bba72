#pragma once

#include <cstdint>

// The data of a request or a response. Bodies are shared through SharedRef
// between a request, its response and the caller.
class HttpBody
{
public:
    explicit HttpBody(int kind) : kind_(kind) {}
    virtual ~HttpBody() = default;
    HttpBody(const HttpBody&) = delete;
    HttpBody& operator=(const HttpBody&) = delete;

    // Appends; answers the bytes taken.
    virtual int Write(const void* data, int size) = 0;
    // Copies from the read position, which advances; answers the bytes copied.
    virtual int Read(void* buffer, int size) = 0;
    // The whole body as one block, or null when it has none.
    virtual const void* GetData() const = 0;
    virtual int GetSize() const = 0;
    virtual bool IsValid() const = 0;

    // An HttpContentType value.
    int GetKind() const { return kind_; }

private:
    int kind_;
};
