// Renderer.cpp, in order: the renderer's instance; start-up (the device,
// HDR, render paths, built-in textures and geometry); shut-down, resizing
// and screenshots; screen quads and the boot image; the camera stack and a
// lost device; shadow settings, debug text and reflections; reloading
// resources and waiting for the GPU. The frame, culling and level of detail
// are in RendererFrame.cpp.

#include "render/Renderer.h"

#include "core/Platform.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "dal/SaveImage.h"
#include "render/Camera.h"
#include "render/ComputeProgramManager.h"
#include "render/DebugDraw.h"
#include "render/DebugTextGrid.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/DeferredRenderPath.h"
#include "render/ForwardRenderPath.h"
#include "render/HDRFilmic.h"
#include "render/HDRMobile.h"
#include "render/HDRSimple.h"
#include "render/InterfaceLayers.h"
#include "render/LightAssignment.h"
#include "render/MaterialManager.h"
#include "render/RenderDeviceUsers.h"
#include "render/RenderLight.h"
#include "render/SceneHooks.h"
#include "render/BonePaletteRing.h"
#include "render/RenderItemPool.h"
#include "render/RenderItems.h"
#include "render/RendererNoise.h"
#include "render/ParticleRenderer.h"
#include "render/RenderPath.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/VolumeRenderer.h"
#include "dal/DAL_Types.h"
#include "vfs/ResourceManager.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
    // R8G8B8A8_UNORM with the format word's flag 17, the built-in textures'
    // format.
    constexpr DAL_FormatWord kBuiltInTextureFormat = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatFlag17;
    constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
    // Alpha is the top byte of the word, so this is black with full alpha, where a plain 0 would
    // be transparent.
    constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

    Renderer* g_renderer = nullptr;

    // Swaps rows pairwise from the outside in through one spare row. With 5 rows, 0 trades with 4
    // and 1 with 3, and row 2 stays. The image must have at least one row, as the height is
    // unsigned.
    void FlipScreenshotRows(DAL_Pixels& image)
    {
        std::vector<std::uint8_t> row(image.RowBytes());
        for (std::uint32_t top = 0, bottom = image.Height() - 1; top < bottom; ++top, --bottom)
        {
            std::memcpy(row.data(), image.Row(top), row.size());
            std::memcpy(image.Row(top), image.Row(bottom), row.size());
            std::memcpy(image.Row(bottom), row.data(), row.size());
        }
    }
} // namespace

// ---- the renderer's instance ----

Renderer* GetRenderer()
{
    if (g_renderer == nullptr)
        g_renderer = new Renderer();
    return g_renderer;
}

// Unlike GetRenderer, this does not create the renderer, so it may return null.
Renderer* PeekRenderer()
{
    return g_renderer;
}

Renderer* PeekStartedRenderer()
{
    // The device is set early in Init and cleared near the end of Shutdown, so code called during
    // either step can already, or still, get the renderer here.
    Renderer* renderer = g_renderer;
    return renderer != nullptr && renderer->device != nullptr ? renderer : nullptr;
}

void DeleteRenderer()
{
    // The pointer is cleared only after the destructor has run, so code that calls GetRenderer
    // during the shutdown gets this instance and does not make a second one.
    delete g_renderer;
    g_renderer = nullptr;
}

// ---- start-up ----

Renderer::Renderer()
    : bootImageSleep([](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); })
{
    if (SceneHooks* scene = SceneHooks::Get())
        scene->OnRendererStart();
    // Items can be allocated from here on, even before Init; Init makes the pool again only when a
    // shutdown has freed it.
    InitRenderItems();
}

Renderer::~Renderer()
{
    // Shutdown leaves the saved cameras alone, so they are deleted here. ReleaseResources runs
    // again for the case where Shutdown returned early for want of a device; after a full shutdown
    // it finds nothing left.
    Shutdown();
    for (Camera* saved : cameraStack)
        delete saved;
    cameraStack.clear();
    ReleaseResources();
}

