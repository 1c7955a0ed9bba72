#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_Texture.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class Camera;
class Effect;
class EffectParameter;
class EffectPass;
class EffectTechnique;
class MaterialBinding;
class MaterialDesc;
class MaterialManager;
class RenderItem;
class ShadowMaps;

// An effect prepared for drawing materials: loaded with fallbacks, its
// configuration values read, its techniques and engine parameters looked up
// by fixed names. Shared by every material that names it; the bindings of
// those materials register with it. Made and kept by the MaterialManager:
// at count 0 it moves to the manager's released map instead of going.
class MaterialEffect : public RefCounted
{
public:
    static constexpr std::uint32_t kSlotCount = 16;
    static constexpr std::uint32_t kShadowCascades = 8;
    static constexpr std::uint32_t kInstanceBatch = 16;
    static constexpr std::int32_t kMaxShells = 32;

    // Technique sets, each with a plain and an instanced technique.
    enum TechniqueSet : std::uint32_t
    {
        kLightPrePass,
        kGBuffer,
        kMain,
        kMainLowQuality,
        kForward,
        kForwardNoShadow,
        kShadowMap,
        kPost,
        kOverlay,
        kTechniqueSetCount,
    };

    // What a texture slot is bound to.
    enum SlotRequest : std::int32_t
    {
        kSlotDisabled = 0,
        kSlotTexture1D = 1,
        kSlotTexture2D = 2,
        kSlotTexture3D = 3,
        kSlotTextureCube = 4,
        kSlotPassTexture5 = 5,
        kSlotPassTexture6 = 6,
        kSlotPassTexture7 = 7,
        kSlotOffscreenLayer = 8,
        kSlotUnsupported = 9,
        kSlotReflection = 10,
    };

    // The three textures a pass hands to slot requests 6, 7 and 5.
    using PassTextures = std::array<RefHolder<DAL_Texture>, 3>;

    // How one pass draws the effect's bindings.
    struct DrawArguments
    {
        std::int32_t layer = 0;
        std::uint32_t viewMask = 0;
        std::uint32_t requiredMask = 0xFFFFFFFFu;
        std::uint32_t excludedFlags = 0;
        std::int32_t maxShells = 1;
        // Bit i draws pass i of the technique; 0 draws all.
        std::uint32_t passMask = 0;
        const PassTextures* passTextures = nullptr;
        EffectTechnique* technique = nullptr;
        EffectTechnique* instancedTechnique = nullptr;
        bool mirrored = false;
        bool planarShadows = false;
        // The shadow-map set the pass binds; null binds no shadow maps.
        const ShadowMaps* shadowMaps = nullptr;
    };

    // Loads the effect of the name (or the inline source beginning with
    // "<?xml"), falling back to the source "<base>.shd" and then to the
    // built-in default.
    explicit MaterialEffect(const char* name);

    // At count 0 the effect is stamped with the device's present time and
    // handed to the manager's released map.
    std::int32_t Release() override;

    RefHolder<Effect> GetEffect() const;
    // Reads the configuration values and looks up techniques and engine
    // parameters again; the next light set always uploads.
    void Setup();
    // After the effect's file was read again: sets up again and reloads
    // every binding's textures.
    void Reload();

    // The registered binding of the description's hash, or a new one.
    RefHolder<MaterialBinding> GetBinding(const MaterialDesc& desc, const MaterialDesc& sourceDesc, bool asynchronous);
    // A binding leaving: it is no longer registered.
    void RemoveBinding(MaterialBinding* binding);
    // Counts a render item queued on one of its bindings this frame.
    void CountQueuedItem() { ++queuedItems_; }

    // The camera, clock, noise, sun and fog values of the frame; alternate
    // takes the sky's second light set, which lights the background layer.
    void SetFrameParameters(bool alternate);
    // The set's cascades and the map it is drawing, or, without a set, no
    // textures, identities and zeros.
    void SetShadowParameters(const ShadowMaps* shadowMaps);
    // The four lights of the frame's light set; nothing when that set is
    // already in the parameters.
    void SetLightSet(std::int32_t index);
    // The binding's value tweaks and the sixteen slot textures.
    void BindSlots(const MaterialBinding& binding, const PassTextures* passTextures);

