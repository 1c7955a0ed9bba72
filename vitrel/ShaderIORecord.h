#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vitrel {

// Direct3D 9 declaration usages the translator gives attributes and
// varyings.
enum SemanticKind : int32_t {
  kSemanticPosition = 0,
  kSemanticBlendWeight = 1,
  kSemanticBlendIndices = 2,
  kSemanticTexCoord = 5,
  kSemanticColour = 10,
};

// One attribute or varying declaration of a shader.
struct ShaderIORecord {
  std::string Name;
  int32_t SemanticKind = kSemanticTexCoord;
  int32_t SemanticIndex = 0;
  // 1 to 4, or 0 when the declared type is not a scalar or vector.
  int32_t Components = 0;

  bool operator==(const ShaderIORecord&) const = default;
};

using ShaderIORecords = std::vector<ShaderIORecord>;

}  // namespace vitrel