bool Renderer::Init(std::int32_t requestedWidth, std::int32_t requestedHeight, bool fullScreen,
                    std::int64_t adapterA, std::int64_t adapterB, DAL_Window* window, std::int32_t renderPathKind,
                    std::int32_t hdrKind, std::uint32_t multisampleRequest, std::uint32_t stereoMode, bool shadows,
                    std::int32_t qualityLevel, bool keepWindowSize, std::uint32_t deviceFlags)
{
    shadowsOff = !shadows;
    // Calling Init on a running renderer restarts it. The old device is gone even when the path
    // kind is then refused.
    if (device != nullptr)
        Shutdown();
    if (renderPathKind != kPathForward && renderPathKind != kPathNull && renderPathKind != kPathDeferred)
        return false;
    // A shutdown before cleared the scene; a new one may start.
    if (SceneHooks* scene = SceneHooks::Get())
        scene->OnRendererStart();
    // A shutdown before also freed the render items.
    if (GetRenderItemPool().GetCapacity() == 0)
        InitRenderItems();

    // The device takes one monitor id; the second adapter word has no
    // counterpart on this platform.
    static_cast<void>(adapterB);
    EffectManager::Instance().CheckEmbeddedEffects();
    device = DAL_Device::Create(requestedWidth, requestedHeight, fullScreen, window, adapterA, false, stereoMode,
                                keepWindowSize, deviceFlags);
    if (device == nullptr)
        return false;
    // The managers need the device before the quad effect is loaded and before any stage below
    // asks for shaders.
    EffectManager::Instance().SetDevice(device);
    GetComputeProgramManager()->SetDevice(device);
    GetBonePaletteRing().SetDevice(device);
    interfaceLayers = InterfaceLayers::Create(*this);

    quality = qualityLevel;
    multisample = multisampleRequest;
    TakeDeviceSize();
    device->GetImmediateCommandbuffer(&context);
    stereoActive = device->IsStereoActive();
    // The quad effect and its geometry come ahead of the other stages because the boot image is
    // drawn with them.
    FindQuadEffect();
    CreateQuadGeometry();
    if (multisample != 0 &&
        !device->IsFormatSupported(DAL_FORMAT_D24_UNORM_S8_UINT, DAL_USAGE_DEPTH_STENCIL, multisample))
        multisample = 0;

    // Stereo cannot run without an HDR stage, and nothing can be drawn without the immediate
    // command buffer.
    const bool canDraw = !(stereoMode != 0 && hdrKind == kHdrNone) && context;
    if (canDraw)
        ShowBootImage();
    // The deferred path writes kDeferredTargets render targets, so a device that offers fewer is
    // refused before any stage is built.
    const bool started = canDraw &&
                         !(renderPathKind == kPathDeferred && device->GetMaxRendertargets() < kDeferredTargets) &&
                         hdrKind >= kHdrNone && hdrKind <= kHdrLargestKind;
    if (!started)
    {
        // Undoes the half-made start: Shutdown tests the stages that may not exist yet and skips
        // them.
        Shutdown();
        return false;
    }
    // The stages below compile shaders: the boot image shows between them.
    hdr = CreateHDR(hdrKind);
    RefreshBootImage();
    sky = std::make_unique<Sky>(*this);
    RefreshBootImage();
    CreateBuiltInTextures();
    cascadeCount = shadows ? 3 : 0;
    // The shadow maps have to exist before InitHDR, which shares memory with the first of them.
    if (shadows)
        CreateShadowMaps();
    RefreshBootImage();
    renderPath = CreateRenderPath(renderPathKind, nullptr);
    // The right eye's path uses the left eye's targets, so it can only be made after it.
    if (stereoActive)
        rightEyeRenderPath = CreateRenderPath(renderPathKind, renderPath.get());
    RefreshBootImage();
    if (interfaceLayers)
        interfaceLayers->CreateLayers();
    lightSets.Clear();
    debugText = new DebugTextGrid(*this, kDebugCellWidth, kDebugCellHeight, "<default>", kDebugTextScale);
    RefreshBootImage();
    CreateNoiseVolume();
    DebugDraw::Init(*this);
    debugDraw = new DebugDraw(false);
    RefreshBootImage();
    skyBox = std::make_unique<SkyBox>(*this);
    RefreshBootImage();
    particleRenderer = std::make_unique<ParticleRenderer>(*this);
    RefreshBootImage();
    volumeRenderer = std::make_unique<VolumeRenderer>(*this);
    camera = new Camera();
    camera->backBufferWidth = static_cast<float>(width);
    camera->backBufferHeight = static_cast<float>(height);
    // Left until now because the stage takes its size from the render path and a placement from
    // the shadow maps.
    InitHDR();
    RefreshBootImage();
    // Comes last, so that users told here find every part of the renderer in place.
    RenderDeviceUsers::Instance().NotifyReady(*device);
    return true;
}

std::unique_ptr<HDRPostProcess> Renderer::CreateHDR(std::int32_t kind)
{
    // A kind without a case gives null, the state of a renderer without an HDR stage, which is why
    // the other methods test hdr first.
    switch (kind)
    {
    case HDRPostProcess::kSimple:
        return std::make_unique<HDRSimple>(*this);
    case HDRPostProcess::kFilmic:
        return std::make_unique<HDRFilmic>(*this);
    case HDRPostProcess::kMobile:
        return std::make_unique<HDRMobile>(*this);
    default:
        return nullptr;
    }
}

