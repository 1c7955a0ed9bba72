#pragma once

#include "core/Matrix4.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/FullScreenQuad.h"
#include "render/LightVolumeMesh.h"
#include "render/OcclusionNoise.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class Effect;
class EffectParameter;
class EffectPass;
class EffectTechnique;
class RenderLight;
class RenderItem;
class Renderer;
class ShadowMaps;

// The lighting stage of the deferred path: turns the G-buffer's normals and
// linear depth into diffuse and specular light in the path's accumulation
// targets. The sun's shadow term and the ambient occlusion are worked out at
// half size in two filter targets; local lights are drawn one by one as
// stencil-masked unit volumes, in one tiled draw on Direct3D 11, or with
// paraboloid shadow maps of the lighter's own. Every draw uses
// "DeferredLighter.efo"; a stage whose effect, technique or pass is missing
// draws nothing. Render thread only.
class DeferredLighter : public RefCounted
{
public:
    // Mesh and light kind: hemisphere (cylinder), spot (cone), omni (sphere).
    static constexpr std::uint32_t kVolumeKinds = 3;
    static constexpr std::uint32_t kShadowSets = 8;
    static constexpr std::uint32_t kMaxTiledLights = 2048;
    static constexpr std::uint32_t kLightDataRows = 8;
    static constexpr std::uint32_t kTileGridVertices = 768;
    static constexpr std::uint32_t kTileGridStride = 28;
    // The view bits of the lighter's two paraboloid maps.
    static constexpr std::uint32_t kFirstParaboloidView = 0x400000;
    static constexpr std::uint32_t kSecondParaboloidView = 0x800000;
    // The pass hints that open the shadow, sun and occlusion stages, the
    // light stage, and close every stage.
    static constexpr std::uint32_t kScreenStageHint[2] = {32, 96};
    static constexpr std::uint32_t kLightStageHint[2] = {48, 80};
    static constexpr std::uint32_t kStageEndHint[2] = {64, 64};

    // How one light of the frame is drawn.
    enum class LightRoute
    {
        kSkipped,
        kShadowed,
        kTiled,
        kOneByOne,
    };
    struct LightPlan
    {
        LightRoute route = LightRoute::kSkipped;
        // Range beyond half the camera's far distance.
        bool far = false;
        // The camera (or, mirrored, the mirror plane) inside the volume.
        bool inside = false;
        // The light pass; null when the light is not drawn by itself.
        const char* pass = nullptr;
    };

    // width and height are those of the deferred path's targets.
    DeferredLighter(Renderer& renderer, std::uint32_t width, std::uint32_t height);

    // Makes the half-size filter targets again for the path's new size;
    // nothing when they do not exist.
    void Resize(std::uint32_t width, std::uint32_t height);
    // After a device reset: refills the quad, the meshes and the random
    // normals, and has the own shadow maps cleared.
    void RestoreResources();

    // The blurred sun shadow term into the first filter target; before the
    // accumulation framebuffer is begun. shadowMaps is the renderer's, or
    // null while shadows are off.
    void RenderShadowsOnly(const RefHolder<DAL_Commandbuffer>& commandBuffer, ShadowMaps* shadowMaps,
                           const RefHolder<DAL_Texture2D>& normalTexture, const RefHolder<DAL_Texture2D>& depthTexture);
    // Whether RenderMainDiffuse writes every pixel where geometry was drawn,
    // the only pixels the composer reads of the accumulation targets: their
    // clear is then covered.
    bool LightsEveryGeometryPixel(const ShadowMaps* shadowMaps) const;
    // Sun and ambient light over the whole begun accumulation target.
    void RenderMainDiffuse(const RefHolder<DAL_Commandbuffer>& commandBuffer, ShadowMaps* shadowMaps,
                           const RefHolder<DAL_Texture2D>& normalTexture, const RefHolder<DAL_Texture2D>& depthTexture);
    // The frame's local lights into the begun accumulation framebuffer,
    // which shadowed lights end and begin again around their own maps.
    // Mirrored (a reflection view) no light is shadowed and the inside test
    // is the mirror plane's.
    void RenderLights(const Vector4& mirrorPlane, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                      const RefHolder<DAL_Texture2D>& normalTexture, const RefHolder<DAL_Texture2D>& depthTexture,
                      bool mirrored, const RefHolder<DAL_Framebuffer>& accumulationFramebuffer,
                      const DAL_Rect& viewport, RenderItem* renderItems, std::uint32_t renderItemCount);
    // The ambient occlusion term into the first filter target.
    void RenderSSAO(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& normalTexture,
                    const RefHolder<DAL_Texture2D>& depthTexture);
    // The first filter target once the occlusion stage has run, else empty.
    RefHolder<DAL_Texture2D> GetOcclusionTexture() const;

