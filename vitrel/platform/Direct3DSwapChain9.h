#pragma once

#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

namespace d3d9 {

class Direct3DDevice9;
class Direct3DSurface9;

// An additional swap chain of a device: a back buffer of its own size for
// a window, presented on its own. It is how a windowed device follows a
// window that changed size without a reset. Like every default-pool
// resource it must be released before the device is reset.
class Direct3DSwapChain9 : public Unknown {
 public:
  Direct3DSwapChain9(Direct3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters);

  // False when the back buffer could not be made.
  bool HasBackBuffer() const { return backBuffer_ != nullptr; }
  // Only back buffer 0 exists; the caller gets a reference.
  HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, Direct3DSurface9** surface);
  HRESULT Present(const RECT* source, const RECT* dest, NativeWindow overrideWindow,
                  const void* dirtyRegion, uint32_t flags);
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return parameters_; }

 private:
  ~Direct3DSwapChain9() override;

  Direct3DDevice9* device_;
  D3DPRESENT_PARAMETERS parameters_;
  Direct3DSurface9* backBuffer_;
};

}  // namespace d3d9