void Renderer::InitHDR()
{
    if (!hdr)
        return;
    // The stage's last placement shares memory with the first shadow map.
    HDRPlacements placements{};
    if (shadowMaps)
        if (const RefHolder<DAL_Texture2D> shadowMap = shadowMaps->GetCascadeTexture(0))
            placements.back() = shadowMap->GetPlacement();
    // The stage follows the render path's size, which need not be the window's.
    hdr->Init(renderPath ? renderPath->GetWidth() : width, renderPath ? renderPath->GetHeight() : height, placements);
}

std::unique_ptr<RenderPath> Renderer::CreateRenderPath(std::int32_t kind, RenderPath* leftEye)
{
    // leftEye must be null or a path of the same kind, since the casts below do not check it. Init
    // and Resize ensure this by passing one kind for both eyes.
    switch (kind)
    {
    case kPathForward:
        return std::make_unique<ForwardRenderPath>(*this, context, static_cast<ForwardRenderPath*>(leftEye));
    case kPathNull:
        return std::make_unique<NullRenderPath>();
    case kPathDeferred:
        return std::make_unique<DeferredRenderPath>(*this, context, static_cast<DeferredRenderPath*>(leftEye));
    default:
        return nullptr;
    }
}

std::int32_t Renderer::GetRendererType() const
{
    return renderPath ? renderPath->GetType() : 0;
}

void Renderer::RenderEffects(bool drawOthers, bool drawBackground)
{
    if (SceneHooks* scene = SceneHooks::Get())
        scene->DrawLateEffects(*this, drawOthers, drawBackground);
}

void Renderer::RenderDebugDraw(const RefHolder<DAL_Commandbuffer>& commands)
{
    if (debugDraw != nullptr)
        debugDraw->MarkDrawn();
    DebugDraw::Flush(commands);
}

std::int32_t Renderer::GetHDRKind() const
{
    return hdr ? hdr->GetType() : kHdrNone;
}

void Renderer::SetHDRKind(std::int32_t kind)
{
    // A renderer started without an HDR stage stays without one; this method only swaps one kind
    // for another.
    if (!hdr)
        return;
    // Any kind other than filmic or mobile falls back to the simple stage, so the stage cannot be
    // switched off here.
    const std::int32_t wanted =
        kind == HDRPostProcess::kFilmic || kind == HDRPostProcess::kMobile ? kind : HDRPostProcess::kSimple;
    if (wanted == hdr->GetType())
        return;
    // The old stage goes before the new one is made, so the two do not hold their targets at the
    // same time.
    hdr.reset();
    hdr = CreateHDR(wanted);
    InitHDR();
}

void Renderer::TakeDeviceSize()
{
    // Read back from the device, as the size it settled on may differ from the one requested. The
    // rectangle holds both x limits, then both y limits: 0, 1280, 0, 720 for a 1280 by 720 device.
    width = static_cast<std::uint32_t>(device->GetWidth());
    height = static_cast<std::uint32_t>(device->GetHeight());
    screenRect[0] = 0;
    screenRect[1] = static_cast<std::int32_t>(width);
    screenRect[2] = 0;
    screenRect[3] = static_cast<std::int32_t>(height);
}

void Renderer::FindQuadEffect()
{
    quadEffect = EffectManager::Instance().GetEffect("DrawQuad.efo");
    // Without the effect the passes stay null, and DrawQuadWith then draws nothing.
    if (!quadEffect)
        return;
    quadViewport = quadEffect->FindParameter("IN_Viewport");
    quadTextureFlt = quadEffect->FindParameter("IN_TextureFlt");
    quadTextureUInt = quadEffect->FindParameter("IN_TextureUInt");
    if (const EffectTechnique* technique = quadEffect->FindTechnique("RenderQuad"))
    {
        quadPassFlt = technique->GetPassCount() > 0 ? technique->GetPass(0) : nullptr;
        // An effect with a single pass leaves this null, so DrawQuadUInt draws nothing while
        // DrawQuad still works.
        quadPassUInt = technique->GetPassCount() > 1 ? technique->GetPass(1) : nullptr;
    }
    // Quad coordinates run 0..1 from the top left; clip space from the
    // bottom left.
    if (quadViewport != nullptr)
        quadViewport->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
}

void Renderer::CreateQuadGeometry()
{
    // Must have room for the six vertices of 20 bytes, 120 in all, that DrawQuadWith writes.
    device->CreateVertexBuffer(&quadVertexBuffer, kQuadVertexBufferBytes, true, false, 0, 0, nullptr);
    // The position takes 12 bytes, so the texture coordinates start at 12. The layout has to match
    // the five floats per vertex in DrawQuadWith.
    const DAL_VertexElement elements[2] = {DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0),
                                           DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, 12)};
    device->CreateVertexDeclaration(&quadVertexLayout, elements, 2);
}

