#include "vfs/ZlibWrapper.h"

#include <libdeflate.h>

namespace
{
constexpr std::uint32_t kHeaderBytes = 2;
constexpr std::uint32_t kTrailerBytes = 4;
constexpr std::uint8_t kDeflateMethod = 8;
// A window of 2^(8 + 7) bytes, the largest deflate has.
constexpr std::uint8_t kLargestWindowInfo = 7;
constexpr std::uint8_t kPresetDictionaryFlag = 0x20;
} // namespace

bool ZlibWrapper::Gather(z_stream& stream, std::uint32_t count)
{
    while (gathered_ < count && stream.avail_in != 0)
    {
        bytes_[gathered_++] = *stream.next_in++;
        --stream.avail_in;
    }
    return gathered_ == count;
}

ZlibWrapper::Step ZlibWrapper::TakeHeader(z_stream& stream)
{
    if (!Gather(stream, kHeaderBytes))
        return Step::NeedsInput;
    gathered_ = 0;
    const std::uint8_t method = bytes_[0];
    const std::uint8_t flags = bytes_[1];
    const bool checked = (method * 256u + flags) % 31u == 0;
    const bool deflate = (method & 0x0F) == kDeflateMethod && (method >> 4) <= kLargestWindowInfo;
    return checked && deflate && (flags & kPresetDictionaryFlag) == 0 ? Step::Done : Step::Bad;
}

void ZlibWrapper::AddData(const void* data, std::size_t length)
{
    adler_ = libdeflate_adler32(adler_, data, length);
}

ZlibWrapper::Step ZlibWrapper::TakeTrailer(z_stream& stream)
{
    if (!Gather(stream, kTrailerBytes))
        return Step::NeedsInput;
    gathered_ = 0;
    const std::uint32_t stored = std::uint32_t{bytes_[0]} << 24 | std::uint32_t{bytes_[1]} << 16 |
                                 std::uint32_t{bytes_[2]} << 8 | bytes_[3];
    return stored == adler_ ? Step::Done : Step::Bad;
}
