#pragma once

#include "core/String.h"

#include <cstdint>

class DataWriter;

// What describes a property beyond its value: flags, among them whether the
// property is derived from others, and numbers that editors of behaviour
// data keep with it. A copied property copies every field.
class PropertyDescriptor
{
public:
    PropertyDescriptor() = default;
    PropertyDescriptor(std::uint8_t flag, std::int32_t first, std::int32_t second)
        : flagA(flag), value1(first), value2(second)
    {
    }
    virtual ~PropertyDescriptor() = default;
    PropertyDescriptor(const PropertyDescriptor&) = default;
    PropertyDescriptor& operator=(const PropertyDescriptor&) = default;

    // Marks the descriptor as one of an integer pair.
    void SetIntegerPair(std::int32_t a, std::int32_t b, std::uint8_t flag)
    {
        value1 = kIntegerPairKind;
        pairA = a;
        pairB = b;
        flagB = flag;
    }
    void SetWide(std::uint64_t value) { wide = value; }
    void SetFloatPair(float x, float y)
    {
        floatA = x;
        floatB = y;
    }
    void SetWord(std::uint32_t value) { word = value; }
    // Writes nothing of its own; 0.
    virtual int Save(DataWriter& writer) const;

    static constexpr std::int32_t kIntegerPairKind = 2;

    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    std::uint8_t flagC = 0;
    std::uint8_t derived = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::uint32_t words[3] = {};
    std::int32_t pairA = 0;
    std::int32_t pairB = 0;
    std::uint32_t extraWord = 0;
    std::uint64_t wide = 0;
    float floatA = 0.0f;
    float floatB = 0.0f;
    std::uint32_t word = 0;
    String firstText;
    String secondText;
};
