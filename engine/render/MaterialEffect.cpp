#include "render/MaterialEffect.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/InterfaceLayers.h"
#include "render/MaterialBinding.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "render/RenderLight.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
    struct MaterialTechniqueNames
    {
        const char* formatKey;
        const char* plain;
        const char* instanced;
    };

    // In the order of MaterialEffect::TechniqueSet.
    constexpr MaterialTechniqueNames kMaterialTechniqueNames[MaterialEffect::kTechniqueSetCount] = {
        {"CFG_RenderLightPrePass_FVF", "RenderLightPrePass", "RenderLightPrePassInst"},
        {"CFG_RenderDeferred_FVF", "RenderMainGBuffer", "RenderMainGBufferInst"},
        {"CFG_RenderMain_FVF", "RenderMain", "RenderMainInst"},
        {"CFG_RenderMainLowQuality_FVF", "RenderMainLowQuality", "RenderMainLowQualityInst"},
        {"CFG_RenderMainFwd_FVF", "RenderMainFwd", "RenderMainFwdInst"},
        {"CFG_RenderMainFwd_FVF", "RenderMainFwdNoShadow", "RenderMainFwdNoShadowInst"},
        {"CFG_RenderShadowMap_FVF", "RenderShadowMap", "RenderShadowMapInst"},
        {"CFG_RenderPost_FVF", "RenderPost", "RenderPostInst"},
        {"CFG_RenderOverlay_FVF", "RenderOverlay", "RenderOverlayInst"},
    };

    // The renderer's shadow-map set while the sun casts shadows, else null.
    const ShadowMaps* MaterialSunShadowMaps(const Renderer* renderer)
    {
        if (renderer == nullptr || renderer->GetShadowMaps() == nullptr)
            return nullptr;
        const Sky* sky = renderer->GetSky();
        return sky != nullptr && sky->GetParameters().sunShadows ? renderer->GetShadowMaps() : nullptr;
    }

    constexpr char kMaterialSkinnedSuffix[] = "HS.efo";
    constexpr std::size_t kMaterialSkinnedSuffixLength = sizeof kMaterialSkinnedSuffix - 1;
    constexpr std::size_t kMaterialExtensionLength = 4;

    bool EndsWithNoCase(const String& text, const char* suffix, std::size_t suffixLength)
    {
        return text.Length() >= suffixLength &&
               strncasecmp(text.CStr() + text.Length() - suffixLength, suffix, suffixLength) == 0;
    }

    bool ReadConfigBool(const Effect& effect, const char* name, bool fallback)
    {
        const EffectParameter* parameter = effect.FindParameter(name);
        if (parameter == nullptr)
            return fallback;
        bool value = fallback;
        parameter->GetBool(&value);
        return value;
    }

    std::int32_t ReadConfigInt(const Effect& effect, const char* name)
    {
        const EffectParameter* parameter = effect.FindParameter(name);
        std::int32_t value = 0;
        if (parameter != nullptr)
            parameter->GetInt(&value);
        return value;
    }

    std::string SlotParameterName(std::uint32_t slot, const char* suffix)
    {
        char name[48];
        std::snprintf(name, sizeof name, "IN_TSlot%u_%s", slot, suffix);
        return name;
    }

    void SetMaterialMatrix(EffectParameter* parameter, const Matrix4& matrix)
    {
        if (parameter != nullptr)
            parameter->SetMatrix(&matrix.rows[0].x);
    }

    void SetMaterialVector4(EffectParameter* parameter, const Vector4& value)
    {
        if (parameter != nullptr)
            parameter->SetVector4(&value.x);
    }

    // One of the sky's two light sets: the first lights the scene, the
    // second the background layer.
    struct MaterialSkyLight
    {
        const Vector4& direction;
        const Vector4& colour;
        const Vector4& specular;
        const Vector4& ambient;
    };

    MaterialSkyLight MaterialSkyLightOf(const SkyParameters& sky, bool alternate)
    {
        if (alternate)
            return {sky.skySunDirection, sky.skySunColor, sky.skySunSpecular, sky.skyAmbientColor};
        return {sky.sunDirection, sky.sunColor, sky.sunSpecular, sky.ambientColor};
    }

    // The texture a slot request binds, when the texture is of its kind.
    bool MaterialTextureHasKind(const DAL_Texture& texture, std::int32_t request)
    {
        switch (request)
        {
        case MaterialEffect::kSlotTexture1D:
            return texture.GetKind() == DAL_KIND_TEXTURE1D;
        case MaterialEffect::kSlotTexture2D:
            return texture.GetKind() == DAL_KIND_TEXTURE2D;
        case MaterialEffect::kSlotTexture3D:
            return texture.GetKind() == DAL_KIND_TEXTURE3D;
        case MaterialEffect::kSlotTextureCube:
            return texture.GetKind() == DAL_KIND_TEXTURECUBE;
        default:
            return true;
        }
    }

    // Width, height, depth and mip count as the slot's "Info" vector.
    std::array<float, 4> MaterialTextureInfo(const DAL_Texture& texture)
    {
        const auto width = static_cast<float>(texture.GetWidth());
        const auto mips = static_cast<float>(static_cast<std::uint32_t>(texture.GetMipCount()));
        switch (texture.GetKind())
        {
        case DAL_KIND_TEXTURE1D:
            return {width, 1.0f, 1.0f, mips};
        case DAL_KIND_TEXTURE2D:
            return {width, static_cast<float>(static_cast<const DAL_Texture2D&>(texture).GetHeight()), 1.0f, mips};
        case DAL_KIND_TEXTURE3D: {
            const auto& volume = static_cast<const DAL_Texture3D&>(texture);
            return {width, static_cast<float>(volume.GetHeight()), static_cast<float>(volume.GetDepth()), mips};
        }
        case DAL_KIND_TEXTURECUBE:
            return {width, width, 1.0f, mips};
        default:
            return {};
        }
    }
} // namespace

