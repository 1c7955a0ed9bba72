#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

// The first record whose name equals the text exactly (length and bytes),
// or null; records have a String name.
template <typename Record>
const Record* DAL_FindByName(const std::vector<Record>& records, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(name);
    for (const Record& record : records)
    {
        if (record.name.Length() == length && std::memcmp(record.name.CStr(), name, length) == 0)
            return &record;
    }
    return nullptr;
}
