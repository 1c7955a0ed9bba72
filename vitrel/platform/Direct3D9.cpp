/*
 * Reports one adapter and creates devices on it. Capabilities, supported formats and forced
 * failures all come from StandInControl at the time of each call, so a changed profile shows in
 * later calls, while a device keeps the capabilities it was created with. CreateDevice completes a
 * private copy of the parameters and writes it back only when the device has its surfaces.
 */
#include "platform/Direct3D9.h"

#include "platform/D3D9VertexTypes.h"
#include "platform/Direct3DDevice9.h"
#include "platform/NativeWindowRegistry.h"
#include "platform/StandInControl.h"
#include "platform/StandInReport.h"

#include <cstdio>
#include <new>

namespace d3d9 {
namespace {

// Starts from shader model 3 values and lets the profile lower some of them, so a new profile need
// only list its differences.
D3DCAPS9 CapsOf(CapsProfile profile) {
  D3DCAPS9 caps;
  caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
  caps.PrimitiveMiscCaps =
      D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
  caps.SrcBlendCaps = D3DPBLENDCAPS_BLENDFACTOR;
  caps.DestBlendCaps = D3DPBLENDCAPS_BLENDFACTOR;
  caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL |
                     D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP;
  caps.StencilCaps = D3DSTENCILCAPS_TWOSIDED;
  caps.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                   D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N;
  caps.VertexShaderVersion = VertexShaderVersion(3, 0);
  caps.PixelShaderVersion = PixelShaderVersion(3, 0);
  caps.MaxTextureWidth = 4096;
  caps.MaxTextureHeight = 4096;
  caps.MaxVolumeExtent = 512;
  caps.MaxVertexShaderConst = 256;
  caps.MaxStreams = 16;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.NumSimultaneousRTs = 4;
  switch (profile) {
    case CapsProfile::ShaderModel2:
      caps.VertexShaderVersion = VertexShaderVersion(2, 0);
      caps.PixelShaderVersion = PixelShaderVersion(2, 0);
      caps.MaxTextureWidth = 2048;
      caps.MaxTextureHeight = 2048;
      caps.MaxVolumeExtent = 256;
      caps.NumSimultaneousRTs = 1;
      caps.MaxPrimitiveCount = 0xFFFF;
      break;
    case CapsProfile::ShaderModel3:
      break;
    case CapsProfile::MissingStencilAndStretch:
      caps.StencilCaps = 0;
      caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET;
      break;
  }
  // Applied after the profile so that the override wins; 0 keeps the profile's own limit.
  if (StandInControl::MaxPrimitiveCount() != 0) {
    caps.MaxPrimitiveCount = StandInControl::MaxPrimitiveCount();
  }
  return caps;
}

}  // namespace

HRESULT Direct3D9::GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                        D3DADAPTER_IDENTIFIER9* identifier) const {
  if (adapter != 0 || identifier == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *identifier = D3DADAPTER_IDENTIFIER9{};
  std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "standin9.drv");
  std::snprintf(identifier->Description, sizeof identifier->Description, "%s",
                "Direct3D 9 stand-in adapter");
  std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s", "DISPLAY1");
  identifier->VendorId = 0x1234;
  identifier->DeviceId = 0x0009;
  identifier->SubSysId = 0;
  identifier->Revision = 1;
  identifier->WHQLLevel = 1;
  return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE, D3DCAPS9* caps) const {
  if (adapter != 0 || caps == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *caps = CapsOf(StandInControl::Profile());
  return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, uint32_t usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
  if (adapter != 0) {
    return D3DERR_INVALIDCALL;
  }
  // The adapter format is ignored: support depends on resource type, usage and the checked format
  // alone.
  return StandInControl::IsFormatSupported(resourceType, usage, checkFormat)
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CreateDevice(uint32_t adapter, D3DDEVTYPE, NativeWindow focusWindow,
                                uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                Direct3DDevice9** device) {
  if (device == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *device = nullptr;
  // The output pointer is already null here, so each failure from this point on leaves the caller
  // without a device.
  if (adapter != 0 || parameters == nullptr || focusWindow == 0) {
    return D3DERR_INVALIDCALL;
  }
  if (StandInControl::DeviceCreationFails(behaviorFlags)) {
    return D3DERR_NOTAVAILABLE;
  }
  // Work on a copy: a failed creation must leave the caller's parameters as they were.
  D3DPRESENT_PARAMETERS actual = *parameters;
  if (actual.BackBufferWidth == 0 || actual.BackBufferHeight == 0) {
    uint32_t width = 0;
    uint32_t height = 0;
    // The window is looked up only when a dimension is missing, so a full size works with a window
    // the registry does not know.
    if (!NativeWindowRegistry::ClientSize(focusWindow, &width, &height) || width == 0 ||
        height == 0) {
      return D3DERR_INVALIDCALL;
    }
    // Each dimension is filled in by itself: a request of 0x720 on an 800x600 window becomes
    // 800x720.
    actual.BackBufferWidth = actual.BackBufferWidth == 0 ? width : actual.BackBufferWidth;
    actual.BackBufferHeight = actual.BackBufferHeight == 0 ? height : actual.BackBufferHeight;
  }
  auto* created = new (std::nothrow) Direct3DDevice9(this, actual, behaviorFlags, CapsOf(
      StandInControl::Profile()));
  if (created == nullptr) {
    return E_OUTOFMEMORY;
  }
  // The constructor cannot return an error, so missing surfaces are detected here and the
  // half-made device is released, which also gives back its reference on this object.
  if (!created->HasSurfaces()) {
    created->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *parameters = actual;
  *device = created;
  return D3D_OK;
}

// The caller owns the returned object. A null result can mean a wrong version, a forced failure or
// no memory.
Direct3D9* Direct3DCreate9(uint32_t sdkVersion) {
  // Done before the checks, so that the report is armed even when creation is refused.
  StandInReport::ArmFromEnvironment();
  if (sdkVersion != D3D_SDK_VERSION || StandInControl::Direct3DCreateFails()) {
    return nullptr;
  }
  return new (std::nothrow) Direct3D9();
}

}  // namespace d3d9
