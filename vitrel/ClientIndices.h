#pragma once

#include "GlHeaders.h"

#include <cstddef>
#include <cstdint>

namespace vitrel {

// Client indices as the 16-bit indices Direct3D 9 reads: unsigned bytes
// widened, unsigned shorts copied, unsigned ints cut to their low 16 bits.
// False for another type. largest receives the largest index read (before
// any cut), so that the caller can refuse ints above 65535.
bool ConvertClientIndices(GLenum type, const void* source, size_t count, uint16_t* destination,
                          uint32_t* largest);

// The largest of count 16-bit indices.
uint32_t LargestShortIndex(const void* source, size_t count);

}  // namespace vitrel
