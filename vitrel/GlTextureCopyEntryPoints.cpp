// The gl entry points that give a texture its images from the framebuffer.
#include "CSTexture.h"
#include "EntryFrame.h"
#include "FramebufferSource.h"
#include "TextureEntryChecks.h"

using vitrel::CheckFaceSize;
using vitrel::CheckImageLevel;
using vitrel::CheckImageSize;
using vitrel::CheckVolumeSize;
using vitrel::CSTexture;
using vitrel::Device;
using vitrel::FramebufferSource;
using vitrel::IsImageTarget;
using vitrel::OnBoundTexture;
using vitrel::OnCurrentDevice;
using vitrel::RefuseVolumeImage;
using vitrel::Unless;

namespace {

// The five base formats are consecutive enums, GL_ALPHA (0x1906), GL_RGB, GL_RGBA, GL_LUMINANCE
// and GL_LUMINANCE_ALPHA (0x190A), so two comparisons cover them all.
bool IsCopyFormat(GLenum format) { return format >= GL_ALPHA && format <= GL_LUMINANCE_ALPHA; }

// A copy takes the channels the framebuffer has: alpha only from a
// framebuffer with alpha.
GLenum CheckCopySource(const FramebufferSource& source, GLenum internalFormat) {
  // A source without a format is refused before its channels are considered, so this error takes
  // precedence over the alpha one.
  if (source.Format() == 0) {
    return GL_INVALID_FRAMEBUFFER_OPERATION;
  }
  // Only formats that store alpha make demands on the source. From a framebuffer without alpha,
  // GL_RGBA gives GL_INVALID_OPERATION while GL_RGB and GL_LUMINANCE pass.
  const bool alpha = internalFormat == GL_ALPHA || internalFormat == GL_LUMINANCE_ALPHA ||
                     internalFormat == GL_RGBA;
  return alpha && !source.HasAlpha() ? GLenum{GL_INVALID_OPERATION} : GLenum{GL_NO_ERROR};
}

// Every copy starts from a complete framebuffer with the render state sent.
template <class Operation>
void OnFramebufferSource(int line, Operation operation) {
  OnCurrentDevice([&](Device& device) {
    // When the framebuffer cannot be bound, the operation does not run, so none of the caller's
    // own checks are made. The line is handed on for that failure.
    if (device.BindCurrentFramebuffer(line)) {
      device.ApplyRenderState();
      operation(device);
    }
  });
}

}  // namespace

extern "C" {

void GL_APIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x,
                                  GLint y, GLsizei width, GLsizei height, GLint border) {
  OnFramebufferSource(__LINE__, [=](Device& device) {
    const bool known = IsImageTarget(target);
    // Built ahead of the checks because CheckCopySource needs it; the same object then serves the
    // copy itself.
    const FramebufferSource source(device);
    // The whole list is evaluated, left to right, before OnBoundTexture is entered. A failed
    // target check therefore does not stop the later ones, and known keeps the level and size
    // checks from being asked about a target they cannot judge.
    OnBoundTexture(device, target, __LINE__,
                   {Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR},
                    Unless(border == 0, GL_INVALID_VALUE),
                    Unless(IsCopyFormat(internalFormat), GL_INVALID_ENUM),
                    CheckFaceSize(target, width, height), CheckCopySource(source, internalFormat)},
                   [&](CSTexture& texture) {
                     return texture.CopyTexImage2D(target, level, internalFormat, x, y, width,
                                                   height, source);
                   });
  });
}

void GL_APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                     GLint x, GLint y, GLsizei width, GLsizei height) {
  OnFramebufferSource(__LINE__, [=](Device& device) {
    const bool known = IsImageTarget(target);
    OnBoundTexture(device, target, __LINE__,
                   {Unless(known, GL_INVALID_ENUM),
                    known ? CheckImageLevel(device, target, level) : GLenum{GL_NO_ERROR},
                    known ? CheckImageSize(device, target, width, height) : GLenum{GL_NO_ERROR}},
                   [&](CSTexture& texture) {
                     // None of the checks above needs the source, so it is created only when the
                     // copy is really made.
                     const FramebufferSource source(device);
                     return texture.CopyTexSubImage2D(target, level, xOffset, yOffset, x, y,
                                                      width, height, source);
                   });
  });
}

// Volume images are not offered: the call is checked, then refused.
void GL_APIENTRY glCopyTexSubImage3DOES(GLenum target, GLint, GLint, GLint, GLint, GLint, GLint,
                                        GLsizei width, GLsizei height) {
  // The framebuffer is still bound first, so a binding failure is met before the target check.
  // This call has no depth argument, hence the 0 given to CheckVolumeSize.
  OnFramebufferSource(__LINE__, [=](Device& device) {
    RefuseVolumeImage(device, __LINE__,
                      {Unless(target == GL_TEXTURE_3D_OES, GL_INVALID_ENUM),
                       CheckVolumeSize(device, width, height, 0)});
  });
}

}  // extern "C"