    // Frame hooks, run by the manager on the render thread.
    void BeginFrame();
    void SortItems();
    void EndFrame();

    // One pass's drawing of one layer; true when anything was drawn.
    bool DrawForward(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer, std::uint32_t viewMask,
                     bool reflection, bool background);
    bool DrawPlanarShadows(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer, std::uint32_t viewMask);
    bool DrawGBuffer(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer, std::uint32_t viewMask,
                     bool mirrored);
    // A paraboloid set draws the technique's second pass, any other (or
    // none) its first.
    bool DrawShadowMap(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer, std::uint32_t viewMask,
                       const ShadowMaps* shadowMaps);
    bool DrawOverlay(const RefHolder<DAL_Commandbuffer>& commands, std::int32_t layer, std::uint32_t viewMask,
                     const PassTextures& passTextures, bool mirrored);
    // The innermost draw loop: every selected item of every frame binding,
    // singly or in instanced batches.
    bool DrawBindings(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments);

    const String& GetName() const { return name_; }
    std::uint64_t GetNameId() const { return nameId_; }
    bool IsSolid() const { return isSolid_; }
    bool DrawsShellsInOneDraw() const { return shellsInOneDraw_; }
    bool IsFirstShellSolid() const { return firstShellSolid_; }
    std::int32_t GetPriority() const { return priority_; }
    std::uint32_t GetReleaseTime() const { return releaseTime_; }
    std::int32_t GetVertexFormat(TechniqueSet set) const { return techniqueSets_[set].vertexFormat; }
    std::int32_t GetVertexFormats() const { return vertexFormats_; }
    EffectTechnique* GetTechnique(TechniqueSet set) const { return techniqueSets_[set].plain; }
    EffectTechnique* GetInstancedTechnique(TechniqueSet set) const { return techniqueSets_[set].instanced; }
    bool HasGBufferTechnique() const;
    bool HasReflectionSlots() const { return hasReflectionSlots_; }
    bool HasInstanceBuffer() const { return !instanceMatrices_.empty(); }
    std::int32_t GetSlotRequest(std::uint32_t slot) const { return slotRequest_[slot]; }
    EffectParameter* GetSlotTexture(std::uint32_t slot) const { return slotTexture_[slot]; }
    std::int32_t GetQueuedItems() const { return queuedItems_; }
    std::size_t GetBindingCount() const { return bindings_.size(); }
    const std::vector<RefHolder<MaterialBinding>>& GetFrameBindings() const { return frameBindings_; }
    const RefHolder<DAL_DepthStencilState>& GetFirstShellDepthState() const { return firstShellDepthState_; }
    const RefHolder<DAL_DepthStencilState>& GetOtherShellsDepthState() const { return otherShellsDepthState_; }

private:
    friend class MaterialManager;

    struct TechniquePair
    {
        std::int32_t vertexFormat = 0;
        EffectTechnique* plain = nullptr;
        EffectTechnique* instanced = nullptr;
    };

    // The engine parameters the effect fills while drawing; null when the
    // effect lacks one.
    struct EngineParameters
    {
        EffectParameter* cameraPosition = nullptr;
        EffectParameter* cameraMatrix = nullptr;
        EffectParameter* cameraInverseMatrix = nullptr;
        EffectParameter* projectionMatrix = nullptr;
        EffectParameter* projectionInverseMatrix = nullptr;
        EffectParameter* cameraProjectionMatrix = nullptr;
        EffectParameter* cameraProjectionInverseMatrix = nullptr;
        EffectParameter* timeInSeconds = nullptr;
        EffectParameter* lightAmbient = nullptr;
        EffectParameter* lightColour = nullptr;
        EffectParameter* defaultLightPosition = nullptr;
        EffectParameter* defaultLightDirection = nullptr;
        EffectParameter* defaultLightDirectionWorld = nullptr;
        EffectParameter* specularModifier = nullptr;
        EffectParameter* fogColourNear = nullptr;
        EffectParameter* fogColourFar = nullptr;
        EffectParameter* fogColourSun = nullptr;
        EffectParameter* fogControl[3] = {};
        EffectParameter* windMotionMatrix = nullptr;
        EffectParameter* noiseTexture = nullptr;
        EffectParameter* shadowCascade[kShadowCascades] = {};
        EffectParameter* shadowProjectionMatrix[kShadowCascades] = {};
        EffectParameter* shadowMatrix[kShadowCascades] = {};
        EffectParameter* shadowParam[kShadowCascades] = {};
        EffectParameter* shadowCasters = nullptr;
        EffectParameter* cascadeCameraMatrix = nullptr;
        EffectParameter* cascadeProjectionMatrix = nullptr;
        EffectParameter* cascadeTotalMatrix = nullptr;
        EffectParameter* cascadeShadowParams = nullptr;
        EffectParameter* lightPosition = nullptr;
        EffectParameter* lightDirection = nullptr;
        EffectParameter* lightDiffuse = nullptr;
        EffectParameter* lightParams = nullptr;
        EffectParameter* worldMatrix = nullptr;
        EffectParameter* worldMatrixInstanced = nullptr;
        EffectParameter* skinningData = nullptr;
        EffectParameter* windMotionAxis = nullptr;
        EffectParameter* windMotionControl = nullptr;
        EffectParameter* shellControl = nullptr;
        EffectParameter* reflectionFixup = nullptr;
    };

