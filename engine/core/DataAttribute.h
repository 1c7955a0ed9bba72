#pragma once

#include "core/String.h"
#include "core/ValueType.h"

#include <cstdint>
#include <cstring>

// One named, typed value of an element. The value bytes are kept in machine
// order; texts (STR, ENM) live in the string value. A getter reads the bytes
// as its own type whatever the attribute's type: callers check GetType.
class DataAttribute
{
public:
    static constexpr std::uint32_t kValueCapacity = 64;

    explicit DataAttribute(const char* name);
    // A STR attribute holding the text.
    DataAttribute(const char* name, const char* text);
    virtual ~DataAttribute() = default;
    DataAttribute(const DataAttribute&) = delete;
    DataAttribute& operator=(const DataAttribute&) = delete;

    const String& GetName() const { return name_; }
    ValueType GetType() const { return type_; }
    void SetType(ValueType type) { type_ = type; }
    std::uint32_t GetFlavour() const { return flavour_; }
    const String& GetStringValue() const { return stringValue_; }
    // The text for STR and ENM, else the value bytes.
    const void* GetValueBytes() const;

    // Each sets its own type and the value bytes; the string value stays.
    void SetChr(std::int8_t value);
    void SetByte(std::uint8_t value);
    void SetI16(std::int16_t value);
    void SetU16(std::uint16_t value);
    void SetHf1(std::uint16_t pattern);
    void SetHf2(std::uint32_t patterns);
    void SetHf4(std::uint64_t patterns);
    void SetFloat(float value);
    void SetI32(std::int32_t value);
    void SetU32(std::uint32_t value);
    // Stored as a four-byte 0 or 1.
    void SetBool(bool value);
    void SetI64(std::int64_t value);
    void SetU64(std::uint64_t value);
    void SetVector(Vec4Value value);
    // Sixteen floats.
    void SetMatrix(const float* values);
    void SetGuid(GuidValue value);
    // A null text stores an empty one.
    void SetString(const char* text);
    void SetEnum(const char* text);
    // Copies size bytes of a value in machine order and sets the type; no
    // more than the value capacity is taken.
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

protected:
    void SetFlavour(std::uint32_t flavour) { flavour_ = flavour; }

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
    void Store(ValueType type, const T& value);

    String name_;
    String stringValue_;
    ValueType type_ = ValueType::Unknown;
    std::uint32_t flavour_ = 0;
    alignas(16) std::uint8_t value_[kValueCapacity] = {};
};
