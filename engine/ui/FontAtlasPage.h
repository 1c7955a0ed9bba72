#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>
#include <vector>

class DAL_Device;

// Atlas pages hold one coverage byte per texel: in the 8-bit alpha format
// when the device has it, else as white 32-bit texels with the coverage in
// alpha.
namespace FontAtlasPage
{
    constexpr DAL_FormatWord kAlphaFormat = 0x20030;
    constexpr DAL_FormatWord kFallbackFormat = 0x20013;

    DAL_FormatWord ChooseFormat(const DAL_Device& device);
    // A page of one mip level; empty when the device does not make it.
    RefHolder<DAL_Texture2D> Create(DAL_Device& device, std::uint32_t width, std::uint32_t height);
    // Coverage rows of pitch bytes, written at the rectangle's corner, or as
    // the whole level when the rectangle is null.
    bool Upload(DAL_Texture2D& page, const std::uint8_t* coverage, std::uint32_t width, std::uint32_t height,
                std::uint32_t pitch, const DAL_Box* rectangle);
    // The page's coverage, width x height bytes; false when it does not read back.
    bool ReadCoverage(DAL_Device& device, const RefHolder<DAL_Texture2D>& page, std::vector<std::uint8_t>& coverage);
}
