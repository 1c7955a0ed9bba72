#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Sets the binding decoration of the variable a SPIR-V module names, as a
// hand-written or damaged module may hold any number there that no compiler
// writes. False when the module names no such variable or it has no binding.
inline bool SetSpirvBinding(std::vector<std::uint32_t>& words, const std::string& name, std::uint32_t binding)
{
    constexpr std::uint32_t kOpName = 5;
    constexpr std::uint32_t kOpDecorate = 71;
    constexpr std::uint32_t kDecorationBinding = 33;
    constexpr std::size_t kHeaderWords = 5;
    std::uint32_t id = 0;
    for (std::size_t at = kHeaderWords; at < words.size();)
    {
        const std::uint32_t count = words[at] >> 16;
        const std::uint32_t opcode = words[at] & 0xFFFF;
        if (count == 0 || at + count > words.size())
            return false;
        if (opcode == kOpName && count >= 3)
        {
            const char* text = reinterpret_cast<const char*>(&words[at + 2]);
            if (strnlen(text, (count - 2) * sizeof(std::uint32_t)) == name.size() && name == text)
                id = words[at + 1];
        }
        if (opcode == kOpDecorate && count == 4 && id != 0 && words[at + 1] == id &&
            words[at + 2] == kDecorationBinding)
        {
            words[at + 3] = binding;
            return true;
        }
        at += count;
    }
    return false;
}
