#include "ShaderModel.h"

#include "platform/D3D9Types.h"

namespace vitrel {

const uint32_t kRequiredVertexShaderVersion = d3d9::VertexShaderVersion(2, 0);
const uint32_t kRequiredPixelShaderVersion = d3d9::PixelShaderVersion(2, 0);
const char* const kMissingVertexShaderText = "2.0 Vertex shaders not present";
const char* const kMissingPixelShaderText = "2.0 Pixel shaders not present";
const char* const kVertexShaderProfile = "vs_2_0";
const char* const kPixelShaderProfile = "ps_2_0";
const char* const kShadingLanguageVersion = "OpenGL ES GLSL ES 1.00 (HLSL shader model 2.0)";
const bool kDerivatives = false;
const uint32_t kVertexTextureUnits = 0;

}  // namespace vitrel
