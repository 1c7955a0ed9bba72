// The gl entry points of framebuffers and renderbuffers, and the two that
// write or read the current framebuffer as a whole: glClear and
// glReadPixels.
#include "CSFrameBuffer.h"
#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "EntryFrame.h"
#include "SharedArithmetic.h"
#include "StateQuery.h"
#include "SurfaceReadBack.h"
#include "TextureEntryChecks.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

using vitrel::CSFrameBuffer;
using vitrel::CSRefBase;
using vitrel::CSRenderBuffer;
using vitrel::CSTexture;
using vitrel::Device;
using vitrel::IsCubeFace;
using vitrel::OnCurrentDevice;

namespace {

// Checks framebuffer and renderbuffer calls and carries them out on the bound object or the
// Direct3D 9 device. A refused call records a GL error and returns without attaching, allocating,
// clearing or reading. glClear and glReadPixels start by binding the current framebuffer; the
// first then goes through ClearFlags to ClearWholeTarget, the second through CheckReadPair to
// ReadFramebuffer or ReadDefaultSurface. A null BoundFramebuffer means the window's own surfaces
// in both. The string below names this unit wherever a failure site is noted.
constexpr const char* kGlFramebufferEntryPointsUnit = "FrameBuffers";

// The three attachment points of ES 2.0; any other is GL_INVALID_ENUM.
bool IsAttachmentPoint(GLenum attachment) {
  return attachment == GL_COLOR_ATTACHMENT0 || attachment == GL_DEPTH_ATTACHMENT ||
         attachment == GL_STENCIL_ATTACHMENT;
}

// Stencil is the default case, so a caller must run IsAttachmentPoint first; an unchecked enum
// would land in the stencil slot. A null object is passed on to detach. The target is a cube face,
// or 0 for a renderbuffer and for a plain 2D texture.
void AttachTo(CSFrameBuffer& framebuffer, GLenum attachment, CSRefBase* object, GLint level,
              GLenum target) {
  switch (attachment) {
    case GL_COLOR_ATTACHMENT0:
      framebuffer.AttachColor(object, level, target);
      return;
    case GL_DEPTH_ATTACHMENT:
      framebuffer.AttachDepth(object, level, target);
      return;
    default:
      framebuffer.AttachStencil(object, level, target);
      return;
  }
}

// Whatever is attached and is not a renderbuffer counts as a texture. The 0 for an empty
// attachment equals GL_NONE, and glGetFramebufferAttachmentParameteriv relies on it to avoid
// reading the Id of a null object.
GLint ObjectType(const CSRefBase* object) {
  if (object == nullptr) {
    return 0;
  }
  return object->Kind() == vitrel::kRenderbufferObject ? GL_RENDERBUFFER : GL_TEXTURE;
}

// The depth-stencil surface clears and draws go to: the bound
// framebuffer's (none when it has no depth attachment) or the window's.
const d3d9::Direct3DSurface9* DepthTarget(const Device& device) {
  const CSFrameBuffer* framebuffer = device.BoundFramebuffer();
  return framebuffer != nullptr ? framebuffer->DepthSurface() : device.DefaultDepthSurface();
}

// A buffer the framebuffer does not have is left out of the clear, which
// then clears the others; Direct3D 9 would refuse the whole clear.
uint32_t ClearFlags(Device& device, GLbitfield mask) {
  const vitrel::RenderState& state = device.State();
  const d3d9::Direct3DSurface9* depthTarget = DepthTarget(device);
  // With no depth-stencil surface both bits go: a mask of 0x4500, which is colour 0x4000, stencil
  // 0x400 and depth 0x100, becomes 0x4000.
  if (depthTarget == nullptr) {
    mask &= ~GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else if (depthTarget->Format() != d3d9::D3DFMT_D24S8) {
    // Only D24S8 is taken to hold stencil. With another format the depth bit stays, so 0x4500
    // becomes 0x4100.
    mask &= ~GLbitfield(GL_STENCIL_BUFFER_BIT);
  }
  uint32_t flags = 0;
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    // Direct3D 9 clears every channel whatever the colour write mask.
    flags |= d3d9::D3DCLEAR_TARGET;
    // A partial colour mask does not stop the clear: the flag above stays set and only the failure
    // site is noted.
    if (state.colourMask != (vitrel::kRedMaskBit | vitrel::kGreenMaskBit |
                             vitrel::kBlueMaskBit | vitrel::kAlphaMaskBit)) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
    }
  }
  // The depth mask is all or nothing, so it can be honoured by leaving the flag out. The colour
  // and stencil masks may cover part of a value, which a flag cannot express.
  if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && state.depthMask) {
    flags |= d3d9::D3DCLEAR_ZBUFFER;
  }
  if ((mask & GL_STENCIL_BUFFER_BIT) != 0) {
    // Nor does it honour a stencil write mask.
    flags |= d3d9::D3DCLEAR_STENCIL;
    // One clear serves both faces, so their write masks have to agree. Only the low eight bits are
    // then compared, as D24S8 holds eight bits of stencil: 0xFF and 0xFFFFFFFF pass, while 0x0F
    // notes a failure site. The stencil flag stays set in each case.
    if (state.front.writeMask != state.back.writeMask) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
      vitrel::LogGLESError("Stencil write mask for front and back faces need to be that same !");
    } else if ((state.front.writeMask & 0xFF) != 0xFF) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
    }
  }
  // The result may be 0, for instance when only depth was asked for and the depth mask is off;
  // glClear then returns without touching the device.
  return flags;
}

