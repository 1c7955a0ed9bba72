// DeferredLighter.cpp, in order: creating its resources (inputs, quad and
// volume meshes, states, filter targets, random normals, the tile grid) and
// resizing; the effect's inputs (G-buffer, camera, sun, shadow sets);
// full-screen passes, the shadows-only pass and the sun's diffuse light;
// planning and drawing the lights (projectors, volumes, tiled and shadowed
// lights); screen-space ambient occlusion.

#include "render/DeferredLighter.h"

#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Format.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/LightTileMask.h"
#include "render/LightVolumeCone.h"
#include "render/LightVolumeCylinder.h"
#include "render/LightVolumeSphere.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "render/RenderLight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by the Input enumeration: FindInputs looks up entry n for inputs_[n], so both lists have
// to keep the same order and length. A shifted entry would send values to the wrong shader input
// without an error.
constexpr const char* kDeferredLighterInputNames[] = {
    "IN_Viewport",
    "IN_AtmosphereSpecularModifier",
    "IN_DefaultLightDirection",
    "IN_DefaultLightAmbient",
    "IN_DefaultLightColor",
    "IN_DefaultLightSpecular",
    "IN_ProjectionMatrix",
    "IN_InvProjectionDiagonal",
    "IN_CameraMatrix",
    "IN_CameraProjectionMatrix",
    "IN_ProjectionMatrixInv",
    "IN_CameraMatrixInv",
    "IN_CameraProjectionMatrixInv",
    "IN_NBufferTexture",
    "IN_DepthTexture",
    "IN_SSAOTexture",
    "IN_SSAOTextureCtrl",
    "IN_SSAOTextureRnd",
    "IN_SSAOSamples",
    "IN_SSAOSamplesCount",
    "IN_SSAOSamplesCtrl",
    "IN_ShadowTargetSize",
    "IN_WorldSpaceMatrix",
    "IN_WorldSpaceMatrixInv",
    "IN_PVL_PositionWS",
    "IN_PVL_Position",
    "IN_PVL_Direction",
    "IN_PVL_Diffuse",
    "IN_PVL_Specular",
    "IN_PVL_Params",
    "IN_ProjectionTexture",
    "IN_ProjectionCubemap",
    "IN_TiledLightsData",
    "IN_TiledGlobalMask",
    "IN_NumberOfTiledLights",
};

constexpr const char* kLighterDiffuseTechnique = "RenderMainDiffuse";
constexpr const char* kLighterLightTechnique = "RenderMainLight";
// The half-size filter targets and the random normals exist from this
// quality level on.
constexpr std::int32_t kLighterFilterQuality = 2;
constexpr float kLighterMinOcclusionStrength = 1e-4f;

// Rasterizer cull modes.
constexpr std::uint32_t kLighterCullFront = 1;
constexpr std::uint32_t kLighterCullBack = 2;

// The OpenGL device kinds see the volume's faces the other way round.
bool DeferredLighterOnGlKind()
{
    const std::uint32_t type = DAL_Device::GetDeviceType();
    return type >= DAL_DEVICE_GLSL && type <= Renderer::kDeviceKindGlAlias;
}

Matrix4 DeferredLighterInverse(const Matrix4& matrix)
{
    Matrix4 inverse;
    Vector4 determinant;
    MatrixInverse(inverse, determinant, matrix);
    return inverse;
}

std::uint32_t DeferredLighterShadowMapSize(std::int32_t quality)
{
    if (quality <= 0)
        return 256;
    return quality >= 3 ? 768 : 512;
}

void SetLighterPassHint(const RefHolder<DAL_Commandbuffer>& commandBuffer, const std::uint32_t (&hint)[2])
{
    commandBuffer->SetPassHint(hint[0], hint[1]);
}
} // namespace

// ---- creating and resizing ----

DeferredLighter::DeferredLighter(Renderer& renderer, std::uint32_t width, std::uint32_t height)
    : renderer_(renderer), quad_(FullScreenQuad::kAntiDiagonalCut)
{
    // A missing effect does not stop construction: FindInputs returns early, FindPass later yields
    // null, and the drawing methods end on that null.
    effect_ = EffectManager::Instance().GetEffect("DeferredLighter.efo");
    FindInputs();
    // Has to follow FindInputs, which fills the table SetInput looks in. No later method writes
    // kViewport, so this one call serves every pass.
    SetInput(kViewport, Vector4{2.0f, -2.0f, -1.0f, 1.0f});
    CreateQuadAndMeshes();
    CreateStates();
    const std::uint32_t size = DeferredLighterShadowMapSize(renderer_.quality);
    shadowMaps_ = std::make_unique<ShadowMaps>(renderer_, ShadowMaps::kParaboloid, 0, &size, nullptr);
    CreateFilterTargets(width, height);
    CreateTiledResources();
}

DeferredLighter::~DeferredLighter() = default;

void DeferredLighter::FindInputs()
{
    if (!effect_)
        return;
    for (std::uint32_t input = 0; input < kInputCount; ++input)
        inputs_[input] = effect_->FindParameter(kDeferredLighterInputNames[input]);
    shadowCasters_ = effect_->FindParameter("IN_ShadowCasters");
    char name[40];
    // Builds IN_ShadowCascade0, IN_ShadowCascade1 and so on for each set. The longest name,
    // IN_ShadowProjectionMatrix, has 25 characters, so with up to ten digits and the closing zero
    // it needs 36 of the buffer's 40 bytes.
    for (std::uint32_t set = 0; set < kShadowSets; ++set)
    {
        std::snprintf(name, sizeof(name), "IN_ShadowCascade%u", set);
        shadowInputs_[set].cascade = effect_->FindParameter(name);
        std::snprintf(name, sizeof(name), "IN_ShadowProjectionMatrix%u", set);
        shadowInputs_[set].projection = effect_->FindParameter(name);
        std::snprintf(name, sizeof(name), "IN_ShadowMatrix%u", set);
        shadowInputs_[set].matrix = effect_->FindParameter(name);
        std::snprintf(name, sizeof(name), "IN_ShadowParam%u", set);
        shadowInputs_[set].param = effect_->FindParameter(name);
    }
}

