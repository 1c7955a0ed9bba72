#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {

// Bytes of one pixel in a surface of this format; 0 for formats the
// stand-in cannot hold as a plain pixel surface (block-compressed ones).
uint32_t BytesPerPixel(D3DFORMAT format);

// Row pitch of a surface: drivers pad rows, so callers must honour it.
uint32_t SurfacePitch(D3DFORMAT format, uint32_t width);

}  // namespace d3d9
