/*
 * Ties a material description to its effect: loads the textures the effect's slots request, points
 * the tweaks at effect parameters, and collects and sorts the render items. The constructor
 * appends a texture tweak per requested slot to desc_, while sourceDesc_ stays as given for
 * writing. Tweaks hold raw parameter pointers, so ResolveTweaks has to run before the apply
 * methods can set anything, and again when the effect is replaced. The item list holds pointers it
 * does not own.
 */
#include "render/MaterialBinding.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/MaterialEffect.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace
{
    constexpr char kSystemTexturePrefix[] = "system://";
    // Leaves out the terminating zero, so strncmp compares just the nine prefix characters.
    constexpr std::size_t kSystemTexturePrefixLength = sizeof kSystemTexturePrefix - 1;
    constexpr std::size_t kBubbleSortLimit = 8;
    constexpr std::size_t kNinetherLimit = 64;

    // This name links the tweak made in the constructor, the effect parameter found by hash and
    // the lookup in ReloadTextures, so the three must agree on it. Slot 3 gives IN_TSlot3_Texture.
    std::string BindingSlotName(std::uint32_t slot)
    {
        char name[32];
        std::snprintf(name, sizeof name, "IN_TSlot%u_Texture", slot);
        return name;
    }

    std::string BindingTexturePath(const String& name)
    {
        if (std::strncmp(name.CStr(), kSystemTexturePrefix, kSystemTexturePrefixLength) == 0)
            return name.CStr();
        return std::string("Textures/") + name.CStr();
    }

    // The four words are raw storage whose meaning depends on the type, so their bits are copied
    // instead of converted: as kFloat, the word 0x3F800000 sets 1.0. Other types, textures
    // included, set nothing here.
    void ApplyBindingValue(EffectParameter& parameter, std::int32_t type, const std::uint32_t (&data)[4])
    {
        float floats[4];
        std::int32_t ints[4];
        std::memcpy(floats, data, sizeof floats);
        std::memcpy(ints, data, sizeof ints);
        switch (type)
        {
        case MaterialTweakType::kFloat:
            parameter.SetFloat(floats[0]);
            break;
        case MaterialTweakType::kFloat4:
            parameter.SetFloat4(floats[0], floats[1], floats[2], floats[3]);
            break;
        case MaterialTweakType::kInt:
            parameter.SetInt(ints[0]);
            break;
        case MaterialTweakType::kInt4:
            parameter.SetInt4(ints[0], ints[1], ints[2], ints[3]);
            break;
        default:
            break;
        }
    }

    // The index of the median of the three items at a, b and c.
    std::size_t MedianOfThree(RenderItem** items, std::size_t a, std::size_t b, std::size_t c)
    {
        // With items ranked 1, 3, 2 the first test holds, the second fails, and a coming before c
        // picks c, the item ranked 2.
        if (MaterialBinding::CompareItems(items[a], items[b]) < 0)
        {
            if (MaterialBinding::CompareItems(items[b], items[c]) < 0)
                return b;
            return MaterialBinding::CompareItems(items[a], items[c]) < 0 ? c : a;
        }
        if (MaterialBinding::CompareItems(items[a], items[c]) < 0)
            return a;
        return MaterialBinding::CompareItems(items[b], items[c]) < 0 ? c : b;
    }

    // Swaps neighbours only when the later one strictly comes first, so equal items keep their
    // queue order. A round without a swap ends the sort, so a sorted list costs one pass.
    void BubbleSortItems(RenderItem** items, std::size_t count)
    {
        for (std::size_t round = 0; round < count; ++round)
        {
            bool swapped = false;
            for (std::size_t index = 0; index + 1 < count; ++index)
                if (MaterialBinding::CompareItems(items[index + 1], items[index]) < 0)
                {
                    std::swap(items[index], items[index + 1]);
                    swapped = true;
                }
            if (!swapped)
                return;
        }
    }

    // The short parts a partition leaves; as ordered as the bubble sort, in
    // fewer moves.
    void InsertionSortItems(RenderItem** items, std::size_t count)
    {
        for (std::size_t index = 1; index < count; ++index)
        {
            RenderItem* moving = items[index];
            std::size_t at = index;
            for (; at > 0 && MaterialBinding::CompareItems(moving, items[at - 1]) < 0; --at)
                items[at] = items[at - 1];
            items[at] = moving;
        }
    }

    // Three-way quicksort; recursion takes the smaller part, so its depth
    // stays logarithmic.
    void QuickSortItems(RenderItem** items, std::size_t count)
    {
        while (count > kBubbleSortLimit)
        {
            const std::size_t last = count - 1;
            const std::size_t middle = count / 2;
            std::size_t pivot = 0;
            if (count > kNinetherLimit)
            {
                // Above 64 items the pivot is the median of three medians sampled across the list.
                // For 80 items the step is 10 and the samples are 0, 10, 20, then 30, 40, 50, then
                // 59, 69, 79.
                const std::size_t step = count / 8;
                pivot = MedianOfThree(items, MedianOfThree(items, 0, step, 2 * step),
                                      MedianOfThree(items, middle - step, middle, middle + step),
                                      MedianOfThree(items, last - 2 * step, last - step, last));
            }
            else
                pivot = MedianOfThree(items, 0, middle, last);
            // The pivot stays at index 0 during the scans, which compare against it there; a
            // starts at 1 because the pivot is itself the first equal element.
            std::swap(items[0], items[pivot]);
            // Bentley-McIlroy partition: equal elements gather at both ends
            // and move to the middle afterwards.
            std::size_t a = 1;
            std::size_t b = 1;
            std::size_t c = last;
            std::size_t d = last;
            // At the top of this loop [0, a) equals the pivot, [a, b) sorts before it, [b, c] is
            // unread, (c, d] sorts after it and (d, last] equals it.
            for (;;)
            {
                int order = 0;
                while (b <= c && (order = MaterialBinding::CompareItems(items[b], items[0])) <= 0)
                {
                    if (order == 0)
                        std::swap(items[a++], items[b]);
                    ++b;
                }
                // Since b is at least 1 and b <= c is tested first, c falls to 0 at the lowest and
                // the unsigned index cannot wrap.
                while (b <= c && (order = MaterialBinding::CompareItems(items[c], items[0])) >= 0)
                {
                    if (order == 0)
                        std::swap(items[c], items[d--]);
                    --c;
                }
                if (b > c)
                    break;
                std::swap(items[b++], items[c--]);
            }
            // Swapping the shorter of the two runs is enough. With a = 3 and b = 5, two swaps
            // bring the earlier items to 0 and 1 and leave the equal ones at 2, 3 and 4.
            const std::size_t leftEquals = std::min(a, b - a);
            for (std::size_t index = 0; index < leftEquals; ++index)
                std::swap(items[index], items[b - leftEquals + index]);
            const std::size_t rightEquals = std::min(d - c, last - d);
            for (std::size_t index = 0; index < rightEquals; ++index)
                std::swap(items[b + index], items[count - rightEquals + index]);
            // The equal run is now in its final place, so sorting goes on with the parts around
            // it. When the items are all equal both parts are empty and one partition finishes the
            // job.
            const std::size_t before = b - a;
            const std::size_t after = d - c;
            RenderItem** afterStart = items + (count - after);
            if (before < after)
            {
                QuickSortItems(items, before);
                items = afterStart;
                count = after;
            }
            else
            {
                QuickSortItems(afterStart, after);
                count = before;
            }
        }
        InsertionSortItems(items, count);
    }
} // namespace

