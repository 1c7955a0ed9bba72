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
// A type of an extension the device does not offer (half float, float)
// is no type at all.
GLenum CheckPixelType(const Device& device, GLenum type);
// The format and type of client pixels as OpenGL ES 2.0 and the offered
// extensions have them: GL_INVALID_ENUM for a format or type that is no
// accepted value, GL_INVALID_OPERATION for a pair that does not go
// together (GL_UNSIGNED_SHORT_5_6_5 with GL_RGBA, for one).
GLenum CheckPixelFormat(const Device& device, GLenum format, GLenum type);
// glTexImage2D's internal format is a base format (GL_INVALID_VALUE for
// anything else, sized ones included) equal to the data's format
// (GL_INVALID_OPERATION); then the format and type as above.
GLenum CheckImageFormat(const Device& device, GLenum internalFormat, GLenum format, GLenum type);
// A cube-map face takes square images only.
GLenum CheckFaceSize(GLenum target, GLsizei width, GLsizei height);
inline GLenum Unless(bool holds, GLenum error) { return holds ? GLenum{GL_NO_ERROR} : error; }

// Runs the checks in order, then the operation on the texture bound to
// target; the first error, or the operation's, is recorded.
template <class Operation>
void OnBoundTexture(Device& device, GLenum target, int line, std::initializer_list<GLenum> checks,
                    Operation operation) {
  for (GLenum error : checks) {
    if (error != GL_NO_ERROR) {
      device.RecordGLError(error, line);
      return;
    }
  }
  CSTexture* texture = device.BoundTexture(target);
  if (texture == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return;
  }
  device.RecordIfError(operation(*texture), line);
}

// The volume-image entry points: GL_OES_texture_3D is not offered, so
// after their checks every call is refused with GL_INVALID_OPERATION and a
// log line.
void RefuseVolumeImage(Device& device, int line, std::initializer_list<GLenum> checks);

}  // namespace vitrel