MaterialEffect::MaterialEffect(const char* name)
{
    name_.AssignCString(name);
    nameId_ = HashIdPath(name);
    shellsInOneDraw_ = DAL_Device::GetDeviceType() == DAL_DEVICE_DX11;
    instanceList_.reserve(2 * kInstanceBatch);
    LoadWithFallbacks();
    Setup();
}

MaterialEffect::~MaterialEffect()
{
    if (MaterialManager* manager = MaterialManager::Peek())
        manager->RemoveEffect(this);
    // Releasing the frame bindings drops their references to this effect,
    // which must not bring it to 0 a second time.
    AddRef();
    frameBindings_.clear();
    Detach();
    effect_.Release();
}

void MaterialEffect::Detach()
{
    MaterialManager* manager = MaterialManager::Peek();
    if (manager == nullptr)
    {
        bindings_.clear();
        return;
    }
    const CriticalSectionGuard guard(manager->GetBindingLock());
    // Users still holding bindings keep them without an effect; drawing
    // with them is over.
    for (MaterialBinding* binding : bindings_)
        binding->DetachEffect();
    bindings_.clear();
}

void MaterialEffect::LoadWithFallbacks()
{
    EffectManager& effects = EffectManager::Instance();
    const bool inlineSource = strncasecmp(name_.CStr(), "<?xml", 5) == 0;
    if (!inlineSource)
        effect_ = effects.GetEffect(name_.CStr());
    else
        effect_ = effects.GetSourceEffect(name_.CStr(), false);
    const bool skinned = EndsWithNoCase(name_, kMaterialSkinnedSuffix, kMaterialSkinnedSuffixLength);
    if (!effect_ && !inlineSource)
    {
        const std::size_t cut = skinned ? kMaterialSkinnedSuffixLength : kMaterialExtensionLength;
        const std::size_t baseLength = name_.Length() > cut ? name_.Length() - cut : 0;
        const std::string source = std::string(name_.CStr(), baseLength) + ".shd";
        effect_ = effects.GetSourceEffect(source.c_str(), skinned);
    }
    if (!effect_)
        effect_ = effects.GetEffect(skinned ? "DefaultHS.efo" : "Default.efo");
}

std::int32_t MaterialEffect::Release()
{
    const std::int32_t left = DecrementRefUnlessLast();
    if (left != 0)
        return left;
    // The last reference goes under the manager's lock, where requests
    // revive and evictions delete: no other thread can see the count at 0
    // before the effect is in the released map.
    if (MaterialManager* manager = MaterialManager::Peek())
        return manager->OnEffectReleased(this);
    return DecrementRef();
}

