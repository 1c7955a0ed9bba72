/*
 * Converts colours between four floats and the packed 32-bit form; precision is lost, as 0.5 packs
 * to 127 and unpacks to about 0.498.
 */
#include "ui/Layer2DVertex.h"

namespace
{
std::uint32_t PackedChannel(float value)
{
    // Negated so that NaN, which fails every such comparison, also ends here.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<std::uint32_t>(value * 255.0f);
}
} // namespace

std::uint32_t PackLayer2DColour(const Vector4& colour)
{
    return PackedChannel(colour.x) | PackedChannel(colour.y) << 8 | PackedChannel(colour.z) << 16 |
           PackedChannel(colour.w) << 24;
}

Vector4 UnpackLayer2DColour(std::uint32_t colour)
{
    return {static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 8 & 0xFF) / 255.0f,
            static_cast<float>(colour >> 16 & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f};
}
