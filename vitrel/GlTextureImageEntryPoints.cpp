// The gl entry points that give a texture its images from client memory.
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "CSTextureCube.h"
#include "EntryFrame.h"
#include "SharedArithmetic.h"

#include <algorithm>
#include <initializer_list>

using vitrel::CSTexture;
using vitrel::Device;
using vitrel::OnCurrentDevice;

namespace {

bool IsCubeFace(GLenum target) {
  return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

bool IsImageTarget(GLenum target) { return target == GL_TEXTURE_2D || IsCubeFace(target); }

GLsizei MaxSizeFor(const Device& device, GLenum target) {
  return GLsizei(target == GL_TEXTURE_2D ? device.MaxTextureSize() : device.MaxCubeMapSize());
}

GLenum CheckSize(const Device& device, GLenum target, GLsizei width, GLsizei height) {
  const GLsizei maximum = MaxSizeFor(device, target);
  return width < 0 || height < 0 || width > maximum || height > maximum ? GLenum{GL_INVALID_VALUE}
                                                                        : GLenum{GL_NO_ERROR};
}

GLenum CheckLevel(const Device& device, GLenum target, GLint level) {
  return level < 0 || level > vitrel::MipLevelCount(int32_t(MaxSizeFor(device, target)))
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum CheckType(const Device& device, GLenum type) {
  if ((type == GL_HALF_FLOAT_OES && !device.HasHalfFloat()) ||
      (type == GL_FLOAT && !device.HasFloat())) {
    return GL_INVALID_VALUE;
  }
  return GL_NO_ERROR;
}

// Runs the checks in order, then the operation on the bound texture;
// the first error is recorded.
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

GLenum Unless(bool holds, GLenum error) { return holds ? GLenum{GL_NO_ERROR} : error; }

GLenum CheckVolumeSize(const Device& device, GLsizei width, GLsizei height, GLsizei depth) {
  const auto maximum = GLsizei(device.Max3DTextureSize());
  return std::max({width, height, depth}) > maximum || std::min({width, height, depth}) < 0
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum CheckVolumeLevel(const Device& device, GLint level) {
  return level < 0 || level > vitrel::MipLevelCount(int32_t(device.Max3DTextureSize()))
             ? GLenum{GL_INVALID_VALUE}
             : GLenum{GL_NO_ERROR};
}

GLenum RefuseVolumeImage() {
  vitrel::SetFailureSite("Textures", __LINE__);
  vitrel::LogGLESError("TODO !");
  return GL_INVALID_OPERATION;
}

}  // namespace

extern "C" {

void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                              GLsizei height, GLint border, GLenum format, GLenum type,
                              const void* pixels) {
  OnCurrentDevice([=](Device& device) {
    const bool known = IsImageTarget(target);
    OnBoundTexture(device, __LINE__,
                   {Unless(border == 0, GL_INVALID_VALUE), Unless(known, GL_INVALID_ENUM),
                    known ? CheckSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    CheckType(device, type),
                    known ? CheckLevel(device, target, level) : GLenum{GL_NO_ERROR}},
                   [&](CSTexture& texture) {
                     return texture.TexImage2D(target, level, GLenum(internalFormat), width,
                                               height, format, type, pixels,
                                               device.State().unpackAlignment);
                   });
  });
}

void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                 GLsizei height, GLenum format, GLenum type,
                                 const void* pixels) {
  OnCurrentDevice([=](Device& device) {
    const bool known = IsImageTarget(target);
    OnBoundTexture(device, __LINE__,
                   {Unless(known, GL_INVALID_ENUM), CheckType(device, type),
                    known ? CheckSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    known ? CheckLevel(device, target, level) : GLenum{GL_NO_ERROR}},
                   [&](CSTexture& texture) {
                     return texture.TexSubImage2D(target, level, x, y, width, height, format,
                                                  type, pixels, device.State().unpackAlignment);
                   });
  });
}

void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                        GLsizei width, GLsizei height, GLint border,
                                        GLsizei imageSize, const void* data) {
  OnCurrentDevice([=](Device& device) {
    const bool known = IsImageTarget(target);
    const bool compressed = internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ||
                            internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
                            internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    OnBoundTexture(device, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM),
                    Unless(border == 0, GL_INVALID_VALUE), Unless(known, GL_INVALID_ENUM),
                    known ? CheckSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    known ? CheckLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    Unless(compressed, GL_INVALID_ENUM)},
                   [&](CSTexture& texture) {
                     return texture.CompressedTexImage2D(target, level, internalFormat, width,
                                                         height, imageSize, data);
                   });
  });
}

