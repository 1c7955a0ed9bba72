// The gl entry points of framebuffers and renderbuffers, and the two that
// write or read the current framebuffer as a whole: glClear and
// glReadPixels.
#include "CSFrameBuffer.h"
#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "EntryFrame.h"
#include "SharedArithmetic.h"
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

constexpr const char* kGlFramebufferEntryPointsUnit = "FrameBuffers";

// The three attachment points of ES 2.0; any other is GL_INVALID_ENUM.
void AttachTo(Device& device, CSFrameBuffer& framebuffer, GLenum attachment, CSRefBase* object,
              GLint level, GLenum target, int line) {
  switch (attachment) {
    case GL_COLOR_ATTACHMENT0:
      framebuffer.AttachColor(object, level, target);
      return;
    case GL_DEPTH_ATTACHMENT:
      framebuffer.AttachDepth(object, level, target);
      return;
    case GL_STENCIL_ATTACHMENT:
      framebuffer.AttachStencil(object, level, target);
      return;
    default:
      device.RecordGLError(GL_INVALID_ENUM, line);
      return;
  }
}

GLint ObjectType(const CSRefBase* object) {
  if (object == nullptr) {
    return 0;
  }
  return object->Kind() == vitrel::kRenderbufferObject ? GL_RENDERBUFFER : GL_TEXTURE;
}

// The internal format a colour attachment's channel sizes stand for.
GLint InternalFormatOf(const vitrel::ChannelBitCounts& bits) {
  switch (bits.alpha) {
    case 8:
      return GL_RGBA8_OES;
    case 4:
      return GL_RGBA4;
    case 1:
      return GL_RGB5_A1;
    default:
      break;
  }
  if (bits.alpha == 0 && bits.green == 8) {
    return GL_RGB8_OES;
  }
  if (bits.alpha == 0 && bits.green == 6) {
    return GL_RGB565;
  }
  vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
  return GL_RGBA4;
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
  if (depthTarget == nullptr) {
    mask &= ~GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else if (depthTarget->Format() != d3d9::D3DFMT_D24S8) {
    mask &= ~GLbitfield(GL_STENCIL_BUFFER_BIT);
  }
  uint32_t flags = 0;
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    // Direct3D 9 clears every channel whatever the colour write mask.
    flags |= d3d9::D3DCLEAR_TARGET;
    if (state.colourMask != (vitrel::kRedMaskBit | vitrel::kGreenMaskBit |
                             vitrel::kBlueMaskBit | vitrel::kAlphaMaskBit)) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
    }
  }
  if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && state.depthMask) {
    flags |= d3d9::D3DCLEAR_ZBUFFER;
  }
  if ((mask & GL_STENCIL_BUFFER_BIT) != 0) {
    // Nor does it honour a stencil write mask.
    flags |= d3d9::D3DCLEAR_STENCIL;
    if (state.front.writeMask != state.back.writeMask) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
      vitrel::LogGLESError("Stencil write mask for front and back faces need to be that same !");
    } else if ((state.front.writeMask & 0xFF) != 0xFF) {
      vitrel::SetFailureSite(kGlFramebufferEntryPointsUnit, __LINE__);
    }
  }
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
  if (d3dDevice.GetViewport(&kept) != d3d9::D3D_OK ||
      d3dDevice.GetRenderTarget(0, &target) != d3d9::D3D_OK || target == nullptr) {
    return d3dDevice.Clear(rect != nullptr ? 1 : 0, rect, flags, colour, depth, stencil);
  }
  const d3d9::D3DVIEWPORT9 whole{0, 0, target->Width(), target->Height(), kept.MinZ, kept.MaxZ};
  target->Release();
  d3d9::HRESULT result = d3dDevice.SetViewport(&whole);
  if (result == d3d9::D3D_OK) {
    result = d3dDevice.Clear(rect != nullptr ? 1 : 0, rect, flags, colour, depth, stencil);
    const d3d9::HRESULT restored = d3dDevice.SetViewport(&kept);
    result = result == d3d9::D3D_OK ? restored : result;
  }
  return result;
}

GLenum ReadDefaultSurface(Device& device, const vitrel::ReadRequest& request) {
  if (device.Config().colourFormat == d3d9::D3DFMT_X8R8G8B8 && request.format == GL_ALPHA) {
    return GL_INVALID_OPERATION;
  }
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
  switch (attachment->Kind()) {
    case vitrel::kRenderbufferObject:
      return static_cast<CSRenderBuffer*>(attachment)->ReadPixels(request);
    case vitrel::kTextureObject: {
      auto* texture = static_cast<CSTexture*>(attachment);
      if (texture->Bits().alpha == 0 && request.format == GL_ALPHA) {
        return GL_INVALID_OPERATION;
      }
      return texture->ReadPixels(request, framebuffer.ColourLevel(), framebuffer.ColourTarget());
    }
    default:
      return GL_INVALID_OPERATION;
  }
}

}  // namespace

