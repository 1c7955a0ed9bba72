// Device.cpp, in order: creation (capabilities, the extension text, the
// default surfaces); following the window and the frame's streaming
// buffers; presenting, a lost device, reset and destruction; strings,
// scratch memory, GL errors and render state. The object names and the
// bindings are in DeviceObjects.cpp.

#include "Device.h"

#include "CSFrameBuffer.h"
#include "CSTexture.h"
#include "Context.h"
#include "FailureSite.h"
#include "Log.h"
#include "ProcessState.h"
#include "ReleaseAndClear.h"
#include "RenderStateApplier.h"
#include "ShaderModel.h"
#include "platform/Direct3D9.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/Direct3DSwapChain9.h"
#include "platform/XDisplayConnection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace vitrel {

using namespace d3d9;

// External linkage comes from the extern declaration in Device.h; a const array at namespace scope
// would otherwise be private to this unit.
const char kVendorText[] = "QZ OpenGLES2 to D3D9 emulator (vitrel@tolvar.invalid)";

namespace {

constexpr const char* kDeviceUnit = "Device";

// Each kind of streaming buffer comes in two sizes, 4 MB and 4 kB for vertices, 1 MB and 2 kB for
// indices. StreamingVertices and StreamingIndices compare against these same constants, so a
// changed size moves the choice along with the buffer.
constexpr uint32_t kStreamVertexBytes = 4194304;
constexpr uint32_t kStreamVertexBytesSmall = 4096;
constexpr uint32_t kStreamIndexBytes = 1048576;
constexpr uint32_t kStreamIndexBytesSmall = 2048;
constexpr uint32_t kStreamUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

// Every bit of bits must be present: value 6 with bits 2 holds, value 6 with bits 3 does not,
// though they share a bit. A plain test for non-zero would accept a device with only one of
// several required capabilities.
bool AllBitsSet(uint32_t value, uint32_t bits) { return (value & bits) == bits; }

}  // namespace

// ---- creation ----

Device::Device(const EglConfig& config, EglDisplay* display, NativeWindow window,
               std::shared_ptr<XDisplayConnection> windowSystem)
    : config_(config), display_(display), windowWatch_(std::move(windowSystem), window) {
  // The surface has its window's size from the start, device or not.
  if (!windowWatch_.Measure(&clientWidth_, &clientHeight_)) {
    clientWidth_ = 0;
    clientHeight_ = 0;
  }
  // Default textures exist from construction on, before any Direct3D device does, because the
  // destructor releases them even when Create never ran.
  RenewDefaultTextures();
}

Device::~Device() {
  // Does nothing for a surface whose device was never created, which is why the objects and the
  // scratch memory are dealt with again below.
  Destroy();
  // Every context bound to this surface forgets it, not only the one the
  // surface records, so that none keeps a pointer to freed memory.
  LiveContexts().ForEach([this](Context& context) {
    if (context.Surface() == this) {
      context.ForgetSurface();
    }
  });
  DestroyAllObjects();
  // After a Destroy that did its work these are the fresh pair ResetState made, not the ones the
  // client used; the earlier pair was released there.
  defaultTexture2D_->Release();
  defaultCubeMap_->Release();
  if (scratch_ != nullptr) {
    FreeCounted(scratch_);
  }
}

