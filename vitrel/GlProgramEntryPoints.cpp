// The gl entry points of program objects: attaching, linking, use,
// validation, the program queries and the vertex attribute locations.
#include "CSESSLFragmentShader.h"
#include "CSESSLLinkedProgram.h"
#include "CSESSLProgram.h"
#include "CSESSLVertexShader.h"
#include "EntryFrame.h"
#include "TextCopy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using vitrel::CSESSLLinkedProgram;
using vitrel::CSESSLProgram;
using vitrel::CSESSLShader;
using vitrel::Device;
using vitrel::OnCurrentDevice;

namespace {

// Finds program objects by name and passes attaching, linking, use and queries on to them.
// FindProgram and FindLinked record the error themselves, so a caller that gets null from them
// simply returns. The results of a link, the attribute and uniform records, are reached through
// Linked(), which is null for a program that has none. glUseProgram and the location queries
// refuse such a program, while the counts and name lengths answer 0 for it. Changes that affect
// drawing are followed by SetDrawStateChanged on the device.
constexpr GLuint kMaxVertexAttributes = 9;

// Shaders are looked up with kProgramObject just as programs are, so a lookup can return either.
// This test must come before a cast to CSESSLShader.
bool IsShader(const vitrel::CSRefBase& object) {
  return object.Kind() == vitrel::kVertexShaderObject ||
         object.Kind() == vitrel::kFragmentShaderObject;
}

// The program of that name, or null with the error recorded: a name of
// no object is GL_INVALID_VALUE, another kind's GL_INVALID_OPERATION.
CSESSLProgram* FindProgram(Device& device, GLuint name, int line) {
  vitrel::CSRefBase* object = device.LookupObject(vitrel::kProgramObject, name);
  // The lookup may hand back a shader, so the kind is tested before the cast. A shader's name thus
  // ends as GL_INVALID_OPERATION, and a name that finds nothing as GL_INVALID_VALUE.
  if (object == nullptr || object->Kind() != vitrel::kProgramObject) {
    device.RecordGLError(object == nullptr ? GL_INVALID_VALUE : GL_INVALID_OPERATION, line);
    return nullptr;
  }
  return static_cast<CSESSLProgram*>(object);
}

// The linked program of a named program, or null with
// GL_INVALID_OPERATION recorded for a program that has none.
CSESSLLinkedProgram* FindLinked(Device& device, GLuint name, int line) {
  CSESSLProgram* program = FindProgram(device, name, line);
  if (program == nullptr) {
    return nullptr;
  }
  // The error is recorded here and the null goes out through the return below. FindProgram has
  // already recorded its own error in the case above, so a call records one error at most.
  if (program->Linked() == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
  }
  return program->Linked();
}

// The longest of the names plus one for its NUL, 0 for no names.
template <class Records, class NameOf>
GLint LongestName(const Records& records, NameOf nameOf) {
  size_t longest = 0;
  for (const auto& record : records) {
    // The NUL is added for each name and not at the end, which keeps the result 0 for an empty
    // list. A lone attribute named position gives 8 + 1 = 9.
    longest = std::max(longest, nameOf(record).size() + 1);
  }
  return GLint(longest);
}

bool StartsWithGl(const GLchar* name) { return name != nullptr && std::strncmp(name, "gl_", 3) == 0; }

// 0x80000005 becomes 5, and an id without the top bit is unchanged. glGetAttachedShaders puts ids
// through this before the caller sees them.
GLuint ClearTopBit(uint32_t id) { return id & 0x7FFFFFFFu; }

// An array is named by its first element, as the standard asks.
std::string ActiveUniformName(const vitrel::UniformRecord& uniform) {
  // A uniform named lights with a Count of 4 is reported as lights[0]. The maximum length query
  // uses this function too, so a buffer of that size has room for the suffix.
  return uniform.Count > 1 ? uniform.Name + "[0]" : uniform.Name;
}

// The name, size and type of an active attribute or uniform.
void WriteActive(const std::string& text, GLsizei bufSize, GLsizei* length, GLint* size,
                 GLenum* type, GLchar* name, GLint sizeValue, GLenum typeValue) {
  GLsizei count = 0;
  if (name != nullptr && bufSize >= 1) {
    // One byte is kept for the NUL: with a bufSize of 4 the name colour is cut to col and the
    // length is 3. The test above keeps bufSize at 1 or more, without which the subtraction could
    // wrap round to a huge size. With a null name or no room, the length reported is 0.
    count = GLsizei(std::min(text.size(), size_t(bufSize) - 1));
    std::memcpy(name, text.data(), size_t(count));
    name[count] = '\0';
  }
  if (length != nullptr) {
    *length = count;
  }
  if (size != nullptr) {
    *size = sizeValue;
  }
  if (type != nullptr) {
    *type = typeValue;
  }
}

}  // namespace

