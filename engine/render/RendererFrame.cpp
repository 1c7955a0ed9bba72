// RendererFrame.cpp, in order: the renderer's frame (clock, update, lights,
// shadow maps, viewports, drawing and compositing); culling and level of
// detail. The renderer's start-up, shut-down and services are in Renderer.cpp.

#include "render/Renderer.h"

#include "core/Platform.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "render/Camera.h"
#include "render/DebugDraw.h"
#include "render/DebugTextGrid.h"
#include "render/HDRPostProcess.h"
#include "render/InterfaceLayers.h"
#include "render/LightAssignment.h"
#include "render/MaterialManager.h"
#include "render/RenderItemPool.h"
#include "render/RenderItems.h"
#include "render/RenderLight.h"
#include "render/RenderPath.h"
#include "render/SceneHooks.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"
#include "render/VolumeRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace
{
// Holds the scene's lock, when there is a scene, for a scope.
class FrameSceneLock
{
public:
    // A null scene makes the guard do nothing, so callers need no branch of their own.
    explicit FrameSceneLock(SceneHooks* scene) : scene_(scene)
    {
        if (scene_ != nullptr)
            scene_->LockScene();
    }
    ~FrameSceneLock()
    {
        if (scene_ != nullptr)
            scene_->UnlockScene();
    }
    // A copy would unlock the scene a second time.
    FrameSceneLock(const FrameSceneLock&) = delete;
    FrameSceneLock& operator=(const FrameSceneLock&) = delete;

private:
    // The pointer is kept so that the unlock reaches the same hooks that were locked, even if
    // others are set meanwhile.
    SceneHooks* scene_;
};
} // namespace

// ---- the frame ----

void Renderer::Tick(double seconds)
{
    // Until Update lowers frameBegun, a second call returns here, so it can't wipe what the frame
    // has gathered.
    if (device == nullptr || frameBegun)
        return;
    const double oldClock = clock;
    frameBegun = true;
    // A negative time asks for the platform's counter, turned into seconds; zero or more is taken
    // as the clock itself.
    if (seconds < 0.0)
        clock = static_cast<double>(Platform::GetPerformanceCounter()) /
                static_cast<double>(Platform::GetPerformanceFrequency());
    else
        clock = seconds;
    // The wrap is done in double before narrowing, since a float would lose the fractions of a
    // second as the clock grows.
    clockWrapped = static_cast<float>(std::fmod(clock, kClockWrap));
    clockStep = static_cast<float>(clock - oldClock);
    // A jump of the clock in either direction counts as no step, so the sky doesn't leap when the
    // time source changes or the program stalls.
    if (std::fabs(clockStep) >= kLongestClockStep)
        clockStep = 0.0f;
    if (sky)
        sky->Advance(clockStep);
    if (volumeRenderer)
        volumeRenderer->BeginFrame();
    lightSets.Clear();
    reflectionPlanes.ClearItems();
    ResetRenderItems();
    effectObjects.clear();
    lights.clear();
    // The order is left, right, top, bottom, as SetCurrentViewport also stores it.
    screenRect[0] = 0;
    screenRect[1] = static_cast<std::int32_t>(width);
    screenRect[2] = 0;
    screenRect[3] = static_cast<std::int32_t>(height);
    std::fill(std::begin(layerCounts), std::end(layerCounts), 0);
    backgroundModelCount = 0;
    backgroundEffectCount = 0;
    if (interfaceLayers)
        interfaceLayers->BeginFrame();
}

// Runs the frame that Tick opened: the scene walk comes first, then culling, shadow casters and
// lights, and last the passes that draw from them. Each stage reads what earlier ones left, so the
// order matters.
void Renderer::Update()
{
    if (device == nullptr || !frameBegun)
        return;
    frameBegun = false;
    if (lodFollowsCamera && camera != nullptr)
    {
        // With a far distance of 1000 the limits become 300, 600, 900 and 1000.
        const float far = camera->farDistance;
        lodDistances[0] = 0.3f * far;
        lodDistances[1] = 0.6f * far;
        lodDistances[2] = 0.9f * far;
        lodDistances[3] = far;
    }
    // IsBoxVisible tests casters against the shadow cull matrix, so it is brought up to date
    // before the scene is walked.
    PrepareShadowMaps();
    SceneHooks* scene = SceneHooks::Get();
    if (scene != nullptr)
        scene->UpdateEffects();
    MaterialManager& materials = MaterialManager::Instance();
    materials.BeginFrame();
    // Held to the end of the frame's update: objects made or destroyed on
    // other threads meanwhile wait.
    const FrameSceneLock sceneLock(scene);
    if (scene != nullptr)
        scene->UpdateObjects(*this, sceneEnabled && GetRendererType() == kPathForward);
    materials.SortItems();
    if (camera != nullptr)
    {
        camera->Update();
        // The camera is updated first so that the items are culled with this frame's matrix.
        CullRenderItems(RenderItem::kMainView, camera->viewProjectionMatrix);
    }
    CollectShadowCasters();
    ApplyFrameLights();
    // Morph results of this frame's draws are refilled before any pass
    // reads them.
    if (scene != nullptr)
        scene->UpdateBlendShapes();
    RenderShadowMaps();
    RenderScene();
    materials.EndFrame();
    lights.clear();
}

