#pragma once

#include <cstdint>

// The two builds of the library differ only here: the shader model the
// hardware must offer (and the HLSL profiles that go with it). Each build
// links one definition of these, from sm2/ or sm3/, so that all the other
// code is compiled once for both.
namespace vitrel {

extern const uint32_t kRequiredVertexShaderVersion;
extern const uint32_t kRequiredPixelShaderVersion;
extern const char* const kMissingVertexShaderText;
extern const char* const kMissingPixelShaderText;
extern const char* const kVertexShaderProfile;
extern const char* const kPixelShaderProfile;
// GL_SHADING_LANGUAGE_VERSION: the standard's form, then the profiles'.
extern const char* const kShadingLanguageVersion;
// Whether the pixel shader profile has the derivative instructions (ddx,
// ddy) that dFdx, dFdy and fwidth need.
extern const bool kDerivatives;
// The texture samplers a vertex shader of the profile reads: shader model
// 3's four vertex sampler stages, none on shader model 2.
extern const uint32_t kVertexTextureUnits;

}  // namespace vitrel
