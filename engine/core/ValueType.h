#pragma once

#include <cstddef>
#include <cstdint>

// The fixed set of types that documents and value streams carry.
enum class ValueType : std::uint32_t
{
    Unknown,
    CHR, // signed 8-bit
    BYT, // unsigned 8-bit
    I16,
    U16,
    HF1, // one half-float bit pattern
    HF2, // two half-floats in a 32-bit word, the first in the low half
    HF4, // four half-floats in a 64-bit word, the first lowest
    FLT,
    I32,
    U32,
    BOL,
    ENM, // enumerator name
    STR,
    I64,
    U64,
    VEC, // four floats
    MAT, // sixteen floats, a 4x4 matrix in memory order
    GID, // 16-byte identifier
};

constexpr std::uint32_t kValueTypeCount = 19;

struct alignas(16) Vec4Value
{
    float x, y, z, w;
};

struct alignas(8) GuidValue
{
    std::uint8_t bytes[16];
};

// Codes outside the set give null or 0.
const char* ValueTypeName(ValueType type);
std::uint32_t ValueTypeSize(ValueType type);
std::uint32_t ValueTypeAlignment(ValueType type);

// Bytes an element takes in the packed arrays of the array operations: one
// per BOL, textWidth per ENM and STR (a pointer or a buffer), else the size.
std::size_t ArrayElementWidth(ValueType type, std::size_t textWidth);
