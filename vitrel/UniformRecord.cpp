/*
 * Holds a program's uniform values as rows of four floats and sends them to the shader constant
 * registers. Storage is sized from Count and RegistersPerElement, setters check and write into it,
 * and the upload methods pass the whole array to one shader stage. Integers and booleans are
 * converted to floats on the way in. Samplers stay outside this path: they have no storage, and
 * reading one returns SamplerUnit.
 */
#include "UniformRecord.h"

#include "Device.h"
#include "Log.h"
#include "platform/Direct3DDevice9.h"

#include <algorithm>

namespace vitrel {
namespace {

const char kUniformRecordUnit[] = "UniformRecord";

// What values a type holds, and how they lie in its registers.
struct TypeShape {
  enum class Values { Float, Int, Bool, Sampler, Matrix };
  Values values;
  int registers;
  int components;
};

// Relies on the GL enum values of each family being consecutive: GL_FLOAT_VEC3 - GL_FLOAT_VEC2 is
// 1, plus 2 makes 3 components. Scalars are handled apart. For an unknown type the shape is left
// unwritten.
bool ShapeOf(GLenum type, TypeShape* shape) {
  using Values = TypeShape::Values;
  switch (type) {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
      *shape = {Values::Float, 1, type == GL_FLOAT ? 1 : int(type - GL_FLOAT_VEC2) + 2};
      return true;
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
      *shape = {Values::Int, 1, type == GL_INT ? 1 : int(type - GL_INT_VEC2) + 2};
      return true;
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4:
      *shape = {Values::Bool, 1, type == GL_BOOL ? 1 : int(type - GL_BOOL_VEC2) + 2};
      return true;
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT3:
    case GL_FLOAT_MAT4:
      *shape = {Values::Matrix, int(type - GL_FLOAT_MAT2) + 2, int(type - GL_FLOAT_MAT2) + 2};
      return true;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_3D_OES:
      *shape = {Values::Sampler, 0, 1};
      return true;
    default:
      return false;
  }
}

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
  // Uploads read Registers() x 4 floats from Storage, so this must run again whenever Count or
  // RegistersPerElement changes.
  Storage.assign(IsSampler() ? 0 : Registers() * 4, 0.0f);
}

GLenum UniformRecord::CheckSetter(UniformForm form, GLsizei count) const {
  using Values = TypeShape::Values;
  TypeShape shape{};
  // For matrices the component count is the column height, so it matches the form's size. A count
  // above 1 is refused when the uniform has a single element.
  if (!ShapeOf(Type, &shape) || form.size != shape.components || (count > 1 && Count == 1)) {
    return GL_INVALID_OPERATION;
  }
  bool taken = false;
  // An int form of size 2 passes for GL_BOOL_VEC2 and fails for GL_FLOAT_VEC2, as ints are not
  // converted for float uniforms.
  switch (form.kind) {
    case UniformForm::Kind::Float:
      taken = shape.values == Values::Float || shape.values == Values::Bool;
      break;
    case UniformForm::Kind::Int:
      taken = shape.values == Values::Int || shape.values == Values::Bool ||
              shape.values == Values::Sampler;
      break;
    case UniformForm::Kind::Matrix:
      taken = shape.values == Values::Matrix;
      break;
  }
  return taken ? GLenum(GL_NO_ERROR) : GLenum(GL_INVALID_OPERATION);
}

template <class Value>
void UniformRecord::SetElements(int32_t first, int components, GLsizei count, const Value* values) {
  if (first < 0 || first >= Count) {
    return;
  }
  const bool booleans = Type == GL_BOOL || (Type >= GL_BOOL_VEC2 && Type <= GL_BOOL_VEC4);
  // A negative count becomes 0, and a long one is cut at the array's end: with Count 4 and first
  // 2, a count of 5 writes 2 elements.
  const size_t elements = std::min(size_t(std::max(count, 0)), size_t(Count - first));
  // Here first + e is used directly as a register index, which suits types with one register per
  // element. The storage test also stops writes to samplers, whose storage is empty.
  for (size_t e = 0; e < elements && (first + e + 1) * 4 <= Storage.size(); ++e) {
    for (int c = 0; c < components; ++c) {
      const Value value = values[e * size_t(components) + size_t(c)];
      // Components beyond those given keep their old value. Ints beyond 16777216 in magnitude may
      // be rounded by the conversion to float.
      Storage[(first + e) * 4 + size_t(c)] = booleans ? float(value != 0) : float(value);
    }
  }
}

// The template body is visible in this source file alone, so other files can link against just
// these two instantiations.
template void UniformRecord::SetElements<float>(int32_t, int, GLsizei, const float*);
template void UniformRecord::SetElements<GLint>(int32_t, int, GLsizei, const GLint*);

void UniformRecord::SetMatrices(int32_t first, int size, GLsizei count, const float* values) {
  if (first < 0 || first >= Count || RegistersPerElement < size) {
    return;
  }
  const size_t registers = size_t(size);
  // Counts the whole matrices the storage can hold; size must not be 0, as it is the divisor.
  // Below, the min keeps the unsigned subtraction from wrapping when first lies beyond that
  // number.
  const size_t fitting = Storage.size() / (registers * 4);
  const size_t elements = std::min({size_t(std::max(count, 0)), size_t(Count - first),
                                    fitting - std::min(fitting, size_t(first))});
  for (size_t e = 0; e < elements; ++e) {
    const float* matrix = values + e * registers * registers;
    for (size_t r = 0; r < registers; ++r) {
      // Source columns are packed, but each target column starts a new register. Element 1 of a
      // mat3 array reads floats 9 to 17 and writes at offsets 12, 16 and 20, leaving the fourth
      // float of each register as it was.
      std::copy_n(matrix + r * registers, registers, &Storage[((first + e) * registers + r) * 4]);
    }
  }
}

int UniformRecord::ReadElement(int32_t element, float* values) const {
  // The element index is ignored for samplers, even in an array.
  if (IsSampler()) {
    values[0] = float(SamplerUnit);
    return 1;
  }
  TypeShape shape{};
  if (!ShapeOf(Type, &shape)) {
    LogGLESError("Unknown type !");
    return -1;
  }
  // Clamping before the cast keeps a negative index from becoming a huge offset; the next test
  // then rejects it.
  const size_t start = size_t(std::max(element, 0)) * size_t(RegistersPerElement);
  if (element < 0 || Storage.size() < (start + size_t(shape.registers)) * 4) {
    return -1;
  }
  // Drops the register padding, so a mat3 comes back as 9 consecutive floats. The caller's buffer
  // needs room for up to 16.
  for (int r = 0; r < shape.registers; ++r) {
    std::copy_n(&Storage[(start + size_t(r)) * 4], shape.components, values + r * shape.components);
  }
  return shape.registers * shape.components;
}

void UniformRecord::UploadPixel() const {
  // A register of -1 means this stage does not read the uniform.
  if (IsSampler() || PixelRegister == -1 || Storage.empty()) {
    return;
  }
  // The last argument counts four-float registers, not floats.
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
