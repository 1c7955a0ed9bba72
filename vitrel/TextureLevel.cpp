/*
 * Manages the system-memory copy of a texture level, allocating it late. Describing a level
 * records its size and layout and drops old data; allocating it later reserves byteSize bytes and
 * fills them with the layout's default pixels. Describing has to come first, since allocation
 * relies on the recorded size and layout.
 */
#include "TextureLevel.h"

#include "CountedAlloc.h"
#include "HalfPrecision.h"

#include <cstring>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kTextureLevelUnit = "Textures";

// The float colour layouts start as red 1, green, blue and alpha 0.
template <class Component>
void SetRedToOne(uint8_t* bytes, size_t count, Component one) {
  // Red is the first component in memory, so one write at the start of each pixel is enough.
  // Half-float pixels are 8 bytes apart, full floats 16; a partial pixel at the end is left alone.
  constexpr size_t kPixelBytes = 4 * sizeof(Component);
  for (size_t offset = 0; offset + kPixelBytes <= count; offset += kPixelBytes) {
    std::memcpy(bytes + offset, &one, sizeof one);
  }
}

}  // namespace

void TextureLevel::FreeData() {
  // Resetting the pointer keeps a later call, or the destructor, from freeing the block twice.
  if (data != nullptr) {
    FreeCounted(data);
    data = nullptr;
  }
}

void TextureLevel::Clear() {
  FreeData();
  width = 0;
  height = 0;
  bytesPerPixel = 0;
  byteSize = 0;
}

void DescribeLevel(uint32_t width, uint32_t height, TextureLevel* level, PixelLayout layout) {
  // Data sized for the old description must go before byteSize changes.
  level->FreeData();
  level->width = width;
  level->height = height;
  level->bytesPerPixel = BytesPerPixel(layout);
  level->layout = layout;
  level->byteSize = size_t(ImageSize(layout, width, height));
}

bool AllocateLevel(TextureLevel* level) {
  // Existing contents are kept, so calling this again does not reset pixels.
  if (level->data != nullptr) {
    return true;
  }
  if (level->byteSize == 0) {
    return false;
  }
  level->data =
      static_cast<uint8_t*>(AllocCountedLineAligned(level->byteSize, __LINE__, kTextureLevelUnit));
  if (level->data == nullptr) {
    return false;
  }
  FillWithPattern(level->data, level->byteSize, DefaultPattern(level->layout));
  // DefaultPattern gives zero for these two layouts, because a repeated 4-byte word cannot mark
  // one channel of an 8- or 16-byte pixel. Red is therefore patched in after the fill.
  if (level->layout == D3DFMT_A16B16G16R16F) {
    SetRedToOne(level->data, level->byteSize, kHalfOne);
  } else if (level->layout == D3DFMT_A32B32G32R32F) {
    SetRedToOne(level->data, level->byteSize, 1.0f);
  }
  return true;
}

uint32_t DefaultPattern(PixelLayout layout) {
  switch (layout) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      return 0xFF000000u;
    // Two 16-bit pixels share the word, so the pixel value 0x8000, its alpha bit alone, appears
    // twice.
    case D3DFMT_A1R5G5B5:
      return 0x80008000u;
    case D3DFMT_A4R4G4B4:
      return 0xF000F000u;
    case D3DFMT_A8:
      return 0xFFFFFFFFu;
    case D3DFMT_A8L8:
      return 0xFF00FF00u;
    default:
      return 0;
  }
}

void FillWithPattern(uint8_t* bytes, size_t count, uint32_t pattern) {
  const uint8_t word[4] = {uint8_t(pattern), uint8_t(pattern >> 8), uint8_t(pattern >> 16),
                           uint8_t(pattern >> 24)};
  // Patterns such as 0 and 0xFFFFFFFF have four equal bytes and can go through memset.
  if (word[0] == word[1] && word[1] == word[2] && word[2] == word[3]) {
    std::memset(bytes, word[0], count);
    return;
  }
  // The pattern starts at bytes[0] and may stop mid-word: 6 bytes of 0xF000F000 become 00 F0 00 F0
  // 00 F0.
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = word[i & 3];
  }
}

}  // namespace vitrel
