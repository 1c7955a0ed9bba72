#pragma once

#include "core/String.h"
#include "core/ValueType.h"

#include <cstdint>
#include <cstring>

// A value of one of the typed-value types: the bytes of numbers in machine
// order, texts (STR, ENM) in the string value. A getter reads the bytes as
// its own type whatever the value's type: callers check GetType.
class TypedValue
{
public:
    static constexpr std::uint32_t kValueCapacity = 64;

    ValueType GetType() const { return type_; }
    void SetType(ValueType type) { type_ = type; }
    const String& GetStringValue() const { return stringValue_; }
    // Replaces the text alone; the type stays.
    void SetStringValue(const char* text, std::uint32_t length) { stringValue_.Assign(text, length); }
    // The text for STR and ENM, else the value bytes.
    const void* GetValueBytes() const;

    // Each sets its own type and the value bytes; the string value stays.
    void SetChr(std::int8_t value) { Store(ValueType::CHR, value); }
    void SetByte(std::uint8_t value) { Store(ValueType::BYT, value); }
    void SetI16(std::int16_t value) { Store(ValueType::I16, value); }
    void SetU16(std::uint16_t value) { Store(ValueType::U16, value); }
    void SetHf1(std::uint16_t pattern) { Store(ValueType::HF1, pattern); }
    // The first half in the low bits.
    void SetHf2(std::uint32_t patterns) { Store(ValueType::HF2, patterns); }
    void SetHf4(std::uint64_t patterns) { Store(ValueType::HF4, patterns); }
    void SetFloat(float value) { Store(ValueType::FLT, value); }
    void SetI32(std::int32_t value) { Store(ValueType::I32, value); }
    void SetU32(std::uint32_t value) { Store(ValueType::U32, value); }
    // Stored as a four-byte 0 or 1.
    void SetBool(bool value) { Store(ValueType::BOL, std::uint32_t{value ? 1u : 0u}); }
    void SetI64(std::int64_t value) { Store(ValueType::I64, value); }
    void SetU64(std::uint64_t value) { Store(ValueType::U64, value); }
    void SetVector(Vec4Value value) { Store(ValueType::VEC, value); }
    // Sixteen floats.
    void SetMatrix(const float* values) { SetValueBytes(ValueType::MAT, values, 16 * sizeof(float)); }
    void SetGuid(GuidValue value) { Store(ValueType::GID, value); }
    // A null text stores an empty one.
    void SetString(const char* text);
    void SetEnum(const char* text);
    // Sets the type and copies up to the value capacity of bytes.
    void SetValueBytes(ValueType type, const void* bytes, std::uint32_t size);

    std::int8_t GetChr() const { return Load<std::int8_t>(); }
    std::uint8_t GetByte() const { return Load<std::uint8_t>(); }
    std::int16_t GetI16() const { return Load<std::int16_t>(); }
    std::uint16_t GetU16() const { return Load<std::uint16_t>(); }
    std::uint16_t GetHf1() const { return Load<std::uint16_t>(); }
    std::uint32_t GetHf2() const { return Load<std::uint32_t>(); }
    std::uint64_t GetHf4() const { return Load<std::uint64_t>(); }
    // All four bytes count.
    bool GetBool() const { return Load<std::uint32_t>() != 0; }
    float GetFloat() const { return Load<float>(); }
    std::int32_t GetI32() const { return Load<std::int32_t>(); }
    std::uint32_t GetU32() const { return Load<std::uint32_t>(); }
    std::int64_t GetI64() const { return Load<std::int64_t>(); }
    std::uint64_t GetU64() const { return Load<std::uint64_t>(); }
    Vec4Value GetVector() const { return Load<Vec4Value>(); }
    void GetMatrix(float (&values)[16]) const { std::memcpy(values, value_, sizeof(values)); }
    GuidValue GetGuid() const { return Load<GuidValue>(); }
    const char* GetString() const { return stringValue_.CStr(); }
    const char* GetEnum() const { return stringValue_.CStr(); }

private:
    template <typename T>
    T Load() const
    {
        static_assert(sizeof(T) <= kValueCapacity);
        T value;
        std::memcpy(&value, value_, sizeof(T));
        return value;
    }

    template <typename T>
    void Store(ValueType type, const T& value)
    {
        SetValueBytes(type, &value, sizeof(T));
    }

    String stringValue_;
    ValueType type_ = ValueType::Unknown;
    alignas(16) std::uint8_t value_[kValueCapacity] = {};
};
