/*
 * Interns texts: a map finds the first text for a hash, a linear list holds later texts with the
 * same hash, and both store new texts through Store.
 */
#include "core/StringTable.h"

#include "core/NameHash.h"

#include <cstring>

const char* StringTable::Intern(const char* text)
{
    if (!text)
        text = "";
    const std::uint64_t key = HashName64(text);
    const auto found = texts_.find(key);
    if (found == texts_.end())
        return Store(texts_[key], text);
    // A hash alone may name two texts; equal text is what makes a match.
    if (std::strcmp(found->second.CStr(), text) == 0)
        return found->second.CStr();
    for (const String& collision : collisions_)
    {
        if (std::strcmp(collision.CStr(), text) == 0)
            return collision.CStr();
    }
    // The vector may move its strings when it grows, but a move hands over the character buffer,
    // so pointers returned earlier stay valid.
    collisions_.emplace_back();
    return Store(collisions_.back(), text);
}

const char* StringTable::Store(String& slot, const char* text)
{
    // The length check rejects a text that AssignCString had to clip.
    const std::size_t length = std::strlen(text);
    if (!slot.AssignCString(text) || slot.Length() != length)
        return nullptr;
    totalBytes_ += static_cast<std::uint32_t>(length + 1);
    return slot.CStr();
}

StringTable& GetStringTable()
{
    static StringTable table;
    return table;
}
