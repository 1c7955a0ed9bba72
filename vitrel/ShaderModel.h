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

// The floats a stage of the profile computes with, whatever precision a
// shader asks for (Direct3D 9 keeps one float type): the log2 of their
// largest magnitude, the bits of their significand, and the log2 of the
// integers they hold exactly, which ints are made of.
struct StagePrecision {
  int32_t floatRange;
  int32_t floatBits;
  int32_t intRange;
};
extern const StagePrecision kVertexPrecision;
extern const StagePrecision kPixelPrecision;

}  // namespace vitrel
