#include "UniformRecord.h"

#include "Device.h"
#include "Log.h"
#include "platform/Direct3DDevice9.h"

#include <algorithm>

namespace vitrel {
namespace {

const char kUniformRecordUnit[] = "UniformRecord";

}  // namespace

GLenum SquareMatrixType(int size) {
  switch (size) {
    case 2:
      return GL_FLOAT_MAT2;
    case 3:
      return GL_FLOAT_MAT3;
    case 4:
      return GL_FLOAT_MAT4;
    default:
      return 0;
  }
}

bool UniformRecord::IsSampler() const {
  return Type == GL_SAMPLER_2D || Type == GL_SAMPLER_CUBE || Type == GL_SAMPLER_3D_OES;
}

void UniformRecord::AllocateStorage() {
  Storage.assign(IsSampler() ? 0 : Registers() * 4, 0.0f);
}

void UniformRecord::SetElement(int32_t element, const float* values, int components) {
  const size_t start = size_t(element) * size_t(RegistersPerElement) * 4;
  if (element < 0 || Storage.size() < start + 4) {
    return;
  }
  std::copy(values, values + components, Storage.begin() + std::ptrdiff_t(start));
}

template <class Value>
void UniformRecord::SetElements(int32_t first, int components, GLsizei count, const Value* values) {
  if (first < 0 || first >= Count) {
    return;
  }
  const size_t elements = std::min(size_t(std::max(count, 0)), size_t(Count - first));
  for (size_t e = 0; e < elements && (first + e + 1) * 4 <= Storage.size(); ++e) {
    for (int c = 0; c < components; ++c) {
      Storage[(first + e) * 4 + size_t(c)] = float(values[e * size_t(components) + size_t(c)]);
    }
  }
}

template void UniformRecord::SetElements<float>(int32_t, int, GLsizei, const float*);
template void UniformRecord::SetElements<GLint>(int32_t, int, GLsizei, const GLint*);

bool UniformRecord::SetMatrices(int32_t first, int size, GLsizei count, bool transpose,
                                const float* values) {
  if (Type != SquareMatrixType(size) || RegistersPerElement < size) {
    return false;
  }
  if (first < 0 || first >= Count) {
    return true;
  }
  const size_t registers = size_t(size);
  const size_t fitting = Storage.size() / (registers * 4);
  const size_t elements = std::min({size_t(std::max(count, 0)), size_t(Count - first),
                                    fitting - std::min(fitting, size_t(first))});
  for (size_t e = 0; e < elements; ++e) {
    const float* matrix = values + e * registers * registers;
    for (size_t r = 0; r < registers; ++r) {
      float* target = &Storage[((first + e) * registers + r) * 4];
      for (size_t c = 0; c < registers; ++c) {
        target[c] = transpose ? matrix[c * registers + r] : matrix[r * registers + c];
      }
    }
  }
  return true;
}

int UniformRecord::ReadElement(int32_t element, float* values) const {
  if (IsSampler()) {
    values[0] = float(SamplerUnit);
    return 1;
  }
  int registers = 1;
  int components = 0;
  switch (Type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL:
      components = 1;
      break;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
      components = 2;
      break;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
      components = 3;
      break;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
      components = 4;
      break;
    case GL_FLOAT_MAT2:
      registers = components = 2;
      break;
    case GL_FLOAT_MAT3:
      registers = components = 3;
      break;
    case GL_FLOAT_MAT4:
      registers = components = 4;
      break;
    default:
      LogGLESError("Unknown type !");
      return -1;
  }
  const size_t start = size_t(std::max(element, 0)) * size_t(RegistersPerElement);
  if (element < 0 || Storage.size() < (start + size_t(registers)) * 4) {
    return -1;
  }
  for (int r = 0; r < registers; ++r) {
    std::copy_n(&Storage[(start + size_t(r)) * 4], components, values + r * components);
  }
  return registers * components;
}

void UniformRecord::UploadPixel() const {
  if (IsSampler() || PixelRegister == -1 || Storage.empty()) {
    return;
  }
  CheckD3DResult(device->D3DDevice()->SetPixelShaderConstantF(uint32_t(PixelRegister),
                                                              Storage.data(), uint32_t(Registers())),
                 __LINE__, kUniformRecordUnit);
}

void UniformRecord::UploadVertex() const {
  if (IsSampler() || VertexRegister == -1 || Storage.empty()) {
    return;
  }
  CheckD3DResult(device->D3DDevice()->SetVertexShaderConstantF(
                     uint32_t(VertexRegister), Storage.data(), uint32_t(Registers())),
                 __LINE__, kUniformRecordUnit);
}

}  // namespace vitrel
