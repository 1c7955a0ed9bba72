/*
 * Converts directions to 32-bit words of three ten-bit fields and back, and recodes such words for
 * vertex buffers that take only eight bits per field. UnpackNormal rescales what it reads, since
 * the rounding in PackNormal shifts the length slightly. The storage mode is process-wide state,
 * settled once by ChooseDirectionStorage. StoreDirection and RestoreDirection must be given the
 * same mode for a word to come back.
 */
#include "scene/PackedDirection.h"

#include "dal/DAL_Device.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace
{
constexpr std::uint32_t kDirectionFieldMask = 0x3FF;
// The single-precision value nearest to 1/1023.
constexpr float kDirectionFieldStep = 0.0009775171f;

// Truncates rather than rounds, so 0 has no exact code: 0 * 0.5 + 0.5 = 0.5, times 1023 is 511.5,
// stored as 511, which unpacks to about -0.001.
std::uint32_t PackDirectionComponent(float value)
{
    const float unit = std::clamp(value * 0.5f + 0.5f, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(unit * 1023.0f);
}

float UnpackDirectionField(std::uint32_t word, std::uint32_t shift)
{
    return static_cast<float>((word >> shift) & kDirectionFieldMask) * kDirectionFieldStep * 2.0f - 1.0f;
}

std::once_flag directionStorageChosen;
DirectionStorage directionStorage = DirectionStorage::Packed10;
} // namespace

std::uint32_t PackNormal(float x, float y, float z)
{
    // A NaN component (an unpacked direction of infinite length) stores 0:
    // converting NaN to an integer is undefined.
    const auto component = [](float value) { return std::isnan(value) ? 0u : PackDirectionComponent(value); };
    return component(x) | (component(y) << 10) | (component(z) << 20);
}

Vector4 UnpackNormal(std::uint32_t word)
{
    return NormalizeDirection(
        {UnpackDirectionField(word, 0), UnpackDirectionField(word, 10), UnpackDirectionField(word, 20), 0.0f});
}

Vector4 NormalizeDirection(const Vector4& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    // Finite components can overflow the sum too; the scale would then be 1 / infinity = 0 and a
    // huge vector would pass for a zero one.
    if (std::isinf(squared))
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, 0.0f};
    }
    const float scale = 1.0f / std::sqrt(squared);
    return {v.x * scale, v.y * scale, v.z * scale, 0.0f};
}

DirectionStorage AskDirectionStorage(const DAL_Device* device)
{
    if (device == nullptr || device->IsFormatSupported(DAL_FORMAT_R10G10B10A2_UNORM, DAL_USAGE_VERTEX_ELEMENT, 0))
        return DirectionStorage::Packed10;
    return DirectionStorage::Bytes8;
}

DAL_FORMAT GetDirectionFormat(const DAL_Device* device)
{
    return AskDirectionStorage(device) == DirectionStorage::Packed10 ? DAL_FORMAT_R10G10B10A2_UNORM
                                                                     : DAL_FORMAT_R8G8B8A8_UNORM;
}

DirectionStorage ChooseDirectionStorage(const DAL_Device* device)
{
    // Concurrent callers wait here until the first has finished, so the plain variable is settled
    // before it is read.
    std::call_once(directionStorageChosen, [device] { directionStorage = AskDirectionStorage(device); });
    return directionStorage;
}

DirectionStorage GetDirectionStorage()
{
    // A call made before the renderer has started settles Packed10 for the rest of the process.
    const Renderer* renderer = PeekStartedRenderer();
    return ChooseDirectionStorage(renderer != nullptr ? renderer->GetDevice() : nullptr);
}

std::uint32_t StoreDirection(std::uint32_t word, DirectionStorage storage)
{
    if (storage == DirectionStorage::Packed10)
        return word;
    return ((word >> 2) & 0xFF) | (((word >> 12) & 0xFF) << 8) | (((word >> 22) & 0xFF) << 16);
}

std::uint32_t RestoreDirection(std::uint32_t word, DirectionStorage storage)
{
    if (storage == DirectionStorage::Packed10)
        return word;
    // Repeating the top two bits below the byte spreads 0 to 255 over 0 to 1023. Field 511 is
    // stored as 127 and comes back as 127 * 4 + 1 = 509.
    const auto widen = [](std::uint32_t byte) { return (byte << 2) | (byte >> 6); };
    return widen(word & 0xFF) | (widen((word >> 8) & 0xFF) << 10) | (widen((word >> 16) & 0xFF) << 20);
}
