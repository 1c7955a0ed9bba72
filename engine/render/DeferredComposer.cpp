/*
 * Looks up the compose effect's parameters and passes once at construction, then on each Compose
 * call binds the textures, the camera and sky values and draws one or two full-screen quads.
 * BindSunAndCamera carries values from the renderer's current sky and camera into the effect, so
 * Compose uses whatever those hold at the time of the call. parameters_ ties the methods together:
 * it is indexed by the Parameter enumeration and filled in the order of the name table, so the two
 * have to change together. FillBackgroundAlpha works apart from the effect and needs only a
 * command buffer and a camera.
 */
#include "render/DeferredComposer.h"

#include "core/VectorMath.h"
#include "dal/DAL_Texture.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectTechnique.h"
#include "render/EffectValues.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

namespace
{
// In the order of DeferredComposer's parameter enumeration.
constexpr const char* kComposerParameterNames[] = {
    "IN_Viewport",
    "IN_AtmosphereSpecularModifier",
    "IN_DefaultLightDirection",
    "IN_DefaultLightAmbient",
    "IN_DefaultLightColor",
    "IN_DefaultLightSpecular",
    "IN_SSAOCtrl",
    "IN_ProjectionMatrix",
    "IN_CameraMatrix",
    "IN_CameraProjectionMatrix",
    "IN_ProjectionMatrixInv",
    "IN_CameraMatrixInv",
    "IN_CameraProjectionMatrixInv",
    "IN_CameraNearFar",
    "IN_AlbedoTexture",
    "IN_NBufferTexture",
    "IN_SIllTexture",
    "IN_AccumulationTextureDiffuse",
    "IN_AccumulationTextureSpecular",
    "IN_DepthTexture",
    "IN_SSAOTexture",
    "IN_SkyLayerTexture",
    "IN_FogColorNear",
    "IN_FogColorFar",
    "IN_FogColorSun",
    "IN_FogCtrl0",
    "IN_FogCtrl1",
    "IN_FogCtrl2",
};
} // namespace

DeferredComposer::DeferredComposer(Renderer& renderer) : renderer_(renderer)
{
    // This catches a name or enumerator added on one side only; two swapped entries pass it and
    // would send values to the wrong parameter.
    static_assert(sizeof(kComposerParameterNames) / sizeof(kComposerParameterNames[0]) == kParameterCount);
    effect_ = EffectManager::Instance().GetEffect("DeferredComposer.efo");
    if (effect_)
    {
        for (int index = 0; index < kParameterCount; ++index)
            parameters_[index] = effect_->FindParameter(kComposerParameterNames[index]);
        if (EffectTechnique* technique = effect_->FindTechnique("RenderMainCompose"))
        {
            composePass_ = technique->FindPass("Compose");
            passThruPass_ = technique->FindPass("PassThru");
        }
        // No later call sets this parameter again, so it has to be written here, after the lookup
        // above has filled parameters_.
        SetEffectVector(parameters_[kViewport], {2.0f, -2.0f, -1.0f, 1.0f});
    }
    quad_.Create(renderer_.device);
}

void DeferredComposer::BindTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture) const
{
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetTexture(RefHolder<DAL_Texture>(texture));
}