extern "C" {

// The fallback is 0, which names no program.
GLuint GL_APIENTRY glCreateProgram(void) {
  return OnCurrentDevice(
      GLuint{0}, [](Device& device) { return device.CreateObject(vitrel::kProgramObject); });
}

void GL_APIENTRY glAttachShader(GLuint program, GLuint shader) {
  OnCurrentDevice([=](Device& device) {
    vitrel::CSRefBase* programObject = device.LookupObject(vitrel::kProgramObject, program);
    vitrel::CSRefBase* shaderObject = device.LookupObject(vitrel::kProgramObject, shader);
    // Both names are looked up before either kind is judged, so an unknown name gives
    // GL_INVALID_VALUE even when the other name is of the wrong kind.
    if (programObject == nullptr || shaderObject == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    // A stage takes one shader: a second of its type, or the same one
    // again, is refused.
    if (programObject->Kind() != vitrel::kProgramObject || !IsShader(*shaderObject) ||
        !static_cast<CSESSLProgram*>(programObject)
             ->Attach(static_cast<CSESSLShader*>(shaderObject))) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    }
  });
}

void GL_APIENTRY glDetachShader(GLuint program, GLuint shader) {
  OnCurrentDevice([=](Device& device) {
    // The program is judged completely before the shader is looked up. Given a shader's name as
    // the program and an unknown shader, this records GL_INVALID_OPERATION, where glAttachShader
    // records GL_INVALID_VALUE.
    CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    vitrel::CSRefBase* shaderObject = device.LookupObject(vitrel::kProgramObject, shader);
    if (shaderObject == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
    } else if (!IsShader(*shaderObject) ||
               !object->Detach(static_cast<CSESSLShader*>(shaderObject))) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    }
  });
}

void GL_APIENTRY glLinkProgram(GLuint program) {
  OnCurrentDevice([=](Device& device) {
    if (CSESSLProgram* object = FindProgram(device, program, __LINE__)) {
      // The outcome is not tested here; callers learn it from GL_LINK_STATUS and the info log. The
      // device is told after the link, so that it meets the new result and not the one before, and
      // the draw state is marked as changed whether or not the link worked.
      object->Link();
      device.NoteProgramLinked(program);
      device.SetDrawStateChanged();
    }
  });
}

void GL_APIENTRY glUseProgram(GLuint program) {
  OnCurrentDevice([=](Device& device) {
    if (program == 0) {
      device.SetCurrentProgram(0);
      return;
    }
    // Only a linked program can be used; a refused one leaves the current
    // program in use.
    if (FindLinked(device, program, __LINE__) != nullptr) {
      device.SetCurrentProgram(program);
      device.SetDrawStateChanged();
    }
  });
}

