#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

// The zlib wrapper around a raw deflate stream: the two-byte header in front
// and the Adler-32 of the data behind it. Read and checked here, apart from
// zlib, the checksum runs through libdeflate's vectorised Adler-32, several
// times as fast as zlib's own. Accepts what zlib's inflate accepts with its
// default window: deflate, a window of at most 32 KiB, no preset dictionary.
class ZlibWrapper
{
public:
    enum class Step
    {
        // The input ran out first; call again with more.
        NeedsInput,
        Done,
        // Not a zlib header, or a checksum that differs from the data's.
        Bad,
    };

    // Consumes header bytes from the front of the stream's input.
    Step TakeHeader(z_stream& stream);
    // Adds inflated bytes to the checksum, in order.
    void AddData(const void* data, std::size_t length);
    // Consumes the trailer's bytes from the front of the stream's input and
    // compares it with the checksum of the data added.
    Step TakeTrailer(z_stream& stream);

private:
    // Gathers bytes up to count, across calls.
    bool Gather(z_stream& stream, std::uint32_t count);

    std::uint8_t bytes_[4] = {};
    std::uint32_t gathered_ = 0;
    std::uint32_t adler_ = 1;
};