void DeferredLighter::CreateQuadAndMeshes()
{
    DAL_Device* device = renderer_.device;
    quad_.Create(device);
    meshes_[RenderLight::kHemisphere] = std::make_unique<LightVolumeCylinder>(device);
    meshes_[RenderLight::kSpot] = std::make_unique<LightVolumeCone>(device);
    meshes_[RenderLight::kOmni] = std::make_unique<LightVolumeSphere>(device);
}

void DeferredLighter::CreateStates()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    // The swap is settled once here, so the drawing code can choose between cullA_ and cullB_
    // without asking for the device kind. On either kind the two cull opposite faces.
    const bool swapped = DeferredLighterOnGlKind();
    device->CreateRasterizerState(&cullA_);
    device->CreateRasterizerState(&cullB_);
    device->CreateRasterizerState(&defaultRasterizer_);
    if (cullA_)
    {
        cullA_->SetCullMode(swapped ? kLighterCullBack : kLighterCullFront);
        cullA_->Create();
    }
    if (cullB_)
    {
        cullB_->SetCullMode(swapped ? kLighterCullFront : kLighterCullBack);
        cullB_->Create();
    }
    if (defaultRasterizer_)
        defaultRasterizer_->Create();

    struct StencilSetup
    {
        RefHolder<DAL_DepthStencilState>* state;
        bool depthTest;
        std::uint32_t depthCompare;
        bool stencil;
        std::uint32_t failOp, depthFailOp, passOp, stencilCompare;
    };
    // Comparisons and stencil operations.
    constexpr std::uint32_t always = 1, less = 2, equal = 4, greater = 6;
    constexpr std::uint32_t keep = 0, replace = 2;
    // DrawLight uses the last three as a cycle. maskState_ writes the stencil reference where the
    // drawn face lies behind the scene's depth, lightState_ lights only where the stencil equals
    // the reference and its face lies in front of the scene, and unmaskState_ writes its reference
    // whatever the tests say, which clears the marks. insideState_ compares depth alone and leaves
    // the stencil out.
    const StencilSetup setups[] = {
        {&insideState_, true, greater, false, keep, keep, keep, always},
        {&maskState_, true, greater, true, keep, keep, replace, always},
        {&lightState_, true, less, true, keep, keep, keep, equal},
        {&unmaskState_, false, always, true, replace, replace, replace, always},
    };
    for (const StencilSetup& setup : setups)
    {
        device->CreateDepthStencilState(setup.state);
        DAL_DepthStencilState* state = setup.state->Get();
        if (state == nullptr)
            continue;
        state->SetDepth(setup.depthTest, false, setup.depthCompare);
        state->SetStencil(setup.stencil, 0xFF, 0xFF);
        if (setup.stencil)
            state->SetStencilOps(setup.failOp, setup.depthFailOp, setup.passOp, setup.stencilCompare);
        state->Create();
    }
}

void DeferredLighter::CreateFilterTargets(std::uint32_t width, std::uint32_t height)
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr || renderer_.quality < kLighterFilterQuality)
        return;
    // Each stage runs only while all before it succeeded, and one failure releases the lot. So a
    // set filterTextures_[0] means that both textures, targets and framebuffers exist, and the
    // other methods test that one member alone.
    bool made = true;
    for (std::uint32_t index = 0; index < 2 && made; ++index)
    {
        // Half size with the remainder dropped: 1920 by 1080 gives 960 by 540, and a width of 1365
        // gives 682. The two textures share size and format because Blur passes its result back
        // and forth between them.
        device->CreateTexture2D(&filterTextures_[index], width / 2, height / 2, 1, DAL_FORMAT_R16G16_FLOAT, false,
                                true, false, false, 0, 0);
        made = static_cast<bool>(filterTextures_[index]);
    }
    for (std::uint32_t index = 0; index < 2 && made; ++index)
    {
        device->CreateRendertarget(&filterTargets_[index], RefHolder<DAL_Texture>(filterTextures_[index]),
                                   DAL_FORMAT_R16G16_FLOAT, 0, 0);
        made = static_cast<bool>(filterTargets_[index]);
    }
    const char* const names[2] = {"BilateralShd1", "BilateralShd2"};
    for (std::uint32_t index = 0; index < 2 && made; ++index)
    {
        device->CreateFramebuffer(&filterFramebuffers_[index], names[index], 0, 0);
        made = static_cast<bool>(filterFramebuffers_[index]);
        if (made)
            filterFramebuffers_[index]->SetRendertarget(filterTargets_[index], 0);
    }
    if (!made)
        ReleaseFilterTargets();
    device->CreateTexture2D(&randomNormals_, OcclusionNoise::kTextureSide, OcclusionNoise::kTextureSide, 1,
                            DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    FillRandomNormals();
}

void DeferredLighter::ReleaseFilterTargets()
{
    for (std::uint32_t index = 0; index < 2; ++index)
    {
        filterFramebuffers_[index] = RefHolder<DAL_Framebuffer>();
        filterTargets_[index] = RefHolder<DAL_Rendertarget>();
        filterTextures_[index] = RefHolder<DAL_Texture2D>();
    }
}

