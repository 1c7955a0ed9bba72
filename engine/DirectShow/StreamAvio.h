#pragma once

#include <memory>

class Stream;
struct AVIOContext;

namespace DirectShow
{
// FFmpeg's byte input over an engine stream, so that files inside pack
// archives open like any other.
class StreamAvio
{
public:
    // Null for a missing stream or when FFmpeg has no memory.
    static std::unique_ptr<StreamAvio> Create(std::unique_ptr<Stream> stream);
    ~StreamAvio();
    StreamAvio(const StreamAvio&) = delete;
    StreamAvio& operator=(const StreamAvio&) = delete;

    AVIOContext* GetContext() const { return context_; }

private:
    explicit StreamAvio(std::unique_ptr<Stream> stream);
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence);

    std::unique_ptr<Stream> stream_;
    AVIOContext* context_ = nullptr;
};
} // namespace DirectShow