void DeferredComposer::BindSunAndCamera(bool withOcclusion) const
{
    const Sky* sky = renderer_.GetSky();
    // Zero strength switches the occlusion off in the shader.
    const float strength = sky != nullptr ? sky->GetParameters().ssaoStrength : 0.0f;
    // A strength of 0.5 goes through as 0.5 when an occlusion texture came in, while 0.00005
    // becomes 0; no texture or no sky gives 0 as well.
    SetEffectVector(parameters_[kOcclusionControl], {withOcclusion && strength > kOcclusionOff ? strength : 0.0f,
                                                        0.0f, 0.0f, 0.0f});
    Camera* camera = renderer_.camera;
    if (camera != nullptr)
    {
        // Update comes before the reads so that the matrices below belong to the camera's present
        // state.
        camera->Update();
        SetEffectMatrix(parameters_[kProjection], camera->projectionMatrix);
        SetEffectMatrix(parameters_[kView], camera->viewMatrix);
        SetEffectMatrix(parameters_[kViewProjection], camera->viewProjectionMatrix);
        SetEffectMatrix(parameters_[kProjectionInverse], camera->inverseProjectionMatrix);
        SetEffectMatrix(parameters_[kViewInverse], camera->inverseViewMatrix);
        SetEffectMatrix(parameters_[kViewProjectionInverse], camera->inverseViewProjectionMatrix);
        SetEffectVector(parameters_[kNearFar], {camera->nearDistance, camera->farDistance, 0.0f, 0.0f});
    }
    if (sky == nullptr)
        return;
    // Reached only with a sky: without one the light and fog parameters keep what an earlier call
    // set.
    const SkyParameters& values = sky->GetParameters();
    SetEffectVector(parameters_[kLightAmbient], GammaToLinear(values.ambientColor));
    SetEffectVector(parameters_[kLightColour], GammaToLinear(values.sunColor));
    SetEffectVector(parameters_[kLightSpecular], GammaToLinear(values.sunSpecular));
    SetEffectVector(parameters_[kSpecularModifier], GammaToLinear(values.sunSpecular));
    if (camera != nullptr)
    {
        // The direction towards the sun, in view space.
        const Vector4& sun = values.sunDirection;
        // A w of 0 keeps the view matrix's translation out of the result, so only the camera's
        // rotation turns the vector. A sunDirection of (0, -1, 0) enters as (0, 1, 0).
        SetEffectVector(parameters_[kLightDirection],
                          Normalize3(TransformRowVector({-sun.x, -sun.y, -sun.z, 0.0f}, camera->viewMatrix)));
    }
    SetEffectVector(parameters_[kFogColourNear], sky->GetFogColorNear());
    SetEffectVector(parameters_[kFogColourFar], sky->GetFogColorFar());
    SetEffectVector(parameters_[kFogColourSun], sky->GetFogColorSun());
    SetEffectVector(parameters_[kFogControl0], sky->GetFogCtrl0());
    SetEffectVector(parameters_[kFogControl1], sky->GetFogCtrl1());
    SetEffectVector(parameters_[kFogControl2], sky->GetFogCtrl2());
}

bool DeferredComposer::FillBackgroundAlpha(const RefHolder<DAL_Commandbuffer>& commandBuffer) const
{
    constexpr std::uint32_t kAlphaOnly = 8;
    const Camera* camera = renderer_.camera;
    // The far distance sits in the fourth component, the one the mask lets through; the three
    // zeros are not written. The tests run left to right, so the camera is read only once it is
    // known to exist.
    return commandBuffer && camera != nullptr &&
           commandBuffer->ClearColourChannels(0, {0.0f, 0.0f, 0.0f, camera->farDistance}, kAlphaOnly);
}

void DeferredComposer::Compose(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                               const RefHolder<DAL_Texture2D>& albedo, const RefHolder<DAL_Texture2D>& normal,
                               const RefHolder<DAL_Texture2D>& selfIllumination,
                               const RefHolder<DAL_Texture2D>& linearDepth,
                               const RefHolder<DAL_Texture2D>& diffuseAccumulation,
                               const RefHolder<DAL_Texture2D>& specularAccumulation,
                               const RefHolder<DAL_Texture2D>& occlusion, const RefHolder<DAL_Texture2D>& skyLayer,
                               bool withBackground)
{
    // The effect is used without a check elsewhere; here a missing pass
    // leaves the target as the caller made it.
    if (!commandBuffer || composePass_ == nullptr || !quad_.IsReady())
        return;
    // The hint holds for the draws below and is replaced at the end, so a return added in between
    // would leave it set for later passes.
    commandBuffer->SetPassHint(32, 96);
    BindTexture(kAlbedoTexture, albedo);
    BindTexture(kNormalTexture, normal);
    BindTexture(kSelfIlluminationTexture, selfIllumination);
    BindTexture(kDepthTexture, linearDepth);
    BindTexture(kDiffuseTexture, diffuseAccumulation);
    BindTexture(kSpecularTexture, specularAccumulation);
    BindTexture(kOcclusionTexture, occlusion);
    BindTexture(kSkyLayerTexture, skyLayer);
    BindSunAndCamera(static_cast<bool>(occlusion));
    quad_.Draw(commandBuffer, composePass_);
    if (withBackground)
        quad_.Draw(commandBuffer, passThruPass_);
    commandBuffer->SetPassHint(64, 64);
}
