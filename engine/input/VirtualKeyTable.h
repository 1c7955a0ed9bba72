#pragma once

#include <cstdint>

// Names and key classes of the Windows virtual-key codes, as key assignments
// show them. Codes without an entry are "Unknown" of class 0 (None).
namespace VirtualKeyTable
{
    constexpr std::uint32_t kCodeCount = 256;
    constexpr std::uint32_t kKeyClassCount = 12;

    // The codes the programs and the interface files name themselves.
    constexpr std::uint32_t kBackspace = 0x08;
    constexpr std::uint32_t kReturn = 0x0D;
    constexpr std::uint32_t kShift = 0x10;
    constexpr std::uint32_t kEscape = 0x1B;
    constexpr std::uint32_t kSpace = 0x20;
    constexpr std::uint32_t kJ = 0x4A;
    constexpr std::uint32_t kM = 0x4D;
    constexpr std::uint32_t kF1 = 0x70;
    constexpr std::uint32_t kComma = 0xBC;
    constexpr std::uint32_t kMinus = 0xBD;
    constexpr std::uint32_t kPeriod = 0xBE;

    // Null above 255.
    const char* GetName(std::uint32_t code);
    // 0 above 255.
    std::uint32_t GetKeyClass(std::uint32_t code);
    // "None", "Alphabet" ... "Special"; null above 11.
    const char* GetKeyClassName(std::uint32_t keyClass);
}
