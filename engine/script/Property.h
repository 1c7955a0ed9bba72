#pragma once

#include "core/String.h"
#include "script/PropertyDescriptor.h"
#include "script/PropertyTypes.h"

#include <cstdint>
#include <memory>

class DataReader;
class DataWriter;

// A named, typed value of behaviour data with its group and descriptor,
// saved as a "Property" element of a data document. Integers, floats,
// vectors and matrices live in the property value pools, which must exist
// before a property is made and outlive it; a text is the property's own
// copy. Every accessor works on the property's own type only: the others
// change nothing and read as zero.
class Property
{
public:
    static constexpr std::int32_t kNoHandle = -1;
    // A group that SetGroupIfUnset may still fill.
    static constexpr std::int32_t kUnsetGroup = -1;

    // No name, no value and no descriptor.
    Property();
    // A new value of the type: 0, the zero vector or the identity matrix;
    // no text yet. The descriptor keeps the flag and the two values.
    Property(const char* name, std::int32_t type, std::int32_t group, std::int32_t value1, std::int32_t value2,
             std::uint8_t flag);
    // With a copy of the other's descriptor.
    Property(const Property& other);
    Property& operator=(const Property&) = delete;
    virtual ~Property();

    // Becomes a copy of the other with a value of its own, giving up the
    // value, text and (unless keepDescriptor) descriptor it held.
    void CopyFrom(const Property& other, bool keepDescriptor);

    // Properties are not read back: nothing is read; 0.
    virtual int Load(DataReader& reader);
    // One "Property" element: hash, name, value, and then "derived" or the
    // group and data type names; 0.
    virtual int Save(DataWriter& writer) const;

    const char* GetName() const { return name_.CStr(); }
    std::uint64_t GetHash() const { return hash_; }
    std::int32_t GetType() const { return type_; }
    // The value of the new type replaces the old one, which goes back to
    // its pool.
    void SetType(std::int32_t type);
    std::int32_t GetGroup() const { return group_; }
    // Only while the group is unset.
    void SetGroupIfUnset(std::int32_t group);
    // The value's index in its pool; kNoHandle for a value not pooled.
    std::int32_t GetHandle() const { return handle_; }
    const void* GetValuePointer() const { return value_; }
    PropertyDescriptor* GetDescriptor() const { return descriptor_.get(); }
    std::uint8_t GetDescriptorFlag() const { return descriptor_ ? descriptor_->flagA : 0; }
    void SetDescriptorFlag(std::uint8_t flag);
    bool IsDerived() const { return descriptor_ && descriptor_->derived != 0; }
    void SetDerived(std::uint8_t derived);

    void SetInteger(std::int32_t value);
    std::int32_t GetInteger() const;
    void SetFloat(float value);
    float GetFloat() const;
    // Null changes nothing.
    void SetText(const char* text);
    // Null until a text is set.
    const char* GetText() const;
    void SetVector(float x, float y, float z, float w);
    // False, with out untouched, for a property of another type.
    bool GetVector(float (&out)[4]) const;
    // Sixteen floats, copied whole.
    void SetMatrix(const float (&values)[16]);
    bool GetMatrix(float (&out)[16]) const;

private:
    // The value, of the property's type, if it has one.
    template <typename Value>
    Value* ValueOf(std::int32_t type) const;
    // A new value of the property's type from its pool, cleared.
    void TakeValue();
    // The value back to its pool, or the text freed.
    void ReleaseValue();

    void* value_ = nullptr;
    std::int32_t handle_ = kNoHandle;
    std::uint64_t hash_ = 0;
    std::int32_t group_ = kUnsetGroup;
    std::int32_t type_ = PDT_UNKNOWN;
    std::unique_ptr<PropertyDescriptor> descriptor_;
    String name_;
    std::unique_ptr<char[]> text_;
};
