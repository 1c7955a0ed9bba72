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
// Vertex shaders compute in 32-bit floats; model 2 pixel shaders need no
// more than 24-bit ones (16 significand bits, 7 exponent bits), whose
// range reaches 2^62.
const StagePrecision kVertexPrecision = {127, 23, 24};
const StagePrecision kPixelPrecision = {62, 16, 17};

}  // namespace vitrel
