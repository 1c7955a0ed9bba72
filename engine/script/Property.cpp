/*
 * Keeps one typed value in storage drawn from the shared pool for its type, and copies and saves
 * it. TakeValue and ReleaseValue bracket every change of type, and the typed accessors reach the
 * storage through ValueOf, which refuses a type that does not match. Text is the exception:
 * SetText points value_ at a heap copy owned by text_.
 */
#include "script/Property.h"

#include "core/DataWriter.h"
#include "core/NameHash.h"
#include "core/ValueType.h"
#include "script/PropertyValuePools.h"

#include <cstring>

namespace
{
    constexpr float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    ValueType SavedType(std::int32_t type)
    {
        switch (type)
        {
        case PDT_INTEGER: return ValueType::I32;
        case PDT_FLOAT: return ValueType::FLT;
        case PDT_STRING: return ValueType::STR;
        case PDT_VECTOR: return ValueType::VEC;
        case PDT_MATRIX: return ValueType::MAT;
        default: return ValueType::Unknown;
        }
    }
}

Property::Property() = default;

Property::Property(const char* name, std::int32_t type, std::int32_t group, std::int32_t value1,
                   std::int32_t value2, std::uint8_t flag)
    : hash_(HashName64(name ? name : "")), group_(group), type_(type),
      descriptor_(std::make_unique<PropertyDescriptor>(flag, value1, value2)), name_(name)
{
    // Runs in the body because the pool is chosen by type_, which must be set by then.
    TakeValue();
}

// The copy gets its own descriptor and its own value storage, so later changes to one property do
// not reach the other.
Property::Property(const Property& other)
{
    CopyFrom(other, false);
}

Property::~Property()
{
    ReleaseValue();
}

void Property::CopyFrom(const Property& other, bool keepDescriptor)
{
    // Copying onto itself must stop here, as ReleaseValue would give up the very value that is
    // about to be read.
    if (&other == this)
        return;
    // A live property gives up what it held first, or it would stay in
    // its pool for good.
    ReleaseValue();
    name_ = other.name_;
    hash_ = other.hash_;
    group_ = other.group_;
    type_ = other.type_;
    if (!keepDescriptor)
        descriptor_ = other.descriptor_ ? std::make_unique<PropertyDescriptor>(*other.descriptor_) : nullptr;
    // Needs the new type_, and leaves a default value that stays if the other property has none to
    // copy.
    TakeValue();
    if (type_ == PDT_STRING)
        SetText(other.GetText());
    else if (value_ && other.value_)
        std::memcpy(value_, other.value_, PropertyValuePools::ValueSize(type_));
}

int Property::Load(DataReader&)
{
    return 0;
}

int Property::Save(DataWriter& writer) const
{
    writer.BeginElement("Property");
    writer.PushDepth();
    writer.WriteU64("hash", hash_);
    writer.WriteString("name", name_.CStr());
    writer.WriteValue("value", value_, SavedType(type_));
    // A derived property is saved with a marker in place of its group and data type.
    if (IsDerived())
    {
        writer.WriteBool("derived", true);
    }
    else
    {
        writer.WriteEnum("group", PropertyGroupName(group_));
        writer.WriteEnum("dataType", PropertyDataTypeName(type_));
    }
    if (descriptor_)
        descriptor_->Save(writer);
    writer.EndElement();
    return 0;
}

void Property::SetType(std::int32_t type)
{
    if (type == type_)
        return;
    // The old value lies in the pool of the old type: it goes back there
    // before the new type takes one from its own.
    ReleaseValue();
    // Nothing is converted: an integer 5 changed to a float starts again at 0.
    type_ = type;
    TakeValue();
}

void Property::SetGroupIfUnset(std::int32_t group)
{
    // The first group set wins; later calls change nothing.
    if (group_ == kUnsetGroup)
        group_ = group;
}

void Property::SetDescriptorFlag(std::uint8_t flag)
{
    if (descriptor_)
        descriptor_->flagA = flag;
}

