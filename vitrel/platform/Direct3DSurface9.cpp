/*
 * Holds a surface's pixels in one byte vector and gives access to them through locks and fills.
 * The two factories check format and size and choose the pitch, which every later offset is
 * computed from. LockRect hands out a pointer into the vector and allows one lock at a time until
 * UnlockRect. Fill checks the rectangle once, then either overwrites whole pixels or merges masked
 * bits, and its helpers rely on that check.
 */
#include "platform/Direct3DSurface9.h"

#include "platform/FormatInfo.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

namespace d3d9 {
namespace {

constexpr uint32_t kTexturePitchSlack = 64;

// Pixels of a fixed width, so that the compiler can merge many at once.
template <uint32_t kBytes>
void MergeRows(uint8_t* first, size_t rowBytes, size_t rows, size_t pitch, uint32_t value,
               uint32_t mask) {
  // Value bits outside the mask are dropped here, so they can't leak into the bits that are kept.
  // With mask 0xFF, old 0x12345678 and value 0xAB, the pixel becomes 0x123456AB.
  const uint32_t set = value & mask;
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* pixel = first + row * pitch;
    for (size_t offset = 0; offset < rowBytes; offset += kBytes) {
      uint32_t old = 0;
      // Going through memcpy works for 3-byte pixels and for any alignment. Only kBytes bytes are
      // written back, so the neighbouring pixel is untouched.
      std::memcpy(&old, pixel + offset, kBytes);
      const uint32_t merged = (old & ~mask) | set;
      std::memcpy(pixel + offset, &merged, kBytes);
    }
  }
}

}  // namespace

Direct3DSurface9* Direct3DSurface9::Create(D3DFORMAT format, uint32_t width, uint32_t height,
                                           uint32_t usage, D3DPOOL pool, bool lockable) {
  if (BytesPerPixel(format) == 0 || width == 0 || height == 0) {
    return nullptr;
  }
  return new (std::nothrow)
      Direct3DSurface9(format, width, height, usage, pool, lockable, SurfacePitch(format, width));
}

Direct3DSurface9* Direct3DSurface9::CreateTextureLevel(D3DFORMAT format, uint32_t width,
                                                       uint32_t height, uint32_t usage,
                                                       D3DPOOL pool, bool lockable) {
  if ((BytesPerPixel(format) == 0 && BlockBytes(format) == 0) || width == 0 || height == 0) {
    return nullptr;
  }
  return new (std::nothrow) Direct3DSurface9(format, width, height, usage, pool, lockable,
                                             SurfacePitch(format, width) + kTexturePitchSlack);
}

// pitch_ is declared before pixels_ and so is set first, which the buffer size depends on. The
// vector starts out zeroed.
Direct3DSurface9::Direct3DSurface9(D3DFORMAT format, uint32_t width, uint32_t height,
                                   uint32_t usage, D3DPOOL pool, bool lockable, uint32_t pitch)
    : format_(format),
      width_(width),
      height_(height),
      usage_(usage),
      pool_(pool),
      lockable_(lockable),
      pitch_(pitch),
      pixels_(size_t(pitch_) * SurfaceRows(format, height)) {}

