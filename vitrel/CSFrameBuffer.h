#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"
#include "TextureFormats.h"

#include <cstdint>

namespace d3d9 {
class Direct3DSurface9;
}

namespace vitrel {

class CSRenderBuffer;
class CSTexture;

// GL framebuffer: a colour, a depth and a stencil attachment, each a
// renderbuffer or a texture level. Direct3D 9 draws with one depth-stencil
// surface: depth and stencil attachments that are one object share it;
// a depth and a stencil renderbuffer of one size share one of the
// framebuffer's own. Binding is lazy: ValidateAndBind sets its surfaces
// on the Direct3D 9 device before each use.
class CSFrameBuffer : public CSRefBase {
 public:
  CSFrameBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kFramebufferObject) {}
  ~CSFrameBuffer() override;

  // The completeness status; when complete, the surfaces are set on the
  // device, and the viewport goes with the next clear, draw, read-back or
  // copy.
  GLenum ValidateAndBind();
  // Puts the device's default surfaces back when this one's are set.
  void Unbind();
  // Drops the surfaces and the status, so that the next use validates.
  void Invalidate();

  // The object's kind decides the slot: a renderbuffer goes to the
  // renderbuffer slot, anything else to the texture slot. Null detaches
  // the pair. Both always succeed.
  void AttachColor(CSRefBase* object, GLint level, GLenum target);
  void AttachDepth(CSRefBase* object, GLint level, GLenum target);
  void AttachStencil(CSRefBase* object, GLint level, GLenum target);
  // The object is going away: its slot is cleared without releasing it.
  void Detach(CSRefBase* object);
  // The object's name was deleted while this framebuffer is bound: every
  // attachment of it is detached, as an attach of no object would.
  void LetGo(const CSRefBase* object);

  GLenum Status() const { return status_; }
  GLsizei Width() const { return width_; }
  GLsizei Height() const { return height_; }
  bool IsBound() const { return bound_; }
  d3d9::Direct3DSurface9* ColourSurface() const { return colourSurface_; }
  d3d9::Direct3DSurface9* DepthSurface() const { return depthSurface_; }

  // Channel sizes of the attachments; all 0 unless complete.
  ChannelBitCounts Bits() const;

  // Attached objects (null for none) and the level and target of each.
  CSRefBase* ColourAttachment() const;
  CSRefBase* DepthAttachment() const;
  CSRefBase* StencilAttachment() const;
  GLint ColourLevel() const { return colour_.level; }
  GLenum ColourTarget() const { return colour_.target; }
  GLint DepthLevel() const { return depth_.level; }
  GLenum DepthTarget() const { return depth_.target; }
  GLint StencilLevel() const;
  GLenum StencilTarget() const;

 private:
  // The texture slot takes any object that is not a renderbuffer; only a
  // texture can be complete there.
  struct Slot {
    CSRenderBuffer* renderBuffer = nullptr;
    CSRefBase* texture = nullptr;
    GLint level = 0;
    GLenum target = 0;
  };

  void Attach(Slot& slot, CSRefBase* object, GLint level, GLenum target);
  void DetachRenderBuffer(Slot& slot, bool release);
  void DetachTexture(Slot& slot, bool release);
  CSRefBase* AttachedObject(const Slot& slot) const;
  ChannelBitCounts SlotBits(const Slot& slot) const;
  // The validation steps; the status they leave.
  GLenum Validate();
  GLenum TakeSize(GLsizei width, GLsizei height);
  // The depth-stencil surface: the depth attachment's, the stencil
  // attachment's, or one of the framebuffer's own for the two.
  GLenum ValidateDepth();
  GLenum ValidateStencil();
  // The surface of a renderbuffer or texture level in a depth or stencil
  // slot, with its size taken; it must hold the channel asked for.
  GLenum TakeDepthStencilSurface(const Slot& slot, bool stencil);
  void ReleaseSurfaces();

  d3d9::Direct3DSurface9* colourSurface_ = nullptr;
  d3d9::Direct3DSurface9* depthSurface_ = nullptr;
  Slot colour_;
  Slot depth_;
  Slot stencil_;
  bool bound_ = false;
  bool changed_ = true;
  GLenum status_ = GL_FRAMEBUFFER_UNSUPPORTED;
  GLsizei width_ = 0;
  GLsizei height_ = 0;
};

}  // namespace vitrel
