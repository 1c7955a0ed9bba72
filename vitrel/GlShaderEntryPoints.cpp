// The gl entry points of shader objects: creation, source, compilation,
// queries and deletion.
#include "CSESSLFragmentShader.h"
#include "CSESSLVertexShader.h"
#include "EntryFrame.h"
#include "ShaderModel.h"
#include "TextCopy.h"

#include <cstring>

using vitrel::CSESSLShader;
using vitrel::Device;
using vitrel::CopyText;
using vitrel::LengthWithNul;
using vitrel::OnCurrentDevice;

namespace {

// The shader of that name, or null with the error recorded: a name of no
// object is GL_INVALID_VALUE, another kind's GL_INVALID_OPERATION.
CSESSLShader* FindShader(Device& device, GLuint name, int line) {
  // Shaders are looked up under kProgramObject, so a program's name can be found here too. That is
  // why a hit alone is not enough and the kind is tested next.
  vitrel::CSRefBase* object = device.LookupObject(vitrel::kProgramObject, name);
  if (object == nullptr || (object->Kind() != vitrel::kVertexShaderObject &&
                            object->Kind() != vitrel::kFragmentShaderObject)) {
    device.RecordGLError(object == nullptr ? GL_INVALID_VALUE : GL_INVALID_OPERATION, line);
    return nullptr;
  }
  // The cast is unchecked and valid only because the test above let through the two shader kinds.
  // A new shader kind has to be added to that test and to the one in glDeleteShader.
  return static_cast<CSESSLShader*>(object);
}

bool IsShaderType(GLenum type) { return type == GL_VERTEX_SHADER || type == GL_FRAGMENT_SHADER; }

}  // namespace

extern "C" {

GLuint GL_APIENTRY glCreateShader(GLenum type) {
  return OnCurrentDevice(GLuint{0}, [=](Device& device) {
    if (!IsShaderType(type)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return GLuint{0};
    }
    // IsShaderType has already narrowed type to two values, so whatever is not GL_VERTEX_SHADER
    // must be a fragment shader here.
    return device.CreateObject(type == GL_VERTEX_SHADER ? vitrel::kVertexShaderObject
                                                        : vitrel::kFragmentShaderObject);
  });
}

void GL_APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                const GLint* lengths) {
  OnCurrentDevice([=](Device& device) {
    // A count of 0 is allowed even with null strings and leaves the shader with an empty source.
    // With a positive count the array must exist, since the loop reads it.
    if (count < 0 || (count > 0 && strings == nullptr)) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    CSESSLShader* object = FindShader(device, shader, __LINE__);
    if (object == nullptr) {
      return;
    }
    // The pieces are joined in a local string first, so the object is touched once, with the whole
    // text. For example, the strings "ab" and "cd" with lengths 1 and -1 give "a" + "cd", which is
    // "acd".
    std::string source;
    for (GLsizei i = 0; i < count; ++i) {
      const GLchar* piece = strings[i];
      // A null piece adds nothing and the remaining pieces are still joined; no error is recorded
      // for it.
      if (piece == nullptr) {
        continue;
      }
      // No length, 0 or a negative one: the piece ends at its NUL. A
      // given length stops early at an embedded NUL as well.
      const GLint length = lengths != nullptr ? lengths[i] : 0;
      // strnlen looks at no more than length characters, so a piece with a positive length need
      // not end in a NUL. A length of 5 on a piece holding "ab", a NUL and more text adds just
      // "ab".
      source += length > 0 ? std::string(piece, strnlen(piece, size_t(length))) : std::string(piece);
    }
    object->SetSource(std::move(source));
  });
}

void GL_APIENTRY glCompileShader(GLuint shader) {
  OnCurrentDevice([=](Device& device) {
    CSESSLShader* object = FindShader(device, shader, __LINE__);
    if (object == nullptr) {
      return;
    }
    // The kind selects the concrete class because the two Compile methods take different
    // arguments. A failed compilation records no GL error here; the client learns of it through
    // GL_COMPILE_STATUS and the info log.
    if (object->Kind() == vitrel::kVertexShaderObject) {
      static_cast<vitrel::CSESSLVertexShader*>(object)->Compile();
    } else {
      static_cast<vitrel::CSESSLFragmentShader*>(object)->Compile(false);
    }
  });
}

