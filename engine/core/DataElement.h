#pragma once

#include "core/DataAttribute.h"
#include "core/DataNode.h"
#include "core/ValueType.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// A named element: attributes with unique names in insertion order, and an
// optional data block of raw bytes or typed values, owned or borrowed.
class DataElement : public DataNode
{
public:
    // With copy and a non-zero length the block is copied and owned; else
    // the pointer is borrowed.
    explicit DataElement(const char* name, const void* data = nullptr, std::uint32_t length = 0, bool copy = false,
                         ValueType dataType = ValueType::Unknown);
    // Without a block; the name's bytes need no terminating zero.
    explicit DataElement(std::string_view name);
    ~DataElement() override;

    const void* GetData() const { return data_; }
    std::uint32_t GetDataLength() const { return dataLength_; }
    ValueType GetDataType() const { return dataType_; }
    bool OwnsData() const { return ownsData_; }
    void SetDataLength(std::uint32_t length) { dataLength_ = length; }
    void SetDataType(ValueType type) { dataType_ = type; }
    // An owned block must come from the engine heap.
    void SetOwnsData(bool owns) { ownsData_ = owns; }
    // Drops the block held so far. A null block gives false and leaves no
    // block (length 0); so does a copy the heap cannot hold.
    bool SetData(const void* data, std::uint32_t length, bool copy);

    std::uint32_t GetAttributeCount() const { return static_cast<std::uint32_t>(attributes_.size()); }
    // Room for count attributes, for readers that know how many may come.
    void ReserveAttributes(std::uint32_t count) { attributes_.reserve(count); }
    // Null outside 0 .. count - 1.
    DataAttribute* GetAttribute(std::int32_t index) const;
    // Null for a null or empty name.
    DataAttribute* FindAttribute(const char* name) const;
    // Takes ownership on success; refuses null and a name already present.
    bool AddAttribute(DataAttribute* attribute);
    // Hands ownership back to the caller.
    bool RemoveAttribute(DataAttribute* attribute);
    // False only for a null or empty name; a found attribute is destroyed.
    bool RemoveAttributeByName(const char* name);

    // Each adds a plain attribute; a name already present keeps its value.
    void AddChr(const char* name, std::int8_t value);
    void AddByte(const char* name, std::uint8_t value);
    void AddI16(const char* name, std::int16_t value);
    void AddU16(const char* name, std::uint16_t value);
    void AddHf1(const char* name, std::uint16_t pattern);
    void AddHf2(const char* name, std::uint32_t patterns);
    void AddHf4(const char* name, std::uint64_t patterns);
    void AddFloat(const char* name, float value);
    void AddI32(const char* name, std::int32_t value);
    void AddU32(const char* name, std::uint32_t value);
    void AddBool(const char* name, bool value);
    void AddString(const char* name, const char* text);
    void AddI64(const char* name, std::int64_t value);
    void AddU64(const char* name, std::uint64_t value);
    void AddVector(const char* name, Vec4Value value);
    void AddMatrix(const char* name, const float* values);
    void AddEnum(const char* name, const char* text);
    void AddGuid(const char* name, GuidValue value);

protected:
    // For node kinds built on an element, such as the header node.
    DataElement(std::uint32_t nodeType, const char* name);

    void PrefetchOwned(int stepsAhead) const override;

private:
    template <typename Setter>
    void AddWith(const char* name, Setter set);
    void ReleaseData();
    DataAttribute* FindNamed(std::string_view name) const;

    // From this many attributes on, names are looked up in an index.
    static constexpr std::size_t kIndexedCount = 16;
    // A teardown fetches this many of an element's attributes ahead.
    static constexpr std::size_t kPrefetchedAttributes = 16;

    bool ownsData_ = false;
    const void* data_ = nullptr;
    std::uint32_t dataLength_ = 0;
    ValueType dataType_ = ValueType::Unknown;
    std::vector<std::unique_ptr<DataAttribute>> attributes_;
    // Attribute by name once there are many, so that adding each of a large
    // element's attributes does not compare it with all the others. The
    // names are those of the attributes themselves, which never change.
    std::unique_ptr<std::unordered_map<std::string_view, DataAttribute*>> byName_;
};