void Renderer::CreateBuiltInTextures()
{
    constexpr std::uint32_t edge = kBuiltInTextureEdge;
    std::uint32_t white[edge * edge];
    std::uint32_t checker[edge * edge];
    for (std::uint32_t y = 0; y < edge; ++y)
        for (std::uint32_t x = 0; x < edge; ++x)
        {
            white[y * edge + x] = kOpaqueWhite;
            // Texels (0, 0) and (1, 1) are white and (1, 0) and (0, 1) black, so neighbours along
            // a row or column always differ.
            checker[y * edge + x] = (x + y) % 2 == 0 ? kOpaqueWhite : kOpaqueBlack;
        }
    device->CreateTexture2D(&whiteTexture, edge, edge, 1, kBuiltInTextureFormat, false, false, false, false, 0, 0);
    device->CreateTexture2D(&checkerTexture, edge, edge, 1, kBuiltInTextureFormat, false, false, false, false, 0,
                            0);
    if (whiteTexture)
        whiteTexture->Upload(0, white, kBuiltInTextureFormat, edge * 4);
    if (checkerTexture)
        checkerTexture->Upload(0, checker, kBuiltInTextureFormat, edge * 4);
}

void Renderer::CreateNoiseVolume()
{
    constexpr std::uint32_t edge = kNoiseEdge;
    device->CreateTexture3D(&noiseVolume, edge, edge, edge, 1, kBuiltInTextureFormat, false, false, false, false,
                            0);
    if (!noiseVolume)
        return;
    // Edge cubed texels are a lot for the stack, so they are built on the heap and freed when the
    // method returns.
    const std::unique_ptr<std::uint32_t[]> texels(new std::uint32_t[edge * edge * edge]);
    FillRendererNoise(texels.get(), edge * edge * edge);
    // The two pitches are bytes per row and bytes per slice: an edge of 16 would give 64 and 1024.
    noiseVolume->Upload(0, texels.get(), kBuiltInTextureFormat, edge * 4, edge * edge * 4);
}

// ---- shut-down, resizing and screenshots ----

void Renderer::Shutdown()
{
    // Makes a second call harmless, as the device pointer is cleared once the work below is done.
    if (device == nullptr)
        return;
    bootImage_.Release();
    // Users elsewhere let go of the device's resources, and stop drawing
    // through it, before anything of it goes.
    RenderDeviceUsers::Instance().NotifyShutdown();
    SceneHooks* scene = SceneHooks::Get();
    if (scene != nullptr)
        scene->PurgeCaches();
    device->PurgeUnused(0);
    if (scene != nullptr)
        scene->ReleaseAll();
    if (MaterialManager* materials = MaterialManager::Peek())
        materials->ReleaseAll();
    GetComputeProgramManager()->DestroyAll();
    // Items and palette textures are let go while the ring still has its device; only then is the
    // device taken from it.
    FreeRenderItems();
    GetBonePaletteRing().SetDevice(nullptr);
    if (interfaceLayers)
        interfaceLayers->ReleaseFonts();
    particleRenderer.reset();
    shadowMaps.reset();
    skyBox.reset();
    sky.reset();
    hdr.reset();
    volumeRenderer.reset();
    delete debugText;
    debugText = nullptr;
    delete camera;
    camera = nullptr;
    // Drops the quad effect and the pointers into it before DestroyAll clears the effect manager
    // below.
    ReleaseResources();
    // The right eye's path shares the left eye's targets and must not outlive it.
    rightEyeRenderPath.reset();
    renderPath.reset();
    // Recorders other owners hold stay theirs; only ours is released.
    if (debugDraw != nullptr)
        debugDraw->Release();
    debugDraw = nullptr;
    DestroyDebugDraws();
    if (interfaceLayers)
        interfaceLayers->DestroyLayers();
    EffectManager::Instance().DestroyAll();
    // The renderer's reference to the command buffer has to go before the device that handed it
    // out is destroyed.
    context.Release();
    EffectManager::Instance().SetDevice(nullptr);
    GetComputeProgramManager()->SetDevice(nullptr);
    interfaceLayers.reset();
    // Everything above that holds a resource of the device must be gone by now, so a new stage
    // needs its release ahead of this line.
    device->Destroy();
    device = nullptr;
    width = 0;
    height = 0;
    lightSets.Clear();
    // The planes list pointers to items that FreeRenderItems has already freed, so the lists must
    // be emptied before anyone reads them.
    reflectionPlanes.ClearItems();
}