// Lights are shared out even when the scene is disabled; only their debug shapes and volumes are
// left out then.
void Renderer::ApplyFrameLights()
{
    AssignLightSets(lightSets, lights, GetRendererType() != kPathForward);
    if (!sceneEnabled)
        return;
    for (RenderLight* light : lights)
    {
        light->DrawDebug();
        light->SubmitVolume();
    }
}

// Must be called for eye 0 and then eye 1, with one PopCamera after the last. Only eye 0 pushes
// and narrows the camera; eye 1 moves the same one, so the field of view isn't scaled twice. The
// camera must not be null.
void Renderer::SetEyeCamera(std::uint32_t eye)
{
    if (eye == 0)
    {
        PushCamera();
        // A field of 60 becomes 57, while 100 gives 95 and is held at 89.
        camera->fieldOfView = std::clamp(camera->fieldOfView * 0.95f, 1.0f, 89.0f);
        camera->convergenceDistance = convergence;
        camera->offAxis = true;
    }
    // The eyes sit half the separation to each side: 0.06 gives -0.03 and 0.03.
    camera->eyeOffset = (eye == 0 ? -eyeSeparation : eyeSeparation) / 2.0f;
    camera->dirty = true;
}

void Renderer::RenderScene()
{
    if (!renderPath)
        return;
    // Without a second path or a camera, stereo falls back to a single ordinary render.
    if (!stereoActive || !rightEyeRenderPath || camera == nullptr)
    {
        renderPath->Render();
        return;
    }
    SetEyeCamera(0);
    renderPath->Render();
    SetEyeCamera(1);
    rightEyeRenderPath->Render();
    PopCamera();
}

void Renderer::CreateShadowMaps()
{
    std::uint32_t sizes[kShadowMapCount];
    GetShadowMapSizes(quality, sizes);
    shadowMaps = std::make_unique<ShadowMaps>(*this, ShadowMaps::kCascades, static_cast<std::uint32_t>(cascadeCount),
                                              sizes, nullptr);
    shadowMaps->SetDistance(kInitialShadowRange);
    shadowMaps->SetNoCasterDraw(shadowsOff);
}

void Renderer::PrepareShadowMaps()
{
    if (!shadowMaps || !sky)
        return;
    shadowMaps->SetLightDirection(sky->GetParameters().sunDirection);
    shadowMaps->UpdateCullMatrix();
}

void Renderer::CollectShadowCasters()
{
    if (!shadowMaps || !sky)
        return;
    // Cascade i draws the sun's casters flagged with its own view bit.
    for (std::uint32_t map = 0; map < ShadowMaps::kMaxMaps; ++map)
        shadowMaps->SetMask(map, RenderItem::kSunShadowCaster | (RenderItem::kFirstShadowMapView << map));
    // The argument is inverted: it is true when the sun's shadows are off.
    shadowMaps->CollectCasters(!sky->GetParameters().sunShadows);
}

void Renderer::RenderShadowMaps()
{
    if (!shadowMaps || !sky || !context)
        return;
    // Under a sun this dark the maps only need clearing.
    const Vector4& sun = sky->GetParameters().sunColor;
    // All three channels must be below the limit; one bright channel is enough to have the casters
    // drawn.
    const bool dark = sun.x < kDarkSunColour && sun.y < kDarkSunColour && sun.z < kDarkSunColour;
    // A caller that holds the buffer already keeps it.
    const bool ownedAlready = context->GetOwnerThread() == Platform::GetCurrentThreadId();
    // If the context can't be taken, the maps are left as they are for this frame.
    if (!ownedAlready && !context->Acquire())
        return;
    shadowMaps->Render(context, dark);
    // Only an ownership taken here is given back, or the caller would lose its own.
    if (!ownedAlready)
        context->Unacquire();
}

