#include "scene/VertexConversion.h"

#include <cstring>
#include <initializer_list>

namespace
{
enum class DirectionCopy
{
    Unchanged,
    Stored,
};

// The source may be the destination block when the formats are equal: then
// every attribute is copied onto itself.
void WalkVertices(std::uint8_t* destination, VertexFormat destinationFormat, const std::uint8_t* source,
                  VertexFormat sourceFormat, std::uint32_t count, DirectionCopy copy, DirectionStorage storage)
{
    destinationFormat &= 0xFFFF;
    sourceFormat &= 0xFFFF;
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
    {
        std::memmove(destination, source, kVertexPositionBytes);
        destination += kVertexPositionBytes;
        source += kVertexPositionBytes;
        for (const VertexAttribute& attribute : kVertexAttributes)
        {
            const bool inDestination = (destinationFormat & attribute.bit) != 0;
            const bool inSource = (sourceFormat & attribute.bit) != 0;
            if (inDestination && inSource)
            {
                if (attribute.direction && copy == DirectionCopy::Stored)
                {
                    std::uint32_t word;
                    std::memcpy(&word, source, sizeof(word));
                    word = StoreDirection(word, storage);
                    std::memcpy(destination, &word, sizeof(word));
                }
                else
                {
                    std::memmove(destination, source, attribute.bytes);
                }
            }
            else if (inDestination)
            {
                std::memset(destination, 0, attribute.bytes);
            }
            destination += inDestination ? attribute.bytes : 0;
            source += inSource ? attribute.bytes : 0;
        }
    }
}
} // namespace

void ConvertVertices(void* destination, VertexFormat destinationFormat, const void* source,
                     VertexFormat sourceFormat, std::uint32_t count)
{
    ConvertVerticesFor(GetDirectionStorage(), destination, destinationFormat, source, sourceFormat, count);
}

void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Stored, storage);
}

void CopyVertices(void* destination, VertexFormat destinationFormat, const void* source, VertexFormat sourceFormat,
                  std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Unchanged, DirectionStorage::Packed10);
}

void RestoreDirections(void* vertices, VertexFormat format, std::uint32_t count, DirectionStorage storage)
{
    if (storage == DirectionStorage::Packed10)
        return;
    const std::uint32_t stride = GetVertexSize(format);
    auto* vertex = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t index = 0; index < count; ++index, vertex += stride)
    {
        for (const VertexFormat bit : {FVF_NORMAL, FVF_TANGENT, FVF_BINORMAL})
        {
            if ((format & bit) == 0)
                continue;
            std::uint8_t* field = vertex + GetAttributeOffset(format, bit);
            std::uint32_t word;
            std::memcpy(&word, field, sizeof(word));
            word = RestoreDirection(word, storage);
            std::memcpy(field, &word, sizeof(word));
        }
    }
}