// Direct3D 9 clears only inside its viewport; OpenGL ES clears the whole
// framebuffer (or the scissor box) wherever the viewport stands. The clear
// runs under a viewport over the whole render target, and the one set
// before comes back after it.
d3d9::HRESULT ClearWholeTarget(d3d9::Direct3DDevice9& d3dDevice, const d3d9::D3DRECT* rect,
                               uint32_t flags, uint32_t colour, float depth, uint32_t stencil) {
  d3d9::D3DVIEWPORT9 kept{};
  d3d9::Direct3DSurface9* target = nullptr;
  // Without the old viewport or the target's size there is nothing to widen or to restore, so the
  // clear runs under the viewport that is already set.
  if (d3dDevice.GetViewport(&kept) != d3d9::D3D_OK ||
      d3dDevice.GetRenderTarget(0, &target) != d3d9::D3D_OK || target == nullptr) {
    return d3dDevice.Clear(rect != nullptr ? 1 : 0, rect, flags, colour, depth, stencil);
  }
  // The size is read before the release below, which gives up the reference that GetRenderTarget
  // added. The depth range is carried over from the old viewport; only the rectangle grows. With a
  // viewport of 100 by 100 on a target of 800 by 600, the clear covers 800 by 600.
  const d3d9::D3DVIEWPORT9 whole{0, 0, target->Width(), target->Height(), kept.MinZ, kept.MaxZ};
  target->Release();
  // If the wide viewport is refused, nothing is cleared and that failure is the result.
  d3d9::HRESULT result = d3dDevice.SetViewport(&whole);
  if (result == d3d9::D3D_OK) {
    result = d3dDevice.Clear(rect != nullptr ? 1 : 0, rect, flags, colour, depth, stencil);
    // The old viewport is put back even when the clear failed, as later draws depend on it. The
    // failure of the clear is the one reported; the result of the restore counts only after a
    // clear that worked.
    const d3d9::HRESULT restored = d3dDevice.SetViewport(&kept);
    result = result == d3d9::D3D_OK ? restored : result;
  }
  return result;
}

// This list is wider than what can be read in the end: GL_ALPHA passes here and may still become
// GL_INVALID_OPERATION in CheckReadPair. It separates an unknown enum from a known one that does
// not fit the framebuffer.
bool IsReadFormat(GLenum format) {
  return format == GL_ALPHA || format == GL_RGB || format == GL_RGBA || format == GL_LUMINANCE ||
         format == GL_LUMINANCE_ALPHA;
}

bool IsReadType(GLenum type) {
  return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT_5_6_5 ||
         type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1;
}

