#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "render/BootImageRefresh.h"
#include "render/FirstDrawBudget.h"
#include "render/LightSetTable.h"
#include "render/ReflectionPlanes.h"

class Camera;
class DAL_Commandbuffer;
class DebugDraw;
class DebugTextGrid;
class DAL_Texture;
class DAL_Device;
class DAL_Texture2D;
class DAL_Texture3D;
class DAL_VertexBuffer;
class DAL_VertexDeclaration;
class DAL_Window;
class Effect;
class EffectParameter;
class EffectPass;
class HDRPostProcess;
class RenderPath;
class SkyBox;
class RenderItem;
class SceneObject;
class InterfaceLayers;
class RenderLight;
class ParticleRenderer;
class ShadowMaps;
class Sky;
class VolumeRenderer;

// The renderer singleton: starts the render device, owns its immediate
// command buffer, the current camera with its stack and the built-in
// resources every drawing path shares. Main thread only.
class Renderer
{
public:
    // The renderer clock wraps here for the shaders' sake.
    static constexpr double kClockWrap = 4096.0;
    // A clock step this long or longer is a jump, not time passing.
    static constexpr float kLongestClockStep = 128.0f;
    // Scene render path kinds and HDR post-process kinds Init takes.
    enum PathKind : std::int32_t
    {
        kPathForward = 1,
        kPathNull = 2,
        kPathDeferred = 3,
    };
    static constexpr std::int32_t kHdrNone = 0;
    static constexpr std::int32_t kHdrLargestKind = 3;
    static constexpr std::uint32_t kQuadVertexBufferBytes = 1024;
    static constexpr std::uint32_t kBuiltInTextureEdge = 4;
    static constexpr std::uint32_t kNoiseEdge = 32;
    static constexpr std::int32_t kLightSetCapacity = 1024;
    // Printf's text, terminating NUL included.
    static constexpr std::size_t kPrintfBufferSize = 4096;
    static constexpr std::int32_t kShadowMapCount = 4;
    // The sun's shadow range until the game sets its own.
    static constexpr float kInitialShadowRange = 1024.0f;
    // A sun colour below this in every channel casts no shadow worth drawing.
    static constexpr float kDarkSunColour = 1.0f / 512.0f;
    // A device kind the renderer treats as OpenGL.
    static constexpr std::uint32_t kDeviceKindGlAlias = 4;
    static constexpr int kBootImageFrames = 16;
    static constexpr std::chrono::milliseconds kBootImageFrameTime{50};
    // A deferred path writes three colour targets at once.
    static constexpr std::uint32_t kDeferredTargets = 3;
    // Scene objects draw into render layers 0 to 8, or the background (-1).
    static constexpr std::int32_t kRenderLayerCount = 9;
    // The debug text grid's cells in pixels and its glyph scale.
    static constexpr std::uint32_t kDebugCellWidth = 10;
    static constexpr std::uint32_t kDebugCellHeight = 14;
    static constexpr float kDebugTextScale = 0.9f;
    // The off-screen layer whose target materials may sample.
    static constexpr std::int32_t kMaterialLayerId = 0;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts the device on window (kept by the caller until Shutdown) and
    // the renderer's own resources. A started renderer is shut down first.
    // False for an unknown path kind or a device that cannot be made (then
    // nothing is created), and for stereo without HDR, a device without an
    // immediate command buffer, a deferred path on a device with fewer than
    // three render targets or an unknown HDR kind (then everything made is
    // shut down again).
    bool Init(std::int32_t requestedWidth, std::int32_t requestedHeight, bool fullScreen, std::int64_t adapterA,
              std::int64_t adapterB, DAL_Window* window, std::int32_t renderPathKind, std::int32_t hdrKind,
              std::uint32_t multisampleRequest, std::uint32_t stereoMode, bool shadows, std::int32_t qualityLevel,
              bool keepWindowSize, std::uint32_t deviceFlags);
    // Releases everything Init made, in the reverse of its order; nothing
    // without a device.
    void Shutdown();
    // After a window change: true without a device or when the device takes
    // the new size, false (the size kept) when it refuses.
    bool Resize(std::int32_t newWidth, std::int32_t newHeight, bool fullScreen, DAL_Window* window,
                bool keepWindowSize, std::uint32_t deviceFlags);
    // Replaces the HDR stage by one of another kind (2 filmic, 3 mobile, any
    // other simple); nothing for the current kind or while there is none.
    void SetHDRKind(std::int32_t kind);
    // The HDR stage's kind; 0 without one.
    std::int32_t GetHDRKind() const;
    void SetFullscreen(bool on);
    // The back buffer as a BMP, TGA or DDS file by the path's extension.
    bool SaveScreenshot(const char* path);
    // When the device's resources are lost the caches give up what they
    // hold on it, and make it again once the device is back. Nothing
    // without a device.
    void OnDeviceLost();
    void OnDeviceReset();
    // The edges of the four shadow maps at a quality level 0..3.
    static void GetShadowMapSizes(std::int32_t qualityLevel, std::uint32_t (&sizes)[kShadowMapCount]);
    // The range the sun's shadows cover, at least 1; nothing without
    // shadow maps.
    void SetShadowRange(float distance);
    // Where cascade boundary index lies as a fraction of the range (index
    // below 7) and whether cascade index shrinks to its casters (below 8);
    // nothing without shadow maps.
    void SetShadowCascadeValue(std::uint32_t index, float split, bool fitToCasters);