// Builds the Direct3D side in dependency order: interface, device, capabilities, then everything
// that needs the device. Each failure after the interface exists goes through ClearDirect3DSide,
// so a later call starts again from nothing.
bool Device::Create() {
  if (created_) {
    return true;
  }
  if (windowWatch_.Window() == 0) {
    return false;
  }
  // Measured again because the window may have changed size since the surface was constructed, and
  // the back buffer, viewport and scissor below are all taken from these two values.
  if (!windowWatch_.Measure(&clientWidth_, &clientHeight_)) {
    clientWidth_ = 0;
    clientHeight_ = 0;
  }
  direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
  if (direct3D_ == nullptr) {
    SetFailureSite(kDeviceUnit, __LINE__);
    LogGLESError("Cannot create D3D9 interface !");
    return false;
  }

  // Fields not named below stay zero. The structure is kept as a member since FollowWindowSize
  // copies it for a new swap chain and Reset passes it to the device again.
  presentParameters_ = D3DPRESENT_PARAMETERS{};
  presentParameters_.BackBufferWidth = clientWidth_;
  presentParameters_.BackBufferHeight = clientHeight_;
  presentParameters_.BackBufferFormat = config_.colourFormat;
  presentParameters_.BackBufferCount = 2;
  presentParameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentParameters_.hDeviceWindow = windowWatch_.Window();
  presentParameters_.Windowed = true;
  presentParameters_.EnableAutoDepthStencil = true;
  presentParameters_.AutoDepthStencilFormat = config_.depthFormat;
  // A lockable back buffer lets the processor read its pixels directly. Discarding the depth
  // surface means its contents cannot be relied on after a present.
  presentParameters_.Flags =
      D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
  presentParameters_.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

  const uint32_t hardware =
      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE | D3DCREATE_MULTITHREADED;
  if (Failed(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, windowWatch_.Window(), hardware,
                                     &presentParameters_, &d3dDevice_))) {
    SetFailureSite(kDeviceUnit, __LINE__);
    LogGLESMessage(
        "Failed to create device with HARDWARE_VERTEXPROCESSING switching to "
        "SOFTWARE_VERTEXPROCESSING !");
    // Set before the second attempt; if that fails as well, ClearDirect3DSide puts it back to
    // false.
    softwareVertexProcessing_ = true;
    if (Failed(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, windowWatch_.Window(),
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters_,
                                       &d3dDevice_))) {
      SetFailureSite(kDeviceUnit, __LINE__);
      LogGLESError("Cannot create D3D device with specified flags !");
      ClearDirect3DSide();
      return false;
    }
  }

  D3DADAPTER_IDENTIFIER9 adapter;
  CheckD3DResult(direct3D_->GetAdapterIdentifier(0, 0, &adapter), __LINE__, kDeviceUnit);
  SetFailureSite(kDeviceUnit, __LINE__);
  LogGLESMessage("Driver name : [%s]", adapter.Driver);
  LogGLESMessage("Driver desc : [%s]", adapter.Description);
  LogGLESMessage("Device name : [%s]", adapter.DeviceName);
  LogGLESMessage("Vendor ID   : [%i]", int(adapter.VendorId));
  LogGLESMessage("Device ID   : [%i]", int(adapter.DeviceId));
  LogGLESMessage("SubSys ID   : [%i]", int(adapter.SubSysId));
  LogGLESMessage("Revision    : [%i]", int(adapter.Revision));
  LogGLESMessage("WHQL        : [%X]", adapter.WHQLLevel);
  LogGLESMessage("D3D device created !");

  CheckD3DResult(d3dDevice_->GetDeviceCaps(&caps_), __LINE__, kDeviceUnit);
  // Asks whether DXT1 textures can be used with an X8R8G8B8 display mode. The answer only decides
  // whether the extension is offered; a device without it is still accepted.
  dxt1_ = !Failed(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                               D3DRTYPE_TEXTURE, D3DFMT_DXT1));
  // Depth textures come in the two types GL_OES_depth_texture names:
  // 16-bit (GL_UNSIGNED_SHORT) and 24-bit (GL_UNSIGNED_INT).
  auto depthTexture = [this](D3DFORMAT format) {
    return !Failed(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, format));
  };
  // Both formats are needed, since the extension is offered as a whole: a device with D16 textures
  // but no D24X8 ones does not get it.
  depthTexture_ = depthTexture(D3DFMT_D16) && depthTexture(D3DFMT_D24X8);

  const bool capable = CheckRequiredCaps();
  // One limit serves both directions, so it is the smaller of the two: a device allowing 4096 by
  // 2048 gives 2048.
  maxTextureSize_ = caps_.MaxTextureWidth < caps_.MaxTextureHeight ? caps_.MaxTextureWidth
                                                                   : caps_.MaxTextureHeight;
  maxCubeMapSize_ = maxTextureSize_;
  max3DTextureSize_ = caps_.MaxVolumeExtent;
  // Acted on only here, before the frame's resources are made. The limits just stored are zeroed
  // again by ClearDirect3DSide.
  if (!capable) {
    ClearDirect3DSide();
    return false;
  }

  BuildExtensionText();
  AcquireDefaultSurfaces();
  // OpenGL ES starts with the viewport and scissor box covering the whole window.
  renderState_.viewport = GlRect{0, 0, GLsizei(clientWidth_), GLsizei(clientHeight_)};
  renderState_.scissor = renderState_.viewport;
  CreateStreamingBuffers();
  // From here on a scene is open between calls: drawing needs one, and Present closes it and opens
  // the next.
  CheckD3DResult(d3dDevice_->BeginScene(), __LINE__, kDeviceUnit);
  // Set last, because Present, Reset and Destroy take it as the sign that the device and the
  // frame's resources have been set up.
  created_ = true;
  return true;
}