// Members of the description not set here stay zero from the reset.
HRESULT Direct3DSurface9::GetDesc(D3DSURFACE_DESC* description) const {
  if (description == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *description = D3DSURFACE_DESC{};
  description->Format = format_;
  description->Usage = usage_;
  description->Pool = pool_;
  description->Width = width_;
  description->Height = height_;
  return D3D_OK;
}

void Direct3DSurface9::Fill(const RECT& area, uint32_t value, uint32_t mask) {
  const uint32_t bytes = BytesPerPixel(format_);
  // Block formats have 0 bytes per pixel and are skipped, and wider pixels don't fit the 32-bit
  // value. A bad rectangle is ignored without an error.
  if (bytes == 0 || bytes > 4 || area.left < 0 || area.top < 0 || area.left >= area.right ||
      area.top >= area.bottom || area.right > int32_t(width_) || area.bottom > int32_t(height_)) {
    return;
  }
  // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. For 2 bytes
  // this gives 0xFFFF, so mask bits above the pixel don't matter in choosing the path.
  const uint32_t pixelBits = bytes == 4 ? 0xFFFFFFFFu : (1u << (bytes * 8)) - 1;
  const size_t rowBytes = size_t(area.right - area.left) * bytes;
  uint8_t* first = pixels_.data() + size_t(area.top) * pitch_ + size_t(area.left) * bytes;
  const auto rows = size_t(area.bottom - area.top);
  if ((mask & pixelBits) == pixelBits) {
    FillWhole(first, rowBytes, rows, value);
  } else {
    FillMasked(first, rowBytes, rows, value, mask);
  }
}

// Picks the cheapest way to write the pixel: byte set, wide character set, or copying. The
// rectangle must already be checked and the pixel be 1 to 4 bytes wide.
void Direct3DSurface9::FillWhole(uint8_t* first, size_t rowBytes, size_t rows, uint32_t value) {
  const uint32_t bytes = BytesPerPixel(format_);
  uint8_t pixel[4];
  for (uint32_t byte = 0; byte < bytes; ++byte) {
    pixel[byte] = uint8_t(value >> (byte * 8));
  }
  // Rows that follow each other without padding are one run.
  const bool oneRun = rowBytes == pitch_;
  const size_t runBytes = oneRun ? rowBytes * rows : rowBytes;
  const size_t runs = oneRun ? 1 : rows;
  // A one-byte pixel leaves an empty range, for which all_of is true, so it always takes this
  // path. So does a wider pixel of equal bytes, such as 0xFFFFFFFF.
  if (std::all_of(pixel + 1, pixel + bytes, [&](uint8_t byte) { return byte == pixel[0]; })) {
    for (size_t run = 0; run < runs; ++run) {
      std::memset(first + run * pitch_, pixel[0], runBytes);
    }
    return;
  }
  // Four-byte pixels are wide characters to the C library, which stores
  // them as fast as it sets bytes.
  if (bytes == 4) {
    static_assert(sizeof(wchar_t) == 4);
    const auto wide = static_cast<wchar_t>(value);
    for (size_t run = 0; run < runs; ++run) {
      std::wmemset(reinterpret_cast<wchar_t*>(first + run * pitch_), wide, runBytes / 4);
    }
    return;
  }
  // Narrower pixels: one row is written by doubling what is written; the
  // others are copies of it.
  std::memcpy(first, pixel, bytes);
  // The min cuts the last copy to the row's end. For 2-byte pixels and a row of 10 bytes, the
  // copies are 2, 4 and 2 bytes long, and source and target never overlap.
  for (size_t done = bytes; done < rowBytes; done *= 2) {
    std::memcpy(first + done, first, std::min(done, rowBytes - done));
  }
  for (size_t row = 1; row < rows; ++row) {
    std::memcpy(first + row * pitch_, first, rowBytes);
  }
}

void Direct3DSurface9::FillMasked(uint8_t* first, size_t rowBytes, size_t rows, uint32_t value,
                                  uint32_t mask) {
  switch (BytesPerPixel(format_)) {
    case 1:
      MergeRows<1>(first, rowBytes, rows, pitch_, value, mask);
      return;
    case 2:
      MergeRows<2>(first, rowBytes, rows, pitch_, value, mask);
      return;
    case 3:
      MergeRows<3>(first, rowBytes, rows, pitch_, value, mask);
      return;
    default:
      MergeRows<4>(first, rowBytes, rows, pitch_, value, mask);
      return;
  }
}

// The lock state changes only after every check, so a refused call leaves the surface as it was
// and needs no UnlockRect.
HRESULT Direct3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) {
  if (locked == nullptr || !lockable_ || locked_) {
    return D3DERR_INVALIDCALL;
  }
  RECT area{0, 0, int32_t(width_), int32_t(height_)};
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
        rect->top >= rect->bottom || uint32_t(rect->right) > width_ ||
        uint32_t(rect->bottom) > height_) {
      return D3DERR_INVALIDCALL;
    }
    area = *rect;
  }
  const uint32_t blockBytes = BlockBytes(format_);
  size_t offset = size_t(area.top) * pitch_ + size_t(area.left) * BytesPerPixel(format_);
  if (blockBytes != 0) {
    // Blocks cover 4 by 4 pixels and can't be entered in the middle, so the left and top edges
    // must lie on a block edge.
    if (area.left % 4 != 0 || area.top % 4 != 0) {
      return D3DERR_INVALIDCALL;
    }
    // One pitch spans a row of blocks, not of pixels. Left 8 and top 4 with 8-byte blocks gives
    // one pitch plus 16 bytes.
    offset = size_t(area.top / 4) * pitch_ + size_t(area.left / 4) * blockBytes;
  }
  locked_ = true;
  lastLockFlags_ = flags;
  locked->Pitch = int32_t(pitch_);
  locked->pBits = pixels_.data() + offset;
  return D3D_OK;
}

HRESULT Direct3DSurface9::UnlockRect() {
  if (!locked_) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3d9
