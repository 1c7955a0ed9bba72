#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstddef>
#include <cstdint>

// GL textures of DDS files with every level the file has (only the first
// when topLevelOnly). Each refuses files of another kind, and files whose
// levels do not all lie inside the data.
DAL_GLSL_LoadedTexture LoadDDS2D(const std::uint8_t* data, std::size_t size, bool topLevelOnly);
// Six square faces in GL face order, each holding all of the file's levels.
DAL_GLSL_LoadedTexture LoadDDSCube(const std::uint8_t* data, std::size_t size, bool topLevelOnly);
DAL_GLSL_LoadedTexture LoadDDSVolume(const std::uint8_t* data, std::size_t size, bool topLevelOnly);
