#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "scene/VertexFormat.h"

#include <cstdint>
#include <vector>

// Any vertex in unpacked order, 26 words: an attribute that the vertex's
// format lacks is 0.
struct DecodedVertex
{
    float position[3] = {};
    std::uint32_t blendWeights = 0;
    std::uint32_t blendIndices = 0;
    std::uint32_t normal = 0;
    std::uint32_t tangent = 0;
    std::uint32_t binormal = 0;
    std::uint32_t color0 = 0;
    std::uint32_t color1 = 0;
    float texcoords[kTexcoordSets][2] = {};
};
static_assert(sizeof(DecodedVertex) == 26 * 4, "a decoded vertex is 26 words");

// Fills the record from one vertex of the format; with positionHasW the
// position takes 16 bytes (its fourth float is skipped).
void UnpackVertex(DecodedVertex& record, const void* vertex, VertexFormat format, bool positionHasW);

// Decodes count vertices: vertex i, or vertex indices[i] when indices are
// given, of vertexCount vertices stride bytes apart. Positions are placed
// by the matrix as points and gathered into minimum and maximum (all four
// components); direction words are turned by it and packed again. False,
// with records and bounds untouched, when an index reaches past the
// vertices or the stride cannot hold the format.
bool DecodeVertices(const std::uint16_t* indices, const void* vertices, std::uint32_t vertexCount,
                    std::uint32_t stride, VertexFormat format, std::uint32_t count, bool positionHasW,
                    const Matrix4& matrix, std::vector<DecodedVertex>& records, Vector4& minimum, Vector4& maximum);
