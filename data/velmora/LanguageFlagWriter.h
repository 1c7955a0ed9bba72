#pragma once

// Each language's pictures on the language choice:
// "Localisation/<language>/flag.png" and, for the focused button,
// "Localisation/<language>/flag_h.png". English has the red cross of
// St George on white, German the black, red and gold bands.

#include <cstdint>

class DemoSetFolder;

class LanguageFlagWriter
{
public:
    static constexpr std::uint32_t kWidth = 128;
    static constexpr std::uint32_t kHeight = 80;

    static bool Write(const DemoSetFolder& folder);
};
