// The gl entry points that give a texture its images from client memory.
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "CSTextureCube.h"
#include "EntryFrame.h"
#include "TextureEntryChecks.h"

using vitrel::CheckImageFormat;
using vitrel::CheckImageLevel;
using vitrel::CheckImageSize;
using vitrel::CheckPixelType;
using vitrel::CheckVolumeLevel;
using vitrel::CheckVolumeSize;
using vitrel::CSTexture;
using vitrel::Device;
using vitrel::IsImageTarget;
using vitrel::OnBoundTexture;
using vitrel::OnCurrentDevice;
using vitrel::Unless;

namespace {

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
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    CheckPixelType(device, type),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    CheckImageFormat(format, GLenum(internalFormat))},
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
                   {Unless(known, GL_INVALID_ENUM), CheckPixelType(device, type),
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR}},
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
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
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
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR}},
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
                   {Unless(border == 0, GL_INVALID_VALUE), CheckPixelType(device, type),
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
                   {Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM), CheckPixelType(device, type),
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
