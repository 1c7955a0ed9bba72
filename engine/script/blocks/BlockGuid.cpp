/*
 * Flattens the identifier's halves into contiguous bytes, each in host byte order.
 */
#include "script/blocks/BlockGuid.h"

#include <cstring>

GuidValue BlockGuid::ToValue() const
{
    GuidValue value{};
    std::memcpy(value.bytes, &low, sizeof low);
    std::memcpy(value.bytes + sizeof low, &high, sizeof high);
    return value;
}