void MaterialEffect::StampRelease()
{
    const DAL_Device* device = EffectManager::Instance().GetDevice();
    releaseTime_ = device != nullptr ? device->GetLastPresentTime() : 0;
}

RefHolder<Effect> MaterialEffect::GetEffect() const
{
    return effect_;
}

bool MaterialEffect::HasGBufferTechnique() const
{
    return techniqueSets_[kGBuffer].plain != nullptr || techniqueSets_[kGBuffer].instanced != nullptr;
}

void MaterialEffect::Setup()
{
    techniqueSets_ = {};
    slotTexture_ = {};
    slotInfo_ = {};
    slotRequest_ = {};
    engine_ = EngineParameters{};
    isSolid_ = true;
    priority_ = 0;
    firstShellSolid_ = false;
    vertexFormats_ = 0;
    currentLightSet_ = -1;
    // Without any effect (no device, or not even the built-in default) the
    // material has no technique and draws nothing.
    if (!effect_)
        return;
    ReadConfiguration();
    PrepareFirstShellStates();
    LookUpSlots();
    LookUpEngineParameters();
    const bool anyInstanced = std::any_of(techniqueSets_.begin(), techniqueSets_.end(),
                                          [](const TechniquePair& set) { return set.instanced != nullptr; });
    if (anyInstanced)
        instanceMatrices_.assign(std::size_t{kInstanceBatch} * 16, 0.0f);
    PrepareTechniques();
}

void MaterialEffect::ReadConfiguration()
{
    const Effect& effect = *effect_;
    isSolid_ = ReadConfigBool(effect, "CFG_IsSolid", true);
    priority_ = ReadConfigInt(effect, "CFG_Priority");
    firstShellSolid_ = ReadConfigBool(effect, "CFG_FirstShellSolid", false);
    for (std::uint32_t set = 0; set < kTechniqueSetCount; ++set)
    {
        const MaterialTechniqueNames& names = kMaterialTechniqueNames[set];
        TechniquePair& pair = techniqueSets_[set];
        pair.vertexFormat = ReadConfigInt(effect, names.formatKey);
        pair.plain = effect.FindTechnique(names.plain);
        pair.instanced = effect.FindTechnique(names.instanced);
        // The forward pair shares one key; it counts once.
        if (set != kForwardNoShadow)
            vertexFormats_ |= pair.vertexFormat;
    }
}

void MaterialEffect::PrepareFirstShellStates()
{
    firstShellDepthState_.Release();
    otherShellsDepthState_.Release();
    if (!firstShellSolid_)
        return;
    EffectTechnique* forward = techniqueSets_[kForward].plain;
    DAL_Device* device = EffectManager::Instance().GetDevice();
    EffectPass* pass = forward != nullptr ? forward->GetPass(0) : nullptr;
    if (pass == nullptr || device == nullptr)
    {
        firstShellSolid_ = false;
        return;
    }
    shellsInOneDraw_ = false;
    pass->BindResources();
    const RefHolder<DAL_DepthStencilState>& source = pass->GetDepthStencilState();
    for (RefHolder<DAL_DepthStencilState>* target : {&firstShellDepthState_, &otherShellsDepthState_})
    {
        device->CreateDepthStencilState(target);
        if (!*target)
            continue;
        DAL_DepthStencilState& state = **target;
        if (source)
        {
            bool depthOn = true;
            bool write = true;
            std::uint32_t comparison = 0;
            source->GetDepth(&depthOn, &write, &comparison);
            state.SetDepth(depthOn, target == &firstShellDepthState_ && write, comparison);
            bool stencilOn = false;
            std::uint8_t readMask = 0;
            std::uint8_t writeMask = 0;
            source->GetStencil(&stencilOn, &readMask, &writeMask);
            state.SetStencil(stencilOn, readMask, writeMask);
            std::uint32_t fail = 0;
            std::uint32_t depthFail = 0;
            std::uint32_t passOp = 0;
            std::uint32_t function = 0;
            source->GetStencilFront(&fail, &depthFail, &passOp, &function);
            state.SetStencilFront(fail, depthFail, passOp, function);
            source->GetStencilBack(&fail, &depthFail, &passOp, &function);
            state.SetStencilBack(fail, depthFail, passOp, function);
        }
        else if (target == &otherShellsDepthState_)
        {
            bool depthOn = true;
            bool write = true;
            std::uint32_t comparison = 0;
            state.GetDepth(&depthOn, &write, &comparison);
            state.SetDepth(depthOn, false, comparison);
        }
        state.Create();
    }
}