void Renderer::ReleaseResources()
{
    checkerTexture.Release();
    whiteTexture.Release();
    noiseVolume.Release();
    quadEffect.Release();
    quadVertexBuffer.Release();
    quadVertexLayout.Release();
    // These point into quadEffect and mean nothing once it is released, so they are cleared with
    // it.
    quadViewport = nullptr;
    quadTextureFlt = nullptr;
    quadTextureUInt = nullptr;
    quadPassFlt = nullptr;
    quadPassUInt = nullptr;
}

bool Renderer::Resize(std::int32_t newWidth, std::int32_t newHeight, bool fullScreen, DAL_Window* window,
                      bool keepWindowSize, std::uint32_t deviceFlags)
{
    // Without a device there is nothing to resize, which counts as success; the next Init sets the
    // size.
    if (device == nullptr)
        return true;
    if (!device->Reset(newWidth, newHeight, fullScreen, window, keepWindowSize, deviceFlags))
        return false;
    // Width and height still hold the old size here. When the device kept it, as after a mere
    // change of window, the screen-sized targets stay valid and are not made again.
    if (static_cast<std::uint32_t>(device->GetWidth()) == width &&
        static_cast<std::uint32_t>(device->GetHeight()) == height)
        return true;
    TakeDeviceSize();
    if (debugText != nullptr)
        debugText->Resize();
    if (camera != nullptr)
    {
        camera->backBufferWidth = static_cast<float>(width);
        camera->backBufferHeight = static_cast<float>(height);
    }
    if (interfaceLayers)
        interfaceLayers->OnResize();
    if (particleRenderer)
        particleRenderer->OnResize();
    // Released before the left path remakes its targets, because it shares them, and then made
    // anew from the updated left path.
    rightEyeRenderPath.reset();
    if (renderPath)
    {
        renderPath->CreateTargets();
        if (stereoActive)
            rightEyeRenderPath = CreateRenderPath(renderPath->GetType(), renderPath.get());
    }
    // Has to follow the render path, whose new size it takes.
    if (hdr)
        hdr->Resize(renderPath ? renderPath->GetWidth() : width, renderPath ? renderPath->GetHeight() : height,
                    HDRPlacements{});
    return true;
}

void Renderer::GetWhiteTexture(RefHolder<DAL_Texture2D>& out) const
{
    out = whiteTexture;
}

void Renderer::SetFullscreen(bool on)
{
    if (device != nullptr)
        device->SetFullscreen(on);
}

