// The glUniform setters on the current program and the uniform value
// queries on a named one.
#include "CSESSLLinkedProgram.h"
#include "CSESSLProgram.h"
#include "EntryFrame.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

using vitrel::Device;
using vitrel::OnCurrentDevice;
using vitrel::UniformRecord;

namespace {

// The uniform at location of the current linked program, and the element
// the location names. Location -1 is how applications address an
// optimised-out uniform: it is ignored without an error.
UniformRecord* CurrentUniform(Device& device, GLint location, int32_t* element, int line) {
  // A missing program is reported before the location is looked at, so even location -1 records
  // GL_INVALID_OPERATION here.
  vitrel::CSESSLLinkedProgram* linked = device.CurrentLinkedProgram();
  if (linked == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return nullptr;
  }
  // Null stands both for this silent case and for a recorded error. Callers just stop on null and
  // must not record an error of their own.
  if (location == -1) {
    return nullptr;
  }
  UniformRecord* uniform = linked->Uniform(location, element);
  if (uniform == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
  }
  return uniform;
}

// The unnamed pointer is a tag: GetUniform passes its params so that the output type picks the
// overload.
GLfloat Converted(float value, const GLfloat*) { return value; }
// Truncated toward zero; values beyond the int range saturate.
GLint Converted(float value, const GLint*) {
  // The negated comparison also catches NaN, which then fails value < 0 and gives 0, while -3e9
  // gives INT32_MIN. Casting either one directly would be undefined.
  if (!(value > -2147483648.0f)) {
    return value < 0 ? INT32_MIN : 0;
  }
  // The bound is 2^31, since INT32_MAX has no exact float. The largest float below it, 2147483520,
  // still fits, so 2.9 gives 2 and 3e9 gives INT32_MAX.
  return value < 2147483648.0f ? GLint(value) : INT32_MAX;
}

// The uniform at location, and the element it names, where a setter of
// that form may write count elements into it; null (with the error
// recorded, where ES 2.0 gives one) where it may not. ES 2.0 takes its
// matrices by columns only: transpose must be GL_FALSE.
UniformRecord* SetterTarget(Device& device, GLint location, vitrel::UniformForm form, GLsizei count,
                            GLboolean transpose, int32_t* element, int line) {
  // The order of the checks decides which error a call with several mistakes gets. A negative
  // count is an error even at location -1, whereas a bad transpose there goes unreported because
  // the lookup returns first.
  if (count < 0) {
    device.RecordGLError(GL_INVALID_VALUE, line);
    return nullptr;
  }
  UniformRecord* uniform = CurrentUniform(device, location, element, line);
  if (uniform == nullptr) {
    return nullptr;
  }
  if (transpose != GL_FALSE) {
    device.RecordGLError(GL_INVALID_VALUE, line);
    return nullptr;
  }
  // The uniform itself judges whether the setter's form and count suit it. Nothing has been
  // written yet, so a refused call leaves the old value in place.
  const GLenum error = uniform->CheckSetter(form, count);
  if (error != GL_NO_ERROR) {
    device.RecordGLError(error, line);
    return nullptr;
  }
  return uniform;
}

// The scalar and vector forms: count elements of size components each.
template <class Value>
void SetVectors(GLint location, int size, GLsizei count, const Value* values, int line) {
  // The lambda copies the values pointer, not the data. SetScalars points it at a local array, so
  // the lambda has to finish before SetVectors returns.
  OnCurrentDevice([=](Device& device) {
    constexpr bool ints = std::is_same_v<Value, GLint>;
    const vitrel::UniformForm form{
        ints ? vitrel::UniformForm::Kind::Int : vitrel::UniformForm::Kind::Float, size};
    int32_t element = 0;
    UniformRecord* uniform = SetterTarget(device, location, form, count, GL_FALSE, &element, line);
    // Null values and a zero count are dropped after SetterTarget has run, so a wrong location or
    // form is still reported for them.
    if (uniform == nullptr || values == nullptr || count == 0) {
      return;
    }
    // A sampler keeps a unit number in SamplerUnit instead of element data, so this branch must
    // come before SetElements. Valid units run from 0 to kTextureUnits - 1, and a refused one
    // leaves the previous unit set.
    if (uniform->IsSampler()) {
      // A sampler reads one of the texture units.
      if (values[0] < 0 || values[0] >= vitrel::kTextureUnits) {
        device.RecordGLError(GL_INVALID_VALUE, line);
        return;
      }
      // The cast is needed because this template is also instantiated for GLfloat.
      uniform->SamplerUnit = int32_t(values[0]);
      return;
    }
    uniform->SetElements(element, size, count, values);
  });
}

// The arguments become one element whose size is their number: glUniform3f gives size 3 and count
// 1. They share the type Value, which later selects the Int or Float form. The line comes before
// the values because the pack has to be last.
template <class Value, class... Values>
void SetScalars(GLint location, int line, Value first, Values... rest) {
  const Value values[] = {first, rest...};
  SetVectors(location, int(std::size(values)), 1, values, line);
}

// Here size is the number of columns of a square matrix, 2 to 4. Unlike the vector forms,
// transpose comes from the caller and is checked in SetterTarget.
void SetMatrices(GLint location, int size, GLsizei count, GLboolean transpose,
                 const GLfloat* values, int line) {
  OnCurrentDevice([=](Device& device) {
    int32_t element = 0;
    const vitrel::UniformForm form{vitrel::UniformForm::Kind::Matrix, size};
    UniformRecord* uniform = SetterTarget(device, location, form, count, transpose, &element, line);
    if (uniform != nullptr && values != nullptr) {
      uniform->SetMatrices(element, size, count, values);
    }
  });
}

// Works on the program named by the caller, which need not be the current one, and has no
// exemption for location -1. Value is deduced from params and decides the conversion at the end.
template <class Value>
void GetUniform(GLuint program, GLint location, Value* params, int line) {
  OnCurrentDevice([=](Device& device) {
    vitrel::CSRefBase* object = device.LookupObject(vitrel::kProgramObject, program);
    if (object == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, line);
      return;
    }
    // The kind is checked before the downcast. An object that is no program, or a program without
    // a linked result, leaves linked null and ends in GL_INVALID_OPERATION; an unknown name has
    // already given GL_INVALID_VALUE.
    const vitrel::CSESSLLinkedProgram* linked =
        object->Kind() == vitrel::kProgramObject
            ? static_cast<vitrel::CSESSLProgram*>(object)->Linked()
            : nullptr;
    int32_t element = 0;
    const UniformRecord* uniform =
        linked != nullptr ? linked->Uniform(location, &element) : nullptr;
    if (uniform == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, line);
      return;
    }
    // The one element the location names: a caller's buffer holds one.
    float values[16];
    // Sixteen floats are room for the largest uniform, a 4x4 matrix. The returned count limits the
    // copy below, so a vec3 writes three values to params.
    const int count = uniform->ReadElement(element, values);
    if (params == nullptr) {
      return;
    }
    for (int i = 0; i < count; ++i) {
      params[i] = Converted(values[i], params);
    }
  });
}

}  // namespace