MaterialBinding::MaterialBinding(MaterialEffect& effect, const MaterialDesc& desc, const MaterialDesc& sourceDesc,
                                 bool asynchronous)
    : sourceDesc_(sourceDesc), desc_(desc)
{
    effect_.Assign(&effect);
    for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
    {
        if (desc_.GetTextureName(slot).Length() == 0)
            continue;
        const std::int32_t request = effect.GetSlotRequest(slot);
        // LoadSlotTexture relies on this range check, because its default case loads a cube
        // texture for whatever request is left.
        if (request < MaterialEffect::kSlotTexture1D || request > MaterialEffect::kSlotTextureCube)
            continue;
        textures_[slot] = LoadSlotTexture(slot, request, asynchronous);
        MaterialTweak tweak;
        // Request 1 maps to kTexture1D and each higher request to the next type number, so both
        // numberings must keep the same order.
        tweak.SetTexture(BindingSlotName(slot).c_str(), MaterialTweakType::kTexture1D - 1 + request, textures_[slot]);
        desc_.GetTweaks().push_back(std::move(tweak));
    }
    // If the effect is not loaded yet, the tweaks stay unresolved until ResolveTweaks is called
    // with it.
    if (const RefHolder<Effect> loaded = effect.GetEffect())
        ResolveTweaks(*loaded);
}

MaterialBinding::~MaterialBinding()
{
    // Null after DetachEffect, when there is no effect left to unregister from.
    if (MaterialEffect* effect = effect_.Get())
        effect->RemoveBinding(this);
    // Released outside the binding lock: the effect's last reference takes
    // the manager's map lock.
    effect_.Release();
}

