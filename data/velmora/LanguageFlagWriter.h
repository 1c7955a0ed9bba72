#pragma once

// The English language's pictures on the language choice:
// "Localisation/eng/flag.png" and, for the focused button,
// "Localisation/eng/flag_h.png".

#include <cstdint>

class DemoSetFolder;

class LanguageFlagWriter
{
public:
    static constexpr const char* kFlag = "Localisation/eng/flag.png";
    static constexpr const char* kFocusedFlag = "Localisation/eng/flag_h.png";
    static constexpr std::uint32_t kWidth = 128;
    static constexpr std::uint32_t kHeight = 80;

    static bool Write(const DemoSetFolder& folder);
};