void Property::SetDerived(std::uint8_t derived)
{
    if (descriptor_)
        descriptor_->derived = derived;
}

template <typename Value>
Value* Property::ValueOf(std::int32_t type) const
{
    // Guards the cast from untyped storage. A null answer means another type or no storage, which
    // setters ignore and number getters report as 0.
    return type_ == type ? static_cast<Value*>(value_) : nullptr;
}

void Property::SetInteger(std::int32_t value)
{
    if (auto* held = ValueOf<std::int32_t>(PDT_INTEGER))
        *held = value;
}

std::int32_t Property::GetInteger() const
{
    const auto* held = ValueOf<std::int32_t>(PDT_INTEGER);
    return held ? *held : 0;
}

void Property::SetFloat(float value)
{
    if (auto* held = ValueOf<float>(PDT_FLOAT))
        *held = value;
}

float Property::GetFloat() const
{
    const auto* held = ValueOf<float>(PDT_FLOAT);
    return held ? *held : 0.0f;
}

void Property::SetText(const char* text)
{
    if (!text || type_ != PDT_STRING)
        return;
    const std::size_t length = std::strlen(text);
    // The copy is complete before text_ lets go of the old one, so the argument may point into the
    // current text. "abc" takes 4 bytes with its terminator.
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    text_ = std::move(copy);
    value_ = text_.get();
}

const char* Property::GetText() const
{
    // The pointer lasts only until the text is set again, the type changes, or the property is
    // copied over or destroyed.
    return ValueOf<const char>(PDT_STRING);
}

void Property::SetVector(float x, float y, float z, float w)
{
    if (auto* held = ValueOf<float>(PDT_VECTOR))
    {
        const float values[4] = {x, y, z, w};
        std::memcpy(held, values, sizeof(values));
    }
}

bool Property::GetVector(float (&out)[4]) const
{
    const auto* held = ValueOf<const float>(PDT_VECTOR);
    // Without a vector the caller's array is left untouched and the answer is false.
    if (held)
        std::memcpy(out, held, sizeof(out));
    return held != nullptr;
}

void Property::SetMatrix(const float (&values)[16])
{
    if (auto* held = ValueOf<float>(PDT_MATRIX))
        std::memcpy(held, values, sizeof(values));
}

bool Property::GetMatrix(float (&out)[16]) const
{
    const auto* held = ValueOf<const float>(PDT_MATRIX);
    if (held)
        std::memcpy(out, held, sizeof(out));
    return held != nullptr;
}

void Property::TakeValue()
{
    // Any earlier value must have been released, because value_ and handle_ are overwritten here.
    // Without pools the property simply has no storage.
    PropertyValuePools* pools = GetPropertyPools();
    ObjectPool* pool = pools ? pools->PoolFor(type_) : nullptr;
    std::uint32_t handle = 0;
    value_ = pool ? pool->Allocate(handle) : nullptr;
    handle_ = value_ ? static_cast<std::int32_t>(handle) : kNoHandle;
    if (!value_)
        return;
    // Fresh storage gets a defined start: the identity for a matrix, zero bytes for other types.
    if (type_ == PDT_MATRIX)
        std::memcpy(value_, kIdentityMatrix, sizeof(kIdentityMatrix));
    else
        std::memset(value_, 0, PropertyValuePools::ValueSize(type_));
}

void Property::ReleaseValue()
{
    PropertyValuePools* pools = GetPropertyPools();
    // Looks the pool up by the current type_. Text lies in text_, so PoolFor must give no pool for
    // PDT_STRING, or Free would receive memory that is not the pool's.
    ObjectPool* pool = pools ? pools->PoolFor(type_) : nullptr;
    if (pool && value_)
        pool->Free(value_);
    text_.reset();
    // Cleared so that a second release frees nothing.
    value_ = nullptr;
    handle_ = kNoHandle;
}