    // The route and pass of one light; tiled drawing only where the device
    // allows it.
    LightPlan PlanLight(const RenderLight& light, bool mirrored, const Vector4& mirrorPlane, const RenderItem* renderItems,
                        std::uint32_t renderItemCount, bool tiledPossible) const;

    const RefHolder<DAL_Texture2D>& GetFilterTexture(std::uint32_t index) const { return filterTextures_[index % 2]; }
    const RefHolder<DAL_Framebuffer>& GetFilterFramebuffer(std::uint32_t index) const
    {
        return filterFramebuffers_[index % 2];
    }
    const RefHolder<DAL_Texture2D>& GetRandomNormals() const { return randomNormals_; }
    const RefHolder<DAL_Texture2D>& GetTiledLightData() const { return tiledLightData_; }
    const RefHolder<DAL_VertexBuffer>& GetTileGrid() const { return tileGrid_; }
    ShadowMaps& GetShadowMaps() const { return *shadowMaps_; }
    const LightVolumeMesh& GetVolumeMesh(std::uint32_t kind) const { return *meshes_[kind % kVolumeKinds]; }
    // Culls the far faces (state A on Direct3D 11) or the near ones (B).
    const RefHolder<DAL_RasterizerState>& GetCullStateA() const { return cullA_; }
    const RefHolder<DAL_RasterizerState>& GetCullStateB() const { return cullB_; }
    std::int32_t GetKernelCount() const { return kernelCount_; }
    const Effect* GetEffect() const { return effect_.Get(); }

    // The tile grid's vertices: 16 x 8 cells row by row, each two triangles
    // over its part of the unit square carrying its one-hot cell mask.
    static std::vector<std::uint8_t> MakeTileGrid();

protected:
    ~DeferredLighter() override;

private:
    enum Input : std::uint32_t
    {
        kViewport,
        kAtmosphereSpecularModifier,
        kDefaultLightDirection,
        kDefaultLightAmbient,
        kDefaultLightColor,
        kDefaultLightSpecular,
        kProjectionMatrix,
        kInvProjectionDiagonal,
        kCameraMatrix,
        kCameraProjectionMatrix,
        kProjectionMatrixInv,
        kCameraMatrixInv,
        kCameraProjectionMatrixInv,
        kNBufferTexture,
        kDepthTexture,
        kSSAOTexture,
        kSSAOTextureCtrl,
        kSSAOTextureRnd,
        kSSAOSamples,
        kSSAOSamplesCount,
        kSSAOSamplesCtrl,
        kShadowTargetSize,
        kWorldSpaceMatrix,
        kWorldSpaceMatrixInv,
        kPositionWS,
        kLightPosition,
        kLightDirection,
        kLightDiffuse,
        kLightSpecular,
        kLightParams,
        kProjectionTexture,
        kProjectionCubemap,
        kTiledLightsData,
        kTiledGlobalMask,
        kNumberOfTiledLights,
        kInputCount,
    };
    // One shadow set's inputs: cascade texture, projection, shadow matrix
    // and parameters.
    struct ShadowInputs
    {
        EffectParameter* cascade = nullptr;
        EffectParameter* projection = nullptr;
        EffectParameter* matrix = nullptr;
        EffectParameter* param = nullptr;
    };

    void FindInputs();
    void CreateQuadAndMeshes();
    void CreateStates();
    void CreateFilterTargets(std::uint32_t width, std::uint32_t height);
    void ReleaseFilterTargets();
    void FillRandomNormals();
    void CreateTiledResources();

