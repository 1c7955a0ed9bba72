/*
 * Implements the device: it owns the back buffer and automatic depth surface, keeps the current
 * targets, states, shaders and constants, and creates the other resources. The constructor and
 * Reset both build the implicit surfaces and default states from parameters_, so that has to be
 * set first. Create calls check the request, some of them against caps_ and StandInControl, and
 * hand out an object only when its memory exists. Current targets are counted references, while
 * shaders are stored without AddRef and dropped through ForgetShader. Clear writes real pixels
 * within the area that the viewport and scissor leave.
 */
#include "platform/Direct3DDevice9.h"

#include "platform/Direct3D9.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DShader9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/Direct3DSwapChain9.h"
#include "platform/FormatInfo.h"
#include "platform/RenderStateRules.h"
#include "platform/RetraceClock.h"
#include "platform/StandInControl.h"
#include "platform/StandInReport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace d3d9 {
namespace {

// Dynamic resources cannot live in the managed pool.
bool UsageFitsPool(uint32_t usage, D3DPOOL pool) {
  return (usage & D3DUSAGE_DYNAMIC) == 0 || pool != D3DPOOL_MANAGED;
}

}  // namespace

// Surface creation may fail without a sign here; the creator has to ask HasSurfaces before handing
// the device out.
Direct3DDevice9::Direct3DDevice9(Direct3D9* direct3D, const D3DPRESENT_PARAMETERS& parameters,
                                 uint32_t behaviorFlags, const D3DCAPS9& caps)
    : direct3D_(direct3D), parameters_(parameters), behaviorFlags_(behaviorFlags), caps_(caps) {
  direct3D_->AddRef();
  MakeImplicitSurfaces();
  SetDefaultStates();
}

// Surfaces go first and the parent interface last, mirroring the constructor.
Direct3DDevice9::~Direct3DDevice9() {
  ReleaseImplicitSurfaces();
  direct3D_->Release();
}

