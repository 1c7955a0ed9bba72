#pragma once

#include <cstdint>

// Vertex declaration and primitive values of the Direct3D 9 interface, with
// their codes.
namespace d3d9 {

enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DDECLTYPE : uint8_t {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  D3DDECLTYPE_D3DCOLOR = 4,
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_SHORT2 = 6,
  D3DDECLTYPE_SHORT4 = 7,
  D3DDECLTYPE_UBYTE4N = 8,
  D3DDECLTYPE_SHORT2N = 9,
  D3DDECLTYPE_SHORT4N = 10,
  D3DDECLTYPE_USHORT2N = 11,
  D3DDECLTYPE_USHORT4N = 12,
  D3DDECLTYPE_UDEC3 = 13,
  D3DDECLTYPE_DEC3N = 14,
  D3DDECLTYPE_FLOAT16_2 = 15,
  D3DDECLTYPE_FLOAT16_4 = 16,
  D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };

enum D3DDECLUSAGE : uint8_t {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_PSIZE = 4,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_TESSFACTOR = 8,
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
  D3DDECLUSAGE_FOG = 11,
  D3DDECLUSAGE_DEPTH = 12,
  D3DDECLUSAGE_SAMPLE = 13,
};

// Declaration types that hardware offers only with a capability bit.
constexpr uint32_t D3DDTCAPS_USHORT2N = 0x10;
constexpr uint32_t D3DDTCAPS_USHORT4N = 0x20;
constexpr uint32_t D3DDTCAPS_UDEC3 = 0x40;
constexpr uint32_t D3DDTCAPS_DEC3N = 0x80;
constexpr uint32_t D3DDTCAPS_FLOAT16_2 = 0x100;
constexpr uint32_t D3DDTCAPS_FLOAT16_4 = 0x200;

// One input of a vertex declaration, 8 bytes as Direct3D 9 lays it out.
struct D3DVERTEXELEMENT9 {
  uint16_t Stream = 0;
  uint16_t Offset = 0;
  uint8_t Type = D3DDECLTYPE_FLOAT1;
  uint8_t Method = D3DDECLMETHOD_DEFAULT;
  uint8_t Usage = D3DDECLUSAGE_POSITION;
  uint8_t UsageIndex = 0;

  friend bool operator==(const D3DVERTEXELEMENT9&, const D3DVERTEXELEMENT9&) = default;
};
static_assert(sizeof(D3DVERTEXELEMENT9) == 8);

// The element that ends every declaration.
constexpr D3DVERTEXELEMENT9 D3DDECL_END{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
// A declaration holds at most this many elements before its end.
constexpr uint32_t MAXD3DDECLLENGTH = 64;

// Bytes one element of the type reads; 0 for D3DDECLTYPE_UNUSED and
// unknown codes.
uint32_t DeclTypeSize(uint8_t type);

}  // namespace d3d9
