#pragma once

#include <cstdint>

// The word that says which attributes follow a vertex's position. A vertex
// is the 12-byte position, then the attributes of the set bits in this
// order (not in bit order): skin, normal, tangent, binormal, colour 0,
// colour 1, texture coordinates 0 to 7.
using VertexFormat = std::uint32_t;

enum VertexFormatBit : VertexFormat
{
    FVF_NORMAL = 0x0001,
    FVF_TANGENT = 0x0002,
    FVF_BINORMAL = 0x0004,
    FVF_COLOR0 = 0x0008,
    FVF_COLOR1 = 0x0010,
    FVF_TEXCOORD0 = 0x0020,
    FVF_TEXCOORD1 = 0x0040,
    FVF_TEXCOORD2 = 0x0080,
    FVF_TEXCOORD3 = 0x0100,
    FVF_TEXCOORD4 = 0x0200,
    FVF_TEXCOORD5 = 0x0400,
    FVF_TEXCOORD6 = 0x0800,
    FVF_TEXCOORD7 = 0x1000,
    // Four weight bytes (weight = byte / 255), then four bone-index bytes.
    FVF_SKIN = 0x2000,
};

// Every bit that names an attribute; a word with any other bit set does not
// describe a vertex.
constexpr VertexFormat kVertexFormatBits = 0x3FFF;
constexpr std::uint32_t kVertexPositionBytes = 12;
constexpr std::uint32_t kTexcoordSets = 8;

constexpr bool IsKnownVertexFormat(VertexFormat format)
{
    return (format & ~kVertexFormatBits) == 0;
}

// Bytes of one vertex of the format: 12 for format 0, 104 for every bit.
std::uint32_t GetVertexSize(VertexFormat format);

// One attribute of the vertex layout, in layout order.
struct VertexAttribute
{
    VertexFormat bit;
    std::uint32_t bytes;
    // Normals, tangents and binormals: one packed direction word.
    bool direction;
};

// The fourteen attributes that may follow the position, in layout order;
// FVF_SKIN counts as one 8-byte attribute.
constexpr VertexAttribute kVertexAttributes[] = {
    {FVF_SKIN, 8, false},       {FVF_NORMAL, 4, true},     {FVF_TANGENT, 4, true},     {FVF_BINORMAL, 4, true},
    {FVF_COLOR0, 4, false},     {FVF_COLOR1, 4, false},    {FVF_TEXCOORD0, 8, false},  {FVF_TEXCOORD1, 8, false},
    {FVF_TEXCOORD2, 8, false},  {FVF_TEXCOORD3, 8, false}, {FVF_TEXCOORD4, 8, false},  {FVF_TEXCOORD5, 8, false},
    {FVF_TEXCOORD6, 8, false},  {FVF_TEXCOORD7, 8, false},
};

// Byte offset of the attribute within a vertex of the format; the offset
// it would have when the format lacks it.
std::uint32_t GetAttributeOffset(VertexFormat format, VertexFormat bit);
