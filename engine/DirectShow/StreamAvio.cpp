/*
 * Lets FFmpeg read an engine stream through an I/O context whose callbacks receive the StreamAvio
 * itself as opaque pointer. Create hands out an object only with its context in place. ReadPacket
 * and SeekTo both work on the stream's own position; no second one is kept here. Stream, context
 * and buffer belong to the object, so it must outlive any demuxer that uses the context.
 */
#include "DirectShow/StreamAvio.h"

#include "core/Stream.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdio>

namespace DirectShow
{
namespace
{
constexpr int kAvioBufferBytes = 65536;
} // namespace

StreamAvio::StreamAvio(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

std::unique_ptr<StreamAvio> StreamAvio::Create(std::unique_ptr<Stream> stream)
{
    if (!stream)
        return nullptr;
    std::unique_ptr<StreamAvio> avio(new StreamAvio(std::move(stream)));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferBytes));
    if (buffer == nullptr)
        return nullptr;
    avio->context_ =
        avio_alloc_context(buffer, kAvioBufferBytes, 0, avio.get(), &StreamAvio::ReadPacket, nullptr, &StreamAvio::SeekTo);
    // The context owns the buffer only once it exists, so on failure the buffer is freed here by
    // hand.
    if (avio->context_ == nullptr)
    {
        av_free(buffer);
        return nullptr;
    }
    return avio;
}

StreamAvio::~StreamAvio()
{
    // FFmpeg may have replaced the buffer given in Create, so the context's current one is freed;
    // avio_context_free leaves it alone.
    if (context_ != nullptr)
        av_freep(&context_->buffer);
    avio_context_free(&context_);
}

int StreamAvio::ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<StreamAvio*>(opaque);
    Stream& stream = *self->stream_;
    // Some streams read all that is asked or nothing: ask only for what is
    // left.
    const std::uint64_t left = stream.Size() > stream.Tell() ? stream.Size() - stream.Tell() : 0;
    // With 100 bytes left and a size of 65536 this asks for 100.
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, size > 0 ? size : 0));
    if (wanted == 0)
        return AVERROR_EOF;
    const std::uint32_t got = stream.Read(buffer, wanted);
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t StreamAvio::SeekTo(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<StreamAvio*>(opaque);
    Stream& stream = *self->stream_;
    const std::int64_t size = static_cast<std::int64_t>(stream.Size());
    std::int64_t target = 0;
    // AVSEEK_FORCE is a flag mixed into whence and would keep the cases from matching. AVSEEK_SIZE
    // only asks for the length and moves nothing.
    switch (whence & ~AVSEEK_FORCE)
    {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(stream.Tell()) + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target equal to size is allowed; the next read then reports the end.
    if (target < 0 || target > size || !stream.Seek(static_cast<std::uint64_t>(target)))
        return AVERROR(EINVAL);
    return target;
}
} // namespace DirectShow
