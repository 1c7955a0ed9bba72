/*
 * Edits String texts in place with two independent helpers: one replaces matches of a plain C
 * string, the other lowers ASCII capitals.
 */
#include "particles/ParticleText.h"

#include <cstring>
#include <string>

std::uint32_t ReplaceAllInString(String& text, const char* search, const char* replacement)
{
    const auto searchLength = static_cast<std::uint32_t>(std::strlen(search));
    const auto replacementLength = static_cast<std::uint32_t>(std::strlen(replacement));
    if (searchLength == 0)
        return 0;
    std::uint32_t count = 0;
    // Replacing a by aa in aba finds 0, goes on at 2 and finds 3, so the text becomes aabaa and
    // the count 2.
    for (std::uint32_t at = text.Find(search, search + searchLength, 0); at != String::kNotFound;
         at = text.Find(search, search + searchLength, at + replacementLength))
    {
        // A refused replacement ends the loop, so count covers only those made.
        if (!text.Replace(at, searchLength, replacement, replacementLength))
            break;
        ++count;
    }
    return count;
}

void LowerCaseInString(String& text)
{
    std::string lowered(text.CStr(), text.Length());
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    text.Assign(lowered.data(), static_cast<std::uint32_t>(lowered.size()));
}
