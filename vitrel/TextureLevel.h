#pragma once

#include "TextureFormats.h"

#include <cstddef>
#include <cstdint>

namespace vitrel {

// One level image of one face in system memory. Rows are tightly packed
// (block layouts: rows of 4x4 blocks). The record owns its data, which
// stays null until the level is first written.
struct TextureLevel {
  TextureLevel() = default;
  ~TextureLevel() { FreeData(); }
  TextureLevel(const TextureLevel&) = delete;
  TextureLevel& operator=(const TextureLevel&) = delete;

  void FreeData();
  // Back to the empty record; the layout stays.
  void Clear();

  uint32_t width = 0;
  uint32_t height = 0;
  int32_t bytesPerPixel = 0;
  size_t byteSize = 0;
  PixelLayout layout = d3d9::D3DFMT_UNKNOWN;
  uint8_t* data = nullptr;
};

// Sets the level's size and layout and drops any data it held.
void DescribeLevel(uint32_t width, uint32_t height, TextureLevel* level, PixelLayout layout);

// Gives a level without data its default contents; true when the level
// holds data afterwards (false for an empty level or a failed allocation).
bool AllocateLevel(TextureLevel* level);

// The 4-byte little-endian word that never-written pixels repeat: opaque
// black for colour layouts with alpha or an X byte, full alpha for A8,
// zero for every other layout.
uint32_t DefaultPattern(PixelLayout layout);
void FillWithPattern(uint8_t* bytes, size_t count, uint32_t pattern);

}  // namespace vitrel
