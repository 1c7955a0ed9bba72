#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>

class Camera;

// The camera as the particle runtime takes it before each effect batch.
struct EffectCameraSetup
{
    // Left, right, top and bottom of the renderer's viewport in pixels.
    std::int32_t viewport[4] = {0, 0, 0, 0};
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Turns a particle's local frame to face the camera.
    Matrix4 orientation;
    Vector4 position;
    // For the view-projection and inverse view matrices.
    const Camera* camera = nullptr;
    // The sun that sun-facing particles of the batch turn to, in radians
    // times 255.
    float sunAzimuth = 0.0f;
    float sunElevation = 0.0f;
};

// What the effect system hands to the particle runtime: its clock, the
// ageing and purging of its caches, its frame statistics and the camera.
// The runtime registers one set with the VisualEffectManager.
class EffectRuntimeHooks
{
public:
    virtual ~EffectRuntimeHooks() = default;

    // The renderer clock in milliseconds, at the start of each frame: the
    // runtime's frame set-up.
    virtual void SetClock(std::int64_t milliseconds) = 0;
    // Whole 128-ms ticks passed since the caches were last aged, 1 to 8.
    virtual void AgeCaches(std::int32_t ticks) = 0;
    // Clears the frame's counters and steps the load statistics.
    virtual void EndFrame() = 0;
    // Frees every cached resource nothing holds.
    virtual void PurgeCaches() = 0;
    // Forgets every counter and statistic, at the release of all effects.
    virtual void ResetStatistics() = 0;
    virtual void SetCamera(const EffectCameraSetup& setup) = 0;
};
