/*
 * Refuses writes by default and caps the size of a read.
 */
#include "sound/SoundDecoder.h"

#include <algorithm>

bool SoundDecoder::Write(const void*, std::uint32_t)
{
    return false;
}

std::uint32_t SoundDecoder::FramesThatFit(std::uint32_t frames) const
{
    const std::uint32_t frameSize = GetFrameSize();
    if (frameSize == 0)
        return 0;
    // With 4-byte frames, at most 536,870,911 frames pass.
    return std::min<std::uint32_t>(frames, 0x7FFFFFFFu / frameSize);
}
