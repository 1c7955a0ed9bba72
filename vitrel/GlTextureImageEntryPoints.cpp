// The gl entry points that give a texture its images from client memory.
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "CSTextureCube.h"
#include "EntryFrame.h"
#include "TextureEntryChecks.h"

using vitrel::CheckFaceSize;
using vitrel::CheckImageFormat;
using vitrel::CheckImageLevel;
using vitrel::CheckImageSize;
using vitrel::CheckPixelFormat;
using vitrel::CheckPixelType;
using vitrel::CheckVolumeLevel;
using vitrel::CheckVolumeSize;
using vitrel::CSTexture;
using vitrel::Device;
using vitrel::IsImageTarget;
using vitrel::OnBoundTexture;
using vitrel::OnCurrentDevice;
using vitrel::RefuseVolumeImage;
using vitrel::Unless;

extern "C" {

void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                              GLsizei height, GLint border, GLenum format, GLenum type,
                              const void* pixels) {
  OnCurrentDevice([=](Device& device) {
    // The level and size checks depend on the target, and the whole list below is evaluated before
    // OnBoundTexture starts. For an unknown target they are replaced by GL_NO_ERROR, which leaves
    // the target's own GL_INVALID_ENUM to stand for the mistake.
    const bool known = IsImageTarget(target);
    // internalFormat is a GLint in the GL signature but is compared as an enum, hence the casts; a
    // negative value turns into a large unsigned one.
    OnBoundTexture(device, target, __LINE__,
                   {Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    Unless(border == 0, GL_INVALID_VALUE),
                    CheckImageFormat(device, GLenum(internalFormat), format, type),
                    CheckFaceSize(target, width, height)},
                   [&](CSTexture& texture) {
                     // The alignment is read from the render state at the moment of the upload. It
                     // tells how client rows are padded: with an alignment of 4, a row of three
                     // GL_RGB pixels in GL_UNSIGNED_BYTE takes 12 bytes instead of 9.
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
    // There is no internalFormat argument, so CheckPixelFormat judges format and type alone where
    // glTexImage2D uses CheckImageFormat. CheckFaceSize is left out as well, since a rectangle
    // that updates part of a cube face need not be square.
    OnBoundTexture(device, target, __LINE__,
                   {Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    CheckPixelFormat(device, format, type)},
                   [&](CSTexture& texture) {
                     // The offsets x and y appear in none of the checks above; they go to the
                     // texture unexamined, together with the size, as only the texture knows the
                     // image they must fit.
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
    // The formats are listed one by one because a range test would let in
    // GL_COMPRESSED_RGBA_S3TC_DXT3_EXT (0x83F2), which lies between the DXT1 and DXT5 enums and is
    // not accepted.
    const bool compressed = internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ||
                            internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
                            internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    // HasDxt1 gates all three formats, DXT5 included. The list has its own order, with the size
    // check ahead of the level check, unlike glTexImage2D. Of imageSize only the sign is examined;
    // whether it suits the dimensions is not compared here.
    OnBoundTexture(device, target, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM),
                    Unless(border == 0, GL_INVALID_VALUE), Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    Unless(compressed, GL_INVALID_ENUM), CheckFaceSize(target, width, height),
                    Unless(imageSize >= 0, GL_INVALID_VALUE)},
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
    // Neither format nor imageSize is checked in this list. Both are passed on to
    // CompressedTexSubImage2D, whose result is what OnBoundTexture gets back.
    OnBoundTexture(device, target, __LINE__,
                   {Unless(device.HasDxt1(), GL_INVALID_ENUM), Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR}},
                   [&](CSTexture& texture) {
                     return texture.CompressedTexSubImage2D(target, level, x, y, width, height,
                                                            format, imageSize, data);
                   });
  });
}

// Mipmaps come from a base image, of a cube map only when all its six
// faces have theirs.
void GL_APIENTRY glGenerateMipmap(GLenum target) {
  OnCurrentDevice([=](Device& device) {
    // The target names a whole texture here, so a cube map is given as GL_TEXTURE_CUBE_MAP and a
    // single face is not accepted.
    const bool known = target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP;
    OnBoundTexture(
        device, target, __LINE__, {Unless(known, GL_INVALID_ENUM)}, [&](CSTexture& texture) {
          // The cast gives both branches the common base type, which the conditional needs because
          // the two storages are different classes. The result is a reference to the texture's own
          // storage, not a copy. Everything but GL_TEXTURE_2D is taken as a cube map, which relies
          // on the target check above.
          vitrel::CSTextureStorage& storage =
              target == GL_TEXTURE_2D ? static_cast<vitrel::CSTextureStorage&>(texture.Storage2D())
                                      : texture.StorageCube();
          // The && keeps GenerateMipmap from starting when the base images do not allow it. A
          // refusal and a failed generation both end in GL_INVALID_OPERATION.
          const bool generated = storage.CanGenerateMipmap() && storage.GenerateMipmap();
          return generated ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
        });
  });
}

// Volume images are not offered: each call runs its checks and is then
// refused.
void GL_APIENTRY glTexImage3DOES(GLenum target, GLint level, GLenum, GLsizei width,
                                 GLsizei height, GLsizei depth, GLint border, GLenum,
                                 GLenum type, const void*) {
  // The unnamed parameters, among them the pixels, are not read. What is checked affects only the
  // error, since no image is stored on this path.
  OnCurrentDevice([=](Device& device) {
    RefuseVolumeImage(
        device, __LINE__,
        {Unless(border == 0, GL_INVALID_VALUE), CheckPixelType(device, type),
         Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
         CheckVolumeSize(device, width, height, depth), CheckVolumeLevel(device, level)});
  });
}

void GL_APIENTRY glTexSubImage3DOES(GLenum target, GLint level, GLint, GLint, GLint, GLsizei width,
                                    GLsizei height, GLsizei depth, GLenum, GLenum type,
                                    const void*) {
  // Compared with glTexImage3DOES there is no border to test, and the target comes before the
  // pixel type. The offsets and the format are ignored.
  OnCurrentDevice([=](Device& device) {
    RefuseVolumeImage(
        device, __LINE__,
        {Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM), CheckPixelType(device, type),
         CheckVolumeSize(device, width, height, depth), CheckVolumeLevel(device, level)});
  });
}

void GL_APIENTRY glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalFormat,
                                          GLsizei width, GLsizei height, GLsizei depth,
                                          GLint border, GLsizei, const void*) {
  OnCurrentDevice([=](Device& device) {
    // The same three formats as in glCompressedTexImage2D; a format added to one list has to be
    // added to the other.
    const bool dxt = internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ||
                     internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
                     internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    // Support for DXT1 heads the list, as in the 2D call, and the format itself comes last. The
    // image size and the data are not looked at.
    RefuseVolumeImage(
        device, __LINE__,
        {Unless(device.HasDxt1(), GL_INVALID_ENUM), Unless(border == 0, GL_INVALID_VALUE),
         Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
         CheckVolumeSize(device, width, height, depth), CheckVolumeLevel(device, level),
         Unless(dxt, GL_INVALID_ENUM)});
  });
}

void GL_APIENTRY glCompressedTexSubImage3DOES(GLenum target, GLint, GLint, GLint, GLint,
                                             GLsizei width, GLsizei height, GLsizei depth, GLenum,
                                             GLsizei, const void*) {
  // The level is unnamed and goes unchecked here, unlike in glTexSubImage3DOES, as do the format
  // and the offsets. Only DXT1 support, the target and the three dimensions are examined before
  // the refusal.
  OnCurrentDevice([=](Device& device) {
    RefuseVolumeImage(device, __LINE__,
                      {Unless(device.HasDxt1(), GL_INVALID_ENUM),
                       Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
                       CheckVolumeSize(device, width, height, depth)});
  });
}

}  // extern "C"
