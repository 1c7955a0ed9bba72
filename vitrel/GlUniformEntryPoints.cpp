// The glUniform setters on the current program and the uniform value
// queries on a named one.
#include "CSESSLLinkedProgram.h"
#include "CSESSLProgram.h"
#include "EntryFrame.h"

#include <cstdint>

using vitrel::Device;
using vitrel::OnCurrentDevice;
using vitrel::UniformRecord;

namespace {

// The uniform at location of the current linked program, and the element
// the location names. Location -1 is how applications address an
// optimised-out uniform: it is ignored without an error.
UniformRecord* CurrentUniform(Device& device, GLint location, int32_t* element, int line) {
  vitrel::CSRefBase* object = device.LookupObject(device.CurrentProgram());
  if (object == nullptr || object->Kind() != vitrel::kProgramObject) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return nullptr;
  }
  vitrel::CSESSLLinkedProgram* linked = static_cast<vitrel::CSESSLProgram*>(object)->Linked();
  if (linked == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return nullptr;
  }
  if (location == -1) {
    return nullptr;
  }
  UniformRecord* uniform = linked->Uniform(location, element);
  if (uniform == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
  }
  return uniform;
}

// A float unit outside the int range becomes an invalid unit.
int32_t UnitFrom(float value) {
  return value > -2147483648.0f && value < 2147483648.0f ? int32_t(value) : -1;
}
int32_t UnitFrom(GLint value) { return value; }

GLfloat Converted(float value, const GLfloat*) { return value; }
// Truncated toward zero; values beyond the int range saturate.
GLint Converted(float value, const GLint*) {
  if (!(value > -2147483648.0f)) {
    return value < 0 ? INT32_MIN : 0;
  }
  return value < 2147483648.0f ? GLint(value) : INT32_MAX;
}

template <class Value, class... Values>
void SetScalars(GLint location, int line, Value first, Values... rest) {
  OnCurrentDevice([=](Device& device) {
    int32_t element = 0;
    UniformRecord* uniform = CurrentUniform(device, location, &element, line);
    if (uniform == nullptr) {
      return;
    }
    if (uniform->IsSampler()) {
      uniform->SamplerUnit = UnitFrom(first);
      return;
    }
    const float values[] = {float(first), float(rest)...};
    uniform->SetElement(element, values, int(sizeof...(rest)) + 1);
  });
}

template <class Value>
void SetVectors(GLint location, int components, GLsizei count, const Value* values, int line) {
  OnCurrentDevice([=](Device& device) {
    if (count < 0) {
      device.RecordGLError(GL_INVALID_VALUE, line);
      return;
    }
    int32_t element = 0;
    UniformRecord* uniform = CurrentUniform(device, location, &element, line);
    if (uniform == nullptr || uniform->IsSampler() || values == nullptr) {
      return;
    }
    uniform->SetElements(element, components, count, values);
  });
}

void SetMatrices(GLint location, int size, GLsizei count, GLboolean transpose,
                 const GLfloat* values, int line) {
  OnCurrentDevice([=](Device& device) {
    if (count < 0) {
      device.RecordGLError(GL_INVALID_VALUE, line);
      return;
    }
    int32_t element = 0;
    UniformRecord* uniform = CurrentUniform(device, location, &element, line);
    if (uniform == nullptr || uniform->IsSampler() || values == nullptr) {
      return;
    }
    // Only GL_TRUE itself transposes.
    if (!uniform->SetMatrices(element, size, count, transpose == GL_TRUE, values)) {
      device.RecordGLError(GL_INVALID_OPERATION, line);
    }
  });
}

template <class Value>
void GetUniform(GLuint program, GLint location, Value* params, int line) {
  OnCurrentDevice([=](Device& device) {
    vitrel::CSRefBase* object = device.LookupObject(program);
    const vitrel::CSESSLLinkedProgram* linked =
        object != nullptr && object->Kind() == vitrel::kProgramObject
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
