// The gl entry points of texture objects, units and parameters.
#include "CSTexture.h"
#include "EntryFrame.h"
#include "SharedArithmetic.h"

using vitrel::CSTexture;
using vitrel::Device;
using vitrel::OnCurrentDevice;

namespace {

// Volume textures are not offered: GL_TEXTURE_3D_OES is no target here.
bool IsTextureTarget(GLenum target) {
  return target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP;
}

// The texture bound to target (the default one for name 0); null, with
// GL_INVALID_ENUM recorded, for another target.
CSTexture* BoundFor(Device& device, GLenum target, int line) {
  // BoundTexture is asked only about the two accepted targets. A null from it would be reported in
  // the same way as a wrong target.
  CSTexture* texture = IsTextureTarget(target) ? device.BoundTexture(target) : nullptr;
  if (texture == nullptr) {
    device.RecordGLError(GL_INVALID_ENUM, line);
  }
  return texture;
}

void SetParameter(GLenum target, GLenum name, GLint value) {
  OnCurrentDevice([=](Device& device) {
    // Shared by the four glTexParameter calls, so the line recorded is the one in this helper,
    // whichever of them was used.
    if (CSTexture* texture = BoundFor(device, target, __LINE__)) {
      device.RecordIfError(texture->SetParameter(name, value), __LINE__);
    }
  });
}

// Writes the stored value through store, or records the error.
template <class Store>
void GetParameter(GLenum target, GLenum name, Store store) {
  // The capture by value makes store a const copy, so it must be callable as const. The lambdas
  // passed below meet this because they write through a captured pointer.
  OnCurrentDevice([=](Device& device) {
    CSTexture* texture = BoundFor(device, target, __LINE__);
    GLenum value = 0;
    if (texture == nullptr) {
      return;
    }
    if (!texture->GetParameter(name, &value)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    store(value);
  });
}

}  // namespace

extern "C" {

void GL_APIENTRY glBindTexture(GLenum target, GLuint name) {
  OnCurrentDevice([=](Device& device) {
    // Checked before the device is asked to bind, so a wrong target leaves the current bindings
    // alone.
    if (!IsTextureTarget(target)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    device.RecordIfError(device.BindTexture(target, name), __LINE__);
  });
}

void GL_APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value) {
  SetParameter(target, name, value);
}

void GL_APIENTRY glTexParameterf(GLenum target, GLenum name, GLfloat value) {
  // Enum values arrive as floats here: GL_LINEAR sent as 9729.0f becomes 9729 again. Such small
  // whole numbers are exact in a float, so truncation loses nothing.
  SetParameter(target, name, vitrel::TruncatedToInt(value));
}

void GL_APIENTRY glTexParameteriv(GLenum target, GLenum name, const GLint* values) {
  OnCurrentDevice([=](Device& device) {
    // Must come before values[0] is read. It also means that a null array is reported as
    // GL_INVALID_VALUE even when the target is wrong too.
    if (values == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    // SetParameter calls OnCurrentDevice again inside this callback, so the nesting has to remain
    // possible if that function changes.
    SetParameter(target, name, values[0]);
  });
}

void GL_APIENTRY glTexParameterfv(GLenum target, GLenum name, const GLfloat* values) {
  OnCurrentDevice([=](Device& device) {
    if (values == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    SetParameter(target, name, vitrel::TruncatedToInt(values[0]));
  });
}

void GL_APIENTRY glGetTexParameteriv(GLenum target, GLenum name, GLint* value) {
  // Returns before the device is entered, so a null destination records no error, not even for a
  // wrong target or name.
  if (value == nullptr) {
    return;
  }
  GetParameter(target, name, [value](GLenum stored) { *value = GLint(stored); });
}

void GL_APIENTRY glGetTexParameterfv(GLenum target, GLenum name, GLfloat* value) {
  if (value == nullptr) {
    return;
  }
  // The stored enum is converted by value, not by bit pattern: GL_CLAMP_TO_EDGE (33071) is
  // returned as 33071.0f.
  GetParameter(target, name, [value](GLenum stored) { *value = GLfloat(stored); });
}

}  // extern "C"
