#pragma once

#include "core/Vector4.h"
#include "dal/DAL_Format.h"

#include <cstdint>

class DAL_Device;

// Normals, tangents and binormals travel as one 32-bit word: x in bits 0-9,
// y in 10-19, z in 20-29, each component c of [-1, 1] stored as
// trunc(clamp(c * 0.5 + 0.5, 0, 1) * 1023).
std::uint32_t PackNormal(float x, float y, float z);
// The three fields back in [-1, 1], normalised over x, y and z (w = 0). A
// zero vector stays zero; an infinite length gives NaN components.
Vector4 UnpackNormal(std::uint32_t word);

// v over x, y and z scaled to unit length (w = 0); a zero vector stays
// zero, an infinite length gives NaN components.
Vector4 NormalizeDirection(const Vector4& v);

// How a device takes packed direction words in vertex buffers: as they are
// (R10G10B10A2), or cut to their top 8 bits per field when the device
// refuses that vertex format.
enum class DirectionStorage : std::uint32_t
{
    Packed10,
    Bytes8,
};

// Asks the device now; no device keeps the words as they are.
DirectionStorage AskDirectionStorage(const DAL_Device* device);
// The vertex format that holds direction words on the device, asked anew.
DAL_FORMAT GetDirectionFormat(const DAL_Device* device);

// The process-wide choice, made once by the first caller from the device
// it names and kept until the process ends; later callers get that first
// answer whatever device they name.
DirectionStorage ChooseDirectionStorage(const DAL_Device* device);
// The process-wide choice; made from the started renderer's device (or
// none) when nobody has chosen yet.
DirectionStorage GetDirectionStorage();

// A packed word as the storage keeps it, and back. Bytes8 keeps x >> 2,
// y >> 2, z >> 2 and 0 in bytes 0 to 3; restoring widens each byte to ten
// bits (255 gives 1023 again), so a stored direction reads as a packed word
// once more, to its top eight bits.
std::uint32_t StoreDirection(std::uint32_t word, DirectionStorage storage);
std::uint32_t RestoreDirection(std::uint32_t word, DirectionStorage storage);