bool Renderer::SaveScreenshot(const char* path)
{
    if (device == nullptr)
        return false;
    DAL_Pixels image;
    // Four bytes per pixel with no padding between rows, so the pitch is width times 4. A failed
    // allocation or read-back ends the call before any file is written.
    if (!image.Allocate(width, height, 4) ||
        !device->ReadBackbuffer(image.Data(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                width * 4))
        return false;
    if (DeviceDrawsBottomUp())
        FlipScreenshotRows(image);
    return SaveImage(image, path);
}

bool Renderer::DeviceDrawsBottomUp()
{
    // The OpenGL kinds hand back rows bottom first.
    const std::uint32_t kind = DAL_Device::GetDeviceType();
    return kind == DAL_DEVICE_GLSL || kind == kDeviceKindGlAlias;
}

// ---- screen quads and the boot image ----

void Renderer::DrawQuad(const RefHolder<DAL_Texture>& texture, float x0, float y0, float x1, float y1, float texU0,
                        float texV0, float texU1, float texV1)
{
    DrawQuadWith(quadPassFlt, quadTextureFlt, texture, x0, y0, x1, y1, texU0, texV0, texU1, texV1);
}

void Renderer::DrawQuadUInt(const RefHolder<DAL_Texture>& texture, float x0, float y0, float x1, float y1,
                            float texU0, float texV0, float texU1, float texV1)
{
    DrawQuadWith(quadPassUInt, quadTextureUInt, texture, x0, y0, x1, y1, texU0, texV0, texU1, texV1);
}

void Renderer::DrawQuadWith(EffectPass* pass, EffectParameter* textureParameter, const RefHolder<DAL_Texture>& texture,
                            float x0, float y0, float x1, float y1, float texU0, float texV0, float texU1, float texV1)
{
    // Covers calls before the quad effect was found and after ReleaseResources. The render target
    // and the viewport are the caller's to set, as PresentBootImage does.
    if (pass == nullptr || !quadVertexBuffer || !quadVertexLayout || !context)
        return;
    // Two triangles of (x, y, z, u, v).
    const float vertices[6][5] = {{x0, y0, 0.0f, texU0, texV0}, {x1, y0, 0.0f, texU1, texV0},
                                  {x0, y1, 0.0f, texU0, texV1}, {x1, y0, 0.0f, texU1, texV0},
                                  {x1, y1, 0.0f, texU1, texV1}, {x0, y1, 0.0f, texU0, texV1}};
    // Every quad rewrites the same buffer from its start, so only the latest quad's vertices are
    // in it.
    quadVertexBuffer->Update(vertices, 0, sizeof(vertices));
    if (textureParameter != nullptr)
        textureParameter->SetTexture(texture);
    pass->Begin(context, false);
    pass->Commit();
    context->SetVertexBuffer(quadVertexBuffer, 0, sizeof(vertices[0]));
    context->SetVertexDeclaration(quadVertexLayout);
    context->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    context->Draw(6, 0);
    pass->End();
}

void Renderer::ShowBootImage()
{
    // The order is the preference: with both a .jpg and a .dds present, the .jpg is shown.
    static const char* const kBootImages[] = {"BootImage.jpg", "BootImage.png", "BootImage.bmp", "BootImage.tga",
                                              "BootImage.dds"};
    const char* found = nullptr;
    for (const char* name : kBootImages)
        if (GetResourceManager().FileExists(String(name), false))
        {
            found = name;
            break;
        }
    if (found == nullptr)
        return;
    RefHolder<DAL_Texture2D> image;
    device->LoadTexture2D(&image, found, false, false);
    // An image without pixels has no shape to keep.
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0 || width == 0 || height == 0)
        return;
    // The image fills the screen's width and keeps its shape. A 1024 by 512 image on 1280 by 720
    // gives 0.5 / 0.5625 * 0.5 = 0.444, so it runs from 0.056 to 0.944 with bars of 40 pixels. A
    // square image gives 0.889 and is cut off at top and bottom.
    const float halfHeight = (static_cast<float>(image->GetHeight()) / static_cast<float>(image->GetWidth())) /
                             (static_cast<float>(height) / static_cast<float>(width)) * 0.5f;
    bootImage_.Keep(RefHolder<DAL_Texture>(image), 0.5f - halfHeight, 0.5f + halfHeight);
    // Holds up Init for kBootImageFrames presents and sleeps. The sleep is a member function
    // object, so it can be replaced.
    for (int frame = 0; frame < kBootImageFrames; ++frame)
    {
        PresentBootImage();
        bootImageSleep(kBootImageFrameTime);
    }
}

void Renderer::RefreshBootImage()
{
    // May be called as often as wanted between start-up steps, since it presents only when the
    // image is due.
    if (device != nullptr && bootImage_.IsDue(BootImageRefresh::Clock::now()))
        PresentBootImage();
}

void Renderer::MakeHDRShaders()
{
    if (device == nullptr || !hdr || !renderPath)
        return;
    // Empty for the null path, in which case there is nothing to make shaders against and the
    // method returns.
    const RefHolder<DAL_Texture2D> sceneColour = renderPath->GetColorTarget();
    // The loader thread may hold the context for a moment.
    if (!sceneColour || !context->Acquire())
        return;
    // The context is ours during this call, so PresentBootImage, reached through the callback,
    // sees that it is owned already and does not give it up midway.
    hdr->MakeShaders(context, sceneColour, [this] { RefreshBootImage(); });
    context->ResetState(false);
    context->Unacquire();
}

void Renderer::PresentBootImage()
{
    // Between the passes of a frame the context is ours already, and stays
    // so for the passes that follow.
    const bool ownedAlready = context->GetOwnerThread() == Platform::GetCurrentThreadId();
    // In stereo the image is drawn into both back buffers, and a single present after the loop
    // shows them together.
    const std::uint32_t eyes = stereoActive ? 2 : 1;
    for (std::uint32_t eye = 0; eye < eyes; ++eye)
    {
        // The loader thread may hold the context for a moment.
        if (!ownedAlready && !context->Acquire())
            return;
        context->BeginBackbuffer(eye, true, false, false, 1.0f, 0, DAL_Colour{});
        SetFullViewport();
        DrawQuad(bootImage_.GetImage(), 0.0f, bootImage_.GetTop(), 1.0f, bootImage_.GetBottom(), 0.0f, 0.0f, 1.0f,
                 1.0f);
        context->EndFramebuffer();
        // A context that was ours before stays ours, but its state is reset so that the quad's
        // settings do not leak into the caller's next pass.
        if (ownedAlready)
            context->ResetState(false);
        else
            context->Unacquire();
    }
    device->Present(nullptr, false, false);
    // Reached only when each eye was drawn. If the context could not be had, the method has
    // returned without marking the image as shown.
    bootImage_.MarkShown(BootImageRefresh::Clock::now());
    if (presentWatch)
        presentWatch();
}