void DeferredLighter::FillRandomNormals()
{
    // The texture is absent below kLighterFilterQuality, where CreateFilterTargets returns before
    // making it, and when its creation failed; RestoreResources calls this in either case.
    if (!randomNormals_)
        return;
    const std::vector<std::uint8_t> texels = OcclusionNoise::MakeNormalTexels(GetRuntimeRandom());
    randomNormals_->Upload(0, texels.data(), DAL_FORMAT_R8G8B8A8_UNORM, OcclusionNoise::kTexturePitch);
}

std::vector<std::uint8_t> DeferredLighter::MakeTileGrid()
{
    // The loops write six vertices for each cell, so kTileGridVertices has to equal kRows times
    // kColumns times 6; a smaller value would let them run past the end. Each vertex takes 12
    // bytes of position and 16 of mask, which kTileGridStride must hold.
    std::vector<std::uint8_t> grid(std::size_t{kTileGridVertices} * kTileGridStride);
    std::uint8_t* at = grid.data();
    for (std::uint32_t row = 0; row < LightTileMask::kRows; ++row)
        for (std::uint32_t column = 0; column < LightTileMask::kColumns; ++column)
        {
            // Neighbouring cells compute a shared edge by the same expression, column + 1 in one
            // and column in the next, so the edges agree to the bit and no gap opens between
            // tiles.
            const float x0 = float(column) / LightTileMask::kColumns;
            const float x1 = float(column + 1) / LightTileMask::kColumns;
            const float y0 = float(row) / LightTileMask::kRows;
            const float y1 = float(row + 1) / LightTileMask::kRows;
            const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
            const LightTileMask cell = LightTileMask::Cell(column, row);
            for (const auto& corner : corners)
            {
                const float position[3] = {corner[0], corner[1], 0.0f};
                std::memcpy(at, position, sizeof(position));
                // The same mask goes into all six vertices, so it stays constant over the cell. It
                // is copied as raw integers and starts at byte 12, where the TEXCOORD element of
                // the vertex declaration reads it.
                std::memcpy(at + sizeof(position), cell.words.data(), sizeof(cell.words));
                at += kTileGridStride;
            }
        }
    return grid;
}

void DeferredLighter::CreateTiledResources()
{
    DAL_Device* device = renderer_.device;
    // RenderLights tests for the same device kind before it plans tiled lights, so on the other
    // kinds these resources stay empty and no light asks for them. The two tests have to agree.
    if (device == nullptr || DAL_Device::GetDeviceType() != DAL_DEVICE_DX11)
        return;
    const std::vector<std::uint8_t> grid = MakeTileGrid();
    // One column for each light and one row for each of its values: row 0 takes the tile mask,
    // rows 1 to 5 the view-space parameters, as DrawTiledLights fills them.
    device->CreateTexture2D(&tiledLightData_, kMaxTiledLights, kLightDataRows, 1, DAL_FORMAT_R32G32B32A32_FLOAT,
                            true, false, false, false, 0, 0);
    device->CreateVertexBuffer(&tileGrid_, static_cast<std::uint32_t>(grid.size()), false, false, 1, 0,
                               grid.data());
    const DAL_VertexElement elements[2] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32B32A32_UINT, 12),
    };
    device->CreateVertexDeclaration(&tileGridDeclaration_, elements, 2);
}

void DeferredLighter::Resize(std::uint32_t width, std::uint32_t height)
{
    // No first texture means no filter targets at all, so nothing depends on the size. If the
    // quality has dropped below kLighterFilterQuality since, the old targets are released below
    // and none are made.
    if (!filterTextures_[0])
        return;
    ReleaseFilterTargets();
    CreateFilterTargets(width, height);
}

void DeferredLighter::RestoreResources()
{
    quad_.Refill();
    shadowMaps_->MarkAllForClear();
    for (const std::unique_ptr<LightVolumeMesh>& mesh : meshes_)
        mesh->Upload();
    FillRandomNormals();
}

// ---- the effect's inputs ----

RefHolder<DAL_Texture2D> DeferredLighter::GetOcclusionTexture() const
{
    // RenderSSAO sets kernelCount_ once it has passed its checks, so -1 means no occlusion was
    // drawn yet. The texture handed out is also the one RenderShadowsOnly fills, so it holds the
    // occlusion term only when RenderSSAO was the later of the two to run.
    return kernelCount_ != -1 ? filterTextures_[0] : RefHolder<DAL_Texture2D>();
}

Camera* DeferredLighter::CurrentCamera() const
{
    // Update runs before the matrices are read. IsInside and PlanLight read renderer_.camera
    // directly and so rely on RenderLights having called this first.
    Camera* camera = renderer_.camera;
    if (camera != nullptr)
        camera->Update();
    return camera;
}

EffectPass* DeferredLighter::FindPass(const char* technique, const char* pass) const
{
    if (!effect_)
        return nullptr;
    const EffectTechnique* found = effect_->FindTechnique(technique);
    return found != nullptr ? found->FindPass(pass) : nullptr;
}

void DeferredLighter::SetInput(Input input, const Vector4& value) const
{
    // A null entry is an input the effect does not have; its value is dropped, here and in the
    // overloads below.
    if (inputs_[input] != nullptr)
        inputs_[input]->SetVector4(&value.x);
}

void DeferredLighter::SetInput(Input input, const Matrix4& value) const
{
    if (inputs_[input] != nullptr)
        inputs_[input]->SetMatrix(&value.rows[0].x);
}

void DeferredLighter::SetInput(Input input, const RefHolder<DAL_Texture2D>& texture) const
{
    if (inputs_[input] != nullptr)
        inputs_[input]->SetTexture(RefHolder<DAL_Texture>(texture));
}

void DeferredLighter::SetGBuffer(const RefHolder<DAL_Texture2D>& normalTexture,
                                 const RefHolder<DAL_Texture2D>& depthTexture) const
{
    SetInput(kNBufferTexture, normalTexture);
    SetInput(kDepthTexture, depthTexture);
}