extern "C" {

void GL_APIENTRY glDeleteFramebuffers(GLsizei count, const GLuint* names) {
  OnCurrentDevice([=](Device& device) {
    device.DeleteAttachableObjects(vitrel::kFramebufferObject, count, names);
  });
}

void GL_APIENTRY glDeleteRenderbuffers(GLsizei count, const GLuint* names) {
  OnCurrentDevice([=](Device& device) {
    device.DeleteAttachableObjects(vitrel::kRenderbufferObject, count, names);
  });
}

void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    } else if (!device.BindFramebuffer(framebuffer)) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    }
  });
}

void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    } else if (!device.BindRenderbuffer(renderbuffer)) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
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
    const auto maximum = GLsizei(device.MaxTextureSize());
    if (width < 0 || height < 0 || width > maximum || height > maximum) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    if (!renderBuffer->Storage(internalFormat, width, height)) {
      device.RecordGLError(GL_OUT_OF_MEMORY, __LINE__);
    }
  });
}

void GL_APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment,
                                           GLenum renderbufferTarget, GLuint renderbuffer) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER || renderbufferTarget != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    if (framebuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    AttachTo(device, *framebuffer, attachment, device.LookupObject(renderbuffer), 0, 0,
             __LINE__);
  });
}

void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                        GLuint texture, GLint level) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_FRAMEBUFFER || (textureTarget != GL_TEXTURE_2D && !IsCubeFace(textureTarget))) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    if (framebuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    const GLenum storedTarget = IsCubeFace(textureTarget) ? textureTarget : 0;
    AttachTo(device, *framebuffer, attachment, device.LookupObject(texture), level, storedTarget,
             __LINE__);
  });
}

// Volume textures cannot be rendered to.
void GL_APIENTRY glFramebufferTexture3DOES(GLenum, GLenum, GLenum, GLuint, GLint, GLint) {
  OnCurrentDevice([](Device& device) { device.RecordGLError(GL_INVALID_OPERATION, __LINE__); });
}

GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target) {
  return OnCurrentDevice(GLenum{GL_FRAMEBUFFER_UNSUPPORTED}, [=](Device& device) -> GLenum {
    if (target != GL_FRAMEBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return GL_FRAMEBUFFER_UNSUPPORTED;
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
    if (framebuffer != nullptr) {
      framebuffer->ValidateAndBind();
    }
    if (target != GL_FRAMEBUFFER || name < GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE ||
        name > GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE) {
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
    if (value == nullptr) {
      return;
    }
    switch (name) {
      case GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE:
        *value = ObjectType(object);
        break;
      case GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME:
        *value = object != nullptr ? GLint(object->Id()) : 0;
        break;
      case GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL:
        *value = object != nullptr ? level : 0;
        break;
      default:
        *value = object != nullptr ? GLint(face) : 0;
        break;
    }
  });
}

void GL_APIENTRY glGetRenderbufferParameteriv(GLenum target, GLenum name, GLint* value) {
  OnCurrentDevice([=](Device& device) {
    if (target != GL_RENDERBUFFER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    CSFrameBuffer* framebuffer = device.BoundFramebuffer();
    if (framebuffer == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return;
    }
    framebuffer->ValidateAndBind();
    const vitrel::ChannelBitCounts bits = framebuffer->Bits();
    GLint answer = 0;
    switch (name) {
      case GL_RENDERBUFFER_WIDTH:
        answer = framebuffer->Width();
        break;
      case GL_RENDERBUFFER_HEIGHT:
        answer = framebuffer->Height();
        break;
      case GL_RENDERBUFFER_INTERNAL_FORMAT:
        answer = InternalFormatOf(bits);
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
    const d3d9::D3DRECT scissor{box.x, box.y, box.x + box.width, box.y + box.height};
    const bool scissorTest = (state.applied & vitrel::kScissorTestBit) != 0;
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
    device.RecordIfError(framebuffer != nullptr ? ReadFramebuffer(*framebuffer, request)
                                                : ReadDefaultSurface(device, request),
                         __LINE__);
  });
}

}  // extern "C"
