/*
 * Holds one table with the name, size and alignment of each type and reads it through a
 * bounds-checked lookup, so a code beyond the table gives null or 0.
 */
#include "core/ValueType.h"

namespace
{
    struct ValueTypeInfo
    {
        const char* name;
        std::uint32_t size;
        std::uint32_t alignment;
    };

    // Indexed by type code, so the rows must keep the order of the enum: HF4 is code 7 and row 7,
    // 8 bytes at alignment 2.
    constexpr ValueTypeInfo kInfo[kValueTypeCount] = {
        {"UNKNOWN", 1, 1}, {"CHR", 1, 1}, {"BYT", 1, 1}, {"I16", 2, 2},  {"U16", 2, 2},
        {"HF1", 2, 2},     {"HF2", 4, 2}, {"HF4", 8, 2}, {"FLT", 4, 4},  {"I32", 4, 4},
        {"U32", 4, 4},     {"BOL", 4, 4}, {"ENM", 4, 1}, {"STR", 4, 1},  {"I64", 8, 8},
        {"U64", 8, 8},     {"VEC", 16, 16}, {"MAT", 64, 16}, {"GID", 16, 8},
    };

    const ValueTypeInfo* Find(ValueType type)
    {
        const auto code = static_cast<std::uint32_t>(type);
        return code < kValueTypeCount ? &kInfo[code] : nullptr;
    }
}

const char* ValueTypeName(ValueType type)
{
    const ValueTypeInfo* info = Find(type);
    return info != nullptr ? info->name : nullptr;
}

std::uint32_t ValueTypeSize(ValueType type)
{
    const ValueTypeInfo* info = Find(type);
    return info != nullptr ? info->size : 0;
}

std::uint32_t ValueTypeAlignment(ValueType type)
{
    const ValueTypeInfo* info = Find(type);
    return info != nullptr ? info->alignment : 0;
}

std::size_t ArrayElementWidth(ValueType type, std::size_t textWidth)
{
    // BOL departs from the table: 4 bytes there, 1 in a packed array.
    switch (type)
    {
    case ValueType::BOL:
        return sizeof(bool);
    case ValueType::ENM:
    case ValueType::STR:
        return textWidth;
    default:
        return ValueTypeSize(type);
    }
}
