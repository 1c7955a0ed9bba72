#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "render/HDRPostProcess.h"

#include <cstdint>
#include <vector>

class DAL_Device;

// One intermediate target of an HDR stage.
struct HDRTargetDesc
{
    // The size is the back buffer's divided by these (at least 1), or these
    // in pixels when fixedSize is set; divisorX 0 makes no target.
    std::uint32_t divisorX = 0;
    std::uint32_t divisorY = 0;
    DAL_FormatWord textureFormat = 0;
    DAL_FormatWord viewFormat = 0;
    // 0..31: the placement of that earlier target; -256..-251: placement
    // word 0..5; -250 and -249: word 4 or 5 past one back-buffer image;
    // -1: none.
    std::int32_t placementSource = -1;
    std::uint32_t placementOffset = 0;
    bool fixedSize = false;
};

// The textures, render-target views and framebuffers ("HDRFB_%i") an HDR
// stage makes from its table; entry i of the three belongs together.
class HDRTargets
{
public:
    static constexpr std::int32_t kNoPlacement = -1;
    static constexpr std::int32_t kFirstPlacementWord = -256;
    static constexpr std::int32_t kAfterImageWord4 = -250;
    static constexpr std::int32_t kAfterImageWord5 = -249;

    // Makes every target of the table for a back buffer of that size, the
    // old ones released; a texture the device refuses leaves its entry
    // without view and framebuffer.
    void Create(DAL_Device* device, const HDRTargetDesc* table, std::uint32_t count, std::uint32_t width,
                std::uint32_t height, const HDRPlacements& placements);
    // Framebuffers first, then views and textures.
    void Release();

    // The target's size for a back buffer of that size.
    static void SizeOf(const HDRTargetDesc& desc, std::uint32_t width, std::uint32_t height, std::uint32_t& outWidth,
                       std::uint32_t& outHeight);
    // The placement word of target index of the table.
    static std::uint32_t PlacementOf(const HDRTargetDesc* table, std::uint32_t index, std::uint32_t width,
                                     std::uint32_t height, const HDRPlacements& placements);

    const RefHolder<DAL_Texture2D>& Texture(std::uint32_t index) const { return textures_[index]; }
    const RefHolder<DAL_Framebuffer>& Framebuffer(std::uint32_t index) const { return framebuffers_[index]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(textures_.size()); }

private:
    std::vector<RefHolder<DAL_Texture2D>> textures_;
    std::vector<RefHolder<DAL_Rendertarget>> views_;
    std::vector<RefHolder<DAL_Framebuffer>> framebuffers_;
};
