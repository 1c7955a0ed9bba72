/*
 * Turns packed colours into float vectors and keeps the shared drawing tint in ParticleState,
 * limiting each channel as it is stored.
 */
#include "particles/ParticleColour.h"

#include "particles/ParticleState.h"

#include <algorithm>

namespace
{
constexpr float kByteScale = 1.0f / 255.0f;

float ByteAt(std::uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFFu) * kByteScale;
}

float Limit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

Vector4 ParticleColorFromARGB(std::uint32_t argb)
{
    // Alpha sits in the top byte but goes last: 0xFF000000 gives (0, 0, 0, 1).
    return {ByteAt(argb, 16), ByteAt(argb, 8), ByteAt(argb, 0), ByteAt(argb, 24)};
}

const Vector4& GetParticleTint()
{
    return GetParticleState().tint;
}

void SetParticleTint(const Vector4& colour)
{
    GetParticleState().tint = {Limit(colour.x), Limit(colour.y), Limit(colour.z), Limit(colour.w)};
}
