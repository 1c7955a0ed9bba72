#pragma once

#include <cstdint>

// Names and key classes of the Windows virtual-key codes, as key assignments
// show them. Codes without an entry are "Unknown" of class 0 (None).
namespace VirtualKeyTable
{
    constexpr std::uint32_t kCodeCount = 256;
    constexpr std::uint32_t kKeyClassCount = 12;

    // Null above 255.
    const char* GetName(std::uint32_t code);
    // 0 above 255.
    std::uint32_t GetKeyClass(std::uint32_t code);
    // "None", "Alphabet" ... "Special"; null above 11.
    const char* GetKeyClassName(std::uint32_t keyClass);
}
