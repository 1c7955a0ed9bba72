#pragma once

#include "CSTexture.h"
#include "Device.h"
#include "GlHeaders.h"

#include <initializer_list>

namespace vitrel {

// The argument checks that the texture image entry points share; each
// answers GL_NO_ERROR or the error to record.
bool IsCubeFace(GLenum target);
// GL_TEXTURE_2D or a cube-map face.
bool IsImageTarget(GLenum target);
// Sizes against the largest texture (GL_TEXTURE_2D) or cube map (a face).
GLenum CheckImageSize(const Device& device, GLenum target, GLsizei width, GLsizei height);
GLenum CheckImageLevel(const Device& device, GLenum target, GLint level);
GLenum CheckVolumeSize(const Device& device, GLsizei width, GLsizei height, GLsizei depth);
GLenum CheckVolumeLevel(const Device& device, GLint level);
// Half-float and float data need the device's support for them.
GLenum CheckPixelType(const Device& device, GLenum type);
// The data's format must be the one the internal format stores (GL_RGBA
// data for GL_RGBA, GL_RGBA4 or GL_RGBA8_OES, and so on).
GLenum CheckImageFormat(GLenum format, GLenum internalFormat);
inline GLenum Unless(bool holds, GLenum error) { return holds ? GLenum{GL_NO_ERROR} : error; }

// Runs the checks in order, then the operation on the bound texture; the
// first error, or the operation's, is recorded.
template <class Operation>
void OnBoundTexture(Device& device, int line, std::initializer_list<GLenum> checks,
                    Operation operation) {
  for (GLenum error : checks) {
    if (error != GL_NO_ERROR) {
      device.RecordGLError(error, line);
      return;
    }
  }
  CSTexture* texture = device.BoundTexture();
  if (texture == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return;
  }
  device.RecordIfError(operation(*texture), line);
}

}  // namespace vitrel
