#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

// The two builds of the library differ only here: the shader model the
// hardware must offer (and the HLSL profiles that go with it).
#ifndef VITREL_SHADER_MODEL
#error "VITREL_SHADER_MODEL must be 2 or 3"
#endif

namespace vitrel {

#if VITREL_SHADER_MODEL == 3
constexpr uint32_t kRequiredVertexShaderVersion = d3d9::VertexShaderVersion(3, 0);
constexpr uint32_t kRequiredPixelShaderVersion = d3d9::PixelShaderVersion(3, 0);
constexpr const char* kMissingVertexShaderText = "3.0 Vertex shaders not present";
constexpr const char* kMissingPixelShaderText = "3.0 Pixel shaders not present";
constexpr const char* kVertexShaderProfile = "vs_3_0";
constexpr const char* kPixelShaderProfile = "ps_3_0";
#elif VITREL_SHADER_MODEL == 2
constexpr uint32_t kRequiredVertexShaderVersion = d3d9::VertexShaderVersion(2, 0);
constexpr uint32_t kRequiredPixelShaderVersion = d3d9::PixelShaderVersion(2, 0);
constexpr const char* kMissingVertexShaderText = "2.0 Vertex shaders not present";
constexpr const char* kMissingPixelShaderText = "2.0 Pixel shaders not present";
constexpr const char* kVertexShaderProfile = "vs_2_0";
constexpr const char* kPixelShaderProfile = "ps_2_0";
#else
#error "VITREL_SHADER_MODEL must be 2 or 3"
#endif

}  // namespace vitrel