// ---- the camera stack and a lost device ----

void Renderer::PushCamera()
{
    if (camera == nullptr)
        return;
    // The stack keeps copies, so the current camera object stays in place and can be changed
    // freely until PopCamera.
    Camera* saved = new Camera();
    saved->CopyFrom(*camera);
    cameraStack.push_back(saved);
}

void Renderer::PopCamera()
{
    // A pop without a matching push is ignored.
    if (cameraStack.empty())
        return;
    Camera* saved = cameraStack.back();
    cameraStack.pop_back();
    // The values are copied back into the same object, so pointers to the renderer's camera stay
    // valid. If the camera is gone, the saved copy is still deleted below.
    if (camera != nullptr)
        camera->CopyFrom(*saved);
    delete saved;
}

void Renderer::OnDeviceLost()
{
    if (device == nullptr)
        return;
    // Users outside the renderer let go first, while the device's resources still exist.
    RenderDeviceUsers::Instance().NotifyLost();
    SceneHooks* scene = SceneHooks::Get();
    if (scene != nullptr)
        scene->OnDeviceLosing();
    if (interfaceLayers)
        interfaceLayers->OnDeviceLost();
    if (debugText != nullptr)
        debugText->OnDeviceLost();
    if (skyBox)
        skyBox->ReleaseDome();
    // Comes after the users, the scene, the interface, the text and the sky dome have let go. The
    // scene gets a second call afterwards, once the device has been told.
    device->OnResourcesReleased();
    if (scene != nullptr)
        scene->OnDeviceResourcesReleased();
}

void Renderer::OnDeviceReset()
{
    if (device == nullptr)
        return;
    // The device has to be restored before anything below can build buffers or textures on it.
    device->OnResourcesRestored();
    EffectManager::Instance().InvalidateAll();
    if (debugText != nullptr)
        debugText->OnDeviceRestored();
    if (interfaceLayers)
        interfaceLayers->RestoreLayers();
    if (particleRenderer)
        particleRenderer->OnDeviceReset();
    if (hdr)
        hdr->BuildQuad();
    if (skyBox)
        skyBox->BuildDome();
    if (renderPath)
        renderPath->RefreshQuad();
    if (rightEyeRenderPath)
        rightEyeRenderPath->RefreshQuad();
    if (interfaceLayers)
        interfaceLayers->RestoreFonts();
    // Mirrors Init: users hear of the device only when the renderer's own resources are back.
    RenderDeviceUsers::Instance().NotifyReady(*device);
}

// ---- shadow settings, debug text and reflections ----

void Renderer::GetShadowMapSizes(std::int32_t qualityLevel, std::uint32_t (&sizes)[kShadowMapCount])
{
    // The first map covers the nearest cascade.
    std::uint32_t first = 1024;
    std::uint32_t others = 1024;
    // Quality 0 or less gives 1024 for the first map and 768 for the rest, 1 and 2 give 1024 for
    // all, and 3 or more gives 2048 and 1536.
    if (qualityLevel <= 0)
        others = 768;
    else if (qualityLevel >= 3)
    {
        first = 2048;
        others = 1536;
    }
    sizes[0] = first;
    for (std::int32_t map = 1; map < kShadowMapCount; ++map)
        sizes[map] = others;
}

void Renderer::SetShadowRange(float distance)
{
    // A distance below 1 becomes 1, and so does a NaN, since fmax returns the other number.
    // Without shadow maps the value is dropped, not kept for later.
    if (shadowMaps)
        shadowMaps->SetDistance(std::fmax(distance, 1.0f));
}

void Renderer::SetShadowCascadeValue(std::uint32_t index, float split, bool fitToCasters)
{
    if (!shadowMaps)
        return;
    shadowMaps->SetSplit(index, split);
    shadowMaps->SetFitToCasters(index, fitToCasters);
}

DebugDraw* Renderer::CreateDebugDraw(bool doubleBuffered) const
{
    return new DebugDraw(doubleBuffered);
}

void Renderer::Printf(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* format, ...)
{
    if (device == nullptr || format == nullptr)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to the buffer's size and still ends in a zero. The buffer is a member
    // shared by all calls, so Printf must not run on two threads at once.
    std::vsnprintf(printfBuffer, sizeof(printfBuffer), format, arguments);
    va_end(arguments);
    if (debugText != nullptr)
        debugText->Write(column, row, colour, printfBuffer);
}

