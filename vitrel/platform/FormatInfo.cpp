/*
 * Works out how much memory the rows of a surface take. BlockBytes decides the path: when it is
 * not zero, pitch and row count are measured in 4x4 blocks, otherwise in single pixels through
 * BytesPerPixel.
 */
#include "platform/FormatInfo.h"

namespace d3d9 {
namespace {

constexpr uint32_t kRowAlignment = 64;

}  // namespace

uint32_t BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      return 1;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_D16:
    case D3DFMT_R16F:
    case D3DFMT_INDEX16:
      return 2;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_INDEX32:
      return 4;
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return 8;
    case D3DFMT_A32B32G32R32F:
      return 16;
    default:
      return 0;
  }
}

uint32_t BlockBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_DXT1:
      return 8;
    case D3DFMT_DXT5:
      return 16;
    default:
      return 0;
  }
}

// The row is summed in 64 bits and then rounded up to a multiple of kRowAlignment. A 100-pixel
// D3DFMT_A8R8G8B8 row is 400 bytes and gets a pitch of 448; a 10-pixel DXT1 row is 3 blocks, 24
// bytes, and gets 64. A format neither table knows has pitch 0.
uint32_t SurfacePitch(D3DFORMAT format, uint32_t width) {
  const uint64_t row = BlockBytes(format) != 0 ? (uint64_t(width) + 3) / 4 * BlockBytes(format)
                                               : uint64_t(BytesPerPixel(format)) * width;
  return uint32_t((row + kRowAlignment - 1) / kRowAlignment * kRowAlignment);
}

uint32_t SurfaceRows(D3DFORMAT format, uint32_t height) {
  return BlockBytes(format) != 0 ? uint32_t((uint64_t(height) + 3) / 4) : height;
}

}  // namespace d3d9
