/*
 * Maps a POSIX locale name to a 16-bit language identifier. Current passes the first environment
 * variable that has a value to FromLocaleName, which looks up the language part in a table and
 * adds the default sub-language. Chinese is the one language whose region or modifier can change
 * the result.
 */
#include "platform/UiLanguage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
    struct LanguageCode
    {
        const char* iso;
        std::uint16_t primary;
    };

    constexpr LanguageCode kLanguages[] = {
        {"zh", 0x04}, {"da", 0x06}, {"de", 0x07}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B},
        {"fr", 0x0C}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14},
        {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19}, {"sv", 0x1D},
    };

    constexpr std::uint16_t kSubLanguageDefault = 0x0400;

    // Taiwan, Hong Kong and Macao write Chinese in traditional characters.
    bool IsTraditionalChinese(const char* region, const char* modifier)
    {
        if (modifier != nullptr && std::strncmp(modifier, "@hant", 5) == 0)
            return true;
        return region != nullptr &&
               (std::strncmp(region, "_TW", 3) == 0 || std::strncmp(region, "_HK", 3) == 0 ||
                std::strncmp(region, "_MO", 3) == 0);
    }
}

std::uint16_t UiLanguage::FromLocaleName(const char* locale)
{
    if (locale == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0 ||
        std::strncmp(locale, "C.", 2) == 0 || std::strcmp(locale, "POSIX") == 0)
        return kEnglishUs;
    // Stops at the first of the three marks or at the end of the name, so "de_DE.UTF-8" gives 2.
    const std::size_t languageLength = std::strcspn(locale, "_.@");
    for (const LanguageCode& code : kLanguages)
    {
        // The lengths must match too, or a longer code that begins with "de" would pass for
        // German.
        if (std::strlen(code.iso) != languageLength || std::strncmp(locale, code.iso, languageLength) != 0)
            continue;
        const char* rest = locale + languageLength;
        if (code.primary == 0x04 && IsTraditionalChinese(*rest == '_' ? rest : nullptr, std::strchr(locale, '@')))
            return kChineseTraditional;
        // For "de_DE.UTF-8" this is 0x0400 | 0x07 = 0x0407.
        return static_cast<std::uint16_t>(kSubLanguageDefault | code.primary);
    }
    return kNeutral;
}

std::uint16_t UiLanguage::Current()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value != nullptr && value[0] != '\0')
            return FromLocaleName(value);
    }
    return FromLocaleName(nullptr);
}
