#pragma once

#include "core/String.h"

#include <cstdint>
#include <vector>

class ResourceManager;
class TranslationTable;

// The languages the game offers: one folder per language under
// "Localisation/", listed in the selection screen's order by
// "Localisation/order.txt". Only folders that hold their "Velmora.lan" are
// offered, and a listed one without it is named; "eng", or else the first
// listed, stands in for a language whose file is missing. Loading a
// language adds its files to the translation table.
class Localisation
{
public:
    struct Language
    {
        String name;
        // "Localisation/" and the name, without a trailing "/".
        String folder;
        // The centre of the language's flag button, in reference pixels from
        // the centre of the selection area.
        float x = 0.0f;
        float y = 0.0f;
    };

    static constexpr std::int32_t kButtonPitchX = 160;
    static constexpr std::int32_t kButtonPitchY = 140;
    static constexpr std::int32_t kFirstNumberedFile = 3;
    static constexpr std::int32_t kLastNumberedFile = 100;

    // systemLanguage: the engine's number of the user-interface language;
    // chosenIndex: the options' language, which the profile keeps.
    Localisation(TranslationTable& table, ResourceManager& manager, std::int32_t systemLanguage,
                 std::int32_t& chosenIndex);

    // Made on first use with the program's table, the system's language and
    // the game options' language.
    static Localisation& Instance();

    // Reads the order file into the list of languages and lays out their
    // buttons; a listed language whose main file is missing is named on
    // stderr and kept for the player to be told of (see
    // ResourceManager::TakeUnreadFiles). With fewer than two languages there
    // is nothing to choose, and the options' language is set here. Always
    // true.
    bool LoadOrder();
    // Adds the chosen language's "Velmora.lan" (the fallback language's when
    // it does not load) and then its "Velmora3.lan" to "Velmora100.lan" to
    // the table. False when the list is empty or the chosen language's main
    // file did not load; when neither main file is there, that is said on
    // stderr.
    bool LoadLanguage();
    // Places the buttons row by row, each row centred: as many per row as the
    // number of languages asks for, 128 x 128 buttons 160 apart across and
    // 140 down.
    void LayoutButtons();

    // "Localisation/Common/" when common, else the chosen language's folder
    // and "/"; empty when the chosen index names no language.
    String GetLanguageFolder(bool common) const;
    // Null unless 0 <= index < count.
    const Language* GetLanguage(std::int32_t index) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(languages_.size()); }
    // The first language of exactly that name; -1 for none or an empty name.
    std::int32_t IndexOf(const char* name) const;
    // The folder code of the system's language; null when it has none.
    const char* GetSystemLanguageCode() const;
    // The player chooses only between two languages or more.
    bool IsChoiceNeeded() const { return languages_.size() > 1; }
    const String& GetFallbackName() const { return fallbackName_; }

    // The language loaded, or to be loaded next.
    std::int32_t GetLanguageIndex() const { return languageIndex_; }
    void SetLanguageIndex(std::int32_t index) { languageIndex_ = index; }

    // Every run of ASCII letters and digits, in file order.
    static std::vector<String> SplitLanguageNames(const std::uint8_t* data, std::size_t size);

private:
    TranslationTable& table_;
    ResourceManager& manager_;
    std::int32_t systemLanguage_;
    std::int32_t& chosenIndex_;
    std::vector<Language> languages_;
    String fallbackName_{"eng"};
    std::int32_t languageIndex_ = 0;
};

// A plain text file of the chosen language's folder, or of the common folder:
// its bytes up to the first zero byte, without a UTF-8 byte order mark.
// Empty when the file is missing, unreadable or empty, and for UTF-16 and
// UTF-32 files (by their byte order marks).
String ReadLocalisedTextFile(const char* name, bool common, const Localisation& localisation,
                             ResourceManager& manager);
String ReadLocalisedTextFile(const char* name, bool common);
