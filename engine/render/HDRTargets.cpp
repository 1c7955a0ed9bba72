/*
 * Builds the intermediate render targets of an HDR stage from a descriptor table. Create releases
 * the old set, makes the textures with sizes from SizeOf and placements from PlacementOf, then
 * gives each texture that exists a view and a framebuffer. The three vectors share the table's
 * indices, so an entry that is skipped or fails stays empty instead of moving the later ones.
 */
#include "render/HDRTargets.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"

#include <algorithm>
#include <cstdio>

void HDRTargets::SizeOf(const HDRTargetDesc& desc, std::uint32_t width, std::uint32_t height,
                        std::uint32_t& outWidth, std::uint32_t& outHeight)
{
    if (desc.fixedSize)
    {
        // Taken as they are, without the minimum of 1 that divided sizes get.
        outWidth = desc.divisorX;
        outHeight = desc.divisorY;
        return;
    }
    // Integer division rounds down, so a width of 1920 with divisor 4 gives 480, while 3 with
    // divisor 8 gives 0 and is raised to 1. A divisorX of 0 must not get here; Create skips such
    // entries first. A divisorY of 0 keeps the full height.
    outWidth = std::max(1u, width / desc.divisorX);
    outHeight = std::max(1u, desc.divisorY != 0 ? height / desc.divisorY : height);
}

std::uint32_t HDRTargets::PlacementOf(const HDRTargetDesc* table, std::uint32_t index, std::uint32_t width,
                                      std::uint32_t height, const HDRPlacements& placements)
{
    const HDRTargetDesc& desc = table[index];
    const std::int32_t source = desc.placementSource;
    if (source == kNoPlacement)
        return 0;
    std::uint32_t base = 0;
    // Only a strictly earlier entry is followed, which ends the recursion. The result already
    // includes that entry's own offset, so offsets add up along the chain.
    if (source >= 0 && static_cast<std::uint32_t>(source) < index)
        base = PlacementOf(table, static_cast<std::uint32_t>(source), width, height, placements);
    else if (source >= kFirstPlacementWord && source < kFirstPlacementWord + 6)
        base = placements[static_cast<std::size_t>(source - kFirstPlacementWord)];
    else if (source == kAfterImageWord4 || source == kAfterImageWord5)
    {
        const std::uint32_t word = placements[source == kAfterImageWord4 ? 4 : 5];
        // Nothing is placed after an image that is not placed itself.
        const std::uint32_t imageBytes = (width * height * 4 + 4095) & ~4095u;
        // The image takes 4 bytes a pixel, rounded up to 4096: 100 by 100 pixels are 40000 bytes
        // and become 40960, so a word of 8192 gives 49152.
        base = word == 0 ? 0 : word + imageBytes;
        if (base == 0)
            return 0;
    }
    return base + desc.placementOffset;
}

void HDRTargets::Create(DAL_Device* device, const HDRTargetDesc* table, std::uint32_t count, std::uint32_t width,
                        std::uint32_t height, const HDRPlacements& placements)
{
    Release();
    // Sized before the device check, so that even without a device Count matches the table and
    // each accessor returns an empty holder.
    textures_.resize(count);
    views_.resize(count);
    framebuffers_.resize(count);
    if (device == nullptr)
        return;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const HDRTargetDesc& desc = table[index];
        if (desc.divisorX == 0)
            continue;
        std::uint32_t targetWidth = 0;
        std::uint32_t targetHeight = 0;
        SizeOf(desc, width, height, targetWidth, targetHeight);
        device->CreateTexture2D(&textures_[index], targetWidth, targetHeight, 1, desc.textureFormat, false, true,
                                false, false, 0, PlacementOf(table, index, width, height, placements));
    }
    for (std::uint32_t index = 0; index < count; ++index)
    {
        if (!textures_[index])
            continue;
        device->CreateRendertarget(&views_[index], RefHolder<DAL_Texture>(textures_[index]), table[index].viewFormat,
                                   0, 0);
        if (!views_[index])
            continue;
        char name[32];
        std::snprintf(name, sizeof(name), "HDRFB_%u", index);
        device->CreateFramebuffer(&framebuffers_[index], name, 0, 0);
        if (framebuffers_[index])
            framebuffers_[index]->SetRendertarget(views_[index], 0);
    }
}

void HDRTargets::Release()
{
    framebuffers_.clear();
    views_.clear();
    textures_.clear();
}