std::int32_t Renderer::AssignReflectionPlane(RenderItem* item, const Matrix4& worldMatrix, const Vector4& worldMin,
                                             const Vector4& worldMax, const Vector4& localMin,
                                             const Vector4& localMax, std::uint32_t& participationMask)
{
    if (camera == nullptr)
        return -1;
    // Brings the view-projection matrix up to date for the clip test below.
    camera->Update();
    Vector4 plane;
    // The clip test runs first, so a mirror out of view does not use up one of the few records.
    if (!BoxPassesClipTest(worldMin, worldMax, camera->viewProjectionMatrix) ||
        !ReflectionPlanes::PlaneOf(worldMatrix, localMin, localMax, worldMin, worldMax, plane))
        return -1;
    // The record also picks the view bit to clear in the mask: index 0 clears 0x2 and index 3
    // clears 0x10. With -1, when all records are taken, the mask stays as it was.
    const std::int32_t index = reflectionPlanes.Assign(item, plane, worldMin, worldMax);
    // A mirror is never drawn into its own reflection.
    if (index >= 0)
        participationMask &= ~(0x2u << index);
    return index;
}

void Renderer::GetReflectionMatrix(Matrix4& out, std::int32_t index) const
{
    // Accepts the -1 that AssignReflectionPlane returns for an item without a plane, and answers
    // with the identity matrix.
    out = index >= 0 && index < ReflectionPlanes::kCount ? reflectionPlanes[index].matrix : IdentityMatrix();
}

void Renderer::GetReflectionTexture(RefHolder<DAL_Texture>& out, std::int32_t index) const
{
    RefHolder<DAL_Texture2D> target;
    if (renderPath && index >= 0 && index < ReflectionPlanes::kCount)
        target = renderPath->GetTarget(static_cast<std::uint32_t>(index));
    // The checker pattern stands in for an index out of range, a missing render path or a target
    // that was never made.
    out = RefHolder<DAL_Texture>(target ? target : checkerTexture);
}

// ---- reloading resources and waiting for the GPU ----

void Renderer::FlushCaches()
{
    // The scene's caches let go before the device looks for what is unused.
    if (SceneHooks* scene = SceneHooks::Get())
        scene->PurgeCaches();
    if (device != nullptr)
        device->PurgeUnused(0);
}

void Renderer::ReloadResources(bool effects, bool deviceCaches, bool models, bool animations, bool particles)
{
    // Resources must not change under a frame that has begun, so the request is dropped, not put
    // off until the frame ends.
    if (frameBegun)
        return;
    if (deviceCaches && device != nullptr)
        device->ReloadTextures();
    if (effects)
    {
        EffectManager::Instance().ReloadAll();
        // The material effects look their techniques and parameters up
        // again in the effects just read.
        if (MaterialManager* materials = MaterialManager::Peek())
            materials->ReloadAll();
    }
    if (SceneHooks* scene = SceneHooks::Get())
        scene->Reload(models, animations, particles);
}

void Renderer::ReloadModel(const char* name)
{
    if (SceneHooks* scene = SceneHooks::Get(); scene != nullptr && !frameBegun && name != nullptr)
        scene->ReloadModel(name);
}

void Renderer::ReloadAnimation(const char* name)
{
    if (SceneHooks* scene = SceneHooks::Get(); scene != nullptr && !frameBegun && name != nullptr)
        scene->ReloadAnimation(name);
}

void Renderer::ReloadEffect(const char* name)
{
    if (frameBegun || name == nullptr)
        return;
    std::vector<Effect*> reloaded;
    // Collects the effects that were read again, so that only materials using them need new
    // lookups. A name that matches none leaves the materials untouched.
    EffectManager::Instance().ReloadByName(name, reloaded);
    if (MaterialManager* materials = MaterialManager::Peek(); materials != nullptr && !reloaded.empty())
        materials->ReloadEffects(reloaded);
}

void Renderer::UnloadResource(const char* name)
{
    // Asks the device to read the named texture again, unless a frame has begun; models,
    // animations and effects are not touched.
    if (!frameBegun && device != nullptr && name != nullptr)
        device->ReloadTexture(name);
}

bool Renderer::WaitForGpu()
{
    if (!context)
        return false;
    // Only the owner itself can change whether it owns the buffer, so this
    // test is stable; a buffer another thread owns is left to it.
    const bool ownedAlready = context->GetOwnerThread() == Platform::GetCurrentThreadId();
    if (!ownedAlready && !context->Acquire())
        return false;
    // The fence goes in behind the commands already in the buffer, so once it is reached the GPU
    // has finished them. It is deleted after the wait, as each call inserts its own.
    if (const DAL_Commandbuffer::Fence fence = context->InsertFence())
    {
        context->WaitFenceOnCpu(fence);
        context->DeleteFence(fence);
    }
    // Given back only if it was taken here; a caller that already owned the context goes on using
    // it.
    if (!ownedAlready)
        context->Unacquire();
    return true;
}