// OpenGL ES reads two pairs of format and type: GL_RGBA with
// GL_UNSIGNED_BYTE, and the one the framebuffer's
// GL_IMPLEMENTATION_COLOR_READ_FORMAT and _TYPE name.
GLenum CheckReadPair(const Device& device, GLenum format, GLenum type, GLsizei width,
                     GLsizei height) {
  // The enums are judged before the sizes, so an unknown format with a width of -1 gives
  // GL_INVALID_ENUM. A width or height of 0 is let through.
  if (!IsReadFormat(format) || !IsReadType(type)) {
    return GL_INVALID_ENUM;
  }
  if (width < 0 || height < 0) {
    return GL_INVALID_VALUE;
  }
  if (format == GL_RGBA && type == GL_UNSIGNED_BYTE) {
    return GL_NO_ERROR;
  }
  // If the query answers GL_RGB with GL_UNSIGNED_SHORT_5_6_5, that pair passes, while GL_RGB with
  // GL_UNSIGNED_BYTE is GL_INVALID_OPERATION. Both variables start at 0, which equals none of the
  // formats and types accepted above, so an answer left unwritten cannot match by chance.
  const vitrel::StateQuery query(device);
  GLint readFormat = 0;
  GLint readType = 0;
  query.Integers(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
  query.Integers(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
  return GLenum(readFormat) == format && GLenum(readType) == type ? GLenum{GL_NO_ERROR}
                                                                  : GLenum{GL_INVALID_OPERATION};
}

// The client size is passed beside the surface, so the reader gets the window's bounds from the
// device and does not have to take them from the surface. The error code is returned, not
// recorded; glReadPixels does that.
GLenum ReadDefaultSurface(Device& device, const vitrel::ReadRequest& request) {
  d3d9::Direct3DSurface9* surface = device.DefaultColourSurface();
  if (surface == nullptr) {
    return GL_INVALID_OPERATION;
  }
  return vitrel::ReadSurfacePixels(*surface, GLsizei(device.ClientWidth()),
                                   GLsizei(device.ClientHeight()), request);
}

GLenum ReadFramebuffer(CSFrameBuffer& framebuffer, const vitrel::ReadRequest& request) {
  CSRefBase* attachment = framebuffer.ColourAttachment();
  if (attachment == nullptr) {
    return GL_INVALID_FRAMEBUFFER_OPERATION;
  }
  // Kind decides the cast, so each case has to name the class that carries that kind. A texture
  // also needs the level and face it was attached with, as it holds more than one image; a
  // renderbuffer has just one.
  switch (attachment->Kind()) {
    case vitrel::kRenderbufferObject:
      return static_cast<CSRenderBuffer*>(attachment)->ReadPixels(request);
    case vitrel::kTextureObject:
      return static_cast<CSTexture*>(attachment)
          ->ReadPixels(request, framebuffer.ColourLevel(), framebuffer.ColourTarget());
    default:
      return GL_INVALID_OPERATION;
  }
}

}  // namespace

extern "C" {

void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    } else {
      device.BindFramebuffer(framebuffer);
    }
  });
}

void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    } else {
      device.BindRenderbuffer(renderbuffer);
    }
  });
}

void GL_APIENTRY glRenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width,
                                       GLsizei height) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSRenderBuffer* renderBuffer = device.BoundRenderbuffer();
    if (renderBuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    // Storage judges the format and the sizes itself, with the device's texture limit as its upper
    // bound, and hands back a code to record. As the bound object is looked up first, a bad format
    // with no renderbuffer bound gives GL_INVALID_OPERATION.
    device.RecordIfError(
        renderBuffer->Storage(internalFormat, width, height, GLsizei(device.MaxTextureSize())),
        __LINE__);
  });
}

void GL_APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment,
                                           GLenum renderbufferTarget, GLuint renderbuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER || renderbufferTarget != GL_RENDERBUFFER ||
        !IsAttachmentPoint(attachment)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    CSRefBase* object = device.LookupObject(vitrel::kRenderbufferObject, renderbuffer);
    // Name 0 detaches; any other must be a renderbuffer that was bound.
    if (framebuffer == nullptr || (renderbuffer != 0 && object == nullptr)) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    // A renderbuffer has neither mip levels nor faces, so both are 0.
    AttachTo(*framebuffer, attachment, object, 0, 0);
  });
}