void GL_APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
  OnCurrentDevice([=](Device& device) {
    const CSESSLShader* object = FindShader(device, shader, __LINE__);
    if (object == nullptr) {
      return;
    }
    // The answer is worked out before params is looked at, so an unknown pname records its error
    // and writes nothing.
    GLint value = 0;
    switch (pname) {
      case GL_SHADER_TYPE:
        value = object->Kind() == vitrel::kVertexShaderObject ? GL_VERTEX_SHADER
                                                              : GL_FRAGMENT_SHADER;
        break;
      case GL_DELETE_STATUS:
        // This can read 1 only while a shader whose name was deleted is still found by the lookup
        // in FindShader.
        value = object->IsNameDeleted() ? 1 : 0;
        break;
      case GL_COMPILE_STATUS:
        value = object->IsCompiled() ? 1 : 0;
        break;
      case GL_INFO_LOG_LENGTH:
        // The length counts the closing NUL, so a client can allocate this many characters and
        // pass the same number as bufSize to glGetShaderInfoLog.
        value = LengthWithNul(object->InfoLog());
        break;
      case GL_SHADER_SOURCE_LENGTH:
        value = LengthWithNul(object->Source());
        break;
      default:
        device.RecordGLError(GL_INVALID_ENUM, __LINE__);
        return;
    }
    // A null params is tolerated silently: the name and pname have been checked by now, and only
    // the write is skipped.
    if (params != nullptr) {
      *params = value;
    }
  });
}

void GL_APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog) {
  OnCurrentDevice([=](Device& device) {
    // FindShader has recorded the error when it returns null, so there is no else branch. bufSize
    // and the pointers are not checked here; CopyText gets the device and the line along with
    // them.
    if (const CSESSLShader* object = FindShader(device, shader, __LINE__)) {
      CopyText(device, object->InfoLog(), bufSize, length, infoLog, __LINE__);
    }
  });
}

void GL_APIENTRY glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length,
                                   GLchar* source) {
  OnCurrentDevice([=](Device& device) {
    if (const CSESSLShader* object = FindShader(device, shader, __LINE__)) {
      CopyText(device, object->Source(), bufSize, length, source, __LINE__);
    }
  });
}

void GL_APIENTRY glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range,
                                            GLint* precision) {
  OnCurrentDevice([=](Device& device) {
    // The range test relies on the six precision enums being consecutive, from GL_LOW_FLOAT
    // (0x8DF0) to GL_HIGH_INT (0x8DF5).
    if (!IsShaderType(shadertype) || precisiontype < GL_LOW_FLOAT ||
        precisiontype > GL_HIGH_INT) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    // Every precision is the stage's one float type; ints are held in it.
    const vitrel::StagePrecision& stage =
        shadertype == GL_VERTEX_SHADER ? vitrel::kVertexPrecision : vitrel::kPixelPrecision;
    // The three float enums come before the three integer ones: GL_HIGH_FLOAT (0x8DF2) is below
    // GL_LOW_INT (0x8DF3) and takes the float figures.
    const bool integer = precisiontype >= GL_LOW_INT;
    if (range != nullptr) {
      // Both ends get the same figure because GL states them as base-two logarithms of the
      // smallest and largest magnitudes. The low, medium and high variants of a type give equal
      // answers.
      range[0] = integer ? stage.intRange : stage.floatRange;
      range[1] = range[0];
    }
    if (precision != nullptr) {
      *precision = integer ? 0 : stage.floatBits;
    }
  });
}

// Does nothing and records no error, so shaders can still be compiled after this call.
void GL_APIENTRY glReleaseShaderCompiler(void) {}

void GL_APIENTRY glShaderBinary(GLsizei, const GLuint*, GLenum, const void*, GLsizei) {
  // No binary format is accepted, so the arguments are left unread and each call ends in
  // GL_INVALID_ENUM.
  OnCurrentDevice([](Device& device) { device.RecordGLError(GL_INVALID_ENUM, __LINE__); });
}

void GL_APIENTRY glDeleteShader(GLuint shader) {
  OnCurrentDevice([=](Device& device) {
    // Zero is no object: deleting it is silently ignored.
    if (shader == 0) {
      return;
    }
    vitrel::CSRefBase* object = device.LookupObject(vitrel::kProgramObject, shader);
    if (object == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    if (object->Kind() != vitrel::kVertexShaderObject &&
        object->Kind() != vitrel::kFragmentShaderObject) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    // Only the name is given up here; the object is not destroyed directly. IsNameDeleted is what
    // glGetShaderiv later reports as GL_DELETE_STATUS.
    static_cast<CSESSLShader*>(object)->DeleteName();
  });
}

}  // extern "C"
