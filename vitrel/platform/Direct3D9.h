#pragma once

#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

#include <cstdint>

namespace d3d9 {

class Direct3DDevice9;

// The adapter side: one adapter whose capabilities and formats come from
// StandInControl's profile.
class Direct3D9 : public Unknown {
 public:
  uint32_t GetAdapterCount() const { return 1; }
  HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                               D3DADAPTER_IDENTIFIER9* identifier) const;
  HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
  HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            uint32_t usage, D3DRESOURCETYPE resourceType,
                            D3DFORMAT checkFormat) const;
  // A zero back-buffer size takes the window's client size, as on the real
  // interface; an unknown window then fails.
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, NativeWindow focusWindow,
                       uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                       Direct3DDevice9** device);
};

// Null when StandInControl makes it fail or the version is not 32.
Direct3D9* Direct3DCreate9(uint32_t sdkVersion);

}  // namespace d3d9
