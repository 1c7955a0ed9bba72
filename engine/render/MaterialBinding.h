#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"
#include "render/MaterialDesc.h"
#include "render/MaterialTweakOverride.h"

#include <array>
#include <cstdint>
#include <vector>

class DataNode;
class Effect;
class MaterialEffect;
class RenderItem;

// One material description bound to one MaterialEffect: the description's
// textures loaded by the effect's slot requests, its tweaks resolved to the
// effect's parameters, and the render items queued for it this frame.
// Made only through MaterialEffect::GetBinding; parts whose descriptions
// hash equally share one.
class MaterialBinding : public RefCounted
{
public:
    MaterialBinding(MaterialEffect& effect, const MaterialDesc& desc, const MaterialDesc& sourceDesc,
                    bool asynchronous);

    // Loads every slot texture again, waiting for each.
    void ReloadTextures();
    // Queues one render item of this frame.
    void QueueItem(RenderItem* item);
    void ClearItems() { items_.clear(); }
    // Orders the queued items: sort key descending, then mesh buffer.
    void SortItems();

    void ResolveTweaks(const Effect& effect);
    // The value tweaks (float, float4, int, int4).
    void ApplyTweaks() const;
    // Every tweak, values and textures, an override of the same name and
    // part taking the tweak's place.
    void ApplyTweaksWithOverrides(const std::vector<MaterialTweakOverride>& overrides, std::uint64_t partKey) const;
    // The effect parameter's name of that hash; null when it has none.
    const char* GetTweakName(std::uint64_t nameHash) const;
    void WriteMaterial(DataNode& parent) const;
    void ExportTweaks(std::vector<MaterialTweakOverride>& list, std::uint64_t partKey) const;

    // Null once the effect was destroyed at shutdown.
    MaterialEffect* GetMaterialEffect() const { return effect_.Get(); }
    const MaterialDesc& GetDesc() const { return desc_; }
    const MaterialDesc& GetSourceDesc() const { return sourceDesc_; }
    const RefHolder<DAL_Texture>& GetTexture(std::uint32_t slot) const { return textures_[slot]; }
    const std::vector<RenderItem*>& GetItems() const { return items_; }
    std::vector<RenderItem*>& GetItems() { return items_; }

    // The order of the render-item sort: -1 when a draws before b.
    static int CompareItems(const RenderItem* a, const RenderItem* b);
    // The sort key of a blended item: the squared distance from its box
    // centre to the camera, divided by 16. Far items wrap in the low 32
    // bits; distances past 2^36, and NaN, are held where the conversion to
    // an integer stays defined.
    static constexpr std::uint32_t DistanceSortKey(float squaredDistance)
    {
        constexpr float kLargest = 68719476736.0f;
        const float held = squaredDistance >= 0.0f ? (squaredDistance < kLargest ? squaredDistance : kLargest) : 0.0f;
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(held)) >> 4;
    }
    // The order of the render-item sort over a whole list.
    static void SortItemList(RenderItem** items, std::size_t count);

private:
    friend class MaterialEffect;

    ~MaterialBinding() override;

    // The effect is being destroyed without this binding.
    void DetachEffect() { effect_.Detach(); }
    RefHolder<DAL_Texture> LoadSlotTexture(std::uint32_t slot, std::int32_t request, bool asynchronous) const;

    MaterialDesc sourceDesc_;
    RefHolder<MaterialEffect> effect_;
    std::array<RefHolder<DAL_Texture>, 16> textures_;
    MaterialDesc desc_;
    std::vector<RenderItem*> items_;
};