// Expects backBuffer_ and depthStencil_ to be null, as after ReleaseImplicitSurfaces: the pointers
// are overwritten without a release, and depthStencil_ is not touched when no automatic depth
// surface is wanted.
void Direct3DDevice9::MakeImplicitSurfaces() {
  const bool lockable = (parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  backBuffer_ = Direct3DSurface9::Create(parameters_.BackBufferFormat, parameters_.BackBufferWidth,
                                         parameters_.BackBufferHeight, D3DUSAGE_RENDERTARGET,
                                         D3DPOOL_DEFAULT, lockable);
  if (parameters_.EnableAutoDepthStencil) {
    depthStencil_ = Direct3DSurface9::Create(
        parameters_.AutoDepthStencilFormat, parameters_.BackBufferWidth,
        parameters_.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
  }
  // The current slots take references of their own, so an implicit surface that is also current
  // has a count of 2. Reset relies on this.
  ReplaceCurrent(&renderTarget_, backBuffer_);
  ReplaceCurrent(&depthTarget_, depthStencil_);
  viewport_ = D3DVIEWPORT9{0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f,
                           1.0f};
  scissor_ = RECT{0, 0, int32_t(parameters_.BackBufferWidth),
                  int32_t(parameters_.BackBufferHeight)};
}

// Fills the map with the known states only, which is what lets GetRenderState refuse others. The
// defaults depend on whether there is an automatic depth surface, and they are not recorded in
// stateCalls_.
void Direct3DDevice9::SetDefaultStates() {
  renderStates_.clear();
  for (uint32_t state = 0; state < 256; ++state) {
    const auto type = D3DRENDERSTATETYPE(state);
    if (RenderStateRules::IsKnown(type)) {
      renderStates_[state] = RenderStateRules::Default(type, parameters_.EnableAutoDepthStencil);
    }
  }
}

// The new surface is referenced before the old one is released, so setting the surface that is
// already current cannot destroy it. Null empties the slot.
void Direct3DDevice9::ReplaceCurrent(Direct3DSurface9** slot, Direct3DSurface9* surface) {
  if (surface != nullptr) {
    surface->AddRef();
  }
  if (*slot != nullptr) {
    (*slot)->Release();
  }
  *slot = surface;
}

// Gives up the current slots as well as the creation references; a target made by the application
// loses only the device's reference. Null members are accepted, so this also works after a failed
// creation.
void Direct3DDevice9::ReleaseImplicitSurfaces() {
  ReplaceCurrent(&renderTarget_, nullptr);
  ReplaceCurrent(&depthTarget_, nullptr);
  if (backBuffer_ != nullptr) {
    backBuffer_->Release();
    backBuffer_ = nullptr;
  }
  if (depthStencil_ != nullptr) {
    depthStencil_->Release();
    depthStencil_ = nullptr;
  }
}

HRESULT Direct3DDevice9::GetDeviceCaps(D3DCAPS9* caps) const {
  if (caps == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *caps = caps_;
  return D3D_OK;
}

// The level is held by StandInControl, not by the device.
HRESULT Direct3DDevice9::TestCooperativeLevel() const {
  return StandInControl::CooperativeLevel();
}

// All checks come before the first change, so a refused reset leaves surfaces and states as they
// were. A lost device cannot be reset until StandInControl reports another level.
HRESULT Direct3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  if (StandInControl::CooperativeLevel() == D3DERR_DEVICELOST) {
    return D3DERR_DEVICELOST;
  }
  // The device's own current-surface references do not count.
  auto heldElsewhere = [](const Direct3DSurface9* surface, const Direct3DSurface9* current) {
    // A back buffer that is the current target has 2 references of the device's own; one taken by
    // GetRenderTarget makes 3 and blocks the reset. When another surface is current, 1 is the
    // limit.
    return surface != nullptr && surface->References() > (surface == current ? 2 : 1);
  };
  const bool surfacesHeld =
      heldElsewhere(backBuffer_, renderTarget_) || heldElsewhere(depthStencil_, depthTarget_);
  // Default-pool resources register themselves through NoteDefaultPoolResource and must all be
  // gone by now.
  if (defaultPoolResources_ != 0 || surfacesHeld) {
    return D3DERR_INVALIDCALL;
  }
  samplers_.ResetStates();
  declaration_ = nullptr;
  std::fill(std::begin(streams_), std::end(streams_), StreamSource{});
  indices_ = nullptr;
  // The old surfaces are released before parameters_ changes and the new ones are made from it;
  // the default states then read the new depth setting.
  ReleaseImplicitSurfaces();
  parameters_ = *parameters;
  MakeImplicitSurfaces();
  SetDefaultStates();
  // A scene left open before the reset is dropped, so the next BeginScene is accepted.
  inScene_ = false;
  StandInControl::SetCooperativeLevel(D3D_OK);
  return HasSurfaces() ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

// Scenes do not nest: a second begin without an end is refused, and EndScene needs an open scene.
HRESULT Direct3DDevice9::BeginScene() {
  if (inScene_) {
    return D3DERR_INVALIDCALL;
  }
  inScene_ = true;
  return D3D_OK;
}

HRESULT Direct3DDevice9::EndScene() {
  if (!inScene_) {
    return D3DERR_INVALIDCALL;
  }
  inScene_ = false;
  return D3D_OK;
}

// Rectangles, window and region are ignored; only the interval the device was created or reset
// with counts.
HRESULT Direct3DDevice9::Present(const RECT*, const RECT*, NativeWindow, const void*) {
  return PresentFrame(parameters_.PresentationInterval);
}

// Only a frame that gets through waits for retraces and is counted.
HRESULT Direct3DDevice9::PresentFrame(uint32_t presentationInterval) {
  HRESULT injected = D3D_OK;
  // An injected result is taken before the device state is looked at, so it is returned even while
  // the device is lost.
  if (StandInControl::TakeInjectedPresentResult(&injected)) {
    return injected;
  }
  // Any level other than D3D_OK is reported as lost, including one that would already allow a
  // reset.
  if (StandInControl::CooperativeLevel() != D3D_OK) {
    return D3DERR_DEVICELOST;
  }
  RetraceClock::Wait(RetraceClock::RetracesOf(presentationInterval));
  ++presents_;
  StandInControl::NotePresent();
  StandInReport::NotePresent();
  return D3D_OK;
}

// Unlike Direct3D9::CreateDevice, this does not fall back to the window's size: both dimensions
// must be given, and the chain must be windowed.
HRESULT Direct3DDevice9::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters,
                                                   Direct3DSwapChain9** swapChain) {
  if (swapChain == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *swapChain = nullptr;
  if (parameters == nullptr || !parameters->Windowed || parameters->BackBufferWidth == 0 ||
      parameters->BackBufferHeight == 0 ||
      !StandInControl::IsFormatSupported(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET,
                                         parameters->BackBufferFormat)) {
    return D3DERR_INVALIDCALL;
  }
  auto* created = new (std::nothrow) Direct3DSwapChain9(this, *parameters);
  if (created == nullptr) {
    return E_OUTOFMEMORY;
  }
  // The chain exists but its back buffer does not, so it is released instead of handed out.
  if (!created->HasBackBuffer()) {
    created->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *swapChain = created;
  return D3D_OK;
}

// Only target 0 exists. The caller receives a reference and has to release it, or a later Reset
// may be refused.
HRESULT Direct3DDevice9::GetRenderTarget(uint32_t index, Direct3DSurface9** surface) {
  if (surface == nullptr || index != 0) {
    return D3DERR_INVALIDCALL;
  }
  if (renderTarget_ == nullptr) {
    *surface = nullptr;
    return D3DERR_NOTFOUND;
  }
  renderTarget_->AddRef();
  *surface = renderTarget_;
  return D3D_OK;
}

HRESULT Direct3DDevice9::GetDepthStencilSurface(Direct3DSurface9** surface) {
  if (surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  if (depthTarget_ == nullptr) {
    *surface = nullptr;
    return D3DERR_NOTFOUND;
  }
  depthTarget_->AddRef();
  *surface = depthTarget_;
  return D3D_OK;
}

// The target cannot be unset: null is refused, unlike for the depth surface.
HRESULT Direct3DDevice9::SetRenderTarget(uint32_t index, Direct3DSurface9* surface) {
  if (index != 0 || surface == nullptr || (surface->Usage() & D3DUSAGE_RENDERTARGET) == 0) {
    return D3DERR_INVALIDCALL;
  }
  ReplaceCurrent(&renderTarget_, surface);
  // A new target resets viewport and scissor to its full size, so custom ones must be set again
  // afterwards. The scissor change is not recorded in stateCalls_.
  viewport_ = D3DVIEWPORT9{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
  scissor_ = RECT{0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
  return D3D_OK;
}

// Null is valid and leaves the device without depth; Clear then refuses the depth and stencil
// flags.
HRESULT Direct3DDevice9::SetDepthStencilSurface(Direct3DSurface9* surface) {
  if (surface != nullptr && (surface->Usage() & D3DUSAGE_DEPTHSTENCIL) == 0) {
    return D3DERR_INVALIDCALL;
  }
  ReplaceCurrent(&depthTarget_, surface);
  return D3D_OK;
}

HRESULT Direct3DDevice9::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, uint32_t,
                                            bool lockable, Direct3DSurface9** surface, void*) {
  if (surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *surface = nullptr;
  // Multisampling is not offered, and the size limits are those for textures.
  if (multiSample != D3DMULTISAMPLE_NONE || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight ||
      !StandInControl::IsFormatSupported(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, format)) {
    return D3DERR_INVALIDCALL;
  }
  *surface = Direct3DSurface9::Create(format, width, height, D3DUSAGE_RENDERTARGET,
                                      D3DPOOL_DEFAULT, lockable);
  return *surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

// The same checks as for render targets, but the result cannot be locked whatever the caller asks
// for.
HRESULT Direct3DDevice9::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                   D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, uint32_t,
                                                   bool, Direct3DSurface9** surface, void*) {
  if (surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *surface = nullptr;
  if (multiSample != D3DMULTISAMPLE_NONE || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight ||
      !StandInControl::IsFormatSupported(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, format)) {
    return D3DERR_INVALIDCALL;
  }
  *surface = Direct3DSurface9::Create(format, width, height, D3DUSAGE_DEPTHSTENCIL,
                                      D3DPOOL_DEFAULT, false);
  return *surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Direct3DDevice9::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                     D3DFORMAT format, D3DPOOL pool,
                                                     Direct3DSurface9** surface, void*) {
  if (surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *surface = nullptr;
  // Any pool except the managed one is passed on, and the surface can be locked.
  if (pool == D3DPOOL_MANAGED) {
    return D3DERR_INVALIDCALL;
  }
  *surface = Direct3DSurface9::Create(format, width, height, 0, pool, true);
  return *surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

// Copies the target into system memory without converting or scaling, hence the demand for equal
// format and size. The bytes are read directly, so the target need not be lockable.
HRESULT Direct3DDevice9::GetRenderTargetData(Direct3DSurface9* renderTarget,
                                             Direct3DSurface9* destination) {
  if (renderTarget == nullptr || destination == nullptr ||
      (renderTarget->Usage() & D3DUSAGE_RENDERTARGET) == 0 ||
      destination->Pool() != D3DPOOL_SYSTEMMEM || renderTarget->Format() != destination->Format() ||
      renderTarget->Width() != destination->Width() ||
      renderTarget->Height() != destination->Height()) {
    return D3DERR_INVALIDCALL;
  }
  // Copied row by row because the two pitches may differ; only pixel bytes move. A row of 100
  // A8R8G8B8 pixels is 400 bytes.
  const uint32_t rowBytes = renderTarget->Width() * BytesPerPixel(renderTarget->Format());
  for (uint32_t row = 0; row < renderTarget->Height(); ++row) {
    std::memcpy(destination->Contents().data() + size_t(row) * destination->Pitch(),
                renderTarget->Contents().data() + size_t(row) * renderTarget->Pitch(), rowBytes);
  }
  return D3D_OK;
}

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT both{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  // Rectangles that do not meet give an empty one, not a negative size: 0 to 100 against 200 to
  // 300 gives left 200 and right 100, and right is raised to 200.
  if (both.right < both.left) {
    both.right = both.left;
  }
  if (both.bottom < both.top) {
    both.bottom = both.top;
  }
  return both;
}

RECT WholeOf(const Direct3DSurface9& surface) {
  return RECT{0, 0, int32_t(surface.Width()), int32_t(surface.Height())};
}

// The colour as the pixel value of a render target format; false for
// formats the stand-in does not clear.
bool ColourValue(D3DFORMAT format, D3DCOLOR colour, uint32_t* value) {
  const uint32_t a = colour >> 24;
  const uint32_t r = (colour >> 16) & 0xFF;
  const uint32_t g = (colour >> 8) & 0xFF;
  const uint32_t b = colour & 0xFF;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
      *value = colour;
      return true;
    // Red and blue change places: 0x80FF4020 becomes 0x802040FF.
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      *value = a << 24 | b << 16 | g << 8 | r;
      return true;
    // The low bits of each channel are cut off, not rounded: 0xFFFF8040 gives 31, 32 and 8, packed
    // as 0xFC08.
    case D3DFMT_R5G6B5:
      *value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
      return true;
    // One bit of alpha remains, set from 128 upwards.
    case D3DFMT_A1R5G5B5:
      *value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      return true;
    case D3DFMT_A4R4G4B4:
      *value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
      return true;
    default:
      return false;
  }
}

// In double: a float cannot hold 2^24 - 1 plus a half.
uint32_t Scaled(float z, uint32_t maximum) {
  // A NaN fails the first comparison and becomes 0. For z 0.5 and a maximum of 0xFFFF the result
  // is 32767.5 + 0.5 = 32768.
  const double clamped = z > 0.0f ? (z < 1.0f ? double(z) : 1.0) : 0.0;
  return uint32_t(clamped * double(maximum) + 0.5);
}

}  // namespace

// The viewport limits a clear at all times, the scissor only while its test is enabled. The result
// may be empty.
RECT Direct3DDevice9::ClearArea() const {
  RECT area{int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
            int32_t(viewport_.Y + viewport_.Height)};
  const auto scissorTest = renderStates_.find(D3DRS_SCISSORTESTENABLE);
  if (scissorTest != renderStates_.end() && scissorTest->second != 0) {
    area = Intersect(area, scissor_);
  }
  return area;
}

// All refusals happen before the first pixel is written, so a failed clear changes nothing. Depth
// and stencil are prepared as one value and one mask, so a single Fill handles both.
HRESULT Direct3DDevice9::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags,
                               D3DCOLOR colour, float z, uint32_t stencil) {
  const uint32_t known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const bool depthFlags = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // count and rects must be both given or both absent. The test for a missing depth surface stands
  // before the stencil test, which reads the surface's format.
  if ((count == 0) != (rects == nullptr) || flags == 0 || (flags & ~known) != 0 ||
      renderTarget_ == nullptr || (depthFlags && depthTarget_ == nullptr) ||
      ((flags & D3DCLEAR_STENCIL) != 0 && depthTarget_->Format() != D3DFMT_D24S8)) {
    return D3DERR_INVALIDCALL;
  }
  uint32_t colourValue = 0;
  // The colour format matters only when the target is cleared; a depth-only clear works with any
  // target format.
  if ((flags & D3DCLEAR_TARGET) != 0 &&
      !ColourValue(renderTarget_->Format(), colour, &colourValue)) {
    return D3DERR_INVALIDCALL;
  }
  uint32_t depthValue = 0;
  uint32_t depthMask = 0;
  if (depthFlags) {
    if (depthTarget_->Format() == D3DFMT_D16) {
      depthValue = Scaled(z, 0xFFFF);
      depthMask = (flags & D3DCLEAR_ZBUFFER) != 0 ? 0xFFFF : 0;
    } else if (depthTarget_->Format() == D3DFMT_D24X8) {
      // Depth in the top 24 bits; the low byte is unused and cleared with
      // it, so that the clear writes whole pixels.
      depthValue = Scaled(z, 0xFFFFFF) << 8;
      depthMask = (flags & D3DCLEAR_ZBUFFER) != 0 ? 0xFFFFFFFFu : 0;
    } else {
      // Depth in the top 24 bits, stencil in the low byte.
      depthValue = Scaled(z, 0xFFFFFF) << 8 | (stencil & 0xFF);
      // The mask protects the part that was not asked for. With z 1 and stencil 5 the value is
      // 0xFFFFFF05; a depth-only clear uses mask 0xFFFFFF00 and keeps the old stencil byte.
      depthMask = ((flags & D3DCLEAR_ZBUFFER) != 0 ? 0xFFFFFF00u : 0) |
                  ((flags & D3DCLEAR_STENCIL) != 0 ? 0xFFu : 0);
    }
  }
  const RECT area = ClearArea();
  const RECT whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // Without rectangles the loop still runs once, with a limitless rectangle that leaves the area
  // as it is.
  for (uint32_t index = 0; index < (count == 0 ? 1 : count); ++index) {
    const RECT part =
        count == 0 ? Intersect(area, whole)
                   : Intersect(area, RECT{rects[index].x1, rects[index].y1, rects[index].x2,
                                          rects[index].y2});
    if ((flags & D3DCLEAR_TARGET) != 0) {
      // Each surface is clipped to its own size, since the viewport is checked against the render
      // target only and the depth surface may be smaller.
      renderTarget_->Fill(Intersect(part, WholeOf(*renderTarget_)), colourValue, 0xFFFFFFFF);
    }
    if (depthMask != 0) {
      depthTarget_->Fill(Intersect(part, WholeOf(*depthTarget_)), depthValue, depthMask);
    }
  }
  return D3D_OK;
}

namespace {

// True for 0 as well; the caller refuses empty sizes first. 256 & 255 is 0, while 96 & 95 is 64.
bool IsPowerOfTwo(uint32_t value) { return (value & (value - 1)) == 0; }

// Halves the longer side down to 1: 256x64 has 9 levels, 5x3 has 3 (5, 2, 1).
uint32_t FullChain(uint32_t width, uint32_t height) {
  uint32_t size = width > height ? width : height;
  uint32_t levels = 1;
  while (size > 1) {
    size /= 2;
    ++levels;
  }
  return levels;
}

// Second stage of texture creation. The output is written only on success, so callers set it to
// null beforehand; a texture with an incomplete chain is released along with the levels it has.
template <class Texture>
HRESULT Finish(Texture* made, Texture** texture) {
  if (made == nullptr) {
    return E_OUTOFMEMORY;
  }
  if (!made->MakeSurfaces()) {
    made->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *texture = made;
  return D3D_OK;
}

}  // namespace

// levels is both input and output: 0 is replaced by the full chain length, and the caller must
// create the texture with the updated number.
HRESULT Direct3DDevice9::CheckTextureRequest(D3DRESOURCETYPE type, uint32_t width,
                                             uint32_t height, uint32_t usage, D3DFORMAT format,
                                             D3DPOOL pool, uint32_t* levels) const {
  const uint32_t surfaceUsage = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
  const bool lockingUsage = surfaceUsage != 0 || (usage & D3DUSAGE_DYNAMIC) != 0;
  // Managed textures can be neither dynamic nor targets, and system-memory ones cannot be targets.
  // The format query sees only the target usages, so a dynamic request is judged like a plain one.
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || (pool == D3DPOOL_MANAGED && lockingUsage) ||
      (pool == D3DPOOL_SYSTEMMEM && surfaceUsage != 0) ||
      !StandInControl::IsFormatSupported(D3DRTYPE_TEXTURE, surfaceUsage, format)) {
    return D3DERR_INVALIDCALL;
  }
  const uint32_t chain = FullChain(width, height);
  if (*levels == 0) {
    *levels = chain;
  }
  if (*levels > chain) {
    return D3DERR_INVALIDCALL;
  }
  const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
  if (type == D3DRTYPE_CUBETEXTURE) {
    // The capabilities that Direct3D9 fills in leave out D3DPTEXTURECAPS_CUBEMAP_POW2, so cube
    // edges of any length pass with them.
    return powerOfTwo || (caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) == 0
               ? D3D_OK
               : D3DERR_INVALIDCALL;
  }
  if (powerOfTwo || (caps_.TextureCaps & D3DPTEXTURECAPS_POW2) == 0) {
    return D3D_OK;
  }
  const bool conditional = (caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
  // Other sizes are allowed with a single level only. The count has been filled in by now, so
  // 100x100 with levels 0 means 7 levels and is refused, while levels 1 is accepted.
  return conditional && *levels == 1 ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Direct3DDevice9::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                       uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                       Direct3DTexture9** texture, void*) {
  if (texture == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *texture = nullptr;
  const HRESULT checked =
      CheckTextureRequest(D3DRTYPE_TEXTURE, width, height, usage, format, pool, &levels);
  if (Failed(checked)) {
    return checked;
  }
  return Finish(new (std::nothrow)
                    Direct3DTexture9(this, width, height, levels, usage, format, pool),
                texture);
}

HRESULT Direct3DDevice9::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                           D3DFORMAT format, D3DPOOL pool,
                                           Direct3DCubeTexture9** texture, void*) {
  if (texture == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *texture = nullptr;
  const HRESULT checked =
      CheckTextureRequest(D3DRTYPE_CUBETEXTURE, edge, edge, usage, format, pool, &levels);
  if (Failed(checked)) {
    return checked;
  }
  return Finish(new (std::nothrow) Direct3DCubeTexture9(this, edge, levels, usage, format, pool),
                texture);
}

// Copies from system memory to the default pool. The source may have more levels than the
// destination; the surplus small ones are ignored.
HRESULT Direct3DDevice9::UpdateTexture(Direct3DBaseTexture9* source,
                                       Direct3DBaseTexture9* destination) {
  if (source == nullptr || destination == nullptr || source == destination ||
      source->Pool() != D3DPOOL_SYSTEMMEM || destination->Pool() != D3DPOOL_DEFAULT ||
      source->Type() != destination->Type() || source->Format() != destination->Format() ||
      source->Width() != destination->Width() || source->Height() != destination->Height() ||
      source->GetLevelCount() < destination->GetLevelCount()) {
    return D3DERR_INVALIDCALL;
  }
  const uint32_t faces = source->Type() == D3DRTYPE_CUBETEXTURE ? 6 : 1;
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < destination->GetLevelCount(); ++level) {
      // Equal top sizes make each level the same size on both sides, so whole contents are
      // assigned without a row loop. Both surfaces exist because the source has at least as many
      // levels.
      destination->Surface(face, level)->Contents() = source->Surface(face, level)->Contents();
    }
  }
  return D3D_OK;
}

// The device adds no checks of its own to the texture and sampler calls; their results come from
// samplers_.
HRESULT Direct3DDevice9::SetTexture(uint32_t stage, Direct3DBaseTexture9* texture) {
  return samplers_.SetTexture(stage, texture);
}

HRESULT Direct3DDevice9::GetTexture(uint32_t stage, Direct3DBaseTexture9** texture) const {
  return samplers_.GetTexture(stage, texture);
}

HRESULT Direct3DDevice9::SetSamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type,
                                         uint32_t value) {
  return samplers_.SetState(stage, type, value);
}

HRESULT Direct3DDevice9::GetSamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type,
                                         uint32_t* value) const {
  return samplers_.GetState(stage, type, value);
}

namespace {

// A new buffer is handed out only with its memory.
template <class Buffer>
HRESULT KeepWithMemory(Buffer** buffer) {
  // A null pointer means the object itself could not be allocated. An object without memory is
  // released, which also undoes its device reference and default-pool count.
  if (*buffer != nullptr && !(*buffer)->HasMemory()) {
    (*buffer)->Release();
    *buffer = nullptr;
  }
  return *buffer != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT Direct3DDevice9::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                            D3DPOOL pool, Direct3DVertexBuffer9** buffer,
                                            void*) {
  if (buffer == nullptr || length == 0 || !UsageFitsPool(usage, pool)) {
    return D3DERR_INVALIDCALL;
  }
  *buffer = new (std::nothrow) Direct3DVertexBuffer9(this, length, usage, fvf, pool);
  return KeepWithMemory(buffer);
}

HRESULT Direct3DDevice9::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool, Direct3DIndexBuffer9** buffer, void*) {
  // The format decides the index size, so only the two index formats are accepted.
  if (buffer == nullptr || length == 0 || !UsageFitsPool(usage, pool) ||
      (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  *buffer = new (std::nothrow) Direct3DIndexBuffer9(this, length, usage, format, pool);
  return KeepWithMemory(buffer);
}

HRESULT Direct3DDevice9::CreateVertexShader(const uint32_t* function,
                                            Direct3DVertexShader9** shader) {
  // An empty result stands for code that was refused; the version from caps_ is passed along for
  // that decision.
  std::vector<uint32_t> code = ReadShaderCode(function, 0xFFFE, caps_.VertexShaderVersion);
  if (shader == nullptr || code.empty()) {
    return D3DERR_INVALIDCALL;
  }
  *shader = new (std::nothrow) Direct3DVertexShader9(this, std::move(code));
  return *shader != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT Direct3DDevice9::CreatePixelShader(const uint32_t* function,
                                           Direct3DPixelShader9** shader) {
  std::vector<uint32_t> code = ReadShaderCode(function, 0xFFFF, caps_.PixelShaderVersion);
  if (shader == nullptr || code.empty()) {
    return D3DERR_INVALIDCALL;
  }
  *shader = new (std::nothrow) Direct3DPixelShader9(this, std::move(code));
  return *shader != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

// No AddRef is made here, so a shader that goes away has to be passed to ForgetShader. Null unsets
// the shader.
HRESULT Direct3DDevice9::SetVertexShader(Direct3DVertexShader9* shader) {
  vertexShader_ = shader;
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetPixelShader(Direct3DPixelShader9* shader) {
  pixelShader_ = shader;
  return D3D_OK;
}

// Clears the current pointers if they name this shader, so that none is left to a destroyed
// object. Other shaders stay set.
void Direct3DDevice9::ForgetShader(const Direct3DShader9* shader) {
  if (vertexShader_ == shader) {
    vertexShader_ = nullptr;
  }
  if (pixelShader_ == shader) {
    pixelShader_ = nullptr;
  }
}

namespace {

HRESULT StoreConstants(std::vector<float>& registers, uint32_t limit, uint32_t start,
                       const float* data, uint32_t count) {
  // Subtracting after the start test cannot wrap. With a limit of 32, start 30 takes a count of 2
  // but not 3.
  if (data == nullptr || start > limit || count > limit - start) {
    return D3DERR_INVALIDCALL;
  }
  // The first call creates the full register file as zeros, 1024 floats for 256 registers; later
  // calls keep what is there.
  registers.resize(size_t(limit) * 4);
  std::copy(data, data + size_t(count) * 4, registers.begin() + ptrdiff_t(start) * 4);
  return D3D_OK;
}

}  // namespace

HRESULT Direct3DDevice9::SetVertexShaderConstantF(uint32_t start, const float* data,
                                                  uint32_t count) {
  return StoreConstants(vertexConstants_, caps_.MaxVertexShaderConst, start, data, count);
}

HRESULT Direct3DDevice9::SetPixelShaderConstantF(uint32_t start, const float* data,
                                                 uint32_t count) {
  // ps_2_0 has 32 float registers, ps_3_0 224.
  const uint32_t limit = caps_.PixelShaderVersion >= PixelShaderVersion(3, 0) ? 224 : 32;
  return StoreConstants(pixelConstants_, limit, start, data, count);
}

HRESULT Direct3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
  if (viewport == nullptr || renderTarget_ == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  // Summed in 64 bits so that a huge offset cannot wrap back inside the target.
  const bool inside = uint64_t(viewport->X) + viewport->Width <= renderTarget_->Width() &&
                      uint64_t(viewport->Y) + viewport->Height <= renderTarget_->Height();
  // NaN fails these comparisons and is refused. MinZ greater than MaxZ is accepted.
  const bool depthInRange = viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f &&
                            viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f;
  if (!inside || !depthInRange) {
    return D3DERR_INVALIDCALL;
  }
  viewport_ = *viewport;
  return D3D_OK;
}

HRESULT Direct3DDevice9::GetViewport(D3DVIEWPORT9* viewport) const {
  if (viewport == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *viewport = viewport_;
  return D3D_OK;
}

// The rectangle may be empty or reach beyond the target; ClearArea and Clear cut it down later.
// Accepted calls are also appended to stateCalls_ in order.
HRESULT Direct3DDevice9::SetScissorRect(const RECT* rect) {
  if (rect == nullptr || rect->left < 0 || rect->top < 0 || rect->right < rect->left ||
      rect->bottom < rect->top) {
    return D3DERR_INVALIDCALL;
  }
  scissor_ = *rect;
  StateCall call;
  call.kind = StateCall::Kind::ScissorRect;
  call.rect = *rect;
  stateCalls_.push_back(call);
  return D3D_OK;
}

HRESULT Direct3DDevice9::GetScissorRect(RECT* rect) const {
  if (rect == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *rect = scissor_;
  return D3D_OK;
}

// A value the rules refuse changes nothing and is not recorded. Accepted calls are recorded even
// when the value is the same as before, so stateCalls_ shows repeated settings too.
HRESULT Direct3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (!RenderStateRules::Accepts(state, value)) {
    return D3DERR_INVALIDCALL;
  }
  renderStates_[state] = value;
  StateCall call;
  call.state = state;
  call.value = value;
  stateCalls_.push_back(call);
  return D3D_OK;
}

// Succeeds for states that have a default or were set before; others are not in the map and are
// refused.
HRESULT Direct3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const {
  const auto found = renderStates_.find(state);
  if (value == nullptr || found == renderStates_.end()) {
    return D3DERR_INVALIDCALL;
  }
  *value = found->second;
  return D3D_OK;
}

}  // namespace d3d9
