/*
 * Chooses how vertex attribute arrays are fed to Direct3D 9 and converts vertices that need it. A
 * format is looked up once per array, either for a buffer read directly or for client memory that
 * is copied; the client variant starts from the buffer table and replaces the cases that must be
 * widened to floats. Convert then applies the chosen format to one vertex at a time. A separate
 * lookup maps input slot codes to declaration usages.
 */
#include "VertexArrayFormat.h"

#include "AttributeRecord.h"
#include "platform/D3D9VertexTypes.h"

#include <cstring>

namespace vitrel {

using namespace d3d9;

bool VertexArrayFormat::ForBuffer(GLenum type, GLint size, bool normalized,
                                  VertexArrayFormat* format) {
  // Built in a local, so the caller's format stays unchanged when the combination is refused.
  VertexArrayFormat found;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      if (size != 4) {
        return false;
      }
      found.declType = normalized ? D3DDECLTYPE_UBYTE4N : D3DDECLTYPE_UBYTE4;
      found.sourceBytes = 4;
      break;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: {
      // Direct3D 9 has short declaration types for two and four components, none for one or three.
      if (size != 2 && size != 4) {
        return false;
      }
      const bool two = size == 2;
      if (!normalized) {
        found.declType = two ? D3DDECLTYPE_SHORT2 : D3DDECLTYPE_SHORT4;
      } else if (type == GL_SHORT) {
        found.declType = two ? D3DDECLTYPE_SHORT2N : D3DDECLTYPE_SHORT4N;
      } else {
        found.declType = two ? D3DDECLTYPE_USHORT2N : D3DDECLTYPE_USHORT4N;
      }
      found.sourceBytes = uint32_t(size) * 2;
      break;
    }
    case GL_FLOAT:
      if (size < 1 || size > 4) {
        return false;
      }
      // The FLOAT1 to FLOAT4 codes are consecutive, so size 3 lands on D3DDECLTYPE_FLOAT3.
      found.declType = uint8_t(D3DDECLTYPE_FLOAT1 + size - 1);
      found.sourceBytes = uint32_t(size) * 4;
      break;
    default:
      return false;
  }
  found.streamBytes = found.sourceBytes;
  found.components = uint32_t(size);
  *format = found;
  return true;
}

bool VertexArrayFormat::ForClient(GLenum type, GLint size, bool normalized,
                                  VertexArrayFormat* format) {
  // Runs first, so the size limits of the table hold for converted types too: three signed bytes
  // are refused although FLOAT3 could hold them. It also resets conversion to Copy.
  if (!ForBuffer(type, size, normalized, format)) {
    return false;
  }
  if (type == GL_BYTE) {
    format->conversion = normalized ? Conversion::SignedNormalisedBytes : Conversion::SignedBytes;
  } else if (type == GL_UNSIGNED_SHORT && !normalized) {
    format->conversion = Conversion::UnsignedShorts;
  } else {
    return true;
  }
  // Just the output side changes; sourceBytes keeps the client's size. Four signed bytes are read
  // as 4 bytes and written as a 16-byte FLOAT4.
  format->declType = uint8_t(D3DDECLTYPE_FLOAT1 + size - 1);
  format->streamBytes = uint32_t(size) * 4;
  return true;
}

void VertexArrayFormat::Convert(const uint8_t* source, uint8_t* destination) const {
  if (conversion == Conversion::Copy) {
    // Under Copy, streamBytes equals sourceBytes, so this reads no further than the attribute.
    std::memcpy(destination, source, streamBytes);
    return;
  }
  for (uint32_t c = 0; c < components; ++c) {
    float value = 0.0f;
    switch (conversion) {
      case Conversion::SignedBytes:
        value = float(int8_t(source[c]));
        break;
      // The ends of the range are exact: -128 gives -255 / 255 = -1 and 127 gives 1. Zero becomes
      // 1 / 255, not 0.
      case Conversion::SignedNormalisedBytes:
        // GL ES 2.0 maps c to (2c + 1) / 255.
        value = (2.0f * float(int8_t(source[c])) + 1.0f) / 255.0f;
        break;
      case Conversion::UnsignedShorts: {
        uint16_t component = 0;
        // Copied bytewise because client arrays may start at an odd address. A float holds all
        // 16-bit values exactly.
        std::memcpy(&component, source + c * 2, 2);
        value = float(component);
        break;
      }
      // Returned above already; the case keeps the switch complete over the enum.
      case Conversion::Copy:
        break;
    }
    std::memcpy(destination + c * 4, &value, 4);
  }
}

// Ranges are tested in ascending order, and the index is the distance from the range's start:
// kTexCoordInputSlot + 3 gives TEXCOORD 3. Colour covers ten codes, indices 0 to 9. Both outputs
// stay unwritten when the result is false.
bool InputSlotUsage(int32_t slotCode, uint8_t* usage, uint8_t* usageIndex) {
  if (slotCode >= 0 && slotCode < kTexCoordInputSlot) {
    *usage = D3DDECLUSAGE_POSITION;
    *usageIndex = uint8_t(slotCode);
  } else if (slotCode >= kTexCoordInputSlot && slotCode < kColourInputSlot) {
    *usage = D3DDECLUSAGE_TEXCOORD;
    *usageIndex = uint8_t(slotCode - kTexCoordInputSlot);
  } else if (slotCode >= kColourInputSlot && slotCode < kColourInputSlot + 10) {
    *usage = D3DDECLUSAGE_COLOR;
    *usageIndex = uint8_t(slotCode - kColourInputSlot);
  } else if (slotCode == kBlendWeightInputSlot) {
    *usage = D3DDECLUSAGE_BLENDWEIGHT;
    *usageIndex = 0;
  } else if (slotCode == kBlendIndicesInputSlot) {
    *usage = D3DDECLUSAGE_BLENDINDICES;
    *usageIndex = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace vitrel
