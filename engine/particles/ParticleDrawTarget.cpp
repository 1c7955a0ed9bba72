/*
 * Gathers what a draw pass needs from the renderer into a ParticleDrawTarget and converts points
 * between particle space, pixels and the world. GetParticleDrawTarget fills the target once, and
 * the other functions only read it. Projecting also depends on the shared particle state:
 * PrepareTargetProjection captures the current particle matrix, so it must run after that matrix
 * is set and before ProjectParticlePoint.
 */
#include "particles/ParticleDrawTarget.h"

#include "particles/ParticleLights.h"
#include "particles/ParticleOrientation.h"

#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "scene/VisualEffectManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

bool GetParticleDrawTarget(Renderer& renderer, ParticleDrawTarget& target)
{
    if (renderer.device == nullptr || renderer.camera == nullptr || !renderer.particleRenderer)
        return false;
    Camera& camera = *renderer.camera;
    // Comes before the matrices are copied, so that the target gets the updated ones.
    camera.Update();
    target.queue = renderer.particleRenderer.get();
    target.viewProjection = camera.viewProjectionMatrix;
    target.inverseViewProjection = camera.inverseViewProjectionMatrix;
    target.cameraRight = camera.inverseViewMatrix.rows[0];
    target.viewport = {renderer.screenRect[0], renderer.screenRect[1], renderer.screenRect[2],
                       renderer.screenRect[3]};
    const VisualEffectManager* manager = ExistingVisualEffectManager();
    // Without an effect manager the regular light set is used.
    const bool alternate = manager != nullptr && manager->GetDrawBatch() == VisualEffectManager::kBackgroundBatch;
    target.litColour = SceneLitColour(renderer.GetSky(), alternate);
    target.deferred = IsParticleFrameDeferred();
    return true;
}

Vector4 SceneLitColour(const Sky* sky, bool alternateLightSet)
{
    if (sky == nullptr)
        return {1.0f, 1.0f, 1.0f, 0.0f};
    const SkyParameters& set = sky->GetParameters();
    const Vector4& light = alternateLightSet ? set.skySunColor : set.sunColor;
    const Vector4& ambient = alternateLightSet ? set.skyAmbientColor : set.ambientColor;
    // Light 0.7 with ambient 0.4 gives 0.9, while 0.9 with 0.4 would be 1.1 and stops at 1.
    return {std::min(1.0f, light.x + 0.5f * ambient.x), std::min(1.0f, light.y + 0.5f * ambient.y),
            std::min(1.0f, light.z + 0.5f * ambient.z), 0.0f};
}

void PrepareTargetProjection(const ParticleDrawTarget& target)
{
    PrepareParticleProjection(target.viewProjection, target.viewport);
}

float GetTargetWidth(const ParticleDrawTarget& target)
{
    return static_cast<float>(std::int64_t{target.viewport.right} - target.viewport.left);
}

float GetTargetHeight(const ParticleDrawTarget& target)
{
    return static_cast<float>(std::int64_t{target.viewport.bottom} - target.viewport.top);
}

Vector4 UnprojectParticlePoint(const ParticleDrawTarget& target, float x, float y, float z)
{
    // Reverses the pixel mapping of the projection: on a target 800 wide, x 200 becomes -0.5, and
    // y 0 becomes 1, the top. The current particle matrix is not undone, so the result is in world
    // space. Width and height must not be 0.
    const Vector4 device = {2.0f * x / GetTargetWidth(target) - 1.0f, 1.0f - 2.0f * y / GetTargetHeight(target), z,
                            1.0f};
    const Vector4 world = TransformRowVector(device, target.inverseViewProjection);
    return {world.x / world.w, world.y / world.w, world.z / world.w, 1.0f};
}

Vector4 ProjectParticlePoint(float x, float y, float z)
{
    Vector4 point = {x, y, z, 1.0f};
    ProjectToScreen(point);
    return point;
}

float ProjectedHalfWidth(const ParticleDrawTarget& target, const Vector4& screenPoint, float halfWidth)
{
    // The rotation has to be in place before the projection is prepared, which captures it. Both
    // remain changed afterwards, so a caller that needs its own rotation or projection must set
    // them again.
    ResetParticleRotation();
    ApplyParticleCameraRotation();
    PrepareTargetProjection(target);
    // Measured along local y because the camera's orientation turns the YZ plane to face it. Only
    // the horizontal distance in pixels counts.
    return std::fabs(screenPoint.x - ProjectParticlePoint(0.0f, halfWidth, 0.0f).x);
}