    // One item waiting for an instanced batch.
    struct InstanceEntry
    {
        MaterialBinding* binding;
        const RenderItem* item;
    };

    // Where the drawing of one pass stands: the lit state and the shells of
    // the current binding.
    struct DrawState;

    ~MaterialEffect() override;

    // Takes the device's present time as the time of the last release.
    void StampRelease();
    void LoadWithFallbacks();
    void ReadConfiguration();
    void PrepareFirstShellStates();
    void LookUpSlots();
    void LookUpEngineParameters();
    // The sun, ambient and fog values of the sky's first or second set.
    void SetSkyParameters(bool alternate, const Camera& camera);
    void PrepareTechniques();
    void Detach();

    bool DrawPass(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments);
    void StartBinding(MaterialBinding& binding, const DrawArguments& arguments, DrawState& state);
    void SetLit(bool lit, DrawState& state);
    void SetReflectionSlots(std::int32_t planeIndex);
    // The item's flattening onto its shadow plane and the shadow's strength.
    void SetPlanarShadowParameters(const RenderItem& item);
    void DrawSingle(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass, MaterialBinding& binding,
                    const RenderItem& item, const DrawArguments& arguments, DrawState& state, bool instancedPath);
    void DrawShells(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass, const RenderItem& item,
                    const DrawState& state, bool inOneDraw);
    bool DrawPlain(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments, DrawState& state);
    bool DrawInstanced(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments, DrawState& state);
    bool DrawBatches(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments, DrawState& state);
    void FlushBatch(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass, const DrawArguments& arguments,
                    DrawState& state, std::size_t first, std::size_t count);
    bool IsSelected(const RenderItem& item, const DrawArguments& arguments) const;
    bool HasSelectedItem(const DrawArguments& arguments) const;

    String name_;
    std::uint64_t nameId_ = 0;
    RefHolder<Effect> effect_;
    bool isSolid_ = true;
    bool shellsInOneDraw_ = false;
    bool firstShellSolid_ = false;
    std::int32_t priority_ = 0;
    std::uint32_t releaseTime_ = 0;
    std::int32_t currentLightSet_ = -1;
    RefHolder<DAL_DepthStencilState> firstShellDepthState_;
    RefHolder<DAL_DepthStencilState> otherShellsDepthState_;
    std::array<TechniquePair, kTechniqueSetCount> techniqueSets_{};
    std::int32_t vertexFormats_ = 0;
    bool hasReflectionSlots_ = false;
    std::array<EffectParameter*, kSlotCount> slotTexture_{};
    std::array<EffectParameter*, kSlotCount> slotInfo_{};
    std::array<std::int32_t, kSlotCount> slotRequest_{};
    EngineParameters engine_;
    std::vector<RefHolder<MaterialBinding>> frameBindings_;
    // Registered bindings; holds no counted reference.
    std::vector<MaterialBinding*> bindings_;
    std::vector<InstanceEntry> instanceList_;
    std::vector<float> instanceMatrices_;
    std::int32_t queuedItems_ = 0;
};
