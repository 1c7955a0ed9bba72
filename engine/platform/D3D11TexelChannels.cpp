/*
 * Describes a format's texels as equal channels and works on them without knowing the format
 * again. GetTexelChannels gives the channel size, count and kind, which MeanOfTexels and
 * FillTexelBits then use to step through raw bytes. Channel order is not recorded, as both treat
 * every channel alike.
 */
#include "platform/D3D11TexelChannels.h"

#include "platform/DxgiFormat.h"

#include <cstring>

namespace d3d11
{
TexelChannels GetTexelChannels(std::uint32_t format)
{
    switch (format)
    {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return {4, 4, true};
    // Typeless formats are read as integers, since nothing in them says float.
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    case DXGI_FORMAT_R32G32B32A32_UINT:
        return {4, 4, false};
    case DXGI_FORMAT_R32G32_FLOAT:
        return {4, 2, true};
    case DXGI_FORMAT_R32G32_UINT:
        return {4, 2, false};
    case DXGI_FORMAT_R32_FLOAT:
        return {4, 1, true};
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_R32_UINT:
        return {4, 1, false};
    case DXGI_FORMAT_R16G16B16A16_UNORM:
    case DXGI_FORMAT_R16G16B16A16_UINT:
        return {2, 4, false};
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_R8G8B8A8_UINT:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_TYPELESS:
    case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB:
        return {1, 4, false};
    case DXGI_FORMAT_R8G8_UNORM:
        return {1, 2, false};
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_R8_UINT:
        return {1, 1, false};
    default:
        // All zero: MeanOfTexels refuses it and FillTexelBits writes nothing.
        return {};
    }
}

bool MeanOfTexels(const TexelChannels& channels, const std::uint8_t* const* texels, std::uint32_t count,
                  std::uint8_t* out)
{
    // An empty set is refused too, as it would divide by zero. The 16-bit formats and 32-bit
    // integers in the table above end here.
    if (count == 0 || !((channels.bytes == 1 && !channels.floating) || (channels.bytes == 4 && channels.floating)))
        return false;
    for (std::uint32_t channel = 0; channel < channels.count; ++channel)
    {
        const std::uint32_t offset = channel * channels.bytes;
        if (channels.floating)
        {
            // Summed in double, so that adding many floats loses less precision than a float sum
            // would.
            double sum = 0.0;
            for (std::uint32_t texel = 0; texel < count; ++texel)
            {
                float value = 0.0f;
                // Copied bytewise because a texel pointer need not be aligned for a float.
                std::memcpy(&value, texels[texel] + offset, sizeof(value));
                sum += value;
            }
            const auto mean = static_cast<float>(sum / count);
            std::memcpy(out + offset, &mean, sizeof(mean));
        }
        else
        {
            std::uint32_t sum = 0;
            for (std::uint32_t texel = 0; texel < count; ++texel)
                sum += texels[texel][offset];
            // Adding half the count rounds to nearest, halves upwards: 1 and 2 give (3 + 1) / 2 =
            // 2.
            out[offset] = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return true;
}

void FillTexelBits(const TexelChannels& channels, std::uint32_t value, std::uint8_t* out)
{
    // For 2-byte channels, 0x12345678 puts the bytes 78 56 in each one.
    for (std::uint32_t channel = 0; channel < channels.count; ++channel)
    {
        // Little-endian: the first bytes of the value are its low bits.
        std::memcpy(out + channel * channels.bytes, &value, channels.bytes);
    }
}
} // namespace d3d11
