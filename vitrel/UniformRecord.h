#pragma once

#include "GlHeaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vitrel {

class Device;

// GL_FLOAT_MAT2, GL_FLOAT_MAT3 or GL_FLOAT_MAT4 for a size of 2 to 4; 0
// for any other.
GLenum SquareMatrixType(int size);

// One uniform of a linked program: where each stage reads it and its
// values as float4 constant registers (element e starts at register
// e x RegistersPerElement).
struct UniformRecord {
  int32_t RegistersPerElement = 0;
  int32_t PixelSampler = -1;
  int32_t VertexSampler = -1;
  int32_t SamplerUnit = 0;
  int32_t VertexRegister = -1;
  int32_t PixelRegister = -1;
  std::string Name;
  int32_t Count = 0;
  GLenum Type = 0;
  std::vector<float> Storage;
  Device* device = nullptr;

  bool IsSampler() const;
  size_t Registers() const { return size_t(Count) * size_t(RegistersPerElement); }
  // Zero-filled registers for every element; samplers have none.
  void AllocateStorage();

  // The scalar forms: components 1-4 of the element's first register.
  void SetElement(int32_t element, const float* values, int components);
  // The array forms: count elements from first on, as many as the array
  // has, one register each.
  template <class Value>
  void SetElements(int32_t first, int components, GLsizei count, const Value* values);
  // size x size matrices over size registers per element, from element
  // first on, as many as fit in the storage. False, writing nothing, when
  // the uniform is no matrix of that size.
  bool SetMatrices(int32_t first, int size, GLsizei count, bool transpose, const float* values);

  // The values of one element in the layout of Type; the count written,
  // or -1 for a type without a layout.
  int ReadElement(int32_t element, float* values) const;

  // Send the storage to the stage's registers; samplers send nothing.
  void UploadPixel() const;
  void UploadVertex() const;
};

}  // namespace vitrel