    // The renderer's camera brought up to date; null without one.
    Camera* CurrentCamera() const;
    EffectPass* FindPass(const char* technique, const char* pass) const;
    // The sun's pass for the shadow maps (null: unshadowed); null when the
    // effect lacks it.
    EffectPass* SunPass(const ShadowMaps* shadowMaps) const;
    void SetInput(Input input, const Vector4& value) const;
    void SetInput(Input input, const Matrix4& value) const;
    void SetInput(Input input, const RefHolder<DAL_Texture2D>& texture) const;
    void SetGBuffer(const RefHolder<DAL_Texture2D>& normalTexture, const RefHolder<DAL_Texture2D>& depthTexture) const;
    void SetCameraRows(Camera& camera) const;
    void SetSunAndCamera(Camera& camera) const;
    // The maps' textures, projections and parameters, or none, identities
    // and zeros without maps; the shadow matrices follow viewToWorld, or
    // stay identities without it.
    void SetShadowSets(const ShadowMaps* shadowMaps, const Matrix4* viewToWorld) const;
    // The sun's cascades, reached from view space.
    void SetSunShadows(const Camera& camera, const ShadowMaps* shadowMaps) const;
    void SetLightInputs(const RenderLight& light) const;
    // Begins the framebuffer when given, sets its size as the viewport and
    // draws the quad with the pass.
    void DrawScreenPass(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* pass,
                        const RefHolder<DAL_Framebuffer>& framebuffer) const;
    // The first filter target blurred along x into the second and back
    // along y.
    void Blur(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* blurX, EffectPass* blurY) const;

    // The pass of the three named for the light's projector: cube, 2D or
    // none.
    static const char* ProjectorPass(const RenderLight& light, const char* cube, const char* flat, const char* plain);
    // The light's projector as the 2D or cube input, the other one empty.
    void BindProjector(const RenderLight& light) const;
    bool IsInside(const RenderLight& light, bool mirrored, const Vector4& mirrorPlane) const;
    void DrawLight(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RenderLight& light, const LightPlan& plan,
                   bool mirrored);
    void DrawTiledLights(const RefHolder<DAL_Commandbuffer>& commandBuffer, bool mirrored, const Vector4& mirrorPlane);
    void DrawShadowedLight(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RenderLight& light, bool mirrored,
                           const Vector4& mirrorPlane, const RefHolder<DAL_Framebuffer>& accumulationFramebuffer,
                           const DAL_Rect& viewport);
    // Begins, commits, draws the light's mesh (or the quad) and ends.
    void DrawVolumePass(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass& pass,
                        const LightVolumeMesh* mesh) const;

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    std::array<EffectParameter*, kInputCount> inputs_{};
    // Which cascades hold casters this frame: the shaders skip the taps of
    // a cleared one.
    EffectParameter* shadowCasters_ = nullptr;
    std::array<ShadowInputs, kShadowSets> shadowInputs_{};
    FullScreenQuad quad_;
    std::array<std::unique_ptr<LightVolumeMesh>, kVolumeKinds> meshes_;
    RefHolder<DAL_RasterizerState> cullA_;
    RefHolder<DAL_RasterizerState> cullB_;
    RefHolder<DAL_RasterizerState> defaultRasterizer_;
    RefHolder<DAL_DepthStencilState> insideState_;
    RefHolder<DAL_DepthStencilState> maskState_;
    RefHolder<DAL_DepthStencilState> lightState_;
    RefHolder<DAL_DepthStencilState> unmaskState_;
    std::unique_ptr<ShadowMaps> shadowMaps_;
    RefHolder<DAL_Texture2D> filterTextures_[2];
    RefHolder<DAL_Rendertarget> filterTargets_[2];
    RefHolder<DAL_Framebuffer> filterFramebuffers_[2];
    RefHolder<DAL_Texture2D> randomNormals_;
    std::array<Vector4, OcclusionNoise::kMaxKernel> kernel_{};
    std::int32_t kernelCount_ = -1;
    RefHolder<DAL_Texture2D> tiledLightData_;
    RefHolder<DAL_VertexBuffer> tileGrid_;
    RefHolder<DAL_VertexDeclaration> tileGridDeclaration_;
    // The frame's lights drawn later in the light stage; they keep their
    // storage from frame to frame.
    std::vector<const RenderLight*> tiledLights_;
    std::vector<const RenderLight*> shadowedLights_;
};
