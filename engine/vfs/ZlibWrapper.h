#pragma once

#include <cstdint>

// The two-byte zlib header in front of a raw deflate stream, read and
// checked apart from the inflater. Accepts what zlib's inflate accepts with
// its default window: deflate, a window of at most 32 KiB, no preset
// dictionary.
class ZlibWrapper
{
public:
    enum class Step
    {
        // The input ran out first; call again with more.
        NeedsInput,
        Done,
        // Not a zlib header.
        Bad,
    };

    // Consumes header bytes from the front of the input, advancing it.
    Step TakeHeader(std::uint8_t*& next, std::uint32_t& available);

private:
    static constexpr std::uint32_t kHeaderBytes = 2;

    std::uint8_t bytes_[kHeaderBytes] = {};
    std::uint32_t gathered_ = 0;
};
