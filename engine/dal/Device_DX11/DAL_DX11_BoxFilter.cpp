/*
 * Makes the next smaller mip by averaging blocks of source texels, each channel by itself, into a
 * newly allocated target.
 */
#include "dal/Device_DX11/DAL_DX11_BoxFilter.h"

#include <algorithm>

bool DAL_DX11_BoxFilter(const DAL_Pixels& source, DAL_Pixels& target)
{
    const std::uint32_t width = std::max(source.Width() / 2, 1u);
    const std::uint32_t height = std::max(source.Height() / 2, 1u);
    if (source.BytesPerPixel() != 4 || !target.Allocate(width, height, 4))
        return false;
    // An axis of length 1 has no second texel to read. On an odd length the last texel is left
    // out: width 5 gives 2 texels, covering columns 0 to 3.
    const std::uint32_t spanX = source.Width() > 1 ? 2 : 1;
    const std::uint32_t spanY = source.Height() > 1 ? 2 : 1;
    const std::uint32_t count = spanX * spanY;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        std::uint8_t* to = target.Row(y);
        for (std::uint32_t x = 0; x < width; ++x, to += 4)
        {
            for (std::uint32_t channel = 0; channel < 4; ++channel)
            {
                std::uint32_t sum = 0;
                for (std::uint32_t dy = 0; dy < spanY; ++dy)
                    for (std::uint32_t dx = 0; dx < spanX; ++dx)
                        sum += source.Row(y * 2 + dy)[(x * 2 + dx) * 4 + channel];
                // Adding half the count rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4
                // gives 11 where 42 / 4 would give 10.
                to[channel] = static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return true;
}
