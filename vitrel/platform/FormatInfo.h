#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {

// Bytes of one pixel in a surface of this format; 0 for formats the
// stand-in cannot hold as a plain pixel surface (block-compressed ones).
uint32_t BytesPerPixel(D3DFORMAT format);

// 8 or 16 bytes per 4x4 block of the block-compressed formats, else 0.
uint32_t BlockBytes(D3DFORMAT format);

// Row pitch of a surface: drivers pad rows, so callers must honour it.
// Rows of block formats are rows of 4x4 blocks.
uint32_t SurfacePitch(D3DFORMAT format, uint32_t width);
// Rows a surface of this height holds (block formats: rows of blocks).
uint32_t SurfaceRows(D3DFORMAT format, uint32_t height);

}  // namespace d3d9