void GL_APIENTRY glDeleteProgram(GLuint program) {
  OnCurrentDevice([=](Device& device) {
    // Zero is no object: deleting it is silently ignored. A shader's name
    // is the wrong kind of object, any other no object at all.
    if (program == 0) {
      return;
    }
    const vitrel::CSRefBase* found = device.LookupObject(vitrel::kProgramObject, program);
    if (found != nullptr && found->Kind() != vitrel::kProgramObject) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    // Only a name that finds no object can still fail here, and FindProgram records
    // GL_INVALID_VALUE for it.
    CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    // The current program is only flagged: it stays in use until it is
    // no longer current. A flagged name deleted again changes nothing.
    object->ReleaseName();
    device.SetDrawStateChanged();
  });
}

void GL_APIENTRY glValidateProgram(GLuint program) {
  OnCurrentDevice([=](Device& device) {
    if (CSESSLProgram* object = FindProgram(device, program, __LINE__)) {
      object->Validate();
    }
  });
}

void GL_APIENTRY glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count,
                                      GLuint* shaders) {
  OnCurrentDevice([=](Device& device) {
    // The count is judged before the program, so a negative one gives GL_INVALID_VALUE even with a
    // name of the wrong kind.
    if (maxCount < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    const CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    GLsizei written = 0;
    const CSESSLShader* vertex = object->VertexShader();
    const CSESSLShader* fragment = object->FragmentShader();
    if (shaders != nullptr && maxCount > 0) {
      // The vertex shader comes first, so with both attached and a maxCount of 1 only that one is
      // returned. The count given back is the number written, not the number attached: it is 0
      // when the array is null.
      for (const CSESSLShader* shader : {vertex, fragment}) {
        if (shader != nullptr && written < maxCount) {
          shaders[written++] = ClearTopBit(shader->Id());
        }
      }
    }
    if (count != nullptr) {
      *count = written;
    }
  });
}

void GL_APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
  OnCurrentDevice([=](Device& device) {
    const CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    const CSESSLLinkedProgram* linked = object->Linked();
    // A program without a link result answers 0 for its counts and lengths and records no error.
    // GL_LINK_STATUS is read from the same pointer, so the status and the counts cannot disagree.
    const GLint uniforms = linked != nullptr ? GLint(linked->Uniforms().size()) : 0;
    const GLint attributes = linked != nullptr ? GLint(linked->Attributes().size()) : 0;
    GLint value = 0;
    switch (pname) {
      case GL_DELETE_STATUS:
        value = object->NameReleased() ? 1 : 0;
        break;
      case GL_LINK_STATUS:
        value = linked != nullptr ? 1 : 0;
        break;
      case GL_VALIDATE_STATUS:
        value = object->ValidateStatus() ? 1 : 0;
        break;
      case GL_INFO_LOG_LENGTH:
        value = vitrel::LengthWithNul(object->InfoLog());
        break;
      case GL_ATTACHED_SHADERS:
        value = (object->VertexShader() != nullptr ? 1 : 0) +
                (object->FragmentShader() != nullptr ? 1 : 0);
        break;
      case GL_ACTIVE_UNIFORMS:
        value = uniforms;
        break;
      case GL_ACTIVE_UNIFORM_MAX_LENGTH:
        value = linked != nullptr ? LongestName(linked->Uniforms(), ActiveUniformName) : 0;
        break;
      case GL_ACTIVE_ATTRIBUTES:
        value = attributes;
        break;
      case GL_ACTIVE_ATTRIBUTE_MAX_LENGTH:
        value = linked != nullptr ? LongestName(linked->Attributes(),
                                                [](const vitrel::AttributeRecord& attribute) {
                                                  return attribute.Name;
                                                })
                                  : 0;
        break;
      default:
        device.RecordGLError(GL_INVALID_ENUM, __LINE__);
        // Returning here skips the write below, so an unknown pname leaves the caller's value
        // untouched.
        return;
    }
    if (params != nullptr) {
      *params = value;
    }
  });
}

void GL_APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                     GLchar* infoLog) {
  OnCurrentDevice([=](Device& device) {
    if (const CSESSLProgram* object = FindProgram(device, program, __LINE__)) {
      vitrel::CopyText(device, object->InfoLog(), bufSize, length, infoLog, __LINE__);
    }
  });
}