// Evaluates every requirement before answering, so the log names all missing features of a device
// at once and not just the first. It reads caps_, which must be filled beforehand, and sets
// conditionalNonPow2_ on the way.
bool Device::CheckRequiredCaps() {
  struct Check {
    bool holds;
    const char* message;
  };
  auto renderTarget = [this](D3DFORMAT format) {
    return !Failed(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, format));
  };
  auto depthStencil = [this](D3DFORMAT format) {
    return !Failed(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format));
  };
  // Any of these three bits means sizes are restricted to powers of two for some texture kind.
  // With none set the device is unrestricted and conditionalNonPow2_ stays false. With POW2 and
  // NONPOW2CONDITIONAL set it becomes true and the device passes; with POW2 alone the check fails.
  const uint32_t pow2Limits =
      D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
  const bool limitedNonPow2 = (caps_.TextureCaps & pow2Limits) != 0;
  conditionalNonPow2_ =
      limitedNonPow2 && (caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;

  const Check checks[] = {
      {AllBitsSet(caps_.PrimitiveMiscCaps,
                  D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_BLENDOP),
       "Separate alpha blend not supported"},
      {AllBitsSet(caps_.SrcBlendCaps, D3DPBLENDCAPS_BLENDFACTOR) &&
           AllBitsSet(caps_.DestBlendCaps, D3DPBLENDCAPS_BLENDFACTOR),
       "Blend factor not supported"},
      {caps_.VertexShaderVersion >= kRequiredVertexShaderVersion, kMissingVertexShaderText},
      {caps_.PixelShaderVersion >= kRequiredPixelShaderVersion, kMissingPixelShaderText},
      {AllBitsSet(caps_.TextureCaps, D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP),
       "Cubemaps or Volumes not present"},
      {!limitedNonPow2 || conditionalNonPow2_, "NonPow2 textures support not present"},
      {renderTarget(D3DFMT_A8R8G8B8) && renderTarget(D3DFMT_X8R8G8B8),
       "Missing X8R8G8B8 or A8R8G8B8 RT format support"},
      {depthStencil(D3DFMT_D16) && depthStencil(D3DFMT_D24X8) && depthStencil(D3DFMT_D24S8),
       "Missing D16, D24X8 or D24S8 Depthbuffer format support"},
      {AllBitsSet(caps_.StencilCaps, D3DSTENCILCAPS_TWOSIDED),
       "Missing two sided stencil support"},
      {AllBitsSet(caps_.DevCaps2, D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES),
       "Missing stretch rect support"},
      {AllBitsSet(caps_.DevCaps2, D3DDEVCAPS2_STREAMOFFSET), "Missing stream offset support"},
      {AllBitsSet(caps_.PrimitiveMiscCaps, D3DPMISCCAPS_COLORWRITEENABLE),
       "Missing individual color mask write support"},
      {AllBitsSet(caps_.DeclTypes, D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N |
                                       D3DDTCAPS_SHORT4N),
       "Missing some vdecl types support"},
  };
  // The loop has no early exit; one unmet entry is enough to turn the result false.
  bool capable = true;
  for (const Check& check : checks) {
    if (!check.holds) {
      SetFailureSite(kDeviceUnit, __LINE__);
      LogGLESError("%s - this feature must be present ... shuting down device !", check.message);
      capable = false;
    }
  }
  return capable;
}

