/*
 * Places Y, U and V one after another in a single buffer, each offset built from the sizes before
 * it.
 */
#include "VideoRenderer/TheoraFrameLayout.h"

namespace
{
std::uint32_t Align16(std::uint32_t value) { return (value + 15) & ~15u; }
} // namespace

TheoraFrameLayout TheoraFrameLayout::For(std::uint32_t width, std::uint32_t height)
{
    TheoraFrameLayout layout;
    layout.width = width;
    layout.height = height;
    layout.lumaStride = Align16(width);
    layout.chromaStride = Align16((width + 1) >> 1);
    layout.uArrayOffset = Align16(height * layout.lumaStride);
    // For 50x35: strides 64 and 32, U at 2240, 32 * (18 + 2) = 640 bytes here, V at 2880, 3520 in
    // all.
    layout.chromaArraySize = layout.chromaStride * (((height + 1) >> 1) + 2);
    layout.vArrayOffset = Align16(layout.chromaArraySize + layout.uArrayOffset);
    layout.bufferSize = Align16(layout.chromaArraySize + layout.vArrayOffset);
    return layout;
}
