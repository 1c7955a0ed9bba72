/*
 * Validates the arguments of texture image calls and turns a bad one into the GL error to record.
 * The checks change nothing: they compare against fixed tables and the device's limits and
 * extensions, then return GL_NO_ERROR or an error. Callers pass the results on as a list in which
 * the first error wins, so the order of that list decides which error is reported.
 */
#include "TextureEntryChecks.h"

#include "Log.h"
#include "SharedArithmetic.h"

#include <algorithm>

namespace vitrel {

namespace {

// Any target but GL_TEXTURE_2D is measured against the cube map limit, so whether the target is
// valid has to be checked separately, as IsImageTarget does.
GLsizei MaxSizeFor(const Device& device, GLenum target) {
  return GLsizei(target == GL_TEXTURE_2D ? device.MaxTextureSize() : device.MaxCubeMapSize());
}

}  // namespace

bool IsCubeFace(GLenum target) {
  // The six face enums are consecutive, from +X, -X, +Y, -Y to +Z, -Z, so a range test covers
  // them.
  return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

bool IsImageTarget(GLenum target) { return target == GL_TEXTURE_2D || IsCubeFace(target); }

GLenum CheckImageSize(const Device& device, GLenum target, GLsizei width, GLsizei height) {
  const GLsizei maximum = MaxSizeFor(device, target);
  return width < 0 || height < 0 || width > maximum || height > maximum ? GLenum{GL_INVALID_VALUE}
                                                                        : GLenum{GL_NO_ERROR};
}

GLenum CheckImageLevel(const Device& device, GLenum target, GLint level) {
  return level < 0 || level > MipLevelCount(int32_t(MaxSizeFor(device, target)))
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum CheckVolumeSize(const Device& device, GLsizei width, GLsizei height, GLsizei depth) {
  const auto maximum = GLsizei(device.Max3DTextureSize());
  return std::max({width, height, depth}) > maximum || std::min({width, height, depth}) < 0
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum CheckVolumeLevel(const Device& device, GLint level) {
  return level < 0 || level > MipLevelCount(int32_t(device.Max3DTextureSize()))
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum CheckPixelType(const Device& device, GLenum type) {
  // Only the two float types can fail here. Any other value passes, known or not; CheckPixelFormat
  // is the check that refuses unknown types.
  if ((type == GL_HALF_FLOAT_OES && !device.HasHalfFloat()) ||
      (type == GL_FLOAT && !device.HasFloat())) {
    return GL_INVALID_ENUM;
  }
  return GL_NO_ERROR;
}

namespace {

bool IsColourFormat(GLenum format) {
  switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_RGB:
    case GL_RGBA:
    case GL_BGRA_EXT:
      return true;
    default:
      return false;
  }
}

bool IsDepthDataFormat(GLenum format) {
  return format == GL_DEPTH_COMPONENT || format == GL_DEPTH_STENCIL_OES;
}

bool IsKnownFormat(const Device& device, GLenum format) {
  return IsColourFormat(format) || (IsDepthDataFormat(format) && device.HasDepthTexture());
}

bool IsKnownType(const Device& device, GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      return true;
    case GL_HALF_FLOAT_OES:
      return device.HasHalfFloat();
    case GL_FLOAT:
      return device.HasFloat();
    // These types occur only with depth formats in the table below, so they are known only where
    // depth textures are.
    case GL_UNSIGNED_SHORT:
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_24_8_OES:
      return device.HasDepthTexture();
    default:
      return false;
  }
}

// The pairs of OpenGL ES 2.0's table of formats and types, with those of
// GL_EXT_texture_format_BGRA8888, GL_OES_texture_(half_)float and
// GL_OES_depth_texture with GL_OES_packed_depth_stencil.
bool FormatTakesType(GLenum format, GLenum type) {
  // The table does not ask the device about float support; it relies on IsKnownType having turned
  // away the types that are not offered.
  const bool floats = type == GL_FLOAT || type == GL_HALF_FLOAT_OES;
  switch (format) {
    case GL_RGBA:
      return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
             type == GL_UNSIGNED_SHORT_5_5_5_1 || floats;
    case GL_RGB:
      return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT_5_6_5 || floats;
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
      return type == GL_UNSIGNED_BYTE || floats;
    case GL_BGRA_EXT:
      return type == GL_UNSIGNED_BYTE;
    case GL_DEPTH_COMPONENT:
      return type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
    case GL_DEPTH_STENCIL_OES:
      return type == GL_UNSIGNED_INT_24_8_OES;
    default:
      return false;
  }
}

}  // namespace

GLenum CheckPixelFormat(const Device& device, GLenum format, GLenum type) {
  // Unknown values are settled before pairs. GL_RGB with GL_UNSIGNED_SHORT_4_4_4_4 passes this
  // test and fails as a pair, while GL_FLOAT on a device without it stops here with
  // GL_INVALID_ENUM.
  if (!IsKnownFormat(device, format) || !IsKnownType(device, type)) {
    return GL_INVALID_ENUM;
  }
  return FormatTakesType(format, type) ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
}

GLenum CheckImageFormat(const Device& device, GLenum internalFormat, GLenum format, GLenum type) {
  if (!IsKnownFormat(device, internalFormat)) {
    return GL_INVALID_VALUE;
  }
  const GLenum pixels = CheckPixelFormat(device, format, type);
  if (pixels != GL_NO_ERROR) {
    return pixels;
  }
  // GL_RGBA storage with GL_RGB bytes gets this far, since both are valid alone, and is refused
  // because no conversion between formats is accepted.
  return internalFormat == format ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
}

GLenum CheckFaceSize(GLenum target, GLsizei width, GLsizei height) {
  return IsCubeFace(target) && width != height ? GLenum{GL_INVALID_VALUE} : GLenum{GL_NO_ERROR};
}

void RefuseVolumeImage(Device& device, int line, std::initializer_list<GLenum> checks) {
  // The list holds finished results: every check has already run before this loop, so one check
  // cannot rely on an earlier one having passed.
  for (GLenum error : checks) {
    if (error != GL_NO_ERROR) {
      device.RecordGLError(error, line);
      return;
    }
  }
  // Reached only when no check failed, so a bad argument is reported as its own error and without
  // the log line.
  device.RecordGLError(GL_INVALID_OPERATION, line);
  LogGLESError("Volume textures are not supported !");
}

}  // namespace vitrel