void MaterialEffect::LookUpSlots()
{
    hasReflectionSlots_ = false;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        slotTexture_[slot] = effect_->FindParameter(SlotParameterName(slot, "Texture").c_str());
        slotInfo_[slot] = effect_->FindParameter(SlotParameterName(slot, "Info").c_str());
        if (slotTexture_[slot] != nullptr)
            slotRequest_[slot] = ReadConfigInt(*effect_, SlotParameterName(slot, "Request").c_str());
        if (slotRequest_[slot] == kSlotDisabled)
            slotTexture_[slot] = nullptr;
        if (slotRequest_[slot] == kSlotReflection)
            hasReflectionSlots_ = true;
    }
}

void MaterialEffect::LookUpEngineParameters()
{
    const Effect& effect = *effect_;
    EngineParameters& p = engine_;
    p.cameraPosition = effect.FindParameter("IN_CameraPosition");
    p.cameraMatrix = effect.FindParameter("IN_CameraMatrix");
    p.cameraInverseMatrix = effect.FindParameter("IN_CameraInverseMatrix");
    p.projectionMatrix = effect.FindParameter("IN_ProjectionMatrix");
    p.projectionInverseMatrix = effect.FindParameter("IN_ProjectionInverseMatrix");
    p.cameraProjectionMatrix = effect.FindParameter("IN_CameraProjectionMatrix");
    p.cameraProjectionInverseMatrix = effect.FindParameter("IN_CameraProjectionInverseMatrix");
    p.timeInSeconds = effect.FindParameter("IN_TimeInSeconds");
    p.lightAmbient = effect.FindParameter("IN_DefaultLightAmbient");
    p.lightColour = effect.FindParameter("IN_DefaultLightColor");
    p.defaultLightPosition = effect.FindParameter("IN_DefaultLightPosition");
    p.defaultLightDirection = effect.FindParameter("IN_DefaultLightDirection");
    p.defaultLightDirectionWorld = effect.FindParameter("IN_DefaultLightDirectionWorldSpace");
    p.specularModifier = effect.FindParameter("IN_AtmosphereSpecularModifier");
    p.fogColourNear = effect.FindParameter("IN_FogColorNear");
    p.fogColourFar = effect.FindParameter("IN_FogColorFar");
    p.fogColourSun = effect.FindParameter("IN_FogColorSun");
    p.fogControl[0] = effect.FindParameter("IN_FogCtrl0");
    p.fogControl[1] = effect.FindParameter("IN_FogCtrl1");
    p.fogControl[2] = effect.FindParameter("IN_FogCtrl2");
    p.windMotionMatrix = effect.FindParameter("IN_WindMotionMatrix");
    p.noiseTexture = effect.FindParameter("IN_3DNoiseTexture");
    for (std::uint32_t cascade = 0; cascade < kShadowCascades; ++cascade)
    {
        const std::string index = std::to_string(cascade);
        p.shadowCascade[cascade] = effect.FindParameter(("IN_ShadowCascade" + index).c_str());
        p.shadowProjectionMatrix[cascade] = effect.FindParameter(("IN_ShadowProjectionMatrix" + index).c_str());
        p.shadowMatrix[cascade] = effect.FindParameter(("IN_ShadowMatrix" + index).c_str());
        p.shadowParam[cascade] = effect.FindParameter(("IN_ShadowParam" + index).c_str());
    }
    p.shadowCasters = effect.FindParameter("IN_ShadowCasters");
    p.cascadeCameraMatrix = effect.FindParameter("IN_CSCameraMatrix");
    p.cascadeProjectionMatrix = effect.FindParameter("IN_CSProjectionMatrix");
    p.cascadeTotalMatrix = effect.FindParameter("IN_CSTotalMatrix");
    p.cascadeShadowParams = effect.FindParameter("IN_CSShadowParams");
    p.lightPosition = effect.FindParameter("IN_PVL_Position");
    p.lightDirection = effect.FindParameter("IN_PVL_Direction");
    p.lightDiffuse = effect.FindParameter("IN_PVL_Diffuse");
    p.lightParams = effect.FindParameter("IN_PVL_Params");
    p.worldMatrix = effect.FindParameter("IN_WorldMatrix");
    p.worldMatrixInstanced = effect.FindParameter("IN_WorldMatrixInstanced");
    p.skinningData = effect.FindParameter("IN_SkinningData");
    p.windMotionAxis = effect.FindParameter("IN_WindMotionAxis");
    p.windMotionControl = effect.FindParameter("IN_WindMotionControll");
    p.shellControl = effect.FindParameter("IN_ShellCtrl");
    p.reflectionFixup = effect.FindParameter("IN_RefFixup");
}

