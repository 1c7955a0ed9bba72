/*
 * Maps the hash of an effect name to one shared effect object and drives those objects through the
 * frame. A request takes a reference from the live or released map and builds a new effect only
 * when both miss; the last release moves the effect to the released map, where Evict can delete
 * it. BeginFrame references the effects then live and lists them in draw order, SortItems and the
 * Render methods walk that list without a lock, and EndFrame drops the references.
 */
#include "render/MaterialManager.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/Renderer.h"

#include <atomic>

namespace
{
    // Stored with release order and read with acquire order, so a thread that sees the pointer
    // also sees the constructed manager behind it.
    std::atomic<MaterialManager*> g_materialManager{nullptr};
    // WalkLayers visits this layer even when the renderer counted nothing in it or has not
    // started.
    constexpr std::int32_t kAlwaysDrawnLayer = 4;
} // namespace

MaterialManager& MaterialManager::Instance()
{
    MaterialManager* manager = g_materialManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return *manager;
    // Made on the main thread at start-up, before loaders ask.
    auto* made = new MaterialManager;
    MaterialManager* expected = nullptr;
    // If two threads get here together, one exchange wins. The loser finds the winner's pointer in
    // expected, deletes its own manager, whose maps are still empty, and returns the winner's.
    if (!g_materialManager.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
    {
        delete made;
        return *expected;
    }
    return *made;
}

MaterialManager* MaterialManager::Peek()
{
    return g_materialManager.load(std::memory_order_acquire);
}

void MaterialManager::Destroy()
{
    MaterialManager* manager = g_materialManager.load(std::memory_order_acquire);
    if (manager == nullptr)
        return;
    // Effects deleted meanwhile still find their manager.
    manager->ReleaseAll();
    g_materialManager.store(nullptr, std::memory_order_release);
    delete manager;
}

MaterialManager::MaterialManager()
{
    mapLock_.Create();
    bindingLock_.Create();
    createLock_.Create();
}

MaterialManager::~MaterialManager()
{
    // Has to come before the locks are destroyed, because ReleaseAll enters two of them. After
    // Destroy the maps are already empty and this does nothing.
    ReleaseAll();
    mapLock_.Destroy();
    bindingLock_.Destroy();
    createLock_.Destroy();
}

MaterialEffect* MaterialManager::FindAndRevive(std::uint64_t key)
{
    const CriticalSectionGuard guard(mapLock_);
    if (const auto found = live_.find(key); found != live_.end())
    {
        // A count just fallen to 0 is revived here; the release that
        // brought it there finds the count raised and keeps it live.
        found->second->AddRef();
        return found->second;
    }
    const auto found = released_.find(key);
    if (found == released_.end())
        return nullptr;
    MaterialEffect* effect = found->second;
    // The reference and the move between maps happen under one hold of the map lock, so Evict,
    // which takes the same lock, cannot delete the effect in between.
    effect->AddRef();
    released_.erase(found);
    live_.emplace(key, effect);
    return effect;
}

MaterialEffect* MaterialManager::FindOrCreate(const char* name)
{
    const std::uint64_t key = HashIdPath(name);
    if (MaterialEffect* effect = FindAndRevive(key))
        return effect;
    const CriticalSectionGuard create(createLock_);
    // Another thread may have made it while this one waited.
    if (MaterialEffect* effect = FindAndRevive(key))
        return effect;
    // Built under the create lock alone: lookups that hit in the maps go on meanwhile, and only
    // other creations wait. The new effect must start with a count of 1, since no AddRef follows
    // here and GetEffect adopts the reference.
    auto* effect = new MaterialEffect(name);
    const CriticalSectionGuard map(mapLock_);
    live_.emplace(key, effect);
    return effect;
}

RefHolder<MaterialEffect> MaterialManager::GetEffect(const char* name)
{
    return RefHolder<MaterialEffect>::Adopt(FindOrCreate(name));
}

RefHolder<MaterialBinding> MaterialManager::GetBinding(const MaterialDesc& desc, const MaterialDesc& sourceDesc,
                                                       bool asynchronous)
{
    // The local holder keeps the effect referenced until its GetBinding has returned.
    const RefHolder<MaterialEffect> effect = GetEffect(desc.GetEffectName().CStr());
    return effect->GetBinding(desc, sourceDesc, asynchronous);
}

RefHolder<MaterialBinding> MaterialManager::CreateMaterialFromElement(const DataElement& element,
                                                                      const TextureRenameList& renames, bool skinned,
                                                                      bool asynchronous)
{
    MaterialDesc read;
    // Read with an empty rename list, so this description keeps the element's own texture names.
    // It travels beside the renamed copy as the source from which CreateMaterial can later start
    // again.
    read.ReadElement(element, TextureRenameList{}, skinned);
    MaterialDesc renamed(read);
    renamed.ApplyTextureRenames(renames);
    return GetBinding(renamed, read, asynchronous);
}

RefHolder<MaterialBinding> MaterialManager::CreateMaterial(const MaterialBinding& binding,
                                                           const TextureRenameList& renames, bool asynchronous)
{
    // Renames apply to the source names, not to those already renamed: a binding made with a to b
    // can be made again with a to c, because the source still says a.
    const MaterialDesc& source = binding.GetSourceDesc();
    MaterialDesc renamed(source);
    renamed.ApplyTextureRenames(renames);
    return GetBinding(renamed, source, asynchronous);
}

std::int32_t MaterialManager::OnEffectReleased(MaterialEffect* effect)
{
    const CriticalSectionGuard guard(mapLock_);
    // A request on another thread may have added a reference since the
    // caller found its own to be the last.
    const std::int32_t left = effect->DecrementRef();
    if (left != 0)
        return left;
    effect->StampRelease();
    const auto found = live_.find(effect->GetNameId());
    // The pointer is compared too, so an effect that is not the one entered under its key leaves
    // the other's entry alone.
    if (found != live_.end() && found->second == effect)
    {
        live_.erase(found);
        released_.emplace(effect->GetNameId(), effect);
    }
    return 0;
}

void MaterialManager::RemoveEffect(MaterialEffect* effect)
{
    const CriticalSectionGuard guard(mapLock_);
    // Looks in both maps, since an effect can be deleted while live (ReleaseAll) or after its
    // release (Evict).
    for (auto* map : {&live_, &released_})
        if (const auto found = map->find(effect->GetNameId()); found != map->end() && found->second == effect)
        {
            map->erase(found);
            return;
        }
}

void MaterialManager::BeginFrame()
{
    {
        const CriticalSectionGuard guard(mapLock_);
        for (const auto& [key, effect] : live_)
        {
            // This reference keeps the raw pointer in frameEffects_ valid until EndFrame, even if
            // the last outside holder lets go during the frame. The list is appended to, so
            // EndFrame must have emptied it before the next BeginFrame.
            effect->AddRef();
            frameEffects_.push_back(effect);
        }
    }
    // Priorities compare unsigned, so negative ones draw last; equal ones
    // keep key order.
    for (std::size_t pass = 0; pass < frameEffects_.size(); ++pass)
    {
        // Only a strictly greater priority swaps, which keeps equal ones in order. Priorities -1,
        // 2, 0 compare as 4294967295, 2, 0: the first pass gives 2, 0, -1, the second 0, 2, -1,
        // and the third swaps nothing and ends the sort.
        bool swapped = false;
        for (std::size_t index = 0; index + 1 < frameEffects_.size(); ++index)
            if (static_cast<std::uint32_t>(frameEffects_[index]->GetPriority()) >
                static_cast<std::uint32_t>(frameEffects_[index + 1]->GetPriority()))
            {
                std::swap(frameEffects_[index], frameEffects_[index + 1]);
                swapped = true;
            }
        if (!swapped)
            break;
    }
    // The hooks run after the map lock is left, so requests on other threads are not held up by
    // them.
    for (MaterialEffect* effect : frameEffects_)
        effect->BeginFrame();
}

void MaterialManager::SortItems()
{
    for (MaterialEffect* effect : frameEffects_)
        if (effect->GetQueuedItems() > 0)
            effect->SortItems();
}

void MaterialManager::EndFrame()
{
    std::vector<MaterialEffect*> ending;
    // The member list is emptied first, so it never holds an effect whose frame reference is
    // already gone.
    ending.swap(frameEffects_);
    for (MaterialEffect* effect : ending)
    {
        effect->EndFrame();
        effect->Release();
    }
}

void MaterialManager::Evict(std::uint32_t ageMilliseconds)
{
    const CriticalSectionGuard guard(mapLock_);
    const DAL_Device* device = EffectManager::Instance().GetDevice();
    const std::uint32_t now = device != nullptr ? device->GetLastPresentTime() : 0;
    bool deleted = true;
    while (deleted)
    {
        deleted = false;
        // The unsigned difference stays right when the millisecond clock wraps: released at
        // 4294967290 and checked at 5 gives an age of 11.
        for (const auto& [key, effect] : released_)
            if (now - effect->GetReleaseTime() >= ageMilliseconds)
            {
                // Its destructor erases the entry.
                delete effect;
                deleted = true;
                // The erase has invalidated the loop's iterator, so the scan starts over, until a
                // full pass deletes nothing.
                break;
            }
    }
}

void MaterialManager::ReloadAll()
{
    // An unsigned age is at least 0 whatever the times, so this deletes all released effects and
    // leaves only live ones to reload. It runs before the create lock is taken because it enters
    // the map lock, which comes second in the lock order.
    Evict(0);
    const CriticalSectionGuard create(createLock_);
    const CriticalSectionGuard map(mapLock_);
    for (const auto& [key, effect] : live_)
        effect->Reload();
}

void MaterialManager::ReloadEffects(const std::vector<Effect*>& effects)
{
    Evict(0);
    const CriticalSectionGuard create(createLock_);
    const CriticalSectionGuard map(mapLock_);
    // Picks the material effects whose underlying effect is one of those given, compared by
    // address. An empty list reloads nothing but still evicts.
    for (const auto& [key, effect] : live_)
        for (const Effect* reloaded : effects)
            if (effect->GetEffect().Get() == reloaded)
                effect->Reload();
}

void MaterialManager::ReleaseAll()
{
    const CriticalSectionGuard create(createLock_);
    const CriticalSectionGuard map(mapLock_);
    // The loops end because each effect's destructor takes its entry out of the map, which needs
    // the map lock to be re-entrant. Reference counts are not looked at, so no holder may use an
    // effect afterwards.
    while (!live_.empty())
        delete live_.begin()->second;
    while (!released_.empty())
        delete released_.begin()->second;
}

std::size_t MaterialManager::GetLiveCount()
{
    const CriticalSectionGuard guard(mapLock_);
    return live_.size();
}

std::size_t MaterialManager::GetReleasedCount()
{
    const CriticalSectionGuard guard(mapLock_);
    return released_.size();
}

template <typename Draw>
bool MaterialManager::WalkLayers(Draw draw)
{
    const Renderer* renderer = PeekStartedRenderer();
    bool drew = false;
    for (std::int32_t layer = 0; layer < Renderer::kRenderLayerCount; ++layer)
    {
        // Without a started renderer there are no counts to consult, and only the always drawn
        // layer is walked.
        if (layer != kAlwaysDrawnLayer && (renderer == nullptr || renderer->layerCounts[layer] == 0))
            continue;
        // Layers form the outer loop, so priority orders effects only within a layer. The draw
        // call stands left of the || so that it still runs once drew is true.
        for (MaterialEffect* effect : frameEffects_)
            drew = draw(*effect, layer) || drew;
    }
    return drew;
}

bool MaterialManager::RenderForward(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask, bool solid,
                                    bool reflection, bool background)
{
    if (background)
    {
        // The background pass does not walk layers: each matching effect is called once, with -1
        // as the layer, whatever the renderer counted.
        bool drew = false;
        for (MaterialEffect* effect : frameEffects_)
            if (effect->IsSolid() == solid)
                drew = effect->DrawForward(commands, -1, viewMask, reflection, true) || drew;
        return drew;
    }
    return WalkLayers([&](MaterialEffect& effect, std::int32_t layer) {
        // The solid test comes first, so an effect of the other sort is never asked to draw and
        // does not count as having drawn.
        return effect.IsSolid() == solid && effect.DrawForward(commands, layer, viewMask, reflection, false);
    });
}

bool MaterialManager::RenderPlanarShadows(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask)
{
    return WalkLayers([&](MaterialEffect& effect, std::int32_t layer) {
        return effect.DrawPlanarShadows(commands, layer, viewMask);
    });
}

bool MaterialManager::RenderGBuffer(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask, bool solid,
                                    bool mirrored)
{
    return WalkLayers([&](MaterialEffect& effect, std::int32_t layer) {
        return effect.IsSolid() == solid && effect.DrawGBuffer(commands, layer, viewMask, mirrored);
    });
}

bool MaterialManager::RenderShadowMap(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask,
                                      const ShadowMaps* shadowMaps)
{
    // Takes solid and other effects alike, as the planar shadow and overlay passes do.
    return WalkLayers([&](MaterialEffect& effect, std::int32_t layer) {
        return effect.DrawShadowMap(commands, layer, viewMask, shadowMaps);
    });
}

bool MaterialManager::RenderOverlay(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t viewMask,
                                    const MaterialEffect::PassTextures& passTextures, bool mirrored)
{
    return WalkLayers([&](MaterialEffect& effect, std::int32_t layer) {
        return effect.DrawOverlay(commands, layer, viewMask, passTextures, mirrored);
    });
}