    // Starts a frame at the given time in seconds (a negative time reads the
    // platform clock); nothing while a frame is begun and not yet updated.
    void Tick(double seconds);
    // Runs the scene of the frame Tick began; nothing without one.
    void Update();
    // Ends the frame Tick began without running or drawing it: the picture
    // on the screen stays as it is.
    void DropFrame() { frameBegun = false; }
    // Composes the frame on the back buffer and presents it to window (null:
    // the device's own). viewportRect (x, y, width, height) or null is where
    // the scene copy is drawn.
    void Render(DAL_Window* window, bool verticalSync, bool keepWindowSize, const std::int32_t* viewportRect);
    // The device kind's targets keep their rows bottom first (OpenGL).
    static bool DeviceDrawsBottomUp();

    // True unless all eight corners of the box, transformed by m to clip
    // space, lie beyond one same clip plane (depth tested on -w..w).
    static bool BoxPassesClipTest(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& m);
    // ORs viewBit into the visibility bits of every item of the frame that
    // may be seen in that view and whose box passes the clip test; true
    // when any item was flagged.
    bool CullRenderItems(std::uint32_t viewBit, const Matrix4& viewProjection);
    // Flags the shadow-map bits of viewBits on the planar-shadow casters
    // already seen in one of its other views whose flattened shadow passes
    // the clip test; true when any item was flagged.
    bool CullPlanarShadowItems(std::uint32_t viewBits, const Matrix4& viewProjection);
    // Detail level 0..3 of a point offset from the world matrix's
    // translation by its distance to the camera, the distances scaled.
    std::int32_t SelectLod(const Vector4& offset, const Matrix4& worldMatrix, float scale) const;
    // Whether a box under worldMatrix is seen by the camera; a shadow caster
    // is also seen inside the sun's shadowed volume, and (without a forward
    // path) like nearAlwaysVisible within the third detail distance,
    // wherever it lies.
    bool IsBoxVisible(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& worldMatrix, bool castsShadow,
                      bool nearAlwaysVisible);
    // 1 up to 5 % of the camera's far distance from the box, falling to 0 at
    // 15 %.
    float GetDistanceFade(const Vector4& boxMin, const Vector4& boxMax) const;
    // The scene render path's kind; 0 while there is none.
    std::int32_t GetRendererType() const;
    // The late draws of the frame's effect objects: those of the background
    // layer and the others, as asked.
    void RenderEffects(bool drawOthers, bool drawBackground);
    // The frame's debug geometry into the pass begun on commands, marking
    // the renderer's recorder as drawn this frame.
    void RenderDebugDraw(const RefHolder<DAL_Commandbuffer>& commands);