void MaterialEffect::PrepareTechniques()
{
    const Renderer* renderer = PeekStartedRenderer();
    const bool shadows = MaterialSunShadowMaps(renderer) != nullptr;
    const std::int32_t rendererType = renderer != nullptr ? renderer->GetRendererType() : 0;
    const TechniqueSet forwardSet = shadows ? kForward : kForwardNoShadow;
    std::vector<EffectTechnique*> prepared;
    // The deferred path draws a material with a G-buffer technique through
    // it alone; its forward pair serves only as a background, and a pass
    // binds itself when first drawn.
    if (rendererType == Renderer::kPathDeferred && techniqueSets_[kGBuffer].plain != nullptr)
        prepared = {techniqueSets_[kGBuffer].plain, techniqueSets_[kGBuffer].instanced};
    else if (rendererType != Renderer::kPathForward && techniqueSets_[kGBuffer].plain != nullptr)
        prepared = {techniqueSets_[forwardSet].plain, techniqueSets_[forwardSet].instanced,
                    techniqueSets_[kGBuffer].plain, techniqueSets_[kGBuffer].instanced};
    else
        prepared = {techniqueSets_[forwardSet].plain, techniqueSets_[forwardSet].instanced};
    if (shadows)
        prepared.insert(prepared.end(), {techniqueSets_[kShadowMap].plain, techniqueSets_[kShadowMap].instanced});
    if (EffectManager::Instance().GetDevice() == nullptr)
        return;
    for (EffectTechnique* technique : prepared)
        if (technique != nullptr)
            technique->BindAllPasses();
}

void MaterialEffect::Reload()
{
    hasReflectionSlots_ = false;
    instanceMatrices_.clear();
    Setup();
    MaterialManager& manager = MaterialManager::Instance();
    const CriticalSectionGuard guard(manager.GetBindingLock());
    for (MaterialBinding* binding : bindings_)
        binding->ReloadTextures();
}

RefHolder<MaterialBinding> MaterialEffect::GetBinding(const MaterialDesc& desc, const MaterialDesc& sourceDesc,
                                                      bool asynchronous)
{
    CriticalSection& lock = MaterialManager::Instance().GetBindingLock();
    {
        const CriticalSectionGuard guard(lock);
        for (MaterialBinding* binding : bindings_)
            if (binding->GetDesc().GetHash() == desc.GetHash() && binding->TryAddRef())
                return RefHolder<MaterialBinding>::Adopt(binding);
    }
    // Texture requests run outside the lock; two threads may both make one,
    // and later lookups find the first.
    RefHolder<MaterialBinding> made =
        RefHolder<MaterialBinding>::Adopt(new MaterialBinding(*this, desc, sourceDesc, asynchronous));
    const CriticalSectionGuard guard(lock);
    bindings_.push_back(made.Get());
    return made;
}

void MaterialEffect::RemoveBinding(MaterialBinding* binding)
{
    const CriticalSectionGuard guard(MaterialManager::Instance().GetBindingLock());
    const auto found = std::find(bindings_.begin(), bindings_.end(), binding);
    if (found != bindings_.end())
        bindings_.erase(found);
}