void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                        GLuint texture, GLint level) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER ||
        (textureTarget != GL_TEXTURE_2D && !IsCubeFace(textureTarget)) ||
        !IsAttachmentPoint(attachment)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    CSRefBase* object = device.LookupObject(vitrel::kTextureObject, texture);
    // Name 0 detaches; any other must be a texture of the face's kind, or
    // of GL_TEXTURE_2D's.
    const GLenum kind = IsCubeFace(textureTarget) ? GLenum{GL_TEXTURE_CUBE_MAP} : textureTarget;
    // The order of these tests matters: the cast is reached only for a name other than 0 whose
    // object was found. A GL_TEXTURE_2D texture offered for GL_TEXTURE_CUBE_MAP_POSITIVE_X fails
    // the last test, since the kind wanted is then GL_TEXTURE_CUBE_MAP.
    if (framebuffer == nullptr ||
        (texture != 0 &&
         (object == nullptr || static_cast<CSTexture*>(object)->Target() != kind))) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    // GL_OES_fbo_render_mipmap: any level of the texture's chain.
    if (texture != 0 && vitrel::CheckImageLevel(device, textureTarget, level) != GL_NO_ERROR) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    // GL_TEXTURE_2D is stored as 0, so that a query for the cube map face of a 2D attachment can
    // answer 0 and not a target that is no face.
    const GLenum storedTarget = IsCubeFace(textureTarget) ? textureTarget : 0;
    AttachTo(*framebuffer, attachment, object, level, storedTarget);
  });
}

// Volume textures cannot be rendered to.
void GL_APIENTRY glFramebufferTexture3DOES(GLenum, GLenum, GLenum, GLuint, GLint, GLint) {
  OnCurrentDevice([](Device& device) { device.RecordGLError(GL_INVALID_OPERATION, __LINE__); });
}

