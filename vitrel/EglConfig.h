#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

namespace vitrel {

// One of the six configurations: a back-buffer and a depth-stencil format.
// EGL_CONFIG_ID counts from 1, as clients that read 0 as no configuration
// expect.
struct EglConfig {
  int32_t id = 0;
  d3d9::D3DFORMAT colourFormat = d3d9::D3DFMT_UNKNOWN;
  d3d9::D3DFORMAT depthFormat = d3d9::D3DFMT_UNKNOWN;
};

constexpr int kConfigCount = 6;

// The list every initialised display holds, in order.
constexpr EglConfig kConfigList[kConfigCount] = {
    {1, d3d9::D3DFMT_X8R8G8B8, d3d9::D3DFMT_D16},   {2, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DFMT_D16},
    {3, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DFMT_D24X8}, {4, d3d9::D3DFMT_X8R8G8B8, d3d9::D3DFMT_D24X8},
    {5, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DFMT_D24S8}, {6, d3d9::D3DFMT_X8R8G8B8, d3d9::D3DFMT_D24S8},
};

// The id of the first configuration with the same formats, or -1.
inline int32_t ListedConfigId(const EglConfig& config) {
  for (const EglConfig& listed : kConfigList) {
    if (listed.colourFormat == config.colourFormat && listed.depthFormat == config.depthFormat) {
      return listed.id;
    }
  }
  return -1;
}

}  // namespace vitrel
