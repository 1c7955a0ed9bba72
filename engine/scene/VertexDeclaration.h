#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Types.h"
#include "scene/VertexFormat.h"

#include <cstdint>

class DAL_Device;
class DAL_VertexDeclaration;

// A vertex format has at most 16 elements; the device takes up to 24.
constexpr std::uint32_t kMaxVertexElements = 24;

// The elements of the format's layout, all in stream 0, with direction
// words in directionFormat; returns their count.
std::uint32_t BuildVertexElements(VertexFormat format, DAL_FORMAT directionFormat,
                                  DAL_VertexElement (&elements)[kMaxVertexElements]);
// Makes the declaration of the format on the device (asking it how it takes
// direction words) into the holder, empty when the device refuses; returns
// the stride.
std::uint32_t CreateVertexDeclaration(DAL_Device& device, VertexFormat format,
                                      RefHolder<DAL_VertexDeclaration>& declaration);