RefHolder<DAL_Texture> MaterialBinding::LoadSlotTexture(std::uint32_t slot, std::int32_t request,
                                                        bool asynchronous) const
{
    DAL_Device* device = EffectManager::Instance().GetDevice();
    RefHolder<DAL_Texture> texture;
    // Without a device the reference stays null; the constructor still adds the slot's tweak, with
    // no texture in it.
    if (device == nullptr)
        return texture;
    const std::string path = BindingTexturePath(desc_.GetTextureName(slot));
    switch (request)
    {
    case MaterialEffect::kSlotTexture1D: {
        RefHolder<DAL_Texture1D> loaded;
        device->LoadTexture1D(&loaded, path.c_str(), asynchronous);
        texture = loaded;
        break;
    }
    case MaterialEffect::kSlotTexture2D: {
        RefHolder<DAL_Texture2D> loaded;
        device->LoadTexture2D(&loaded, path.c_str(), true, asynchronous);
        texture = loaded;
        break;
    }
    case MaterialEffect::kSlotTexture3D: {
        RefHolder<DAL_Texture3D> loaded;
        device->LoadTexture3D(&loaded, path.c_str(), true, asynchronous);
        texture = loaded;
        break;
    }
    default: {
        RefHolder<DAL_TextureCUBE> loaded;
        device->LoadTextureCUBE(&loaded, path.c_str(), true, asynchronous);
        texture = loaded;
        break;
    }
    }
    return texture;
}

// Works in two passes: the first drops this binding's references to the old textures, in textures_
// and in the tweaks, and the second loads the slots again. In a single pass the later slots would
// hold their old textures while the earlier ones load. New textures go into the tweaks that
// already carry the slot's name, so the tweak list does not grow.
void MaterialBinding::ReloadTextures()
{
    MaterialEffect* effect = effect_.Get();
    if (effect == nullptr)
        return;
    for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
    {
        if (!textures_[slot])
            continue;
        textures_[slot].Release();
        const std::uint64_t nameHash = HashIdString(BindingSlotName(slot).c_str());
        for (MaterialTweak& tweak : desc_.GetTweaks())
            if (tweak.nameHash == nameHash)
                tweak.texture.Release();
    }
    for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
    {
        if (desc_.GetTextureName(slot).Length() == 0)
            continue;
        const std::int32_t request = effect->GetSlotRequest(slot);
        if (request < MaterialEffect::kSlotTexture1D || request > MaterialEffect::kSlotTextureCube)
            continue;
        textures_[slot] = LoadSlotTexture(slot, request, false);
        const std::uint64_t nameHash = HashIdString(BindingSlotName(slot).c_str());
        for (MaterialTweak& tweak : desc_.GetTweaks())
            if (tweak.nameHash == nameHash)
                tweak.texture = textures_[slot];
    }
    if (const RefHolder<Effect> loaded = effect->GetEffect())
        ResolveTweaks(*loaded);
}

// Stores the pointer itself, so the item has to stay alive until ClearItems. Solid items keep the
// sort key they arrive with; the others get theirs from the camera distance.
void MaterialBinding::QueueItem(RenderItem* item)
{
    MaterialEffect* effect = effect_.Get();
    if (effect == nullptr || item == nullptr)
        return;
    effect->CountQueuedItem();
    Renderer* renderer = PeekStartedRenderer();
    if (effect->HasReflectionSlots() && renderer != nullptr)
    {
        // The mesh parts' local boxes come with the mesh parts; until then
        // the world box stands in for it.
        item->reflectionSlot = renderer->AssignReflectionPlane(item, item->world, item->boundsMin, item->boundsMax,
                                                               item->boundsMin, item->boundsMax, item->viewMask);
    }
    if (effect->HasGBufferTechnique())
        item->flags |= RenderItem::kDrawsGBuffer;
    if (!effect->IsSolid())
    {
        Vector4 camera;
        if (renderer != nullptr && renderer->camera != nullptr)
            camera = renderer->camera->position;
        const float x = item->boundsMin.x + (item->boundsMax.x - item->boundsMin.x) * 0.5f - camera.x;
        const float y = item->boundsMin.y + (item->boundsMax.y - item->boundsMin.y) * 0.5f - camera.y;
        const float z = item->boundsMin.z + (item->boundsMax.z - item->boundsMin.z) * 0.5f - camera.z;
        // A box centre 20 units away gives 400 / 16 = 25 and one 10 units away gives 6. Larger
        // keys sort first, so the farther item is drawn first.
        item->sortKey = DistanceSortKey(x * x + y * y + z * z);
    }
    items_.push_back(item);
}

