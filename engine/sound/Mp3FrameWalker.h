#pragma once

#include "sound/Mp3FrameHeader.h"

#include <cstdint>

class Stream;

// Steps from frame header to frame header through an MPEG audio stream from
// its start, over ID3v2 tags in front of the first frame. Reads four bytes
// per frame and seeks to absolute positions only.
class Mp3FrameWalker
{
public:
    enum class Step
    {
        kFrame,
        // Out of bytes, or bytes that are no frame header: the frames so far
        // are the stream's.
        kEnd,
        // A header with a reserved version or layer or the free format: the
        // frames cannot be counted.
        kUncountable,
    };

    explicit Mp3FrameWalker(Stream& stream) : stream_(stream) {}

    // Moves to the next frame; on kFrame, Header and Offset describe it.
    Step Next();
    const Mp3FrameHeader& Header() const { return header_; }
    std::uint64_t Offset() const { return offset_; }

private:
    bool ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::uint32_t length);

    Stream& stream_;
    Mp3FrameHeader header_;
    std::uint64_t offset_ = 0;
    std::uint64_t next_ = 0;
    bool seenFrame_ = false;
};
