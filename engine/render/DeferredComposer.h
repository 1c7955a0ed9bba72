#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Texture2D.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"

#include <cstdint>

class EffectParameter;
class EffectPass;
class Renderer;

// The end of the deferred path's lit part: one full-screen quad combines the
// G-buffer's colours with the accumulated light, the ambient occlusion and
// the sky's fog where geometry was drawn, and, for frames with background
// content, a second one copies the background layer where none was. Draws
// into the framebuffer the caller has begun. Render thread only.
class DeferredComposer : public RefCounted
{
public:
    // Occlusion weaker than this counts as none.
    static constexpr float kOcclusionOff = 1e-4f;

    explicit DeferredComposer(Renderer& renderer);

    // The compose pass over covered pixels, then, withBackground, the
    // background layer over the rest. Textures are the G-buffer's albedo,
    // normal and self-illumination, the linear depth, the lighter's diffuse
    // and specular accumulation and occlusion term (may be empty), and the
    // background layer. Nothing is drawn without the effect's passes.
    void Compose(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& albedo,
                 const RefHolder<DAL_Texture2D>& normal, const RefHolder<DAL_Texture2D>& selfIllumination,
                 const RefHolder<DAL_Texture2D>& linearDepth, const RefHolder<DAL_Texture2D>& diffuseAccumulation,
                 const RefHolder<DAL_Texture2D>& specularAccumulation, const RefHolder<DAL_Texture2D>& occlusion,
                 const RefHolder<DAL_Texture2D>& skyLayer, bool withBackground);
    // Writes the quad again after the device was lost.
    void RestoreResources() { quad_.Refill(); }

    // True when Compose writes every pixel of its target: the compose and
    // background passes test the same depth against one plane in opposite
    // directions, so what the target held before is never seen.
    bool CoversEveryPixel(bool withBackground) const
    {
        return withBackground && composePass_ != nullptr && passThruPass_ != nullptr && quad_.IsReady();
    }
    // In place of the background pass where the caller copied the background
    // layer into the whole target: the alpha that pass writes, the far
    // distance, into every pixel, which Compose then overwrites where
    // geometry is. False, the target untouched, when the device cannot write
    // alpha alone or there is no camera.
    bool FillBackgroundAlpha(const RefHolder<DAL_Commandbuffer>& commandBuffer) const;

    EffectPass* GetComposePass() const { return composePass_; }
    EffectPass* GetPassThruPass() const { return passThruPass_; }

private:
    enum Parameter
    {
        kViewport,
        kSpecularModifier,
        kLightDirection,
        kLightAmbient,
        kLightColour,
        kLightSpecular,
        kOcclusionControl,
        kProjection,
        kView,
        kViewProjection,
        kProjectionInverse,
        kViewInverse,
        kViewProjectionInverse,
        kNearFar,
        kAlbedoTexture,
        kNormalTexture,
        kSelfIlluminationTexture,
        kDiffuseTexture,
        kSpecularTexture,
        kDepthTexture,
        kOcclusionTexture,
        kSkyLayerTexture,
        kFogColourNear,
        kFogColourFar,
        kFogColourSun,
        kFogControl0,
        kFogControl1,
        kFogControl2,
        kParameterCount
    };

    ~DeferredComposer() override = default;

    void BindTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture) const;
    // The sun, fog and camera values of the renderer's sky and camera.
    void BindSunAndCamera(bool withOcclusion) const;

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectParameter* parameters_[kParameterCount] = {};
    EffectPass* composePass_ = nullptr;
    EffectPass* passThruPass_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kAntiDiagonalCut};
};
