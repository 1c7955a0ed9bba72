/*
 * Gives a device an extra back buffer that is handed out by reference and presented through the
 * device's own PresentFrame. The chain holds a reference on the device and counts as one
 * default-pool resource from construction to destruction.
 */
#include "platform/Direct3DSwapChain9.h"

#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

namespace d3d9 {

Direct3DSwapChain9::Direct3DSwapChain9(Direct3DDevice9* device,
                                       const D3DPRESENT_PARAMETERS& parameters)
    : device_(device),
      parameters_(parameters),
      backBuffer_(Direct3DSurface9::Create(
          parameters.BackBufferFormat, parameters.BackBufferWidth, parameters.BackBufferHeight,
          D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
          (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0)) {
  device_->AddRef();
  // Counted even when the back buffer could not be made, because the destructor always takes it
  // off again.
  device_->NoteDefaultPoolResource(+1);
}

Direct3DSwapChain9::~Direct3DSwapChain9() {
  if (backBuffer_ != nullptr) {
    backBuffer_->Release();
  }
  device_->NoteDefaultPoolResource(-1);
  // Released last, since the calls above still need the device.
  device_->Release();
}

HRESULT Direct3DSwapChain9::GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type,
                                          Direct3DSurface9** surface) {
  if (surface == nullptr || index != 0 || type != D3DBACKBUFFER_TYPE_MONO ||
      backBuffer_ == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  // This reference belongs to the caller, who must release it.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

HRESULT Direct3DSwapChain9::Present(const RECT*, const RECT*, NativeWindow, const void*, uint32_t) {
  return device_->PresentFrame(parameters_.PresentationInterval);
}

}  // namespace d3d9