// Only records the rectangle; the context's viewport is not touched.
void Renderer::SetCurrentViewport(const DAL_Rect& viewport)
{
    screenRect[0] = viewport.left;
    screenRect[1] = viewport.right;
    screenRect[2] = viewport.top;
    screenRect[3] = viewport.bottom;
}

void Renderer::SetFullViewport()
{
    DAL_Rect full;
    full.right = static_cast<std::int32_t>(width);
    full.bottom = static_cast<std::int32_t>(height);
    context->SetViewport(full, 0.0f, 1.0f);
}

void Renderer::Render(DAL_Window* window, bool verticalSync, bool keepWindowSize, const std::int32_t* viewportRect)
{
    if (device == nullptr)
        return;
    context->Acquire();
    // Without a camera the interface layers are flushed with identity matrices.
    Matrix4 view = IdentityMatrix();
    Matrix4 projection = IdentityMatrix();
    if (camera != nullptr)
    {
        camera->GetViewMatrix(view);
        camera->GetProjectionMatrix(projection);
    }
    // Offscreen layers are drawn before the back buffer is begun.
    if (interfaceLayers)
        interfaceLayers->FlushOffscreenLayers(context, view, projection);
    RefreshBootImage();
    DAL_Rect viewport;
    // The caller gives x, y, width and height, while the rectangle takes left, right, top, bottom:
    // 10, 20, 300, 200 becomes 10, 310, 20, 220.
    if (viewportRect != nullptr)
        viewport = {viewportRect[0], viewportRect[0] + viewportRect[2], viewportRect[1],
                    viewportRect[1] + viewportRect[3]};
    // In stereo the overlay keeps its batches for the right eye, which
    // draws them shifted and then lets them go. Each eye is cleared while
    // no post-process writes the whole back buffer.
    const DAL_Colour clear = {clearColor[0], clearColor[1], clearColor[2], clearColor[3]};
    const std::uint32_t eyes = stereoActive ? 2 : 1;
    // RenderScene has already popped its eye camera, so the eyes are set up again for this loop.
    const bool stereoCamera = stereoActive && camera != nullptr;
    for (std::uint32_t eye = 0; eye < eyes; ++eye)
    {
        if (stereoCamera)
            SetEyeCamera(eye);
        const RenderPath* path = eye == 1 ? rightEyeRenderPath.get() : renderPath.get();
        const RefHolder<DAL_Texture2D> sceneColour = path != nullptr ? path->GetColorTarget() : nullptr;
        if (hdr)
            hdr->Begin(context, sceneColour);
        // The first frame makes the HDR stage's shaders.
        RefreshBootImage();
        const SceneDepth* unresolvedDepth = path != nullptr ? path->GetUnresolvedDepth() : nullptr;
        // The clear is skipped only if the post-process fills the whole buffer. A caller's
        // rectangle leaves a border around the picture, so it forces the clear.
        const bool covered = hdr && sceneColour && viewportRect == nullptr && hdr->WritesWholeTarget(unresolvedDepth);
        context->BeginBackbuffer(eye, !covered, false, false, 1.0f, 0, clear);
        SetFullViewport();
        CompositeScene(path, sceneColour, viewportRect != nullptr ? &viewport : nullptr);
        // The third argument is true for the last eye alone: 0 + 1 == 1 in mono, 1 + 1 == 2 in
        // stereo.
        if (interfaceLayers)
            interfaceLayers->FlushOverlay(context, eye + 1 == eyes, eye == 1 ? overlayStereoShift : 0.0f, view,
                                          projection, viewportRect != nullptr ? &viewport : nullptr);
        // The debug text keeps to the picture's rectangle too.
        if (viewportRect != nullptr)
            context->SetViewport(viewport, 0.0f, 1.0f);
        DebugDraw::FlushText(context);
        if (debugText != nullptr)
            debugText->Draw(context);
        if (viewportRect != nullptr)
            SetFullViewport();
        context->EndFramebuffer();
    }
    // Matches the push made by SetEyeCamera for eye 0.
    if (stereoCamera)
        PopCamera();
    // Cleared after the loop, since both eyes draw the same text.
    if (debugText != nullptr)
        debugText->Clear();
    // The state is reset while the context is still held, and the context is let go before the
    // present.
    context->ResetState(false);
    context->Unacquire();
    if (SceneHooks* scene = SceneHooks::Get())
        scene->PurgeAgedCaches();
    if (MaterialManager* materials = MaterialManager::Peek())
        materials->Evict(MaterialManager::kEvictAge);
    device->Present(window, verticalSync, keepWindowSize);
    // The game's own frames replace the boot image for good.
    bootImage_.Release();
    if (presentWatch)
        presentWatch();
    if (debugDraw != nullptr)
        debugDraw->Clear();
}