void DeferredLighter::SetCameraRows(Camera& camera) const
{
    const Matrix4& projection = camera.projectionMatrix;
    SetInput(kProjectionMatrix, projection);
    // The reciprocals of the x and y scales: a projection with 2 in the first row's x gives 0.5.
    // Both diagonal entries must be non-zero.
    SetInput(kInvProjectionDiagonal, Vector4{1.0f / projection.rows[0].x, 1.0f / projection.rows[1].y, 0.0f, 0.0f});
    SetInput(kCameraMatrix, camera.viewMatrix);
    // Vectors are rows here, so view comes first and projection second. The last inverse is taken
    // of this same product and leads from clip space back to world space.
    SetInput(kCameraProjectionMatrix, MultiplyMatrices(camera.viewMatrix, projection));
    SetInput(kProjectionMatrixInv, DeferredLighterInverse(projection));
    SetInput(kCameraMatrixInv, DeferredLighterInverse(camera.viewMatrix));
    SetInput(kCameraProjectionMatrixInv, DeferredLighterInverse(MultiplyMatrices(camera.viewMatrix, projection)));
}

void DeferredLighter::SetSunAndCamera(Camera& camera) const
{
    const SkyParameters& sky = renderer_.GetSky()->GetParameters();
    // The direction towards the sun, turned into view space.
    const Matrix4& view = camera.viewMatrix;
    const Vector4 toSun = {-sky.sunDirection.x, -sky.sunDirection.y, -sky.sunDirection.z, 0.0f};
    // Adds up the first three view rows weighted by x, y and z. The fourth row, the camera's
    // translation, is left out because a direction has no position.
    Vector4 direction = Vector4Sum(Vector4Scaled(view.rows[0], toSun.x), Vector4Scaled(view.rows[1], toSun.y));
    direction = Vector4Sum(direction, Vector4Scaled(view.rows[2], toSun.z));
    direction.w = 0.0f;
    const float length = std::sqrt(Dot3(direction, direction));
    direction = length > 0.0f ? Vector4Scaled(direction, 1.0f / length) : Vector4{};
    direction.w = 0.0f;
    SetInput(kDefaultLightDirection, direction);
    SetInput(kDefaultLightAmbient, GammaToLinear(sky.ambientColor));
    SetInput(kDefaultLightColor, GammaToLinear(sky.sunColor));
    SetInput(kDefaultLightSpecular, GammaToLinear(sky.sunSpecular));
    SetInput(kAtmosphereSpecularModifier, GammaToLinear(sky.sunSpecular));
    SetCameraRows(camera);
}

void DeferredLighter::SetShadowSets(const ShadowMaps* shadowMaps, const Matrix4* viewToWorld) const
{
    // Every set is written on every call, with identity matrices and an empty texture where there
    // are no maps, so a pass without shadows does not see the maps of an earlier one.
    const Matrix4 identity = IdentityMatrix();
    if (shadowCasters_ != nullptr)
    {
        const Vector4 casters = ShadowMaps::CasterFlags(shadowMaps);
        shadowCasters_->SetVector4(&casters.x);
    }
    for (std::uint32_t set = 0; set < kShadowSets; ++set)
    {
        const ShadowInputs& inputs = shadowInputs_[set];
        Matrix4 projection = identity;
        Matrix4 matrix = identity;
        Vector4 param;
        RefHolder<DAL_Texture> cascade;
        if (shadowMaps != nullptr)
        {
            projection = shadowMaps->GetProjectionMatrix(set);
            // Leads from view space through world space into the shadow map's space. Without
            // viewToWorld the identity stays, and only the projection, texture and parameter come
            // from the maps.
            if (viewToWorld != nullptr)
                matrix = MultiplyMatrices(*viewToWorld, shadowMaps->GetShadowMatrix(set));
            param = shadowMaps->GetShadowParam(set);
            cascade = RefHolder<DAL_Texture>(shadowMaps->GetCascadeTexture(set));
        }
        if (inputs.cascade != nullptr)
            inputs.cascade->SetTexture(cascade);
        if (inputs.projection != nullptr)
            inputs.projection->SetMatrix(&projection.rows[0].x);
        if (inputs.matrix != nullptr)
            inputs.matrix->SetMatrix(&matrix.rows[0].x);
        if (inputs.param != nullptr)
            inputs.param->SetVector4(&param.x);
    }
}

void DeferredLighter::SetSunShadows(const Camera& camera, const ShadowMaps* shadowMaps) const
{
    const Matrix4 inverseView = DeferredLighterInverse(camera.viewMatrix);
    SetShadowSets(shadowMaps, &inverseView);
}

// ---- full-screen passes, shadows and the sun ----

void DeferredLighter::DrawScreenPass(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* pass,
                                     const RefHolder<DAL_Framebuffer>& framebuffer) const
{
    if (pass == nullptr)
        return;
    // Without a framebuffer the pass draws into the one the caller has begun and keeps its
    // viewport; begun also makes sure that EndFramebuffer runs only for a begin made here.
    const bool begun =
        framebuffer && commandBuffer->BeginFramebuffer(framebuffer, false, false, false, 1.0f, 0, nullptr);
    if (begun)
    {
        DAL_Rect whole;
        whole.right = static_cast<std::int32_t>(filterTextures_[0]->GetWidth());
        whole.bottom = static_cast<std::int32_t>(filterTextures_[0]->GetHeight());
        commandBuffer->SetViewport(whole, 0.0f, 1.0f);
    }
    quad_.Draw(commandBuffer, pass);
    if (begun)
        commandBuffer->EndFramebuffer();
}

