#pragma once

#include <string>

namespace vitrel {

// Valid ESSL names that HLSL keeps for its own words (sampler, texture,
// point, string, ...): the HLSL text gets them under a name no ESSL shader
// can use (ESSL reserves names with "__"), and every name the HLSL gives
// back to the client (attributes, varyings, uniforms) is named back.
// HLSL's vector, matrix and sampler type names and its functions are left
// alone: the name mapping produces them and shaders written for this
// library use them behind HARDWARE_DX9.
class HlslKeywords {
 public:
  // The preprocessed text with each such name renamed.
  static std::string RenameIn(const std::string& text);
  // The client's name for a name of the HLSL text.
  static std::string OriginalName(const std::string& hlslName);
};

}  // namespace vitrel