void Device::BuildExtensionText() {
  auto renderTarget = [this](D3DFORMAT format) {
    return !Failed(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, format));
  };
  // Needs one, two and four channel targets alike, since the extension is offered for all of them
  // or not at all. The same holds for the 32-bit formats below.
  halfFloat_ = renderTarget(D3DFMT_R16F) && renderTarget(D3DFMT_G16R16F) &&
               renderTarget(D3DFMT_A16B16G16R16F);
  float_ = renderTarget(D3DFMT_R32F) && renderTarget(D3DFMT_G32R32F) &&
           renderTarget(D3DFMT_A32B32G32R32F);
  const struct {
    bool offered;
    const char* name;
  } names[] = {
      {dxt1_, "GL_EXT_texture_compression_dxt1"},
      {depthTexture_, "GL_OES_depth_texture"},
      {true, "GL_EXT_texture_format_BGRA8888"},
      {true, "GL_OES_rgb8_rgba8"},
      {true, "GL_OES_depth24"},
      {true, "GL_OES_packed_depth_stencil"},
      {true, "GL_OES_fragment_precision_high"},
      {kDerivatives, "GL_OES_standard_derivatives"},
      {true, "GL_IMG_texture_npot"},
      {true, "GL_OES_mapbuffer"},
      {halfFloat_, "GL_OES_texture_half_float"},
      {float_, "GL_OES_texture_float"},
      {true, "GL_OES_fbo_render_mipmap"},
  };
  extensions_.clear();
  for (const auto& entry : names) {
    if (entry.offered) {
      // The blank goes in front of each name but the first offered one. Without dxt1_ but with
      // depthTexture_ the text starts directly at GL_OES_depth_texture, and it never ends in a
      // blank.
      if (!extensions_.empty()) {
        extensions_ += ' ';
      }
      extensions_ += entry.name;
    }
  }
}

// Both calls hand out a reference that this class owns until ReleaseFrameResources or
// FollowWindowSize gives it back. Call it only while the device still has its implicit surfaces
// set, as right after creation or a successful reset; otherwise it would pick up some other
// target.
void Device::AcquireDefaultSurfaces() {
  CheckD3DResult(d3dDevice_->GetRenderTarget(0, &defaultColour_), __LINE__, kDeviceUnit);
  CheckD3DResult(d3dDevice_->GetDepthStencilSurface(&defaultDepth_), __LINE__, kDeviceUnit);
}

// ---- the window and the frame's buffers ----

void Device::FollowWindowSize() {
  uint32_t width = 0;
  uint32_t height = 0;
  // A width or height of 0, as a window may report while it cannot be seen, is ignored and the
  // last real size stays.
  if (!windowWatch_.SizeChanged(&width, &height) || width == 0 || height == 0) {
    return;
  }
  // A copy: presentParameters_ keeps describing the implicit swap chain, and Reset gives it the
  // new size later.
  D3DPRESENT_PARAMETERS parameters = presentParameters_;
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  Direct3DSwapChain9* chain = nullptr;
  Direct3DSurface9* colour = nullptr;
  Direct3DSurface9* depth = nullptr;
  // The chain of && matters: chain is only dereferenced once its creation succeeded, and the depth
  // surface is not attempted without a back buffer.
  const bool made =
      CheckD3DResult(d3dDevice_->CreateAdditionalSwapChain(&parameters, &chain), __LINE__,
                     kDeviceUnit) &&
      CheckD3DResult(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &colour), __LINE__,
                     kDeviceUnit) &&
      CheckD3DResult(d3dDevice_->CreateDepthStencilSurface(width, height, config_.depthFormat,
                                                           D3DMULTISAMPLE_NONE, 0, true, &depth,
                                                           nullptr),
                     __LINE__, kDeviceUnit);
  if (!made) {
    // The surfaces keep their size; drawing goes on.
    ReleaseAndClear(depth);
    ReleaseAndClear(colour);
    ReleaseAndClear(chain);
    return;
  }
  Direct3DSurface9* current = nullptr;
  CheckD3DResult(d3dDevice_->GetRenderTarget(0, &current), __LINE__, kDeviceUnit);
  // Compared before defaultColour_ is replaced below, as the old pointer is what tells the
  // window's target from a framebuffer's. GetRenderTarget added a reference, given back on the
  // next line.
  const bool drawingToWindow = current != nullptr && current == defaultColour_;
  ReleaseAndClear(current);
  ReleaseAndClear(defaultColour_);
  ReleaseAndClear(defaultDepth_);
  ReleaseAndClear(resizedChain_);
  resizedChain_ = chain;
  defaultColour_ = colour;
  defaultDepth_ = depth;
  clientWidth_ = width;
  clientHeight_ = height;
  // A framebuffer's target is left alone here; only a device that was drawing to the old back
  // buffer is moved to the new one.
  if (drawingToWindow) {
    CheckD3DResult(d3dDevice_->SetRenderTarget(0, defaultColour_), __LINE__, kDeviceUnit);
    CheckD3DResult(d3dDevice_->SetDepthStencilSurface(defaultDepth_), __LINE__, kDeviceUnit);
    // Direct3D resets the viewport to the whole surface when the render target changes, so the GL
    // viewport has to be sent again.
    ApplyViewport();
  }
}

