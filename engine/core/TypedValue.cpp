/*
 * Switches a value between its two stores: the string for STR and ENM, the byte array for other
 * types.
 */
#include "core/TypedValue.h"

#include <algorithm>

const void* TypedValue::GetValueBytes() const
{
    if (type_ == ValueType::STR || type_ == ValueType::ENM)
        return stringValue_.CStr();
    return value_;
}

void TypedValue::SetValueBytes(ValueType type, const void* bytes, std::uint32_t size)
{
    type_ = type;
    // A shorter value leaves the bytes behind it unchanged; null bytes change only the type.
    if (bytes != nullptr)
        std::memcpy(value_, bytes, std::min(size, kValueCapacity));
}

void TypedValue::SetString(const char* text)
{
    type_ = ValueType::STR;
    stringValue_.AssignCString(text);
}

void TypedValue::SetEnum(const char* text)
{
    type_ = ValueType::ENM;
    stringValue_.AssignCString(text);
}
