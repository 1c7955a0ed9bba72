#pragma once

#include "dal/DAL_Format.h"

#include <cstdint>

// What a texture made from a description is asked to be. A mip count of 0
// asks for the full chain.
struct DAL_GLSL_TextureDescription
{
    std::uint32_t width = 0;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t mipCount = 1;
    DAL_FormatWord format = 0;
    bool dynamic = false;
    bool renderTarget = false;
    bool autoMipmaps = false;
    bool staging = false;
    std::uint32_t multisample = 0;
};
