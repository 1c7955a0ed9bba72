#pragma once

#include "TextureFormats.h"

#include <cstddef>
#include <cstdint>

namespace vitrel {

// A rectangle of pixels starting at its first pixel; rows advance by the
// pitch in bytes. Client memory holds GL's byte orders: the 32-bit layouts
// with red and blue exchanged, A4R4G4B4 as R, G, B, A nibbles from the top
// and A1R5G5B5 as GL's 5-5-5-1 word with alpha in bit 0.
template <class Pixels>
struct PixelRect {
  Pixels pixels = nullptr;
  PixelLayout layout = d3d9::D3DFMT_UNKNOWN;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t pitch = 0;
  bool clientMemory = false;
};

using PixelSource = PixelRect<const void*>;
using PixelDestination = PixelRect<void*>;

// Converts min(widths) x min(heights) pixels. True only when every pixel
// of that region was written; false, with nothing written, for a layout
// pair that is not converted (pairs still to be done log "TODO !").
bool ConvertPixels(const PixelSource& source, const PixelDestination& destination);

// A8L8 word: alpha in the high byte, the truncated average of the three
// channels in the low byte.
uint16_t PackA8L8(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

}  // namespace vitrel
