/*
 * Maps a GL framebuffer object onto a Direct3D 9 render target and depth-stencil surface. Three
 * slots hold the colour, depth and stencil attachments, and a change to a slot unbinds the
 * framebuffer and discards its surfaces. ValidateAndBind later checks the slots, takes surfaces
 * from them and sets these on the device. Unbind puts the window's default surfaces back. The
 * members bound_, changed_ and status_ record how much of this work still holds.
 */
#include "CSFrameBuffer.h"

#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "CSTextureCube.h"
#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ReleaseAndClear.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSFrameBufferUnit = "FrameBuffer";

// The kind is checked before the cast, so null or an object of another kind gives null.
CSTexture* AsTexture(CSRefBase* object) {
  return object != nullptr && object->Kind() == kTextureObject ? static_cast<CSTexture*>(object)
                                                               : nullptr;
}

// A slot target of 0 names no cube face and reads as face 0.
uint32_t FaceOf(GLenum target) { return target == 0 ? 0 : CubeFaceIndex(target); }

}  // namespace

CSFrameBuffer::~CSFrameBuffer() {
  // The device gets its default surfaces back before the framebuffer's own are released. In each
  // slot below, the detach call for the kind that is not attached returns at once.
  Unbind();
  Invalidate();
  DetachRenderBuffer(colour_, true);
  DetachTexture(colour_, true);
  DetachRenderBuffer(depth_, true);
  DetachTexture(depth_, true);
  DetachRenderBuffer(stencil_, true);
  DetachTexture(stencil_, true);
}

// These references are separate from those the slots hold on the attached objects.
void CSFrameBuffer::ReleaseSurfaces() {
  ReleaseAndClear(colourSurface_);
  ReleaseAndClear(depthSurface_);
}

void CSFrameBuffer::Unbind() {
  if (!bound_) {
    return;
  }
  // The flag is cleared before the device is looked at, so the framebuffer counts as unbound even
  // when there is no device to reset.
  bound_ = false;
  Device* device = Owner();
  Direct3DDevice9* d3dDevice = device->D3DDevice();
  if (d3dDevice == nullptr) {
    return;
  }
  // Direct3D 9 refuses a null render target 0, so the call is skipped without a default surface. A
  // null depth-stencil surface is allowed and turns depth off.
  if (device->DefaultColourSurface() != nullptr) {
    CheckD3DResult(d3dDevice->SetRenderTarget(0, device->DefaultColourSurface()), __LINE__,
                   kCSFrameBufferUnit);
  }
  CheckD3DResult(d3dDevice->SetDepthStencilSurface(device->DefaultDepthSurface()), __LINE__,
                 kCSFrameBufferUnit);
  // The window is bound for now; a framebuffer bound next, or a viewport
  // set for the window, comes before anything is drawn.
  device->DeferViewport();
}

void CSFrameBuffer::Invalidate() {
  // Unbinding comes first so that the device no longer draws into the surfaces released below.
  Unbind();
  width_ = 0;
  height_ = 0;
  ReleaseSurfaces();
  status_ = GL_FRAMEBUFFER_UNSUPPORTED;
  changed_ = true;
}

void CSFrameBuffer::DetachRenderBuffer(Slot& slot, bool release) {
  if (slot.renderBuffer == nullptr) {
    return;
  }
  Unbind();
  Invalidate();
  CSRenderBuffer* renderBuffer = slot.renderBuffer;
  // The slot is emptied before the object is told and released, so neither call finds the object
  // still in this slot.
  slot.renderBuffer = nullptr;
  renderBuffer->RemoveFramebuffer(this);
  if (release) {
    renderBuffer->Release();
  }
}

void CSFrameBuffer::DetachTexture(Slot& slot, bool release) {
  if (slot.texture == nullptr) {
    return;
  }
  Unbind();
  Invalidate();
  CSRefBase* object = slot.texture;
  slot.texture = nullptr;
  // The object's kind is read before Release, which may destroy it.
  if (CSTexture* texture = AsTexture(object)) {
    texture->RemoveFramebuffer(this);
  }
  if (release) {
    object->Release();
  }
}