// Puts the scene's colour on the bound back buffer, through the HDR stage if there is one and
// otherwise as a plain quad. With neither HDR nor a colour target, the buffer keeps its clear
// colour.
void Renderer::CompositeScene(const RenderPath* path, const RefHolder<DAL_Texture2D>& sceneColour,
                              const DAL_Rect* viewport)
{
    if (hdr)
    {
        // Depth that the path left unresolved is handed to the HDR stage, which then resolves it
        // as part of its own ending.
        if (const SceneDepth* depth = path != nullptr ? path->GetUnresolvedDepth() : nullptr)
            hdr->EndResolvingDepth(context, sceneColour, *depth, viewport);
        else
            hdr->End(context, sceneColour, viewport);
        return;
    }
    if (!sceneColour)
        return;
    if (viewport != nullptr)
        context->SetViewport(*viewport, 0.0f, 1.0f);
    // GL targets hold their rows bottom first.
    const bool flip = DeviceDrawsBottomUp();
    // The flip swaps the two vertical texture coordinates, 1 to 0 instead of 0 to 1.
    DrawQuad(RefHolder<DAL_Texture>(sceneColour), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, flip ? 1.0f : 0.0f, 1.0f,
             flip ? 0.0f : 1.0f);
    if (viewport != nullptr)
        SetFullViewport();
}

// ---- culling and level of detail ----