void GL_APIENTRY glCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y,
                                           GLsizei width, GLsizei height, GLenum format,
                                           GLsizei imageSize, const void* data) {
  OnCurrentDevice([=](Device& device) {
    const bool known = IsImageTarget(target);
    OnBoundTexture(device, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM), Unless(known, GL_INVALID_ENUM),
                    known ? CheckSize(device, target, width, height) : GLenum{GL_NO_ERROR}},
                   [&](CSTexture& texture) {
                     return texture.CompressedTexSubImage2D(target, level, x, y, width, height,
                                                            format, imageSize, data);
                   });
  });
}

void GL_APIENTRY glGenerateMipmap(GLenum target) {
  OnCurrentDevice([=](Device& device) {
    const bool known =
        target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D_OES;
    OnBoundTexture(device, __LINE__, {Unless(known, GL_INVALID_ENUM)}, [&](CSTexture& texture) {
      vitrel::CSTextureStorage* storage = nullptr;
      if (target == GL_TEXTURE_2D) {
        storage = &texture.Storage2D();
      } else if (target == GL_TEXTURE_CUBE_MAP) {
        storage = &texture.StorageCube();
      }
      const bool generated = storage != nullptr && storage->IsDefined() && storage->GenerateMipmap();
      return generated ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
    });
  });
}

// Volume images are not carried out: each call runs its checks and is
// then refused, leaving the texture's other images as they were.
void GL_APIENTRY glTexImage3DOES(GLenum target, GLint level, GLenum, GLsizei width,
                                 GLsizei height, GLsizei depth, GLint border, GLenum,
                                 GLenum type, const void*) {
  OnCurrentDevice([=](Device& device) {
    const bool known = target == GL_TEXTURE_3D_OES;
    OnBoundTexture(device, __LINE__,
                   {Unless(border == 0, GL_INVALID_VALUE), CheckType(device, type),
                    Unless(known, GL_INVALID_ENUM), CheckVolumeSize(device, width, height, depth),
                    CheckVolumeLevel(device, level)},
                   [](CSTexture&) { return RefuseVolumeImage(); });
  });
}

void GL_APIENTRY glTexSubImage3DOES(GLenum target, GLint level, GLint, GLint, GLint, GLsizei width,
                                    GLsizei height, GLsizei depth, GLenum, GLenum type,
                                    const void*) {
  OnCurrentDevice([=](Device& device) {
    OnBoundTexture(device, __LINE__,
                   {Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM), CheckType(device, type),
                    CheckVolumeSize(device, width, height, depth), CheckVolumeLevel(device, level)},
                   [](CSTexture&) { return GLenum{GL_INVALID_OPERATION}; });
  });
}

void GL_APIENTRY glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalFormat,
                                          GLsizei width, GLsizei height, GLsizei depth,
                                          GLint border, GLsizei, const void*) {
  OnCurrentDevice([=](Device& device) {
    const bool dxt = internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ||
                     internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
                     internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    OnBoundTexture(device, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM), Unless(border == 0, GL_INVALID_VALUE),
                    Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
                    CheckVolumeSize(device, width, height, depth), CheckVolumeLevel(device, level),
                    Unless(dxt, GL_INVALID_ENUM)},
                   [](CSTexture&) { return RefuseVolumeImage(); });
  });
}

void GL_APIENTRY glCompressedTexSubImage3DOES(GLenum target, GLint, GLint, GLint, GLint,
                                             GLsizei width, GLsizei height, GLsizei depth, GLenum,
                                             GLsizei, const void*) {
  OnCurrentDevice([=](Device& device) {
    OnBoundTexture(device, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM),
                    Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
                    CheckVolumeSize(device, width, height, depth)},
                   [](CSTexture&) { return GLenum{GL_INVALID_OPERATION}; });
  });
}

}  // extern "C"