// Puts an object in a slot with one reference, or empties the slot when object is null. The other
// kind is detached first, so a slot holds a renderbuffer or a texture but not both. Attaching the
// same object with the same level and target changes nothing and keeps the validated state; the
// same texture moved from level 0 to level 1 is detached and attached anew.
void CSFrameBuffer::Attach(Slot& slot, CSRefBase* object, GLint level, GLenum target) {
  if (object == nullptr) {
    slot.level = level;
    slot.target = target;
    DetachRenderBuffer(slot, true);
    DetachTexture(slot, true);
    return;
  }
  const bool sameLevel = slot.level == level && slot.target == target;
  if (object->Kind() == kRenderbufferObject) {
    auto* renderBuffer = static_cast<CSRenderBuffer*>(object);
    DetachTexture(slot, true);
    if (renderBuffer == slot.renderBuffer && sameLevel) {
      return;
    }
    DetachRenderBuffer(slot, true);
    renderBuffer->AddRef();
    renderBuffer->AddFramebuffer(this);
    slot.renderBuffer = renderBuffer;
  } else {
    DetachRenderBuffer(slot, true);
    if (object == slot.texture && sameLevel) {
      return;
    }
    DetachTexture(slot, true);
    object->AddRef();
    if (CSTexture* texture = AsTexture(object)) {
      texture->AddFramebuffer(this);
    }
    slot.texture = object;
  }
  slot.level = level;
  slot.target = target;
  // When the slot was empty, the detach calls above returned early, so this is the call that
  // forces a new validation.
  Invalidate();
}

void CSFrameBuffer::AttachColor(CSRefBase* object, GLint level, GLenum target) {
  Attach(colour_, object, level, target);
}

void CSFrameBuffer::AttachDepth(CSRefBase* object, GLint level, GLenum target) {
  Attach(depth_, object, level, target);
}

void CSFrameBuffer::AttachStencil(CSRefBase* object, GLint level, GLenum target) {
  Attach(stencil_, object, level, target);
}

// Empties each slot that holds the object, without releasing the slot's reference. One object may
// sit in several slots, as a depth-stencil object does, so all three are looked at.
void CSFrameBuffer::Detach(CSRefBase* object) {
  for (Slot* slot : {&colour_, &depth_, &stencil_}) {
    if (slot->renderBuffer == object) {
      DetachRenderBuffer(*slot, false);
    }
    if (slot->texture == object) {
      DetachTexture(*slot, false);
    }
  }
}

// Unlike Detach, this goes through Attach with null, which releases the slot's reference and
// resets its level and target to 0.
void CSFrameBuffer::LetGo(const CSRefBase* object) {
  for (Slot* slot : {&colour_, &depth_, &stencil_}) {
    if (AttachedObject(*slot) == object) {
      Attach(*slot, nullptr, 0, 0);
    }
  }
}

CSRefBase* CSFrameBuffer::AttachedObject(const Slot& slot) const {
  if (slot.renderBuffer != nullptr && slot.texture != nullptr) {
    SetFailureSite(kCSFrameBufferUnit, __LINE__);
    LogGLESError("Internal error !");
  }
  return slot.renderBuffer != nullptr ? static_cast<CSRefBase*>(slot.renderBuffer)
                                      : slot.texture;
}

CSRefBase* CSFrameBuffer::ColourAttachment() const { return AttachedObject(colour_); }

CSRefBase* CSFrameBuffer::DepthAttachment() const { return AttachedObject(depth_); }

// A depth-stencil object attached as depth alone gives its stencil too.
CSRefBase* CSFrameBuffer::StencilAttachment() const {
  if (CSRefBase* stencil = AttachedObject(stencil_)) {
    return stencil;
  }
  if (SlotBits(depth_).stencil != 0) {
    return AttachedObject(depth_);
  }
  return nullptr;
}

// An empty stencil slot gives the depth slot's level, matching the fallback in StencilAttachment;
// StencilTarget does the same for the target.
GLint CSFrameBuffer::StencilLevel() const {
  return AttachedObject(stencil_) != nullptr ? stencil_.level : depth_.level;
}

GLenum CSFrameBuffer::StencilTarget() const {
  return AttachedObject(stencil_) != nullptr ? stencil_.target : depth_.target;
}

// An empty slot gives a default count, which callers read as having no depth or stencil bits.
ChannelBitCounts CSFrameBuffer::SlotBits(const Slot& slot) const {
  if (slot.renderBuffer != nullptr) {
    return slot.renderBuffer->Bits();
  }
  if (const CSTexture* texture = AsTexture(slot.texture)) {
    return texture->Bits();
  }
  return ChannelBitCounts{};
}

ChannelBitCounts CSFrameBuffer::Bits() const {
  ChannelBitCounts bits;
  if (status_ != GL_FRAMEBUFFER_COMPLETE) {
    return bits;
  }
  const ChannelBitCounts colour = SlotBits(colour_);
  const ChannelBitCounts depth = SlotBits(depth_);
  const CSRefBase* stencil = AttachedObject(stencil_);
  bits.red = colour.red;
  bits.green = colour.green;
  bits.blue = colour.blue;
  bits.alpha = colour.alpha;
  bits.depth = depth.depth;
  // With 24 depth and 8 stencil bits in the depth slot and an empty stencil slot, this reports 8.
  // An object in the stencil slot takes precedence.
  bits.stencil = stencil != nullptr ? SlotBits(stencil_).stencil : depth.stencil;
  return bits;
}