void DeferredLighter::Blur(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* blurX,
                           EffectPass* blurY) const
{
    // The X pass goes from texture 0 to 1, the Y pass from 1 back to 0, so neither has its own
    // target as its kSSAOTexture, and the result ends where RenderMainDiffuse and
    // GetOcclusionTexture expect it. Texture 1 is scratch space and loses its content.
    SetInput(kSSAOTexture, filterTextures_[0]);
    DrawScreenPass(commandBuffer, blurX, filterFramebuffers_[1]);
    SetInput(kSSAOTexture, filterTextures_[1]);
    DrawScreenPass(commandBuffer, blurY, filterFramebuffers_[0]);
}

void DeferredLighter::RenderShadowsOnly(const RefHolder<DAL_Commandbuffer>& commandBuffer, ShadowMaps* shadowMaps,
                                        const RefHolder<DAL_Texture2D>& normalTexture,
                                        const RefHolder<DAL_Texture2D>& depthTexture)
{
    // Has to run before RenderMainDiffuse in the frame: once the filter targets exist, SunPass
    // picks the bilateral variant, and RenderMainDiffuse binds filterTextures_[0] for it.
    if (!commandBuffer || shadowMaps == nullptr || !filterTextures_[0] ||
        !renderer_.GetSky()->GetParameters().sunShadows)
        return;
    EffectPass* shadows = FindPass(kLighterDiffuseTechnique, renderer_.stereoActive ? "ShadowsOnly3D" : "ShadowsOnly");
    EffectPass* blurX = FindPass(kLighterDiffuseTechnique, "BilateralXSmall");
    EffectPass* blurY = FindPass(kLighterDiffuseTechnique, "BilateralYSmall");
    Camera* camera = CurrentCamera();
    if (shadows == nullptr || blurX == nullptr || blurY == nullptr || camera == nullptr)
        return;
    SetLighterPassHint(commandBuffer, kScreenStageHint);
    SetGBuffer(normalTexture, depthTexture);
    const float w = float(filterTextures_[0]->GetWidth());
    const float h = float(filterTextures_[0]->GetHeight());
    SetInput(kSSAOTextureCtrl, Vector4{1.0f / w, 1.0f / h, 0.0f, 0.0f});
    SetInput(kShadowTargetSize, Vector4{w, h, 1.0f / w, 1.0f / h});
    SetSunAndCamera(*camera);
    SetSunShadows(*camera, shadowMaps);
    // Texture 0 is about to be drawn into, so it must not stay bound as an input from an earlier
    // pass.
    SetInput(kSSAOTexture, RefHolder<DAL_Texture2D>());
    DrawScreenPass(commandBuffer, shadows, filterFramebuffers_[0]);
    // The first frames make each pass's shaders: the boot image shows
    // between them until the game presents its own frames.
    renderer_.RefreshBootImage();
    Blur(commandBuffer, blurX, blurY);
    SetLighterPassHint(commandBuffer, kStageEndHint);
}

void DeferredLighter::RenderMainDiffuse(const RefHolder<DAL_Commandbuffer>& commandBuffer, ShadowMaps* shadowMaps,
                                        const RefHolder<DAL_Texture2D>& normalTexture,
                                        const RefHolder<DAL_Texture2D>& depthTexture)
{
    // Dropping the maps here steers both the pass name and SetSunShadows, so a sky without sun
    // shadows gets the plain pass and cleared shadow inputs.
    if (!renderer_.GetSky()->GetParameters().sunShadows)
        shadowMaps = nullptr;
    EffectPass* pass = SunPass(shadowMaps);
    Camera* camera = CurrentCamera();
    if (!commandBuffer || pass == nullptr || camera == nullptr)
        return;
    SetLighterPassHint(commandBuffer, kScreenStageHint);
    SetGBuffer(normalTexture, depthTexture);
    SetInput(kSSAOTexture, filterTextures_[0]);
    if (filterTextures_[0])
        SetInput(kSSAOTextureCtrl, Vector4{1.0f / float(filterTextures_[0]->GetWidth()),
                                           1.0f / float(filterTextures_[0]->GetHeight()), 0.0f, 0.0f});
    SetSunAndCamera(*camera);
    SetSunShadows(*camera, shadowMaps);
    quad_.Draw(commandBuffer, pass);
    SetLighterPassHint(commandBuffer, kStageEndHint);
}

EffectPass* DeferredLighter::SunPass(const ShadowMaps* shadowMaps) const
{
    // Shared by RenderMainDiffuse and LightsEveryGeometryPixel, so the answer of the second is
    // about the pass the first would draw. Both drop the maps first when the sky has no sun
    // shadows, and that rule has to stay the same in the two.
    const char* name = "NoShadows";
    if (shadowMaps != nullptr)
        name = filterTextures_[0] ? "ShadowsBilateral" : "Shadows";
    return FindPass(kLighterDiffuseTechnique, name);
}

bool DeferredLighter::LightsEveryGeometryPixel(const ShadowMaps* shadowMaps) const
{
    if (!renderer_.GetSky()->GetParameters().sunShadows)
        shadowMaps = nullptr;
    return SunPass(shadowMaps) != nullptr && renderer_.camera != nullptr && quad_.IsReady();
}

// ---- planning and drawing the lights ----

bool DeferredLighter::IsInside(const RenderLight& light, bool mirrored, const Vector4& mirrorPlane) const
{
    // A mirrored view does not ask where the camera stands but whether the volume crosses the
    // mirror plane. The answer decides in DrawLight between the single draw and the stencil cycle.
    if (mirrored)
    {
        const std::vector<Vector4>& outline = GetVolumeMesh(std::uint32_t(light.GetLightType())).GetOutlinePoints();
        return light.VolumeCrossesPlane(mirrorPlane, outline.data(), outline.size());
    }
    const Camera* camera = renderer_.camera;
    return camera != nullptr && light.IsPointInVolume(camera->position, camera->nearDistance);
}

