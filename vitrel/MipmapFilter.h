#pragma once

#include "TextureLevel.h"

#include <cstdint>

namespace vitrel {

// Fills destination with the 2x2 box filter of source, both of layout.
// Source positions outside the source level read its first pixel; a source
// that was never written is filtered as its default contents. False, with
// nothing written, for block layouts, layouts without a filter, levels of
// another layout or a failed allocation.
bool DownsampleLevel(TextureLevel* source, TextureLevel* destination, PixelLayout layout);

// Writes the average of four pixels of layout into destination; false
// (logged, destination untouched) for a layout without a filter.
bool AverageFourPixels(const uint8_t* const pixels[4], uint8_t* destination, PixelLayout layout);

}  // namespace vitrel
