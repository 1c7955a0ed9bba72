#pragma once

#include "game/app/SavePart.h"

#include <cstdint>

class Stream;

// The bytes of one save slot: "VLMS", version 3000 and the part count, then
// each part as kind, format, size and its bytes; little-endian, no checksum.
namespace SlotImage
{
constexpr std::uint32_t kHeaderBytes = 12;
constexpr std::uint32_t kPartHeaderBytes = 12;
constexpr std::int32_t kVersion = 3000;

// Every part that has a stream, in list order. False when a write fell short.
bool Write(const SavePartList& parts, Stream& image);

// Appends the parts found to the list, each a read stream over its bytes in
// the image (no copy). False for another magic or version, a negative count,
// or a part that runs past the end; the parts read before stay appended.
bool Read(const std::uint8_t* data, std::uint32_t size, SavePartList& parts);
} // namespace SlotImage