DeferredLighter::LightPlan DeferredLighter::PlanLight(const RenderLight& light, bool mirrored, const Vector4& mirrorPlane,
                                                      const RenderItem* renderItems, std::uint32_t renderItemCount,
                                                      bool tiledPossible) const
{
    LightPlan plan;
    if (light.InBackground())
        return plan;
    const Camera* camera = renderer_.camera;
    // With a far distance of 1000 a range of 501 makes a light far and 500 does not. Without a
    // camera no light is far.
    plan.far = camera != nullptr && light.GetRange() > camera->farDistance * 0.5f;
    // A light takes the shadowed route only when at least one caster item touches its volume; the
    // first one found settles it. Otherwise it falls through to the routes below and is drawn
    // without a map.
    if (!mirrored && !plan.far && light.CastsShadows())
    {
        for (std::uint32_t at = 0; at < renderItemCount; ++at)
        {
            const RenderItem& item = renderItems[at];
            if ((item.flags & RenderItem::kLightShadowCaster) != 0 &&
                light.TestBounds(item.boundsMin, item.boundsMax) >= 0.0f)
            {
                plan.route = LightRoute::kShadowed;
                return plan;
            }
        }
    }
    // Tested before the far case, so where tiling is possible a far light is tiled as well. A
    // light with a projector has to stay out, because the tiled data holds numbers only and no
    // texture for each light. inside is not worked out here, as DrawTiledLights asks IsInside
    // itself.
    if (tiledPossible && !light.GetProjectorTexture())
    {
        plan.route = LightRoute::kTiled;
        return plan;
    }
    plan.route = LightRoute::kOneByOne;
    plan.inside = IsInside(light, mirrored, mirrorPlane);
    // A far light takes the plain pass whatever its projector.
    if (plan.far)
        plan.pass = plan.inside ? "SimpleQuad" : "Simple";
    else
        plan.pass = ProjectorPass(light, "SimpleCube", "SimpleTex", "Simple");
    return plan;
}

const char* DeferredLighter::ProjectorPass(const RenderLight& light, const char* cube, const char* flat, const char* plain)
{
    if (!light.GetProjectorTexture())
        return plain;
    return light.GetLightType() == RenderLight::kOmni ? cube : flat;
}

void DeferredLighter::BindProjector(const RenderLight& light) const
{
    // Both projector inputs are emptied first, so the previous light's texture does not stay bound
    // when this light has none or uses the other kind.
    SetInput(kProjectionTexture, RefHolder<DAL_Texture2D>());
    if (inputs_[kProjectionCubemap] != nullptr)
        inputs_[kProjectionCubemap]->SetTexture(RefHolder<DAL_Texture>());
    const RefHolder<DAL_Texture> projector = light.GetProjectorTexture();
    const Input input = light.GetLightType() == RenderLight::kOmni ? kProjectionCubemap : kProjectionTexture;
    if (projector && inputs_[input] != nullptr)
        inputs_[input]->SetTexture(projector);
}

void DeferredLighter::SetLightInputs(const RenderLight& light) const
{
    Matrix4 volume;
    light.GetVolumeMatrix(volume);
    SetInput(kWorldSpaceMatrix, volume);
    SetInput(kWorldSpaceMatrixInv, DeferredLighterInverse(volume));
    SetInput(kPositionWS, light.GetPosition());
    Vector4 values[5];
    light.GetViewSpaceParameters(values[0], values[1], values[2], values[3], values[4]);
    // Counts on five inputs in a row from kLightPosition: position, direction, diffuse, specular
    // and parameters, in the order GetViewSpaceParameters returns them.
    for (std::uint32_t index = 0; index < 5; ++index)
        SetInput(Input(kLightPosition + index), values[index]);
}

void DeferredLighter::DrawVolumePass(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass& pass,
                                     const LightVolumeMesh* mesh) const
{
    // The caller sets the rasterizer and depth-stencil states on the pass beforehand, and the
    // inputs must be written before Commit.
    pass.Begin(commandBuffer, false);
    pass.Commit();
    if (mesh != nullptr)
        mesh->Draw(*commandBuffer);
    else
    {
        // The pass is already begun here, so the quad is bound and drawn by hand rather than
        // through quad_.Draw, which takes a pass itself.
        quad_.Bind(commandBuffer);
        commandBuffer->Draw(FullScreenQuad::kVertexCount, 0);
    }
    pass.End();
}

void DeferredLighter::DrawLight(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RenderLight& light,
                                const LightPlan& plan, bool mirrored)
{
    const LightVolumeMesh& mesh = GetVolumeMesh(std::uint32_t(light.GetLightType()));
    EffectPass* mask = FindPass(kLighterLightTechnique, "Mask");
    EffectPass* lit = FindPass(kLighterLightTechnique, plan.pass);
    BindProjector(light);
    SetLightInputs(light);
    if (lit == nullptr)
        return;
    // From inside, the near faces are out of view, so one draw of the far faces with a depth test
    // is enough. A far light covers the screen with the quad instead, which is why PlanLight gives
    // it SimpleQuad only when inside.
    if (plan.inside)
    {
        // A mirrored view turns the winding of the faces round, so the two culling states change
        // places.
        lit->SetRasterizerState(plan.far ? defaultRasterizer_ : (mirrored ? cullA_ : cullB_));
        lit->SetDepthStencilState(insideState_, 1);
        DrawVolumePass(commandBuffer, *lit, plan.far ? nullptr : &mesh);
        return;
    }
    // Outside the volume the stencil keeps the light to pixels between its
    // near and far faces.
    if (mask == nullptr)
        return;
    // In an unmirrored view cullB_ leaves the far faces and cullA_ the near ones. Take a near face
    // at depth 0.4 and a far face at 0.6: a pixel at 0.5 is marked, as 0.6 is greater, and lit, as
    // 0.4 is less. One at 0.7 is not marked, and one at 0.3 is marked but fails the light's own
    // depth test.
    mask->SetRasterizerState(mirrored ? cullA_ : cullB_);
    lit->SetRasterizerState(mirrored ? cullB_ : cullA_);
    mask->SetDepthStencilState(maskState_, 1);
    DrawVolumePass(commandBuffer, *mask, &mesh);
    lit->SetDepthStencilState(lightState_, 1);
    DrawVolumePass(commandBuffer, *lit, &mesh);
    // Uses the same faces as the marking draw and no depth test, so it reaches every marked pixel
    // and sets it back to 0. Without it the next light would also pass its stencil test on this
    // one's marks.
    mask->SetDepthStencilState(unmaskState_, 0);
    DrawVolumePass(commandBuffer, *mask, &mesh);
}