// All four live in the default pool, which Direct3D requires to be empty before a device reset.
// Reset therefore releases them through ReleaseFrameResources and calls this again afterwards.
void Device::CreateStreamingBuffers() {
  CheckD3DResult(d3dDevice_->CreateVertexBuffer(kStreamVertexBytes, kStreamUsage, 0,
                                                D3DPOOL_DEFAULT, &streamVertices_, nullptr),
                 __LINE__, kDeviceUnit);
  CheckD3DResult(d3dDevice_->CreateVertexBuffer(kStreamVertexBytesSmall, kStreamUsage, 0,
                                                D3DPOOL_DEFAULT, &streamVerticesSmall_, nullptr),
                 __LINE__, kDeviceUnit);
  CheckD3DResult(d3dDevice_->CreateIndexBuffer(kStreamIndexBytes, kStreamUsage, D3DFMT_INDEX16,
                                               D3DPOOL_DEFAULT, &streamIndices_, nullptr),
                 __LINE__, kDeviceUnit);
  CheckD3DResult(d3dDevice_->CreateIndexBuffer(kStreamIndexBytesSmall, kStreamUsage,
                                               D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                               &streamIndicesSmall_, nullptr),
                 __LINE__, kDeviceUnit);
}

// Picks the smaller buffer that fits: 4096 bytes go to the small one, 4097 to the large one, and
// 4194305 give null, so callers must be ready for null.
Direct3DVertexBuffer9* Device::StreamingVertices(uint64_t bytes) const {
  if (bytes <= kStreamVertexBytesSmall) {
    return streamVerticesSmall_;
  }
  return bytes <= kStreamVertexBytes ? streamVertices_ : nullptr;
}

// Counts 16-bit indices, two bytes each, hence the halves: up to 1024 fit the small buffer, up to
// 524288 the large one, and more give null.
Direct3DIndexBuffer9* Device::StreamingIndices(uint64_t count) const {
  if (count <= kStreamIndexBytesSmall / 2) {
    return streamIndicesSmall_;
  }
  return count <= kStreamIndexBytes / 2 ? streamIndices_ : nullptr;
}

// Drops what is tied to the frame but keeps the device. Reset relies on this before resetting, and
// ClearDirect3DSide before letting go of the device.
void Device::ReleaseFrameResources() {
  ReleaseAndClear(resizedChain_);
  ReleaseAndClear(streamVertices_);
  ReleaseAndClear(streamVerticesSmall_);
  ReleaseAndClear(streamIndices_);
  ReleaseAndClear(streamIndicesSmall_);
  ReleaseAndClear(defaultColour_);
  ReleaseAndClear(defaultDepth_);
}

// Also cleans up after a Create that stopped halfway, when some pointers are still null. Resources
// go before the device and the device before the interface that made it. GL objects are not
// touched; Destroy has ResetState remove them first.
void Device::ClearDirect3DSide() {
  ReleaseFrameResources();
  ReleaseAndClear(d3dDevice_);
  ReleaseAndClear(direct3D_);
  presentParameters_ = D3DPRESENT_PARAMETERS{};
  caps_ = D3DCAPS9{};
  created_ = false;
  softwareVertexProcessing_ = false;
  conditionalNonPow2_ = false;
  dxt1_ = false;
  halfFloat_ = false;
  float_ = false;
  depthTexture_ = false;
  maxTextureSize_ = 0;
  max3DTextureSize_ = 0;
  maxCubeMapSize_ = 0;
  extensions_.clear();
}

// ---- presenting, reset and destruction ----

bool Device::Present() {
  if (!created_) {
    return false;
  }
  // Direct3D wants presenting done outside a scene.
  CheckD3DResult(d3dDevice_->EndScene(), __LINE__, kDeviceUnit);
  // Once the window has changed size, drawing goes to the additional chain's back buffer, so that
  // chain must be presented; the device's own would show the implicit one.
  const HRESULT presented = resizedChain_ != nullptr
                                ? resizedChain_->Present(nullptr, nullptr, 0, nullptr, 0)
                                : d3dDevice_->Present(nullptr, nullptr, 0, nullptr);
  if (presented == D3D_OK) {
    // Only after a successful present, when the finished picture is already out of the old back
    // buffer that may now be released.
    FollowWindowSize();
  }
  // Reopened before any failure is looked at, so that drawing and the EndScene of the next Present
  // find an open scene even when this present failed.
  CheckD3DResult(d3dDevice_->BeginScene(), __LINE__, kDeviceUnit);
  if (presented == D3DERR_DRIVERINTERNALERROR) {
    SetFailureSite(kDeviceUnit, __LINE__);
    LogGLESError("Graphics driver internal error !");
    RecordGLError(GL_OUT_OF_MEMORY, __LINE__);
    return false;
  }
  // Asked separately from the present result, so a lost device gives false even if the present
  // itself reported success.
  if (d3dDevice_->TestCooperativeLevel() == D3DERR_DEVICELOST) {
    SetFailureSite(kDeviceUnit, __LINE__);
    LogGLESMessage("Device is lost !");
    return false;
  }
  return CheckD3DResult(presented, __LINE__, kDeviceUnit);
}