void GL_APIENTRY glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
  OnCurrentDevice([=](Device& device) {
    vitrel::CSRefBase* object = device.LookupObject(vitrel::kProgramObject, program);
    // Indices 0 to 8 are accepted and 9 is the first refused. This is judged before the kind and
    // the name, so a bad index wins over a name that starts with gl_.
    if (object == nullptr || index >= kMaxVertexAttributes) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    // The kind is tested here because the lookup may have found a shader; the cast below depends
    // on it. The null test has to stay before the name is used.
    if (object->Kind() != vitrel::kProgramObject || name == nullptr || StartsWithGl(name)) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    static_cast<CSESSLProgram*>(object)->BindAttribLocation(index, name);
    device.SetDrawStateChanged();
  });
}

GLint GL_APIENTRY glGetAttribLocation(GLuint program, const GLchar* name) {
  return OnCurrentDevice(GLint{-1}, [=](Device& device) {
    CSESSLProgram* object = FindProgram(device, program, __LINE__);
    // A null name or one that starts with gl_ answers -1 at this point, ahead of FindLinked, so no
    // error is recorded for it even when the program is not linked.
    if (object == nullptr || name == nullptr || StartsWithGl(name)) {
      return GLint{-1};
    }
    const CSESSLLinkedProgram* linked = FindLinked(device, program, __LINE__);
    if (linked == nullptr) {
      return GLint{-1};
    }
    for (const vitrel::AttributeRecord& attribute : linked->Attributes()) {
      // The match is exact and on the whole name; a name that matches no active attribute answers
      // -1 with no error.
      if (attribute.Name == name) {
        return GLint{attribute.Location};
      }
    }
    return GLint{-1};
  });
}

void GL_APIENTRY glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length,
                                   GLint* size, GLenum* type, GLchar* name) {
  OnCurrentDevice([=](Device& device) {
    const CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    // A program that did not link has no active attributes.
    static const std::vector<vitrel::AttributeRecord> kNone;
    // The empty list gives the reference something to bind to when there is no link result. Its
    // size is 0, so the index test below refuses index 0 as well.
    const auto& attributes = object->Linked() != nullptr ? object->Linked()->Attributes() : kNone;
    if (index >= attributes.size() || bufSize < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    const vitrel::AttributeRecord& attribute = attributes[index];
    WriteActive(attribute.Name, bufSize, length, size, type, name, attribute.Size, attribute.Type);
  });
}

GLint GL_APIENTRY glGetUniformLocation(GLuint program, const GLchar* name) {
  return OnCurrentDevice(GLint{-1}, [=](Device& device) {
    // The program is judged before the name, so an unlinked program records its error even when
    // the name is null; glGetAttribLocation does it the other way round.
    const CSESSLLinkedProgram* linked = FindLinked(device, program, __LINE__);
    if (linked == nullptr || name == nullptr) {
      return GLint{-1};
    }
    return linked->UniformLocation(name);
  });
}

void GL_APIENTRY glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize,
                                    GLsizei* length, GLint* size, GLenum* type, GLchar* name) {
  OnCurrentDevice([=](Device& device) {
    const CSESSLProgram* object = FindProgram(device, program, __LINE__);
    if (object == nullptr) {
      return;
    }
    // A program that did not link has no active uniforms.
    const vitrel::CSESSLLinkedProgram* linked = object->Linked();
    // The null test has to come first, as it guards the read of the uniform list. A bufSize of 0
    // is accepted: the size and type are still written, with a length of 0.
    if (linked == nullptr || index >= linked->Uniforms().size() || bufSize < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    const vitrel::UniformRecord& uniform = linked->Uniforms()[index];
    // For an array the size is its element count while the name is that of its first element, so
    // lights with a Count of 4 gives lights[0] and 4.
    WriteActive(ActiveUniformName(uniform), bufSize, length, size, type, name, uniform.Count,
                uniform.Type);
  });
}

}  // extern "C"
