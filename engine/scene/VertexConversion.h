#pragma once

#include "render/VertexBounds.h"
#include "scene/PackedDirection.h"
#include "scene/VertexFormat.h"

#include <cstdint>

// Rewrites count vertices of one format into another, attribute by
// attribute in layout order: an attribute both formats have is copied, one
// only the destination has is zero, one only the source has is dropped.
// Direction words go through the process-wide direction storage.
// Destination and source may be the same block when the formats are equal.
// Only the low 16 bits of the formats are looked at.
void ConvertVertices(void* destination, VertexFormat destinationFormat, const void* source,
                     VertexFormat sourceFormat, std::uint32_t count);
// The same walk with direction words copied unchanged.
void CopyVertices(void* destination, VertexFormat destinationFormat, const void* source, VertexFormat sourceFormat,
                  std::uint32_t count);
// The walk of ConvertVertices with the storage given.
void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count);
// The same, growing extent by the position of every vertex written.
void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count, PositionExtent& extent);
// The same from a source whose 4-byte words have their bytes reversed, as
// the chunk form stores vertex blocks; destination and source are apart.
void ConvertReversedVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                                const void* source, VertexFormat sourceFormat, std::uint32_t count,
                                PositionExtent& extent);
// Turns the direction words of count vertices read back from a device that
// stores them in the given way into packed words again, in place.
void RestoreDirections(void* vertices, VertexFormat format, std::uint32_t count, DirectionStorage storage);

// Two 16-bit values in one word, the first in the high half.
constexpr std::uint32_t PackShortPair(std::uint16_t high, std::uint16_t low)
{
    return (std::uint32_t{high} << 16) | low;
}