GLenum Device::TestCooperativeLevel() const {
  if (d3dDevice_ == nullptr) {
    return kDeviceFailure;
  }
  // Translates Direct3D's answer into the library's codes: a lost device has to be waited for, one
  // that is not reset can be reset now, and everything else counts as failure.
  switch (d3dDevice_->TestCooperativeLevel()) {
    case D3D_OK:
      return kDeviceWorking;
    case D3DERR_DEVICELOST:
      return kDeviceLost;
    case D3DERR_DEVICENOTRESET:
      return kDeviceNeedsReset;
    default:
      return kDeviceFailure;
  }
}

GLenum Device::Reset() {
  if (!created_) {
    return kDeviceFailure;
  }
  // GL objects and frame resources both go before the device's Reset, which Direct3D refuses while
  // default-pool resources or references to the implicit surfaces remain.
  ResetState();
  ReleaseFrameResources();
  // The implicit back buffer takes the size the window has now.
  presentParameters_.BackBufferWidth = clientWidth_;
  presentParameters_.BackBufferHeight = clientHeight_;
  // Each failure returns before the buffers and default surfaces are made again. The device and
  // created_ stay as they are, so the caller can try Reset another time.
  switch (d3dDevice_->Reset(&presentParameters_)) {
    case D3D_OK:
      break;
    case D3DERR_DEVICELOST:
      return kDeviceLost;
    case D3DERR_DEVICENOTRESET:
      return kDeviceNeedsReset;
    default:
      return kDeviceFailure;
  }
  CreateStreamingBuffers();
  AcquireDefaultSurfaces();
  CheckD3DResult(d3dDevice_->BeginScene(), __LINE__, kDeviceUnit);
  return kDeviceWorking;
}

// Runs while the device still exists: Reset and Destroy both call it before they release the
// Direct3D resources. Bindings are plain names, so they are zeroed along with the objects they
// refer to.
void Device::ResetState() {
  elementArrayBuffer_ = 0;
  arrayBuffer_ = 0;
  framebuffer_ = 0;
  renderbuffer_ = 0;
  std::fill(std::begin(textureUnits_), std::end(textureUnits_), TextureUnit{});
  // Its hold goes with the objects, all destroyed below.
  currentProgram_ = 0;
  drawStateChanged_ = true;
  lastFirstVertex_ = 0;
  std::fill(std::begin(attributeSlots_), std::end(attributeSlots_), VertexAttributeSlot{});
  declarations_.Clear();
  renderState_ = RenderState{};
  glError_ = GL_NO_ERROR;
  DestroyAllObjects();
  // Name 0 is a usable texture in OpenGL ES and the client may have given it images, so the
  // default pair is replaced as well.
  RenewDefaultTextures();
}

void Device::Destroy() {
  if (!created_) {
    return;
  }
  ResetState();
  // Leaves the surface as it was before Create, window and recorded size kept, so Create can build
  // a new device for it.
  ClearDirect3DSide();
  if (scratch_ != nullptr) {
    FreeCounted(scratch_);
    scratch_ = nullptr;
    scratchSize_ = 0;
  }
}

// ---- strings, scratch memory, errors and render state ----

const GLubyte* Device::GetString(GLenum name) {
  const char* text = nullptr;
  switch (name) {
    case GL_VENDOR:
      text = kVendorText;
      break;
    case GL_RENDERER:
      text = "OES_device emulated by D3D9";
      break;
    case GL_VERSION:
      text = "OpenGL ES 2.0";
      break;
    case GL_EXTENSIONS:
      // Points into extensions_, so the text is good only until that string is rebuilt or cleared,
      // by Create or by Destroy.
      text = extensions_.c_str();
      break;
    case GL_SHADING_LANGUAGE_VERSION:
      text = kShadingLanguageVersion;
      break;
    default:
      RecordGLError(GL_INVALID_ENUM, __LINE__);
      return nullptr;
  }
  return reinterpret_cast<const GLubyte*>(text);
}