void MaterialEffect::SetFrameParameters(bool alternate)
{
    Renderer* renderer = PeekStartedRenderer();
    if (renderer == nullptr)
        return;
    if (Camera* camera = renderer->camera)
    {
        camera->Update();
        if (engine_.cameraPosition != nullptr)
            engine_.cameraPosition->SetVector4(&camera->position.x);
        SetMaterialMatrix(engine_.cameraMatrix, camera->viewMatrix);
        SetMaterialMatrix(engine_.cameraInverseMatrix, camera->inverseViewMatrix);
        SetMaterialMatrix(engine_.projectionMatrix, camera->projectionMatrix);
        SetMaterialMatrix(engine_.projectionInverseMatrix, camera->inverseProjectionMatrix);
        SetMaterialMatrix(engine_.cameraProjectionMatrix, camera->viewProjectionMatrix);
        SetMaterialMatrix(engine_.cameraProjectionInverseMatrix, camera->inverseViewProjectionMatrix);
        SetSkyParameters(alternate, *camera);
    }
    if (engine_.timeInSeconds != nullptr)
        engine_.timeInSeconds->SetFloat(renderer->clockWrapped);
    if (engine_.noiseTexture != nullptr)
        engine_.noiseTexture->SetTexture(RefHolder<DAL_Texture>(renderer->noiseVolume));
}

void MaterialEffect::SetSkyParameters(bool alternate, const Camera& camera)
{
    const Renderer* renderer = PeekStartedRenderer();
    const Sky* sky = renderer != nullptr ? renderer->GetSky() : nullptr;
    if (sky == nullptr)
        return;
    const MaterialSkyLight light = MaterialSkyLightOf(sky->GetParameters(), alternate);
    const Vector4& sun = light.direction;
    const Vector4 towardsSun = {-sun.x, -sun.y, -sun.z, -sun.w};
    const float far = camera.farDistance;
    const Vector4 sunPoint = {camera.position.x - far * sun.x, camera.position.y - far * sun.y,
                              camera.position.z - far * sun.z, 1.0f};
    SetMaterialVector4(engine_.defaultLightPosition, TransformRowVector(sunPoint, camera.viewMatrix));
    const Vector4 viewDirection =
        TransformRowVector({towardsSun.x, towardsSun.y, towardsSun.z, 0.0f}, camera.viewMatrix);
    SetMaterialVector4(engine_.defaultLightDirection, Normalize3(viewDirection));
    SetMaterialVector4(engine_.defaultLightDirectionWorld, towardsSun);
    SetMaterialVector4(engine_.lightAmbient, GammaToLinear(light.ambient));
    SetMaterialVector4(engine_.lightColour, GammaToLinear(light.colour));
    SetMaterialVector4(engine_.specularModifier, GammaToLinear(light.specular));
    SetMaterialVector4(engine_.fogColourNear, sky->GetFogColorNear());
    SetMaterialVector4(engine_.fogColourFar, sky->GetFogColorFar());
    SetMaterialVector4(engine_.fogColourSun, sky->GetFogColorSun());
    SetMaterialVector4(engine_.fogControl[0], sky->GetFogCtrl0());
    SetMaterialVector4(engine_.fogControl[1], sky->GetFogCtrl1());
    SetMaterialVector4(engine_.fogControl[2], sky->GetFogCtrl2());
    SetMaterialMatrix(engine_.windMotionMatrix, sky->GetWindMotionMatrix());
}

void MaterialEffect::SetShadowParameters(const ShadowMaps* shadowMaps)
{
    const Matrix4 identity = IdentityMatrix();
    const ShadowMaps::MapRecord idle;
    const ShadowMaps::MapRecord& map = shadowMaps != nullptr ? shadowMaps->GetCurrentMap() : idle;
    for (std::uint32_t cascade = 0; cascade < kShadowCascades; ++cascade)
    {
        if (engine_.shadowCascade[cascade] != nullptr)
            engine_.shadowCascade[cascade]->SetTexture(
                shadowMaps != nullptr ? RefHolder<DAL_Texture>(shadowMaps->GetCascadeTexture(cascade))
                                      : RefHolder<DAL_Texture>());
        SetMaterialMatrix(engine_.shadowProjectionMatrix[cascade],
                          shadowMaps != nullptr ? shadowMaps->GetProjectionMatrix(cascade) : identity);
        SetMaterialMatrix(engine_.shadowMatrix[cascade],
                          shadowMaps != nullptr ? shadowMaps->GetShadowMatrix(cascade) : identity);
        if (engine_.shadowParam[cascade] != nullptr)
        {
            const Vector4 param = shadowMaps != nullptr ? shadowMaps->GetShadowParam(cascade) : Vector4{};
            engine_.shadowParam[cascade]->SetVector4(&param.x);
        }
    }
    SetMaterialVector4(engine_.shadowCasters, ShadowMaps::CasterFlags(shadowMaps));
    SetMaterialMatrix(engine_.cascadeCameraMatrix, map.view);
    SetMaterialMatrix(engine_.cascadeProjectionMatrix, map.projection);
    SetMaterialMatrix(engine_.cascadeTotalMatrix, map.viewProjection);
    if (engine_.cascadeShadowParams != nullptr)
        engine_.cascadeShadowParams->SetVector4(&map.params.x);
}

