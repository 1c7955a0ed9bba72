/*
 * Sets the constants for shader model 3.0, under the same names as the model 2.0 set, but with
 * derivatives on and texture units for vertex shaders.
 */
#include "ShaderModel.h"

#include "platform/D3D9TextureTypes.h"
#include "platform/D3D9Types.h"

namespace vitrel {

const uint32_t kRequiredVertexShaderVersion = d3d9::VertexShaderVersion(3, 0);
const uint32_t kRequiredPixelShaderVersion = d3d9::PixelShaderVersion(3, 0);
const char* const kMissingVertexShaderText = "3.0 Vertex shaders not present";
const char* const kMissingPixelShaderText = "3.0 Pixel shaders not present";
const char* const kVertexShaderProfile = "vs_3_0";
const char* const kPixelShaderProfile = "ps_3_0";
const char* const kShadingLanguageVersion = "OpenGL ES GLSL ES 1.00 (HLSL shader model 3.0)";
const bool kDerivatives = true;
const uint32_t kVertexTextureUnits = d3d9::kVertexSamplers;
// Both stages compute in 32-bit floats.
const StagePrecision kVertexPrecision = {127, 23, 24};
// Unlike model 2.0, pixel shaders get the same precision as vertex shaders: 23 significand bits
// and a range up to 2^127.
const StagePrecision kPixelPrecision = {127, 23, 24};

}  // namespace vitrel