int MaterialBinding::CompareItems(const RenderItem* a, const RenderItem* b)
{
    if (a->sortKey != b->sortKey)
        return a->sortKey > b->sortKey ? -1 : 1;
    // Integers give an order to pointers from unrelated allocations. Items with equal keys and the
    // same mesh end up side by side, but which mesh leads can differ between runs.
    const auto meshA = reinterpret_cast<std::uintptr_t>(a->geometry);
    const auto meshB = reinterpret_cast<std::uintptr_t>(b->geometry);
    if (meshA != meshB)
        return meshA < meshB ? -1 : 1;
    return 0;
}

// Lists of up to eight items keep the queue order of equal items. Longer ones may not, since the
// partition swaps can move equal items past each other.
void MaterialBinding::SortItemList(RenderItem** items, std::size_t count)
{
    if (count <= kBubbleSortLimit)
        BubbleSortItems(items, count);
    else
        QuickSortItems(items, count);
}

void MaterialBinding::SortItems()
{
    SortItemList(items_.data(), items_.size());
}

void MaterialBinding::ResolveTweaks(const Effect& effect)
{
    for (MaterialTweak& tweak : desc_.GetTweaks())
    {
        // Null when the effect has no such parameter, which makes the apply methods skip the
        // tweak. An alpha hash of 0 means that no second parameter is wanted.
        tweak.parameter = effect.FindParameterByHash(tweak.nameHash);
        tweak.alphaParameter = tweak.alphaNameHash != 0 ? effect.FindParameterByHash(tweak.alphaNameHash) : nullptr;
    }
}

void MaterialBinding::ApplyTweaks() const
{
    for (const MaterialTweak& tweak : desc_.GetTweaks())
        if (tweak.parameter != nullptr && !MaterialTweakType::IsTexture(tweak.type))
            ApplyBindingValue(*tweak.parameter, tweak.type, tweak.data);
}

// Walks the tweaks, so an override that matches no resolved tweak does nothing. The first matching
// entry wins, and the tweak's own type, not the entry's, decides how the value is read.
void MaterialBinding::ApplyTweaksWithOverrides(const std::vector<MaterialTweakOverride>& overrides,
                                               std::uint64_t partKey) const
{
    for (const MaterialTweak& tweak : desc_.GetTweaks())
    {
        if (tweak.parameter == nullptr)
            continue;
        const std::uint32_t(*value)[4] = &tweak.data;
        const RefHolder<DAL_Texture>* texture = &tweak.texture;
        for (const MaterialTweakOverride& entry : overrides)
            if (entry.nameHash == tweak.nameHash && entry.partKey == partKey)
            {
                value = &entry.data;
                texture = &entry.texture;
                break;
            }
        if (!MaterialTweakType::IsTexture(tweak.type))
        {
            ApplyBindingValue(*tweak.parameter, tweak.type, *value);
            continue;
        }
        tweak.parameter->SetTexture(*texture);
        if (tweak.alphaParameter == nullptr)
            continue;
        // The second parameter receives the 2D texture's replacement, if it has one. In the other
        // cases it is emptied, so that it does not keep a texture set for an earlier draw.
        if (*texture && (*texture)->GetKind() == DAL_KIND_TEXTURE2D)
        {
            RefHolder<DAL_Texture2D> alpha;
            static_cast<DAL_Texture2D&>(**texture).GetReplacement(&alpha);
            if (alpha)
                tweak.alphaParameter->AssignTexture(RefHolder<DAL_Texture>(alpha));
            else
                tweak.alphaParameter->ClearResource();
        }
        else
            tweak.alphaParameter->SetTexture(RefHolder<DAL_Texture>());
    }
}

// The effect is held here just for the lookup, so the returned text must not be used after the
// effect is gone.
const char* MaterialBinding::GetTweakName(std::uint64_t nameHash) const
{
    const MaterialEffect* effect = effect_.Get();
    if (effect == nullptr)
        return nullptr;
    const RefHolder<Effect> loaded = effect->GetEffect();
    const EffectParameter* parameter = loaded ? loaded->FindParameterByHash(nameHash) : nullptr;
    return parameter != nullptr ? parameter->GetName().CStr() : nullptr;
}

// Uses the description as it was given, so the slot texture tweaks the constructor added to desc_
// are not written.
void MaterialBinding::WriteMaterial(DataNode& parent) const
{
    sourceDesc_.Write(parent);
}

// Uses desc_, so the slot textures are exported together with the values.
void MaterialBinding::ExportTweaks(std::vector<MaterialTweakOverride>& list, std::uint64_t partKey) const
{
    desc_.ExportTweaks(list, partKey);
}
