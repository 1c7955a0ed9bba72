/*
 * Brackets a frame's work on one command buffer and issues the passes that run between the
 * brackets. StartFrame takes the buffer, then renders reflections and planar-shadow casters; it
 * reports through ownedAlready whether the calling thread held the buffer before. The caller hands
 * that value back to EndFrame, which gives up only a buffer StartFrame took. In between, the sky
 * and flare passes return without drawing when the renderer has no sky box or camera.
 */
#include "render/ScenePathSteps.h"

#include "core/Platform.h"
#include "render/Camera.h"
#include "render/ParticleRenderer.h"
#include "render/PlanarShadows.h"
#include "render/RenderPath.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/SkyParameters.h"

namespace
{
    // A sky whose flare strength is at or below this counts as having no flares.
    constexpr float kScenePathFlareThreshold = 0.0001f;
}

std::uint32_t ScenePathSteps::ReflectionSize(std::int32_t quality)
{
    if (quality <= 0)
        return 256;
    return quality == 1 ? 512 : 1024;
}

bool ScenePathSteps::StartFrame(bool& ownedAlready, const std::function<void(std::uint32_t)>& renderReflection,
                                PlanarShadows* planarShadows) const
{
    // Set before the first return, so the caller's flag is defined even when the frame cannot
    // start.
    ownedAlready = commandBuffer_ && commandBuffer_->GetOwnerThread() == Platform::GetCurrentThreadId();
    if (!commandBuffer_ || (!ownedAlready && !commandBuffer_->Acquire()))
        return false;
    const bool reflections = FlagReflections();
    if (renderer_.skyBox)
        renderer_.skyBox->UpdateCubemap(commandBuffer_);
    renderer_.RefreshBootImage();
    if (reflections)
        for (std::uint32_t plane = 0; plane < RenderPath::kReflectionTargets; ++plane)
            renderReflection(plane);
    if (planarShadows != nullptr)
        planarShadows->RenderCasters(commandBuffer_);
    return true;
}

void ScenePathSteps::EndFrame(bool ownedAlready) const
{
    // The reset happens while this thread still owns the buffer; after Unacquire another thread
    // may take it.
    commandBuffer_->ResetState(true);
    if (!ownedAlready)
        commandBuffer_->Unacquire();
}

bool ScenePathSteps::FlagReflections() const
{
    // Lowered first, so that a frame whose planes are all empty does not keep the last frame's
    // true.
    renderer_.reflectionsActive = false;
    for (std::int32_t plane = 0; plane < ReflectionPlanes::kCount; ++plane)
        if (!renderer_.reflectionPlanes[plane].items.empty())
        {
            renderer_.reflectionsActive = true;
            break;
        }
    return renderer_.reflectionsActive;
}

void ScenePathSteps::DrawSky(bool highQuality) const
{
    SkyBox* skyBox = renderer_.skyBox.get();
    Camera* camera = renderer_.camera;
    if (skyBox == nullptr || camera == nullptr)
        return;
    // The matrices are read after the update so that they match the camera's current state.
    camera->Update();
    Matrix4 view;
    Matrix4 projection;
    camera->GetViewMatrix(view);
    camera->GetProjectionMatrix(projection);
    if (highQuality)
        skyBox->DrawHighQuality(commandBuffer_, view, projection);
    else
        skyBox->DrawLowQuality(commandBuffer_, view, projection);
}

void ScenePathSteps::DrawParticles(bool normal, bool background, const RefHolder<DAL_Texture2D>& linearDepth,
                                   const ShadowMaps* shadowMaps) const
{
    ParticleRenderer* particles = renderer_.particleRenderer.get();
    // The reset stays ahead of RenderEffects and the draw behind it; RenderEffects itself runs
    // even without a particle renderer.
    if (particles != nullptr)
        particles->ResetIfQueued();
    renderer_.RenderEffects(normal, background);
    if (particles != nullptr)
        particles->Render(commandBuffer_, linearDepth, true, shadowMaps, background);
}

void ScenePathSteps::DrawFlares() const
{
    const Sky* sky = renderer_.GetSky();
    Camera* camera = renderer_.camera;
    if (sky == nullptr || sky->GetParameters().flareStrength <= kScenePathFlareThreshold || !renderer_.skyBox ||
        camera == nullptr)
        return;
    Matrix4 view;
    Matrix4 projection;
    camera->Update();
    camera->GetViewMatrix(view);
    camera->GetProjectionMatrix(projection);
    renderer_.skyBox->DrawFlares(commandBuffer_, view, projection);
}

DAL_Colour ScenePathSteps::ClearColour() const
{
    return {renderer_.clearColor[0], renderer_.clearColor[1], renderer_.clearColor[2], renderer_.clearColor[3]};
}

bool ScenePathSteps::SkyBoxVisible() const
{
    const Sky* sky = renderer_.GetSky();
    return sky != nullptr && sky->skyBoxVisible;
}

bool ScenePathSteps::HasBackgroundLayer() const
{
    return renderer_.backgroundModelCount > 0 || renderer_.backgroundEffectCount > 0;
}