void DeferredLighter::DrawTiledLights(const RefHolder<DAL_Commandbuffer>& commandBuffer, bool mirrored,
                                      const Vector4& mirrorPlane)
{
    if (!tiledLightData_)
        return;
    std::uint32_t pitch = 0;
    auto* data = static_cast<std::uint8_t*>(tiledLightData_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0, &pitch));
    if (data == nullptr)
        return;
    // Lights beyond the texture's columns stay undrawn this frame.
    const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(tiledLights_.size()), kMaxTiledLights);
    LightTileMask global;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const RenderLight& light = *tiledLights_[k];
        LightScreenRect rect;
        // A light that surrounds the view keeps the rectangle as constructed; only one seen from
        // outside has its outline projected to the screen.
        if (!IsInside(light, mirrored, mirrorPlane))
        {
            const std::vector<Vector4>& outline =
                GetVolumeMesh(std::uint32_t(light.GetLightType())).GetOutlinePoints();
            rect = light.GetScreenRect(outline.data(), outline.size());
        }
        // A texel is four floats, 16 bytes, and rows are pitch bytes apart, which may be more than
        // the width needs. Light 3 in row 2 starts at 2 * pitch + 48.
        const auto texel = [&](std::uint32_t row) { return data + std::size_t{row} * pitch + std::size_t{k} * 16; };
        Vector4 values[5];
        light.GetViewSpaceParameters(values[0], values[1], values[2], values[3], values[4]);
        for (std::uint32_t row = 1; row <= 5; ++row)
            std::memcpy(texel(row), &values[row - 1].x, 16);
        const LightTileMask mask = LightTileMask::FromScreenRect(rect);
        // global becomes the union of the masks, the tiles that at least one light touches. The
        // mask itself is copied into its float texel bit for bit, not converted.
        global |= mask;
        std::memcpy(texel(0), mask.words.data(), 16);
    }
    // Unlocked before the tests below, so that their early return cannot leave the texture locked.
    tiledLightData_->Unlock(0);

    EffectPass* tiled = FindPass(kLighterLightTechnique, "Tiled");
    if (tiled == nullptr || !tileGrid_)
        return;
    SetInput(kTiledLightsData, tiledLightData_);
    if (inputs_[kTiledGlobalMask] != nullptr)
        inputs_[kTiledGlobalMask]->SetInt4(std::int32_t(global.words[0]), std::int32_t(global.words[1]),
                                           std::int32_t(global.words[2]), std::int32_t(global.words[3]));
    if (inputs_[kNumberOfTiledLights] != nullptr)
        inputs_[kNumberOfTiledLights]->SetInt(std::int32_t(count));
    tiled->Begin(commandBuffer, false);
    tiled->Commit();
    const std::uint32_t offset = 0;
    const std::uint32_t stride = kTileGridStride;
    commandBuffer->SetVertexBuffers(&tileGrid_, 1, &offset, &stride);
    commandBuffer->SetVertexDeclaration(tileGridDeclaration_);
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    // The grid repeats its shared corners, so it is drawn without indices, and an index buffer
    // left from a mesh is unbound.
    commandBuffer->SetIndexBuffer(RefHolder<DAL_IndexBuffer>(), 0);
    commandBuffer->Draw(kTileGridVertices, 0);
    tiled->End();
}

void DeferredLighter::DrawShadowedLight(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RenderLight& light,
                                        bool mirrored, const Vector4& mirrorPlane,
                                        const RefHolder<DAL_Framebuffer>& accumulationFramebuffer,
                                        const DAL_Rect& viewport)
{
    // One set of maps serves all shadowed lights in turn. Position, range and casters therefore
    // have to be set, the maps rendered and the light drawn before the next light starts.
    shadowMaps_->SetLightPosition(light.GetPosition());
    shadowMaps_->SetDistance(light.GetRange());
    shadowMaps_->SetMask(0, kFirstParaboloidView);
    shadowMaps_->SetMask(1, kSecondParaboloidView);
    shadowMaps_->CollectCasters(false, &light);
    // The maps are rendered into targets of their own, so the accumulation framebuffer is ended
    // first and begun again afterwards; viewport and pass hint are set anew for the same reason.
    commandBuffer->EndFramebuffer();
    shadowMaps_->Render(commandBuffer, false);
    commandBuffer->BeginFramebuffer(accumulationFramebuffer, false, false, false, 1.0f, 0, nullptr);
    commandBuffer->SetViewport(viewport, 0.0f, 1.0f);
    SetLighterPassHint(commandBuffer, kLightStageHint);
    // The light passes read the maps without a view-to-shadow matrix.
    SetShadowSets(shadowMaps_.get(), nullptr);

    // A fresh plan, because RenderLights keeps only the pointer of a shadowed light. far stays at
    // its default, as PlanLight sends no far light down this route, so DrawLight draws the volume
    // mesh.
    LightPlan plan;
    plan.route = LightRoute::kShadowed;
    plan.inside = IsInside(light, mirrored, mirrorPlane);
    plan.pass = ProjectorPass(light, "SimpleCubeShd", "SimpleTexShd", "SimpleShd");
    DrawLight(commandBuffer, light, plan, mirrored);
}