extern "C" {

// __LINE__ is expanded in the entry points rather than in the helpers, so a recorded error carries
// the line of the gl function that was called.
void GL_APIENTRY glUniform1f(GLint location, GLfloat x) { SetScalars(location, __LINE__, x); }
void GL_APIENTRY glUniform2f(GLint location, GLfloat x, GLfloat y) {
  SetScalars(location, __LINE__, x, y);
}
void GL_APIENTRY glUniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
  SetScalars(location, __LINE__, x, y, z);
}
void GL_APIENTRY glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  SetScalars(location, __LINE__, x, y, z, w);
}
void GL_APIENTRY glUniform1i(GLint location, GLint x) { SetScalars(location, __LINE__, x); }
void GL_APIENTRY glUniform2i(GLint location, GLint x, GLint y) {
  SetScalars(location, __LINE__, x, y);
}
void GL_APIENTRY glUniform3i(GLint location, GLint x, GLint y, GLint z) {
  SetScalars(location, __LINE__, x, y, z);
}
void GL_APIENTRY glUniform4i(GLint location, GLint x, GLint y, GLint z, GLint w) {
  SetScalars(location, __LINE__, x, y, z, w);
}

// In the array forms v holds count times the size given here: glUniform3fv with count 2 reads six
// floats.
void GL_APIENTRY glUniform1fv(GLint location, GLsizei count, const GLfloat* v) {
  SetVectors(location, 1, count, v, __LINE__);
}
void GL_APIENTRY glUniform2fv(GLint location, GLsizei count, const GLfloat* v) {
  SetVectors(location, 2, count, v, __LINE__);
}
void GL_APIENTRY glUniform3fv(GLint location, GLsizei count, const GLfloat* v) {
  SetVectors(location, 3, count, v, __LINE__);
}
void GL_APIENTRY glUniform4fv(GLint location, GLsizei count, const GLfloat* v) {
  SetVectors(location, 4, count, v, __LINE__);
}
void GL_APIENTRY glUniform1iv(GLint location, GLsizei count, const GLint* v) {
  SetVectors(location, 1, count, v, __LINE__);
}
void GL_APIENTRY glUniform2iv(GLint location, GLsizei count, const GLint* v) {
  SetVectors(location, 2, count, v, __LINE__);
}
void GL_APIENTRY glUniform3iv(GLint location, GLsizei count, const GLint* v) {
  SetVectors(location, 3, count, v, __LINE__);
}
void GL_APIENTRY glUniform4iv(GLint location, GLsizei count, const GLint* v) {
  SetVectors(location, 4, count, v, __LINE__);
}

void GL_APIENTRY glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose,
                                    const GLfloat* value) {
  SetMatrices(location, 2, count, transpose, value, __LINE__);
}
void GL_APIENTRY glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                    const GLfloat* value) {
  SetMatrices(location, 3, count, transpose, value, __LINE__);
}
void GL_APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                    const GLfloat* value) {
  SetMatrices(location, 4, count, transpose, value, __LINE__);
}

void GL_APIENTRY glGetUniformfv(GLuint program, GLint location, GLfloat* params) {
  GetUniform(program, location, params, __LINE__);
}
void GL_APIENTRY glGetUniformiv(GLuint program, GLint location, GLint* params) {
  GetUniform(program, location, params, __LINE__);
}

}  // extern "C"