void MaterialEffect::SetLightSet(std::int32_t index)
{
    if (index == currentLightSet_)
        return;
    // Nearest light first; empty entries stay zero.
    Vector4 values[4][LightSet::kSize] = {};
    const Renderer* renderer = PeekRenderer();
    if (renderer != nullptr && index >= 0 && index < renderer->lightSets.GetCount())
    {
        const LightSet& set = renderer->lightSets.Get(index);
        for (std::int32_t entry = 0; entry < LightSet::kSize; ++entry)
            if (const RenderLight* light = set.lights[entry])
                light->GetShaderParameters(values[0][entry], values[1][entry], values[2][entry], values[3][entry]);
    }
    EffectParameter* const parameters[4] = {engine_.lightPosition, engine_.lightDirection, engine_.lightDiffuse,
                                            engine_.lightParams};
    for (std::size_t kind = 0; kind < 4; ++kind)
        if (parameters[kind] != nullptr)
            parameters[kind]->SetVectorArray(&values[kind][0].x, LightSet::kSize);
    currentLightSet_ = index;
}

void MaterialEffect::BindSlots(const MaterialBinding& binding, const PassTextures* passTextures)
{
    binding.ApplyTweaks();
    const Renderer* renderer = PeekStartedRenderer();
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        EffectParameter* textureParameter = slotTexture_[slot];
        if (textureParameter == nullptr)
            continue;
        RefHolder<DAL_Texture> texture;
        bool infoFromTexture = true;
        switch (slotRequest_[slot])
        {
        case kSlotTexture1D:
        case kSlotTexture2D:
        case kSlotTexture3D:
        case kSlotTextureCube:
            texture = binding.GetTexture(slot);
            if (texture && !MaterialTextureHasKind(*texture, slotRequest_[slot]))
                texture.Release();
            break;
        case kSlotPassTexture6:
        case kSlotPassTexture7:
        case kSlotPassTexture5:
            if (passTextures != nullptr)
            {
                const std::size_t index = slotRequest_[slot] == kSlotPassTexture5 ? 2 : slotRequest_[slot] - 6;
                texture = (*passTextures)[index];
            }
            break;
        case kSlotReflection:
            // Each item brings its reflection; the noise stands in before.
            if (renderer != nullptr)
                texture = RefHolder<DAL_Texture>(renderer->noiseVolume);
            infoFromTexture = false;
            break;
        case kSlotOffscreenLayer:
            if (InterfaceLayers* layers = renderer != nullptr ? renderer->interfaceLayers.get() : nullptr)
            {
                RefHolder<DAL_Texture2D> target;
                if (layers->UseMaterialTarget(target))
                    texture = RefHolder<DAL_Texture>(target);
            }
            infoFromTexture = false;
            break;
        default:
            infoFromTexture = false;
            break;
        }
        textureParameter->SetTexture(texture);
        if (slotInfo_[slot] != nullptr)
            slotInfo_[slot]->SetVector(texture && infoFromTexture ? MaterialTextureInfo(*texture)
                                                                  : std::array<float, 4>{});
    }
}

void MaterialEffect::BeginFrame()
{
    {
        const CriticalSectionGuard guard(MaterialManager::Instance().GetBindingLock());
        for (MaterialBinding* binding : bindings_)
            // A binding whose last user just let go is on its way out.
            if (binding->TryAddRef())
                frameBindings_.push_back(RefHolder<MaterialBinding>::Adopt(binding));
    }
    for (const RefHolder<MaterialBinding>& binding : frameBindings_)
        binding->ClearItems();
    queuedItems_ = 0;
}

void MaterialEffect::SortItems()
{
    for (const RefHolder<MaterialBinding>& binding : frameBindings_)
        binding->SortItems();
}