// Grows to exactly the size asked for and does not shrink: after 100 bytes, a request for 60
// returns the same block and one for 200 resizes it. Growing may move the block, so a pointer from
// an earlier call must not be used after a later one. The device keeps ownership.
void* Device::GetScratch(size_t size) {
  if (size <= scratchSize_ && scratch_ != nullptr) {
    return scratch_;
  }
  void* grown = scratch_ == nullptr ? AllocCounted(size, __LINE__, kDeviceUnit)
                                    : ReallocCounted(scratch_, size, __LINE__, kDeviceUnit);
  // A failed growth leaves scratch_ and scratchSize_ alone; realloc keeps the old block valid, so
  // smaller requests still succeed.
  if (grown == nullptr) {
    return nullptr;
  }
  scratch_ = grown;
  scratchSize_ = size;
  return scratch_;
}

// The line is the caller's, so the failure site names where the error was found and not this
// helper.
void Device::RecordGLError(GLenum code, int line) {
  glError_ = code;
  SetFailureSite(kDeviceUnit, line);
}

void Device::RecordIfError(GLenum code, int line) {
  if (code != GL_NO_ERROR) {
    RecordGLError(code, line);
  }
}

void Device::SetDepthMask(bool enabled) {
  // Stored even without a device, so the GL value can be read back and is there for a later
  // ApplyRenderState.
  renderState_.depthMask = enabled;
  if (d3dDevice_ != nullptr) {
    CheckD3DResult(d3dDevice_->SetRenderState(D3DRS_ZWRITEENABLE, enabled ? 1 : 0), __LINE__,
                   kDeviceUnit);
  }
}

void Device::SetColourMask(bool red, bool green, bool blue, bool alpha) {
  renderState_.SetColourMask(red, green, blue, alpha);
  if (d3dDevice_ != nullptr) {
    CheckD3DResult(d3dDevice_->SetRenderState(D3DRS_COLORWRITEENABLE, renderState_.colourMask),
                   __LINE__, kDeviceUnit);
  }
}

void Device::ApplyViewport() {
  if (d3dDevice_ == nullptr) {
    return;
  }
  const CSFrameBuffer* framebuffer = BoundFramebuffer();
  // A framebuffer not yet bound on the device means the device still has some other target. The
  // flag makes ApplyRenderState try again.
  if (framebuffer != nullptr && !framebuffer->IsBound()) {
    viewportPending_ = true;
    return;
  }
  // Cleared before the call, so a viewport Direct3D refuses is logged once and not sent again
  // before every draw.
  viewportPending_ = false;
  const GlRect& area = renderState_.viewport;
  // Taken as they are: a negative corner reaches Direct3D as a large
  // unsigned value, which it refuses.
  const D3DVIEWPORT9 viewport{uint32_t(area.x), uint32_t(area.y), uint32_t(area.width),
                              uint32_t(area.height), renderState_.depthNear,
                              renderState_.depthFar};
  CheckD3DResult(d3dDevice_->SetViewport(&viewport), __LINE__, kDeviceUnit);
}

void Device::ApplyRenderState() {
  if (d3dDevice_ == nullptr) {
    return;
  }
  // May leave the viewport still pending, if the framebuffer is not bound on the device by now.
  if (viewportPending_) {
    ApplyViewport();
  }
  const CSFrameBuffer* framebuffer = BoundFramebuffer();
  // Depth precision of the target being drawn to: the framebuffer's own, or for the window 16 with
  // D3DFMT_D16 and 24 with any other configured depth format.
  const int depthBits = framebuffer != nullptr              ? int(framebuffer->Bits().depth)
                        : config_.depthFormat == D3DFMT_D16 ? 16
                                                            : 24;
  RenderStateApplier(*d3dDevice_, depthBits).Apply(renderState_);
}

// Reading clears the error, as glGetError does: a second call with nothing recorded in between
// gives GL_NO_ERROR.
GLenum Device::TakeGLError() {
  const GLenum code = glError_;
  glError_ = GL_NO_ERROR;
  return code;
}

}  // namespace vitrel