bool Renderer::BoxPassesClipTest(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& m)
{
    // Each bit stands for a clip plane, and a bit survives only if every corner so far is outside
    // that plane. The box is rejected when one plane excludes all eight corners, so a box near the
    // frustum's edge may pass unseen, but a visible one is not dropped. One corner inside gives 0
    // and ends the loop early.
    std::uint32_t common = 0x3F;
    for (int corner = 0; corner < 8 && common != 0; ++corner)
    {
        // The bits of the corner number pick the maximum per axis: corner 5, binary 101, takes
        // maximum x, minimum y and maximum z.
        const Vector4 point = {(corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
                               (corner & 4) ? boxMax.z : boxMin.z, 1.0f};
        common &= ClipOutcode(TransformRowVector(point, m));
    }
    return common == 0;
}

// Adds the view's bit to the items that pass and returns whether there were any. Bits are never
// removed here, so results of several views gather in the flags.
bool Renderer::CullRenderItems(std::uint32_t viewBit, const Matrix4& viewProjection)
{
    bool flagged = false;
    RenderItem* items = GetRenderItems();
    for (std::uint32_t index = 0; index < GetRenderItemCount(); ++index)
    {
        RenderItem& item = items[index];
        if ((item.viewMask & viewBit) == 0 || !BoxPassesClipTest(item.boundsMin, item.boundsMax, viewProjection))
            continue;
        item.flags |= viewBit;
        flagged = true;
    }
    return flagged;
}

// Flags items whose planar shadow is in view. The bits passed must mix shadow map views with other
// views: an item qualifies through a non-shadow bit it already carries, so that view has to be
// culled first, and it then receives the shadow bits.
bool Renderer::CullPlanarShadowItems(std::uint32_t viewBits, const Matrix4& viewProjection)
{
    if (sky == nullptr)
        return false;
    bool flagged = false;
    RenderItem* items = GetRenderItems();
    for (std::uint32_t index = 0; index < GetRenderItemCount(); ++index)
    {
        RenderItem& item = items[index];
        if ((item.viewMask & viewBits) == 0 || (item.flags & viewBits & ~RenderItem::kShadowMapViews) == 0 ||
            item.owner == nullptr)
            continue;
        // Vectors are rows, so the left matrix acts first: the box is flattened on to the plane
        // and then projected.
        const Matrix4 flattened = MultiplyMatrices(item.GetPlanarShadowMatrix(*sky, lightSets), viewProjection);
        if (!BoxPassesClipTest(item.boundsMin, item.boundsMax, flattened))
            continue;
        item.flags |= viewBits & RenderItem::kShadowMapViews;
        flagged = true;
    }
    return flagged;
}

// Returns 0 for the nearest level to 3 for anything beyond the third limit. With limits 300, 600
// and 900 and a scale of 2, a distance of 700 misses 600 but is within 1200, giving level 1.
std::int32_t Renderer::SelectLod(const Vector4& offset, const Matrix4& worldMatrix, float scale) const
{
    if (camera == nullptr)
        return 0;
    // Only the translation is used, so the offset is taken along world axes and isn't rotated with
    // the object.
    const Vector4& translation = worldMatrix.rows[3];
    const Vector4 toCamera = {translation.x + offset.x - camera->position.x,
                              translation.y + offset.y - camera->position.y,
                              translation.z + offset.z - camera->position.z, 0.0f};
    // Squared lengths are compared, which spares a square root.
    const float squared = Dot3(toCamera, toCamera);
    for (std::int32_t level = 0; level < 3; ++level)
    {
        const float limit = lodDistances[level] * scale;
        if (squared <= limit * limit)
            return level;
    }
    return 3;
}

bool Renderer::IsBoxVisible(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& worldMatrix, bool castsShadow,
                            bool nearAlwaysVisible)
{
    if (camera == nullptr)
        return false;
    // A caster inside the sun's shadowed volume is seen; a forward path
    // draws it only where the camera sees it too.
    const bool forward = GetRendererType() == kPathForward;
    if (castsShadow)
    {
        // Without maps, or with shadows off, there is no usable cull volume to test against.
        const bool shadowTest = shadowMaps && !shadowsOff;
        if ((shadowTest && sky && sky->GetParameters().sunShadows) || !forward)
        {
            if (shadowTest &&
                BoxPassesClipTest(boxMin, boxMax, MultiplyMatrices(worldMatrix, shadowMaps->GetCullMatrix())))
                return true;
            // Outside the volume, a caster on a non-forward path still gets the distance test
            // below, while on a forward path it has to pass the camera's test.
            castsShadow = !forward;
        }
        else
            castsShadow = false;
    }
    camera->Update();
    // These boxes count as visible when their centre is nearer than the third level of detail
    // limit, even behind the camera.
    if (castsShadow || reflectionPass || nearAlwaysVisible)
    {
        const Vector4 centre = TransformRowVector(
            {(boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f, (boxMin.z + boxMax.z) * 0.5f, 1.0f},
            worldMatrix);
        const Vector4 toCamera = {centre.x - camera->position.x, centre.y - camera->position.y,
                                  centre.z - camera->position.z, 0.0f};
        if (Dot3(toCamera, toCamera) < lodDistances[2] * lodDistances[2])
            return true;
    }
    return BoxPassesClipTest(boxMin, boxMax, MultiplyMatrices(worldMatrix, camera->viewProjectionMatrix));
}

// Fades by the distance from the eye to the nearest point of the box, from 1 at 5% of the far
// distance to 0 at 15%.
float Renderer::GetDistanceFade(const Vector4& boxMin, const Vector4& boxMax) const
{
    if (camera == nullptr)
        return 1.0f;
    const Vector4& eye = camera->position;
    // Each axis gives the gap to the box, or 0 between its sides: for sides 2 and 5, an eye at 9
    // gives 4.
    const Vector4 outside = {std::fmax(0.0f, std::fmax(boxMin.x - eye.x, eye.x - boxMax.x)),
                             std::fmax(0.0f, std::fmax(boxMin.y - eye.y, eye.y - boxMax.y)),
                             std::fmax(0.0f, std::fmax(boxMin.z - eye.z, eye.z - boxMax.z)), 0.0f};
    const float squared = Dot3(outside, outside);
    // An eye inside the box, or within 0.01 of it, sees it in full.
    if (squared < 0.0001f)
        return 1.0f;
    const float far = camera->farDistance;
    // With a far distance of 1000 the fade runs from 50 to 150, so a box 100 away gives t = 0.5
    // and a result of 0.5.
    const float t = (std::sqrt(squared) - 0.05f * far) / (0.15f * far - 0.05f * far);
    return 1.0f - std::fmin(1.0f, std::fmax(0.0f, t));
}
