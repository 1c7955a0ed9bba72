/*
 * Narrows client indices to 16 bits and finds the largest in the same pass, using one template for
 * all three index types.
 */
#include "ClientIndices.h"

#include <cstring>

namespace vitrel {
namespace {

// A null destination only finds the largest index.
template <class Index>
uint32_t Convert(const void* source, size_t count, uint16_t* destination) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  // Stays 0 when count is 0.
  uint32_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    Index index = 0;
    // Copied bytewise because client indices may be unaligned for their type.
    std::memcpy(&index, bytes + i * sizeof(Index), sizeof(Index));
    if (destination != nullptr) {
      destination[i] = uint16_t(index);
    }
    // Compares the uncut value: 65537 is stored as 1 but reported as 65537.
    largest = index > largest ? uint32_t(index) : largest;
  }
  return largest;
}

}  // namespace

bool ConvertClientIndices(GLenum type, const void* source, size_t count, uint16_t* destination,
                          uint32_t* largest) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      *largest = Convert<uint8_t>(source, count, destination);
      return true;
    case GL_UNSIGNED_SHORT:
      *largest = Convert<uint16_t>(source, count, destination);
      return true;
    case GL_UNSIGNED_INT:
      *largest = Convert<uint32_t>(source, count, destination);
      return true;
    // Neither largest nor destination is written here.
    default:
      return false;
  }
}

uint32_t LargestShortIndex(const void* source, size_t count) {
  return Convert<uint16_t>(source, count, nullptr);
}

}  // namespace vitrel
