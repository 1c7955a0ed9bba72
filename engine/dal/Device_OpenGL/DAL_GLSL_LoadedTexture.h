#pragma once

#include "dal/DAL_Format.h"

#include <GL/glew.h>

#include <cstdint>

// What a GL image loader made: the texture name (0 on failure) and its
// description. The loader has counted its bytes as texture memory.
struct DAL_GLSL_LoadedTexture
{
    GLuint name = 0;
    DAL_FormatWord format = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
};
