#pragma once

#include "game/app/SavePart.h"

#include <cstdint>
#include <string>

class Stream;

// The bytes of one save slot: "VLMS", the version and the part count, then
// each part as kind, format, size and its bytes, then the XXH3-64 digest of
// every byte before it; little-endian. Images of version 3000, written
// before the digest, end with their last part.
namespace SlotImage
{
constexpr std::uint32_t kHeaderBytes = 12;
constexpr std::uint32_t kPartHeaderBytes = 12;
constexpr std::uint32_t kDigestBytes = 8;
constexpr std::int32_t kVersion = 3001;
constexpr std::int32_t kVersionWithoutDigest = 3000;

// Every part that has a stream, in list order, and the digest. False when a
// write fell short.
bool Write(const SavePartList& parts, Stream& image);

// Appends the parts found to the list, each a read stream over its bytes in
// the image (no copy). Why the image is refused, empty when it is taken:
// another magic or version, bytes that do not match the digest, a negative
// count, a part that runs past the end, or bytes after the last part; the
// parts read before a refusal stay appended.
std::string Read(const std::uint8_t* data, std::uint32_t size, SavePartList& parts);
} // namespace SlotImage
