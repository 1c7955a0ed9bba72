/*
 * Keeps the camera, the sun angles and the screen mapping in the shared ParticleState.
 * PrepareParticleProjection builds the matrix and pixel mapping that ProjectToScreen applies, so
 * it has to run first, and again once the current particle matrix or the view has changed.
 * SetParticleCamera and SetParticleSunAngles only store values and leave that projection as it
 * was.
 */
#include "particles/ParticleCamera.h"

#include "particles/ParticleState.h"

#include "core/TruncToInt32.h"
#include "core/VectorMath.h"

namespace
{
constexpr float kTurnsPerRadian = 0.15915494f;

Vector4 Multiply(const Vector4& a, const Vector4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

Vector4 Add(const Vector4& a, const Vector4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
} // namespace

void SetParticleCamera(const ParticleViewport&, float yaw, float pitch, const Matrix4& orientation, float cameraX,
                       float cameraY, float cameraZ, const Vector4& forward)
{
    ParticleState& state = GetParticleState();
    state.cameraYaw = yaw * 256.0f * kTurnsPerRadian;
    state.cameraPitch = pitch * 256.0f * kTurnsPerRadian;
    state.cameraOrientation = orientation;
    state.cameraForward = forward;
    state.cameraPosition[0] = cameraX;
    state.cameraPosition[1] = cameraY;
    state.cameraPosition[2] = cameraZ;
}

void PrepareParticleProjection(const Matrix4& viewProjection, const ParticleViewport& viewport)
{
    ParticleState& state = GetParticleState();
    state.projection = MultiplyMatrices(state.current, viewProjection);
    const float width = static_cast<float>(std::int64_t{viewport.right} - viewport.left);
    const float height = static_cast<float>(std::int64_t{viewport.bottom} - viewport.top);
    // Clip y points up and pixel y down, hence the negative scale: with a height of 600, y 1 lands
    // on 0 and y -1 on 600. Depth passes through unchanged, and w comes out as 0.
    state.pixelScale = {width * 0.5f, -height * 0.5f, 1.0f, 0.0f};
    state.pixelOffset = {width * 0.5f, height * 0.5f, 0.0f, 0.0f};
}

void ProjectToScreen(Vector4& v)
{
    const ParticleState& state = GetParticleState();
    Vector4 p = TransformRowVector({v.x, v.y, v.z, 1.0f}, state.projection);
    const float w = p.w;
    p = {p.x / w, p.y / w, p.z / w, p.w / w};
    v = Add(Multiply(p, state.pixelScale), state.pixelOffset);
}

void SetParticleSunAngles(float yaw, float pitch)
{
    ParticleState& state = GetParticleState();
    // Unsigned arithmetic wraps into a byte half a turn away: 100 becomes 228 and 130 becomes 2.
    state.sunYaw = static_cast<std::uint8_t>(static_cast<std::uint32_t>(TruncToInt32(yaw)) - 128u);
    state.sunPitch = static_cast<std::uint8_t>(0u - static_cast<std::uint32_t>(TruncToInt32(pitch)));
}
