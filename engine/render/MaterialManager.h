#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"
#include "render/MaterialEffect.h"
#include "render/TextureRename.h"

#include <cstdint>
#include <map>
#include <vector>

class DataElement;
class Effect;
class MaterialBinding;
class MaterialDesc;
class ShadowMaps;

// The registry of material effects by the hash of their effect name, with a
// second map of effects nobody holds any more, kept for revival until they
// age out on the device's present clock. Hands out material bindings to the
// mesh code (any thread), runs the frame hooks and offers the render paths
// one entry point per pass kind (render thread).
//
// Locks, where more than one is held, are taken in the order createLock,
// mapLock, bindingLock; references are released only after leaving the
// binding lock.
class MaterialManager
{
public:
    static constexpr std::uint32_t kEvictAge = 10000;

    static MaterialManager& Instance();
    // The manager when it has been made, else null; never makes it.
    static MaterialManager* Peek();
    // Deletes the manager with every effect it keeps.
    static void Destroy();

    RefHolder<MaterialEffect> GetEffect(const char* name);
    RefHolder<MaterialBinding> GetBinding(const MaterialDesc& desc, const MaterialDesc& sourceDesc, bool asynchronous);
    // From a "Material" element, the renames applied to the bound copy.
    RefHolder<MaterialBinding> CreateMaterialFromElement(const DataElement& element, const TextureRenameList& renames,
                                                         bool skinned, bool asynchronous);
    // The binding's source description with other renames.
    RefHolder<MaterialBinding> CreateMaterial(const MaterialBinding& binding, const TextureRenameList& renames,
                                              bool asynchronous);

    // Drops the effect's last reference under the map lock; at 0 the effect
    // moves to the released map. Returns the count left, which a request
    // may have raised meanwhile.
    std::int32_t OnEffectReleased(MaterialEffect* effect);
    void RemoveEffect(MaterialEffect* effect);

    void BeginFrame();
    void SortItems();
    void EndFrame();
    // Deletes released effects unused for at least that many milliseconds
    // of the device's present clock.
    void Evict(std::uint32_t ageMilliseconds);
    void ReloadAll();
    void ReloadEffects(const std::vector<Effect*>& effects);
    void ReleaseAll();

    // The pass entry points; true when any effect drew anything.
    bool RenderForward(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask, bool solid,
                       bool reflection, bool background);
    bool RenderPlanarShadows(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask);
    bool RenderGBuffer(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask, bool solid, bool mirrored);
    bool RenderShadowMap(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask,
                         const ShadowMaps* shadowMaps);
    bool RenderOverlay(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask,
                       const MaterialEffect::PassTextures& passTextures, bool mirrored);

    CriticalSection& GetBindingLock() { return bindingLock_; }
    const std::vector<MaterialEffect*>& GetFrameEffects() const { return frameEffects_; }
    std::size_t GetLiveCount();
    std::size_t GetReleasedCount();

private:
    MaterialManager();
    ~MaterialManager();

    // A new reference to the live or released effect of the key; null when
    // neither holds it. Under mapLock.
    MaterialEffect* FindAndRevive(std::uint64_t key);
    MaterialEffect* FindOrCreate(const char* name);
    // Layers 0 to 8 that the frame counted, and layer 4 always.
    template <typename Draw>
    bool WalkLayers(Draw draw);

    std::map<std::uint64_t, MaterialEffect*> live_;
    std::map<std::uint64_t, MaterialEffect*> released_;
    std::vector<MaterialEffect*> frameEffects_;
    CriticalSection mapLock_;
    CriticalSection bindingLock_;
    CriticalSection createLock_;
};
