#pragma once

#include <cstdint>

namespace d3d11
{
// How the stand-in reads the texels of a format channel by channel, for
// the work it does on them: clears of unordered-access views, mip
// generation and resolves.
struct TexelChannels
{
    // Bytes of one channel: 1, 2 or 4; 0 for a format it does not read.
    std::uint32_t bytes = 0;
    std::uint32_t count = 0;
    bool floating = false;

    std::uint32_t TexelBytes() const { return bytes * count; }
};

TexelChannels GetTexelChannels(std::uint32_t format);

// Channel by channel, the mean of count texels (integers rounded to
// nearest) into out; false for formats whose channels are neither 8-bit
// unsigned nor 32-bit float.
bool MeanOfTexels(const TexelChannels& channels, const std::uint8_t* const* texels, std::uint32_t count,
                  std::uint8_t* out);

// Every channel of one texel holding the value's low bits (32-bit float
// channels take its bits as they are).
void FillTexelBits(const TexelChannels& channels, std::uint32_t value, std::uint8_t* out);
} // namespace d3d11
