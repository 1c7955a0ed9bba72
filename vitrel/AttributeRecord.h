#pragma once

#include "GlHeaders.h"

#include <cstdint>
#include <string>

namespace vitrel {

// Direct3D 9 vertex inputs an attribute can be declared as: 0-7
// POSITION0-7, 10-17 TEXCOORD0-7, 30-31 COLOR0-1, then the blend inputs.
constexpr int32_t kTexCoordInputSlot = 10;
constexpr int32_t kColourInputSlot = 30;
constexpr int32_t kBlendWeightInputSlot = 42;
constexpr int32_t kBlendIndicesInputSlot = 43;
constexpr int32_t kUnassignedInputSlot = 44;

// One vertex input of a linked program.
struct AttributeRecord {
  int32_t Location = 0;
  int32_t InputSlot = kUnassignedInputSlot;
  std::string Name;
  int32_t Size = 1;
  GLenum Type = GL_FLOAT;
};

}  // namespace vitrel
