/*
 * Steps through a stream frame by frame, reading only headers and jumping by each frame's computed
 * length. ID3v2 tags are skipped only before the first frame; later, bytes without a frame header
 * end the walk.
 */
#include "sound/Mp3FrameWalker.h"

#include "core/Stream.h"

#include <cstring>

bool Mp3FrameWalker::ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::uint32_t length)
{
    return stream_.Seek(offset) && stream_.Read(bytes, length) == length;
}

Mp3FrameWalker::Step Mp3FrameWalker::Next()
{
    std::uint8_t bytes[10];
    for (;;)
    {
        if (!ReadAt(next_, bytes, Mp3FrameHeader::kSize))
            return Step::kEnd;
        if (seenFrame_ || std::memcmp(bytes, "ID3", 3) != 0)
            break;
        if (!ReadAt(next_ + Mp3FrameHeader::kSize, bytes + Mp3FrameHeader::kSize, 6))
            return Step::kEnd;
        // With all ten header bytes present the size is at least 10, so the loop moves forward.
        next_ += GetId3TagSize(bytes, sizeof(bytes));
    }
    if (!ReadMp3FrameHeader(bytes, Mp3FrameHeader::kSize, header_))
        return Step::kEnd;
    if (!header_.HasLength())
        return Step::kUncountable;
    seenFrame_ = true;
    offset_ = next_;
    next_ += header_.frameLength;
    return Step::kFrame;
}
