#pragma once

#include <cstdint>

// The user's interface language as a Windows-style language identifier
// (primary language in the low 10 bits, sub-language above), so that one
// language table serves every platform.
namespace UiLanguage
{
    constexpr std::uint16_t kNeutral = 0x0000;
    constexpr std::uint16_t kEnglishUs = 0x0409;
    constexpr std::uint16_t kChineseTraditional = 0x7C04;

    // From a POSIX locale name "ll_CC.codeset@modifier". "C", "POSIX" and
    // empty or null names are US English; languages without an identifier
    // here are neutral.
    std::uint16_t FromLocaleName(const char* locale);

    // From LC_ALL, LC_MESSAGES or LANG, the first one set.
    std::uint16_t Current();
}
