#include "TextureEntryChecks.h"

#include "SharedArithmetic.h"

#include <algorithm>

namespace vitrel {

namespace {

GLsizei MaxSizeFor(const Device& device, GLenum target) {
  return GLsizei(target == GL_TEXTURE_2D ? device.MaxTextureSize() : device.MaxCubeMapSize());
}

}  // namespace

bool IsCubeFace(GLenum target) {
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
  if ((type == GL_HALF_FLOAT_OES && !device.HasHalfFloat()) ||
      (type == GL_FLOAT && !device.HasFloat())) {
    return GL_INVALID_VALUE;
  }
  return GL_NO_ERROR;
}

}  // namespace vitrel