// The first size seen becomes the framebuffer's, and later ones must equal it: after a 256 x 256
// colour attachment, a 256 x 128 depth attachment gives incomplete dimensions. A size of 0 x 0
// means that none was taken yet. Success is GL_NO_ERROR here, not GL_FRAMEBUFFER_COMPLETE.
GLenum CSFrameBuffer::TakeSize(GLsizei width, GLsizei height) {
  if (width_ == 0 && height_ == 0) {
    width_ = width;
    height_ = height;
    return GL_NO_ERROR;
  }
  return width == width_ && height == height_ ? GLenum{GL_NO_ERROR}
                                              : GLenum{GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS};
}

// Colour is handled first because its size is what depth and stencil are compared with. On success
// colourSurface_ is set, and depthSurface_ is set if depth or stencil is attached. On failure,
// surfaces already taken stay until the next validation or Invalidate.
GLenum CSFrameBuffer::Validate() {
  changed_ = false;
  if ((colour_.renderBuffer != nullptr && colour_.texture != nullptr) ||
      (depth_.renderBuffer != nullptr && depth_.texture != nullptr) ||
      (stencil_.renderBuffer != nullptr && stencil_.texture != nullptr)) {
    SetFailureSite(kCSFrameBufferUnit, __LINE__);
    LogGLESError("Internal error !");
  }
  width_ = 0;
  height_ = 0;
  // Surfaces a failed validation took are let go before new ones come.
  ReleaseSurfaces();

  if (CSRenderBuffer* renderBuffer = colour_.renderBuffer) {
    width_ = renderBuffer->Width();
    height_ = renderBuffer->Height();
    // A renderbuffer has no mipmap levels or cube faces, so its slot must have level 0 and target
    // 0.
    if (renderBuffer->Bits().depth != 0 || colour_.level != 0 || colour_.target != 0 ||
        renderBuffer->Surface() == nullptr) {
      return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    }
    colourSurface_ = renderBuffer->Surface();
    colourSurface_->AddRef();
  } else if (colour_.texture != nullptr) {
    CSTexture* texture = AsTexture(colour_.texture);
    if (texture == nullptr || texture->Bits().depth != 0) {
      return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    }
    // The surface is kept without an AddRef, unlike the renderbuffer's above: the reference
    // GetSurface hands out is the one ReleaseSurfaces gives back.
    colourSurface_ = texture->GetSurface(colour_.level, FaceOf(colour_.target));
    if (colourSurface_ == nullptr) {
      return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    }
    // The size is that of the chosen level, not of the whole texture: level 1 of a 256 x 256
    // texture counts as 128 x 128.
    width_ = GLsizei(colourSurface_->Width());
    height_ = GLsizei(colourSurface_->Height());
  }

  const GLenum depth = ValidateDepth();
  if (depth != GL_FRAMEBUFFER_COMPLETE) {
    return depth;
  }

  if (colourSurface_ == nullptr) {
    if (depthSurface_ == nullptr) {
      return GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT;
    }
    // Direct3D 9 draws only with a render target 0.
    Direct3DDevice9* device = Owner()->D3DDevice();
    if (device == nullptr ||
        !CheckD3DResult(device->CreateRenderTarget(uint32_t(width_), uint32_t(height_),
                                                   D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, false,
                                                   &colourSurface_, nullptr),
                        __LINE__, kCSFrameBufferUnit)) {
      colourSurface_ = nullptr;
      return GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT;
    }
  }
  return GL_FRAMEBUFFER_COMPLETE;
}

// Takes the surface of one slot as depthSurface_. The stencil flag chooses which bit count must
// not be zero: depth for the depth slot, stencil for a stencil slot used alone.
GLenum CSFrameBuffer::TakeDepthStencilSurface(const Slot& slot, bool stencil) {
  const ChannelBitCounts bits = SlotBits(slot);
  if ((stencil ? bits.stencil : bits.depth) == 0) {
    return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  }
  if (CSRenderBuffer* renderBuffer = slot.renderBuffer) {
    const GLenum size = TakeSize(renderBuffer->Width(), renderBuffer->Height());
    if (size != GL_NO_ERROR) {
      return size;
    }
    if (slot.level != 0 || slot.target != 0 || renderBuffer->Surface() == nullptr) {
      return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    }
    depthSurface_ = renderBuffer->Surface();
    depthSurface_->AddRef();
    return GL_FRAMEBUFFER_COMPLETE;
  }
  CSTexture* texture = AsTexture(slot.texture);
  depthSurface_ =
      texture != nullptr ? texture->GetSurface(slot.level, FaceOf(slot.target)) : nullptr;
  if (depthSurface_ == nullptr) {
    return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  }
  // A texture's size is known only from its surface, so the surface is taken before the size is
  // compared.
  const GLenum size = TakeSize(GLsizei(depthSurface_->Width()), GLsizei(depthSurface_->Height()));
  return size != GL_NO_ERROR ? size : GLenum{GL_FRAMEBUFFER_COMPLETE};
}