    // A textured quad in quad coordinates (0..1 from the top left), drawn
    // with the quad effect's float or unsigned-integer pass; nothing when
    // that pass is missing.
    void DrawQuad(const RefHolder<DAL_Texture>& texture, float x0, float y0, float x1, float y1, float texU0,
                  float texV0, float texU1, float texV1);
    void DrawQuadUInt(const RefHolder<DAL_Texture>& texture, float x0, float y0, float x1, float y1, float texU0,
                      float texV0, float texU1, float texV1);
    // A light the camera may see this frame; lights add themselves from
    // their Render, and the list empties as the frame's update ends.
    void AddLight(RenderLight* light) { lights.push_back(light); }
    // A debug recorder for another owner, who releases it; double-buffered
    // for one that records on a thread of its own.
    DebugDraw* CreateDebugDraw(bool doubleBuffered) const;
    // Formatted debug text at a cell of the debug text grid, cut to 4095
    // characters; nothing without a device.
    void Printf(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // Gives a mirror-like item the reflection plane it lies in: -1 when the
    // camera does not see it or four other planes are in use. The item
    // leaves the reflection view of its own plane (participationMask).
    std::int32_t AssignReflectionPlane(RenderItem* item, const Matrix4& worldMatrix, const Vector4& worldMin,
                                       const Vector4& worldMax, const Vector4& localMin, const Vector4& localMax,
                                       std::uint32_t& participationMask);
    // The plane's mirror matrix; identity from index 4 on.
    void GetReflectionMatrix(Matrix4& out, std::int32_t index) const;
    // The plane's reflection target; the checker texture when there is none.
    void GetReflectionTexture(RefHolder<DAL_Texture>& out, std::int32_t index) const;

    // Maintenance, run outside a frame: all but FlushCaches and WaitForGpu
    // do nothing between Tick and Update.

    // Drops every released cached resource: models, animations, particle
    // resources and the device's textures.
    void FlushCaches();
    // Reloads, in this order, what the flags name: the device's cached
    // textures, the effects (the materials then take them up anew), the
    // animations, the models, the visual effects of the effect objects.
    void ReloadResources(bool effects, bool deviceCaches, bool models, bool animations, bool particles);
    // Reads the model's file again; every object showing it takes the new
    // parts.
    void ReloadModel(const char* name);
    // Reads the animation's file again.
    void ReloadAnimation(const char* name);
    // Reloads the plain and the skinned effect of the name, and the
    // materials drawn with them.
    void ReloadEffect(const char* name);
    // Reloads the device's cached textures of that file.
    void UnloadResource(const char* name);
    // Returns once the device has run the immediate command buffer's work;
    // false, without waiting, while another thread owns that buffer.
    bool WaitForGpu();
    // Shows the first boot image found, centred across the full width, for
    // kBootImageFrames frames of kBootImageFrameTime each, and keeps it for
    // RefreshBootImage.
    void ShowBootImage();
    // Start-up calls this between its stages until the first frame of
    // Render: presents the boot image again when its last frame is older
    // than BootImageRefresh::kInterval. Nothing without a boot image, and
    // nothing once Render has presented.
    void RefreshBootImage();
    // Makes the HDR stage's shaders ahead of the first frame that draws it,
    // the boot image refreshed between them; for a loading step before the
    // first rendered frame. Nothing without the stage or a scene colour.
    void MakeHDRShaders();

    void PushCamera();
    // Restores the camera saved last; nothing when none is saved.
    void PopCamera();

    DAL_Device* GetDevice() const { return device; }
    void GetWhiteTexture(RefHolder<DAL_Texture2D>& out) const;
    // The sky and atmosphere state; null while the renderer is not started.
    Sky* GetSky() const { return sky.get(); }
    // The sun's shadow maps; null while shadows are off.
    ShadowMaps* GetShadowMaps() const { return shadowMaps.get(); }
    // The frame's light volumes; null while the renderer is not started.
    VolumeRenderer* GetVolumeRenderer() const { return volumeRenderer.get(); }

    // How the boot image waits between its frames; tests replace it.
    std::function<void(std::chrono::milliseconds)> bootImageSleep;
    // Told after every frame presented, the boot image's included; tests
    // and benchmarks watch start-up with it.
    std::function<void()> presentWatch;
    // Set by the render paths while they draw a reflection view.
    bool reflectionPass = false;
    // Set by the render path when a reflection plane holds items this frame.
    bool reflectionsActive = false;
    DAL_Device* device = nullptr;
    RefHolder<DAL_Commandbuffer> context;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t multisample = 0;
    std::int32_t quality = 3;
    bool stereoActive = false;
    float eyeSeparation = 0.09f;
    float overlayStereoShift = -0.001f;
    float convergence = 1.5f;
    bool shadowsOff = true;
    std::int32_t cascadeCount = 0;
    RefHolder<Effect> quadEffect;
    EffectParameter* quadViewport = nullptr;
    EffectParameter* quadTextureFlt = nullptr;
    EffectParameter* quadTextureUInt = nullptr;
    EffectPass* quadPassFlt = nullptr;
    EffectPass* quadPassUInt = nullptr;
    RefHolder<DAL_Texture2D> checkerTexture;
    RefHolder<DAL_Texture2D> whiteTexture;
    RefHolder<DAL_Texture3D> noiseVolume;
    RefHolder<DAL_VertexBuffer> quadVertexBuffer;
    RefHolder<DAL_VertexDeclaration> quadVertexLayout;
    Camera* camera = nullptr;
    std::vector<Camera*> cameraStack;
    float lodDistances[4] = {333.0f, 666.0f, 999.0f, 1500.0f};
    float clockWrapped = 0.0f;
    double clock = 0.0;
    // The clock's advance of the current frame, 0 after a jump.
    float clockStep = 0.0f;
    bool lodFollowsCamera = true;
    bool sceneEnabled = true;
    bool frameBegun = false;
    // How many material techniques may draw for the first time in a frame.
    FirstDrawBudget firstDraws;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Left, right, top and bottom of the screen in pixels: the current
    // viewport, which code drawing inside a begun framebuffer keeps up to
    // date, so later readers (particles among them) draw against it.
    std::int32_t screenRect[4] = {0, 0, 0, 0};
    void SetCurrentViewport(const DAL_Rect& viewport);
    DAL_Rect GetCurrentViewport() const { return {screenRect[0], screenRect[1], screenRect[2], screenRect[3]}; }
    LightSetTable lightSets{kLightSetCapacity};
    ReflectionPlanes reflectionPlanes;
    // The last text Printf formatted.
    char printfBuffer[kPrintfBufferSize] = {};
    // The visual-effect objects the frame's walk found, drawn in the two
    // effect batches.
    std::vector<SceneObject*> effectObjects;
    // The lights of the frame in the order they rendered.
    std::vector<RenderLight*> lights;
    // Visible objects per render layer this frame, and in the background.
    std::int32_t layerCounts[kRenderLayerCount] = {};
    std::int32_t backgroundModelCount = 0;
    std::int32_t backgroundEffectCount = 0;
    DebugTextGrid* debugText = nullptr;
    // The renderer's own recorder, cleared after every present.
    DebugDraw* debugDraw = nullptr;
    // The interface's 2D layers, from the device's start to its shutdown;
    // null in programs without the interface.
    std::unique_ptr<InterfaceLayers> interfaceLayers;
    std::unique_ptr<Sky> sky;
    std::unique_ptr<ShadowMaps> shadowMaps;
    std::unique_ptr<VolumeRenderer> volumeRenderer;
    // The particles' batches, drawn by the render paths.
    std::unique_ptr<ParticleRenderer> particleRenderer;
    // Brings the scene colour onto the back buffer; none for kind 0.
    std::unique_ptr<HDRPostProcess> hdr;
    std::unique_ptr<SkyBox> skyBox;
    // The scene path, and in stereo a second one for the right eye.
    std::unique_ptr<RenderPath> renderPath;
    std::unique_ptr<RenderPath> rightEyeRenderPath;

private:
    void TakeDeviceSize();
    // One frame of the kept boot image, presented.
    void PresentBootImage();
    void FindQuadEffect();
    void CreateQuadGeometry();
    void CreateBuiltInTextures();
    void CreateNoiseVolume();
    void ReleaseResources();
    void SetFullViewport();
    void CreateShadowMaps();
    // The HDR stage of a kind 1..3, sized to the scene path.
    std::unique_ptr<HDRPostProcess> CreateHDR(std::int32_t kind);
    void InitHDR();
    // A path of the kind; for the right eye given the first path.
    std::unique_ptr<RenderPath> CreateRenderPath(std::int32_t kind, RenderPath* leftEye);
    // Renders the scene once per eye.
    void RenderScene();
    // The scene colour onto the begun back buffer, through the HDR stage
    // when there is one.
    void CompositeScene(const RenderPath* path, const RefHolder<DAL_Texture2D>& sceneColour, const DAL_Rect* viewport);
    // The camera of a stereo eye: the left one saves the camera first, and
    // the caller restores it after the right one.
    void SetEyeCamera(std::uint32_t eye);
    // The sun's shadow maps before and after the scene's walk.
    void PrepareShadowMaps();
    void CollectShadowCasters();
    void RenderShadowMaps();
    // Light sets for the frame's items, then the lights' outlines and shafts.
    void ApplyFrameLights();
    void DrawQuadWith(EffectPass* pass, EffectParameter* textureParameter, const RefHolder<DAL_Texture>& texture,
                      float x0, float y0, float x1, float y1, float texU0, float texV0, float texU1, float texV1);

    BootImageRefresh bootImage_;
};

// The one renderer, made on first use (on the main thread, at start-up).
Renderer* GetRenderer();
// The renderer when it has been made, else null; never makes it.
Renderer* PeekRenderer();
// The renderer when it has been made and its device runs, else null; never
// makes it, so a signal handler may ask.
Renderer* PeekStartedRenderer();
// Deletes the renderer (shutting it down first); the next GetRenderer makes
// a new one.
void DeleteRenderer();