// With no framebuffer bound the window stands in and counts as complete. A wrong target answers 0
// along with the error, and GL_FRAMEBUFFER_UNSUPPORTED is the fallback when no device runs the
// query.
GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target) {
  return OnCurrentDevice(GLenum{GL_FRAMEBUFFER_UNSUPPORTED}, [=](Device& device) -> GLenum {
    if (target != GL_FRAMEBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return 0;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    return framebuffer != nullptr ? framebuffer->ValidateAndBind()
                                  : GLenum{GL_FRAMEBUFFER_COMPLETE};
  });
}

void GL_APIENTRY glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment,
                                                       GLenum name, GLint* value) {
  OnCurrentDevice([=](Device& device) {
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    // This comes before the argument checks and its status is dropped, so even a query that is
    // then refused has validated the bound framebuffer.
    if (framebuffer != nullptr) {
      framebuffer->ValidateAndBind();
    }
    if (target != GL_FRAMEBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    if (framebuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    const CSRefBase* object = nullptr;
    GLint level = 0;
    GLenum face = 0;
    switch (attachment) {
      case GL_COLOR_ATTACHMENT0:
        object = framebuffer->ColourAttachment();
        level = framebuffer->ColourLevel();
        face = framebuffer->ColourTarget();
        break;
      case GL_DEPTH_ATTACHMENT:
        object = framebuffer->DepthAttachment();
        level = framebuffer->DepthLevel();
        face = framebuffer->DepthTarget();
        break;
      case GL_STENCIL_ATTACHMENT:
        object = framebuffer->StencilAttachment();
        level = framebuffer->StencilLevel();
        face = framebuffer->StencilTarget();
        break;
      default:
        device.RecordGLError(GL_INVALID_ENUM, __LINE__);
        return;
    }
    // Beside the type, an attachment answers what its kind has: a name,
    // and for a texture its level and face.
    const GLint type = ObjectType(object);
    // Starting from the type means that GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE needs no branch of
    // its own. It is also the one name an empty attachment answers: asking for its object name
    // fails the type test, falls to the last branch and gives GL_INVALID_ENUM. The level and face
    // are refused in the same way for a renderbuffer.
    GLint answer = type;
    if (name == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME && type != 0) {
      answer = GLint(object->Id());
    } else if (name == GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL && type == GL_TEXTURE) {
      answer = level;
    } else if (name == GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE && type == GL_TEXTURE) {
      answer = GLint(face);
    } else if (name != GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    if (value != nullptr) {
      *value = answer;
    }
  });
}

void GL_APIENTRY glGetRenderbufferParameteriv(GLenum target, GLenum name, GLint* value) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    const CSRenderBuffer* renderBuffer = device.BoundRenderbuffer();
    if (renderBuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    const vitrel::ChannelBitCounts& bits = renderBuffer->Bits();
    // The answer is gathered here and written after the switch, so an unknown name leaves the
    // caller's value as it was.
    GLint answer = 0;
    switch (name) {
      case GL_RENDERBUFFER_WIDTH:
        answer = renderBuffer->Width();
        break;
      case GL_RENDERBUFFER_HEIGHT:
        answer = renderBuffer->Height();
        break;
      case GL_RENDERBUFFER_INTERNAL_FORMAT:
        answer = GLint(renderBuffer->InternalFormat());
        break;
      case GL_RENDERBUFFER_RED_SIZE:
        answer = GLint(bits.red);
        break;
      case GL_RENDERBUFFER_GREEN_SIZE:
        answer = GLint(bits.green);
        break;
      case GL_RENDERBUFFER_BLUE_SIZE:
        answer = GLint(bits.blue);
        break;
      case GL_RENDERBUFFER_ALPHA_SIZE:
        answer = GLint(bits.alpha);
        break;
      case GL_RENDERBUFFER_DEPTH_SIZE:
        answer = GLint(bits.depth);
        break;
      case GL_RENDERBUFFER_STENCIL_SIZE:
        answer = GLint(bits.stencil);
        break;
      default:
        device.RecordGLError(GL_INVALID_ENUM, __LINE__);
        return;
    }
    if (value != nullptr) {
      *value = answer;
    }
  });
}

void GL_APIENTRY glClear(GLbitfield mask) {
  OnCurrentDevice([=](Device& device) {
    if (!device.BindCurrentFramebuffer(__LINE__)) {
      return;
    }
    // This runs even when the mask is 0 or is refused just below. The scissor bit further down is
    // read from state.applied only after this call, and that order has to be kept.
    device.ApplyRenderState();
    if (mask == 0) {
      return;
    }
    if ((mask & ~GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) !=
        0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    const uint32_t flags = ClearFlags(device, mask);
    d3d9::Direct3DDevice9* d3dDevice = device.D3DDevice();
    if (flags == 0 || d3dDevice == nullptr) {
      return;
    }
    const vitrel::RenderState& state = device.State();
    const uint32_t colour = vitrel::PackColor(state.clearColour[0], state.clearColour[1],
                                              state.clearColour[2], state.clearColour[3]);
    const auto stencil = uint32_t(state.clearStencil);
    const vitrel::GlRect& box = state.scissor;
    // D3DRECT holds two corners, not a corner and a size: a box at 10, 20 of 100 by 50 becomes 10,
    // 20, 110, 70.
    const d3d9::D3DRECT scissor{box.x, box.y, box.x + box.width, box.y + box.height};
    const bool scissorTest = (state.applied & vitrel::kScissorTestBit) != 0;
    // A null rectangle asks for the whole target; the scissor box is passed only while its test is
    // on.
    vitrel::CheckD3DResult(ClearWholeTarget(*d3dDevice, scissorTest ? &scissor : nullptr, flags,
                                            colour, state.clearDepth, stencil),
                           __LINE__, kGlFramebufferEntryPointsUnit);
  });
}

void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                              GLenum type, void* pixels) {
  OnCurrentDevice([=](Device& device) {
    if (!device.BindCurrentFramebuffer(__LINE__)) {
      return;
    }
    // The pair is checked after the framebuffer is bound, so a framebuffer that cannot be bound
    // ends the call before bad arguments are looked at.
    const GLenum refused = CheckReadPair(device, format, type, width, height);
    if (refused != GL_NO_ERROR) {
      device.RecordGLError(refused, __LINE__);
      return;
    }
    device.ApplyRenderState();
    vitrel::ReadRequest request;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    request.format = format;
    request.type = type;
    request.packAlignment = device.State().packAlignment;
    request.pixels = pixels;
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    // Both readers return a GL code and record nothing themselves, so one call covers success and
    // failure on either path.
    device.RecordIfError(framebuffer != nullptr ? ReadFramebuffer(*framebuffer, request)
                                                : ReadDefaultSurface(device, request),
                         __LINE__);
  });
}

}  // extern "C"
