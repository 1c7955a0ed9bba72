/*
 * Stores an attribute's value in one of two places chosen by type_: texts and enums in
 * stringValue_, the other types as raw bytes in value_. The setters record the type together with
 * the value, and GetValueBytes uses it to pick the place to read from. The bytes stay in machine
 * order.
 */
#include "core/DataAttribute.h"

#include <algorithm>
#include <cstring>

DataAttribute::DataAttribute(const char* name) : name_(name) {}

DataAttribute::DataAttribute(const char* name, const char* text)
    : name_(name), stringValue_(text), type_(ValueType::STR)
{
}

template <typename T>
void DataAttribute::Store(ValueType type, const T& value)
{
    SetValueBytes(type, &value, sizeof(T));
}

const void* DataAttribute::GetValueBytes() const
{
    if (type_ == ValueType::STR || type_ == ValueType::ENM)
        return stringValue_.CStr();
    return value_;
}

// Copies at most kValueCapacity bytes, so a larger size is cut off. With null bytes only the type
// changes, and value_ keeps its earlier content.
void DataAttribute::SetValueBytes(ValueType type, const void* bytes, std::uint32_t size)
{
    type_ = type;
    if (bytes != nullptr)
        std::memcpy(value_, bytes, std::min(size, kValueCapacity));
}

void DataAttribute::SetChr(std::int8_t value) { Store(ValueType::CHR, value); }
void DataAttribute::SetByte(std::uint8_t value) { Store(ValueType::BYT, value); }
void DataAttribute::SetI16(std::int16_t value) { Store(ValueType::I16, value); }
void DataAttribute::SetU16(std::uint16_t value) { Store(ValueType::U16, value); }
// Stored as the same two bytes as a U16; only the recorded type tells them apart.
void DataAttribute::SetHf1(std::uint16_t pattern) { Store(ValueType::HF1, pattern); }
void DataAttribute::SetHf2(std::uint32_t patterns) { Store(ValueType::HF2, patterns); }
void DataAttribute::SetHf4(std::uint64_t patterns) { Store(ValueType::HF4, patterns); }
void DataAttribute::SetFloat(float value) { Store(ValueType::FLT, value); }
void DataAttribute::SetI32(std::int32_t value) { Store(ValueType::I32, value); }
void DataAttribute::SetU32(std::uint32_t value) { Store(ValueType::U32, value); }
// Widened to 32 bits because DataCodec::WriteValue loads four bytes for a BOL.
void DataAttribute::SetBool(bool value) { Store(ValueType::BOL, std::uint32_t{value ? 1u : 0u}); }
void DataAttribute::SetI64(std::int64_t value) { Store(ValueType::I64, value); }
void DataAttribute::SetU64(std::uint64_t value) { Store(ValueType::U64, value); }
void DataAttribute::SetVector(Vec4Value value) { Store(ValueType::VEC, value); }
void DataAttribute::SetGuid(GuidValue value) { Store(ValueType::GID, value); }

void DataAttribute::SetMatrix(const float* values)
{
    // Takes sixteen floats, 64 bytes; the caller's array must hold them all unless it is null.
    SetValueBytes(ValueType::MAT, values, 16 * sizeof(float));
}

void DataAttribute::SetString(const char* text)
{
    // The type has to change along with the text, or GetValueBytes would go on returning value_.
    type_ = ValueType::STR;
    stringValue_.AssignCString(text);
}

void DataAttribute::SetEnum(const char* text)
{
    type_ = ValueType::ENM;
    stringValue_.AssignCString(text);
}