void MaterialEffect::EndFrame()
{
    AddRef();
    const RefHolder<MaterialEffect> self = RefHolder<MaterialEffect>::Adopt(this);
    // Bindings released mid-frame go now, outside the binding lock.
    std::vector<RefHolder<MaterialBinding>> ending;
    ending.swap(frameBindings_);
    ending.clear();
}

bool MaterialEffect::DrawForward(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer,
                                 std::uint32_t viewMask, bool reflection, bool background)
{
    const Renderer* renderer = PeekStartedRenderer();
    const std::int32_t rendererType = renderer != nullptr ? renderer->GetRendererType() : 0;
    if (!background && techniqueSets_[kGBuffer].plain != nullptr && rendererType == Renderer::kPathDeferred)
        return false;
    // Reflections, the background and a frame without sun shadows take the
    // shadowless pair when the effect has one.
    const bool noShadowPair = techniqueSets_[kForwardNoShadow].plain != nullptr &&
                              (MaterialSunShadowMaps(renderer) == nullptr || reflection || background);
    const TechniqueSet set = noShadowPair ? kForwardNoShadow : kForward;
    DrawArguments arguments;
    if (renderer != nullptr && !reflection)
        arguments.shadowMaps = renderer->GetShadowMaps();
    arguments.layer = background ? -1 : layer;
    arguments.viewMask = viewMask;
    arguments.excludedFlags = 0x800;
    arguments.maxShells = kMaxShells;
    arguments.technique = techniqueSets_[set].plain;
    arguments.instancedTechnique = techniqueSets_[set].instanced;
    arguments.mirrored = reflection;
    return DrawPass(commands, arguments);
}

bool MaterialEffect::DrawPlanarShadows(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer,
                                       std::uint32_t viewMask)
{
    DrawArguments arguments;
    arguments.layer = layer;
    arguments.viewMask = viewMask;
    arguments.passMask = 4;
    arguments.technique = techniqueSets_[kShadowMap].plain;
    arguments.planarShadows = true;
    return DrawPass(commands, arguments);
}

bool MaterialEffect::DrawGBuffer(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer,
                                 std::uint32_t viewMask, bool mirrored)
{
    DrawArguments arguments;
    arguments.layer = layer;
    arguments.viewMask = viewMask;
    arguments.excludedFlags = 0x800;
    arguments.maxShells = kMaxShells;
    arguments.technique = techniqueSets_[kGBuffer].plain;
    arguments.instancedTechnique = techniqueSets_[kGBuffer].instanced;
    arguments.mirrored = mirrored;
    return DrawPass(commands, arguments);
}

bool MaterialEffect::DrawShadowMap(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer,
                                   std::uint32_t viewMask, const ShadowMaps* shadowMaps)
{
    DrawArguments arguments;
    arguments.layer = layer;
    arguments.viewMask = viewMask;
    arguments.shadowMaps = shadowMaps;
    arguments.passMask = shadowMaps != nullptr && shadowMaps->GetMode() == ShadowMaps::kParaboloid ? 2 : 1;
    arguments.technique = techniqueSets_[kShadowMap].plain;
    arguments.instancedTechnique = techniqueSets_[kShadowMap].instanced;
    return DrawPass(commands, arguments);
}

bool MaterialEffect::DrawOverlay(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer,
                                 std::uint32_t viewMask, const PassTextures& passTextures, bool mirrored)
{
    DrawArguments arguments;
    arguments.layer = layer;
    arguments.viewMask = viewMask;
    arguments.requiredMask = 0x40;
    arguments.passMask = 1;
    arguments.passTextures = &passTextures;
    arguments.technique = techniqueSets_[kOverlay].plain;
    arguments.instancedTechnique = techniqueSets_[kOverlay].instanced;
    arguments.mirrored = mirrored;
    return DrawPass(commands, arguments);
}

bool MaterialEffect::DrawPass(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments)
{
    if (queuedItems_ == 0 || arguments.technique == nullptr || !effect_)
        return false;
    effect_->ResetAllParameters();
    // The light set's values went with the reset.
    currentLightSet_ = -1;
    // The overlay keeps the cascades as they are.
    if (arguments.requiredMask != 0x40)
        SetShadowParameters(arguments.shadowMaps);
    return DrawBindings(commands, arguments);
}
