#pragma once

#include <cstddef>
#include <cstdint>

// The name at index of a fixed table of names; null for an index outside it.
template <std::size_t Count>
const char* NameAtIndex(const char* const (&names)[Count], std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(Count) ? names[index] : nullptr;
}