void DeferredLighter::RenderLights(const Vector4& mirrorPlane, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                   const RefHolder<DAL_Texture2D>& normalTexture,
                                   const RefHolder<DAL_Texture2D>& depthTexture, bool mirrored,
                                   const RefHolder<DAL_Framebuffer>& accumulationFramebuffer,
                                   const DAL_Rect& viewport, RenderItem* renderItems, std::uint32_t renderItemCount)
{
    if (renderer_.lights.empty() || !commandBuffer || !effect_ ||
        effect_->FindTechnique(kLighterLightTechnique) == nullptr)
        return;
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return;
    SetLighterPassHint(commandBuffer, kLightStageHint);
    tiledLights_.clear();
    shadowedLights_.clear();
    const bool tiledPossible = DAL_Device::GetDeviceType() == DAL_DEVICE_DX11;
    SetGBuffer(normalTexture, depthTexture);
    SetSunAndCamera(*camera);
    // Only the one-by-one lights are drawn inside the loop; the other two kinds are gathered, the
    // tiled ones for one shared draw and the shadowed ones because each interrupts the
    // accumulation framebuffer.
    for (const RenderLight* light : renderer_.lights)
    {
        LightPlan plan = PlanLight(*light, mirrored, mirrorPlane, renderItems, renderItemCount, tiledPossible);
        switch (plan.route)
        {
        case LightRoute::kSkipped:
            break;
        case LightRoute::kShadowed:
            shadowedLights_.push_back(light);
            break;
        case LightRoute::kTiled:
            tiledLights_.push_back(light);
            break;
        case LightRoute::kOneByOne:
            DrawLight(commandBuffer, *light, plan, mirrored);
            break;
        }
    }
    if (!tiledLights_.empty())
        DrawTiledLights(commandBuffer, mirrored, mirrorPlane);
    for (const RenderLight* light : shadowedLights_)
        DrawShadowedLight(commandBuffer, *light, mirrored, mirrorPlane, accumulationFramebuffer, viewport);
    SetLighterPassHint(commandBuffer, kStageEndHint);
}

// ---- screen-space ambient occlusion ----

void DeferredLighter::RenderSSAO(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                 const RefHolder<DAL_Texture2D>& normalTexture,
                                 const RefHolder<DAL_Texture2D>& depthTexture)
{
    const SkyParameters& sky = renderer_.GetSky()->GetParameters();
    if (!commandBuffer || !filterTextures_[0] || sky.ssaoStrength < kLighterMinOcclusionStrength)
        return;
    // The full-inverse variant serves the single view; stereo takes the
    // diagonal one.
    EffectPass* occlusion = FindPass(kLighterDiffuseTechnique, renderer_.stereoActive ? "SSAOFast" : "SSAOFast3D");
    EffectPass* down = FindPass(kLighterDiffuseTechnique, "SSAODown");
    EffectPass* blurX = FindPass(kLighterDiffuseTechnique, "BilateralX");
    EffectPass* blurY = FindPass(kLighterDiffuseTechnique, "BilateralY");
    Camera* camera = CurrentCamera();
    if (occlusion == nullptr || down == nullptr || blurX == nullptr || blurY == nullptr || camera == nullptr)
        return;
    SetLighterPassHint(commandBuffer, kScreenStageHint);
    SetGBuffer(normalTexture, depthTexture);
    SetInput(kSSAOTextureRnd, randomNormals_);
    // Texel size in x and y, then the sky's distance and radius. RenderShadowsOnly and
    // RenderMainDiffuse write the same input with zeros in the last two places, so it is set again
    // on each call.
    SetInput(kSSAOTextureCtrl, Vector4{1.0f / float(filterTextures_[0]->GetWidth()),
                                       1.0f / float(filterTextures_[0]->GetHeight()), sky.ssaoDistance,
                                       sky.ssaoRadius});
    const std::int32_t wanted = renderer_.quality >= 3 ? 32 : 16;
    // The kernel is random, so it is made once and kept until the wanted count changes, as from
    // quality 2 with 16 to quality 3 with 32. The effect has to hold the samples between calls, as
    // they are not sent again.
    if (wanted != kernelCount_)
    {
        kernelCount_ = OcclusionNoise::ClampKernelCount(wanted);
        kernel_ = OcclusionNoise::MakeKernel(GetRuntimeRandom(), kernelCount_);
        if (inputs_[kSSAOSamples] != nullptr)
            inputs_[kSSAOSamples]->SetVectorArray(&kernel_[0].x, OcclusionNoise::kMaxKernel);
        SetInput(kSSAOSamplesCount, Vector4{float(kernelCount_), 0.0f, 0.0f, 0.0f});
        SetInput(kSSAOSamplesCtrl, Vector4{});
    }
    SetCameraRows(*camera);
    // Texture 1 plays two parts: here it takes the reduced depth that the occlusion pass reads
    // next, and later Blur overwrites it.
    DrawScreenPass(commandBuffer, down, filterFramebuffers_[1]);
    // The input stays on the reduced depth afterwards; the other drawing methods call SetGBuffer
    // before they draw, which puts the full-size one back.
    SetInput(kDepthTexture, filterTextures_[1]);
    SetInput(kSSAOTexture, RefHolder<DAL_Texture2D>());
    DrawScreenPass(commandBuffer, occlusion, filterFramebuffers_[0]);
    Blur(commandBuffer, blurX, blurY);
    SetLighterPassHint(commandBuffer, kStageEndHint);
}
