#pragma once

// The set's languages in the order of "Localisation/order.txt", and the
// flags that choose them: one flag button per language, laid out in rows
// centred on the screen as the game lays out its language list, each with
// the language's own name under its flag.

#include <cstdint>
#include <span>

class InterfaceFileBuilder;

struct SetLanguage
{
    // The folder under "Localisation/".
    const char* name;
    // The language's name for itself; shown before any language is loaded,
    // so it is no translation key.
    const char* word;
};

class LanguageChoice
{
public:
    static constexpr std::int32_t kFirstFlagButton = 100;
    static constexpr std::int32_t kFirstWordButton = 130;
    // The flag pictures' size in pixels, which the game gives their buttons.
    static constexpr float kFlagWidth = 128.0f;
    static constexpr float kFlagHeight = 80.0f;

    static std::span<const SetLanguage> Languages();
    // The flag buttons and their words, centred at (0.5, y); a flag loads its
    // language and goes to the transition screen.
    static void AddFlags(InterfaceFileBuilder& file, float y, std::int32_t transition);
};
