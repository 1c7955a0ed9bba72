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

namespace {

// The format an internal format stores, or 0 for one outside the table.
GLenum BaseFormatOf(GLenum internalFormat) {
  switch (internalFormat) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_RGB:
    case GL_RGBA:
    case GL_BGRA_EXT:
      return internalFormat;
    case GL_RGB8_OES:
    case GL_RGB565:
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
      return GL_RGB;
    case GL_RGBA8_OES:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
      return GL_RGBA;
    // Depth and depth-stencil data go into either depth layout.
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24_OES:
    case GL_DEPTH_STENCIL_OES:
    case GL_DEPTH24_STENCIL8_OES:
      return GL_DEPTH_COMPONENT;
    default:
      return 0;
  }
}

}  // namespace

GLenum CheckImageFormat(GLenum format, GLenum internalFormat) {
  const GLenum base = BaseFormatOf(internalFormat);
  const GLenum given = format == GL_DEPTH_STENCIL_OES ? GLenum{GL_DEPTH_COMPONENT} : format;
  return base == 0 || base == given ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
}

}  // namespace vitrel
