/*
 * Adds up the bytes of the set attributes, in layout order after the position, to get vertex sizes
 * and attribute offsets.
 */
#include "scene/VertexFormat.h"

std::uint32_t GetVertexSize(VertexFormat format)
{
    std::uint32_t size = kVertexPositionBytes;
    for (const VertexAttribute& attribute : kVertexAttributes)
    {
        if ((format & attribute.bit) != 0)
            size += attribute.bytes;
    }
    return size;
}

std::uint32_t GetAttributeOffset(VertexFormat format, VertexFormat bit)
{
    std::uint32_t offset = kVertexPositionBytes;
    for (const VertexAttribute& attribute : kVertexAttributes)
    {
        // Stops before the attribute's own bytes: the normal in format 0x2001 is at 12 + 8 = 20.
        if (attribute.bit == bit)
            break;
        if ((format & attribute.bit) != 0)
            offset += attribute.bytes;
    }
    return offset;
}