GLenum CSFrameBuffer::ValidateDepth() {
  const CSRefBase* depth = AttachedObject(depth_);
  const CSRefBase* stencil = AttachedObject(stencil_);
  if (depth != nullptr) {
    const GLenum status = TakeDepthStencilSurface(depth_, false);
    // The same object in both slots needs no second surface, since its one surface serves depth
    // and stencil. Only two different objects go on to ValidateStencil.
    if (status != GL_FRAMEBUFFER_COMPLETE || stencil == nullptr || stencil == depth) {
      return status;
    }
    return ValidateStencil();
  }
  return stencil != nullptr ? TakeDepthStencilSurface(stencil_, true)
                            : GLenum{GL_FRAMEBUFFER_COMPLETE};
}

// A depth renderbuffer and another stencil renderbuffer of its size draw
// into one depth-stencil surface of the framebuffer's own; their own
// surfaces are not drawn into. Any other pair cannot share one.
GLenum CSFrameBuffer::ValidateStencil() {
  CSRenderBuffer* stencil = stencil_.renderBuffer;
  if (depth_.renderBuffer == nullptr || stencil == nullptr || stencil->Bits().stencil == 0 ||
      stencil_.level != 0 || stencil_.target != 0) {
    // A stencil renderbuffer without stencil bits is itself at fault and gives an incomplete
    // attachment; a pair refused for another reason, such as a texture in either slot, is
    // unsupported.
    return stencil != nullptr && stencil->Bits().stencil == 0
               ? GLenum{GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT}
               : GLenum{GL_FRAMEBUFFER_UNSUPPORTED};
  }
  const GLenum size = TakeSize(stencil->Width(), stencil->Height());
  if (size != GL_NO_ERROR) {
    return size;
  }
  // ValidateDepth has stored the depth renderbuffer's surface here; its reference must go before
  // the new surface overwrites the pointer.
  ReleaseAndClear(depthSurface_);
  Direct3DDevice9* device = Owner()->D3DDevice();
  if (device == nullptr ||
      !CheckD3DResult(
          device->CreateDepthStencilSurface(uint32_t(width_), uint32_t(height_), D3DFMT_D24S8,
                                            D3DMULTISAMPLE_NONE, 0, false, &depthSurface_, nullptr),
          __LINE__, kCSFrameBufferUnit)) {
    depthSurface_ = nullptr;
    return GL_FRAMEBUFFER_UNSUPPORTED;
  }
  return GL_FRAMEBUFFER_COMPLETE;
}

// Returns at once while bound. A complete, unchanged framebuffer is bound again with the surfaces
// it already holds, but one that failed is validated on each call, even if no slot changed.
GLenum CSFrameBuffer::ValidateAndBind() {
  if (bound_) {
    return status_;
  }
  if (changed_ || status_ != GL_FRAMEBUFFER_COMPLETE) {
    status_ = GL_FRAMEBUFFER_UNSUPPORTED;
    status_ = Validate();
    if (status_ != GL_FRAMEBUFFER_COMPLETE) {
      return status_;
    }
  }
  Device* device = Owner();
  if (Direct3DDevice9* d3dDevice = device->D3DDevice()) {
    // No attachment may be sampled while it is rendered to.
    for (uint32_t stage = 0; stage < kTextureUnits; ++stage) {
      CheckD3DResult(d3dDevice->SetTexture(stage, nullptr), __LINE__, kCSFrameBufferUnit);
    }
    // Setting render target 0 makes Direct3D 9 reset the viewport to the whole target, so the GL
    // viewport has to be applied again afterwards.
    CheckD3DResult(d3dDevice->SetRenderTarget(0, colourSurface_), __LINE__, kCSFrameBufferUnit);
    CheckD3DResult(d3dDevice->SetDepthStencilSurface(depthSurface_), __LINE__, kCSFrameBufferUnit);
  }
  bound_ = true;
  // Binding for a status query is no draw: the viewport waits for one.
  device->DeferViewport();
  return status_;
}

}  // namespace vitrel
