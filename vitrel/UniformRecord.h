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

// What a glUniform setter hands in: floats or ints of size components
// (1 to 4), or square float matrices of size columns.
struct UniformForm {
  enum class Kind { Float, Int, Matrix };
  Kind kind;
  int size;
};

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

  // The error OpenGL ES gives a setter of that form writing count
  // elements, or GL_NO_ERROR: the form must be the type's (its size, and
  // floats or ints as the type is; booleans take both; samplers take one
  // int), and only an array takes more than one element.
  GLenum CheckSetter(UniformForm form, GLsizei count) const;

  // count elements of a vector form from first on, as many as the array
  // has, each into the first components of its register (booleans as 0
  // or 1).
  template <class Value>
  void SetElements(int32_t first, int components, GLsizei count, const Value* values);
  // size x size matrices from element first on, one column a register, as
  // many as the array has.
  void SetMatrices(int32_t first, int size, GLsizei count, const float* values);

  // The values of one element in the layout of Type; the count written,
  // or -1 for a type without a layout.
  int ReadElement(int32_t element, float* values) const;

  // Send the storage to the stage's registers; samplers send nothing.
  void UploadPixel() const;
  void UploadVertex() const;
};

}  // namespace vitrel
