/*
 * Expands vertices of any format into fixed DecodedVertex records. UnpackVertex walks
 * kVertexAttributes and moves its read position past the attributes the format has, so the table's
 * order must match the order in the vertex. DecodeVertices checks stride and indices first, then
 * unpacks, places and turns the vertices while gathering their bounds.
 */
#include "scene/DecodedVertex.h"

#include "core/VectorMath.h"
#include "scene/PackedDirection.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Bounds start inverted so that the first vertex replaces them; this holds for coordinates within
// this extent. With a count of 0 they are returned inverted.
constexpr float kDecodeStartExtent = 1e8f;

std::uint32_t* DecodedWordOf(DecodedVertex& record, VertexFormat bit)
{
    switch (bit)
    {
    case FVF_NORMAL:
        return &record.normal;
    case FVF_TANGENT:
        return &record.tangent;
    case FVF_BINORMAL:
        return &record.binormal;
    case FVF_COLOR0:
        return &record.color0;
    default:
        return &record.color1;
    }
}

// A direction word turned by rows 0 to 2 of the matrix and packed again.
std::uint32_t TurnDirection(std::uint32_t word, const Matrix4& matrix)
{
    // Normalizing before packing keeps a scale in the matrix from changing the direction's length.
    const Vector4 turned = NormalizeDirection(TransformRowVector(UnpackNormal(word), matrix));
    return PackNormal(turned.x, turned.y, turned.z);
}
} // namespace

void UnpackVertex(DecodedVertex& record, const void* vertex, VertexFormat format, bool positionHasW)
{
    record = DecodedVertex{};
    const auto* bytes = static_cast<const std::uint8_t*>(vertex);
    std::memcpy(record.position, bytes, sizeof(record.position));
    bytes += positionHasW ? 16 : kVertexPositionBytes;
    for (const VertexAttribute& attribute : kVertexAttributes)
    {
        // A missing attribute takes no bytes in the vertex, so the read position must stay where
        // it is.
        if ((format & attribute.bit) == 0)
            continue;
        // Skin is tested before the size, so its weights and indices can never be taken for a
        // texture coordinate pair.
        if (attribute.bit == FVF_SKIN)
        {
            std::memcpy(&record.blendWeights, bytes, 4);
            std::memcpy(&record.blendIndices, bytes + 4, 4);
        }
        else if (attribute.bytes == 8)
        {
            // The distance of the bit from FVF_TEXCOORD0 is the set number: a bit four times as
            // large divides to 4, which has two trailing zeros, so set 2.
            const std::uint32_t set = static_cast<std::uint32_t>(std::countr_zero(attribute.bit / FVF_TEXCOORD0));
            std::memcpy(record.texcoords[set], bytes, 8);
        }
        else
        {
            std::memcpy(DecodedWordOf(record, attribute.bit), bytes, 4);
        }
        bytes += attribute.bytes;
    }
}

bool DecodeVertices(const std::uint16_t* indices, const void* vertices, std::uint32_t vertexCount,
                    std::uint32_t stride, VertexFormat format, std::uint32_t count, bool positionHasW,
                    const Matrix4& matrix, std::vector<DecodedVertex>& records, Vector4& minimum, Vector4& maximum)
{
    const std::uint32_t needed = GetVertexSize(format) + (positionHasW ? 4 : 0);
    if (stride < needed)
        return false;
    // With 4 vertices index 3 passes and 4 fails. The check runs over all indices before records
    // is resized, so a failure cannot leave a half-decoded result.
    if (indices != nullptr && std::any_of(indices, indices + count, [vertexCount](std::uint16_t index) {
            return index >= vertexCount;
        }))
        return false;
    if (indices == nullptr && count > vertexCount)
        return false;
    records.resize(count);
    Vector4 low{kDecodeStartExtent, kDecodeStartExtent, kDecodeStartExtent, kDecodeStartExtent};
    Vector4 high{-kDecodeStartExtent, -kDecodeStartExtent, -kDecodeStartExtent, -kDecodeStartExtent};
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t source = indices != nullptr ? indices[i] : i;
        DecodedVertex& record = records[i];
        UnpackVertex(record, bytes + std::size_t{source} * stride, format, positionHasW);
        const Vector4 placed =
            TransformRowVector({record.position[0], record.position[1], record.position[2], 1.0f}, matrix);
        record.position[0] = placed.x;
        record.position[1] = placed.y;
        record.position[2] = placed.z;
        low = {std::min(low.x, placed.x), std::min(low.y, placed.y), std::min(low.z, placed.z),
               std::min(low.w, placed.w)};
        high = {std::max(high.x, placed.x), std::max(high.y, placed.y), std::max(high.z, placed.z),
                std::max(high.w, placed.w)};
        record.normal = TurnDirection(record.normal, matrix);
        record.tangent = TurnDirection(record.tangent, matrix);
        record.binormal = TurnDirection(record.binormal, matrix);
    }
    minimum = low;
    maximum = high;
    return true;
}
