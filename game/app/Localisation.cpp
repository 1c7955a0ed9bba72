/*
 * Decides which languages the game offers and loads their texts. LoadOrder reads the names in the
 * order file, keeps those whose main file exists, settles the fallback language and places the
 * choice buttons; it has to run before LoadLanguage, which returns false on an empty list.
 * LoadLanguage fills the translation table from the folder of the language at languageIndex_,
 * turning to the fallback's main file if needed, and then adds the numbered files.
 * ReadLocalisedTextFile uses the same folders for whole text files.
 */
#include "game/app/Localisation.h"

#include "game/app/GameOptions.h"
#include "game/interface/TranslationTable.h"

#include "core/MemoryStream.h"
#include "core/SystemInfo.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace
{
    constexpr const char kLocalisationRoot[] = "Localisation/";
    constexpr const char kLocalisationOrderFile[] = "Localisation/order.txt";
    constexpr const char kLocalisationMainFile[] = "Velmora.lan";
    constexpr const char kLocalisationCommonFolder[] = "Localisation/Common/";

    // Buttons per row by the number of languages; more than 16 take the last.
    constexpr std::int32_t kLocalisationButtonsPerRow[] = {0, 1, 2, 3, 2, 3, 3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4};
    constexpr std::int32_t kLocalisationButtonGap = 32;
    constexpr std::int32_t kLocalisationRowGap = 12;
    constexpr std::int32_t kLocalisationHalfButton = 64;

    // Plain ASCII ranges, independent of the locale. Bytes from 0x80 up count as separators, so a
    // UTF-8 mark at the start of the order file is skipped.
    bool IsLanguageNameByte(std::uint8_t byte)
    {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
    }

    String LanguageFolderOf(const String& name)
    {
        String folder(kLocalisationRoot);
        folder.Append(name);
        return folder;
    }

    String MainFileOf(const String& folder)
    {
        String path(folder);
        path.Append("/", 1);
        path.Append(kLocalisationMainFile, sizeof(kLocalisationMainFile) - 1);
        return path;
    }

    // Rounds up, for example 5 over 3 to (5 + 3 - 1) / 3 = 2. Meant for positive numbers; the
    // denominator must not be zero.
    std::int32_t CeilDivide(std::int32_t numerator, std::int32_t denominator)
    {
        return (numerator + denominator - 1) / denominator;
    }
}

Localisation::Localisation(TranslationTable& table, ResourceManager& manager, std::int32_t systemLanguage,
                           std::int32_t& chosenIndex)
    : table_(table), manager_(manager), systemLanguage_(systemLanguage), chosenIndex_(chosenIndex)
{
}

// Built on first use. The chosen index is bound by reference to the game options, so what
// LoadOrder writes there changes the option itself.
Localisation& Localisation::Instance()
{
    static Localisation localisation(GetTranslationTable(), GetResourceManager(), GetSystemInfo().GetLanguage(),
                                     GameOptions::Instance().languageIndex);
    return localisation;
}

// Any run of other bytes separates names, so commas, spaces and line ends all work and empty names
// cannot occur. A hyphen splits as well: "ab-cd" gives "ab" and "cd".
std::vector<String> Localisation::SplitLanguageNames(const std::uint8_t* data, std::size_t size)
{
    std::vector<String> names;
    std::size_t at = 0;
    while (at < size)
    {
        if (!IsLanguageNameByte(data[at]))
        {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < size && IsLanguageNameByte(data[at]))
            ++at;
        names.emplace_back(reinterpret_cast<const char*>(data + start), static_cast<std::uint32_t>(at - start));
    }
    return names;
}

// Indices count only the languages kept: if the second of three names has no main file, the third
// gets index 1. A missing order file is treated like an empty one.
bool Localisation::LoadOrder()
{
    languages_.clear();
    const std::unique_ptr<MemoryStream> order = manager_.ReadWholeFile(String(kLocalisationOrderFile));
    const auto* data = order ? static_cast<const std::uint8_t*>(order->GetData()) : nullptr;
    const std::vector<String> names =
        data ? SplitLanguageNames(data, static_cast<std::size_t>(order->Size())) : std::vector<String>();
    for (const String& name : names)
    {
        const String folder = LanguageFolderOf(name);
        const String main = MainFileOf(folder);
        if (manager_.FileExists(main, false))
        {
            languages_.push_back({name, folder});
            continue;
        }
        // The set lists it: its file went, and a player who chose it meets
        // another language, which the player is told of.
        manager_.ReportUnreadFile({main, String(),
                                   std::string(TranslationTable::kFileKind) + " [" + main.CStr() +
                                       "] is missing: its language, " + name.CStr() + ", is not offered"});
    }

    // English is the fallback if it is offered or if nothing is; otherwise the first language kept
    // takes the role. This is settled before the next step, which uses the name to fill an empty
    // list.
    if (IndexOf("eng") >= 0 || languages_.empty())
        fallbackName_.AssignCString("eng");
    else
        fallbackName_ = languages_.front().name;
    // Keeps at least one entry in the list, even if its files are missing, so that LoadLanguage
    // still has a folder to try.
    if (languages_.empty())
        languages_.push_back({fallbackName_, LanguageFolderOf(fallbackName_)});

    LayoutButtons();

    // With a single language there is nothing to choose, so the option is set to it; IndexOf
    // accepts a null system code. With two or more the player's stored choice is left alone.
    if (languages_.size() < 2)
    {
        const std::int32_t system = IndexOf(GetSystemLanguageCode());
        const std::int32_t fallback = IndexOf(fallbackName_.CStr());
        chosenIndex_ = system >= 0 ? system : (fallback >= 0 ? fallback : 0);
    }
    return true;
}

void Localisation::LayoutButtons()
{
    const std::int32_t count = GetCount();
    if (count == 0)
        return;
    if (count == 1)
    {
        languages_[0].x = 0.0f;
        languages_[0].y = 0.0f;
        return;
    }
    constexpr std::int32_t kLastRowSize = static_cast<std::int32_t>(std::size(kLocalisationButtonsPerRow)) - 1;
    // Five languages take 3 per row, which gives 2 rows and 3 columns. Only a count of 0 would
    // read the zero entry and divide by it, and that has already returned.
    const std::int32_t perRow = kLocalisationButtonsPerRow[count < kLastRowSize ? count : kLastRowSize];
    const std::int32_t rows = CeilDivide(count, perRow);
    const std::int32_t columns = CeilDivide(count, rows);
    const std::int32_t fullWidth = columns * kButtonPitchX - kLocalisationButtonGap;
    // A part-filled last row gets its own width so that it is centred by itself: with 5 languages
    // in 3 columns it holds 5 % 3 = 2 buttons.
    const std::int32_t lastWidth =
        count % columns == 0 ? fullWidth : (count % columns) * kButtonPitchX - kLocalisationButtonGap;
    const std::int32_t height = rows * kButtonPitchY - kLocalisationRowGap;
    for (std::int32_t index = 0; index < count; ++index)
    {
        const std::int32_t row = index / columns;
        const std::int32_t column = index % columns;
        const std::int32_t width = row == rows - 1 ? lastWidth : fullWidth;
        // Positions are relative to the middle of the whole block: half the row's width is taken
        // off to reach its left edge, then half a button is added. The widths leave out the gap
        // after the last button.
        languages_[index].x = static_cast<float>(column * kButtonPitchX) - static_cast<float>(width) / 2.0f +
                              kLocalisationHalfButton;
        languages_[index].y = static_cast<float>(row * kButtonPitchY) - static_cast<float>(height) / 2.0f +
                              kLocalisationHalfButton;
    }
}

// The result tells only whether the selected language's own main file loaded; it is false even
// when the fallback has filled the table.
bool Localisation::LoadLanguage()
{
    if (languages_.empty())
        return false;
    const String prefix = GetLanguageFolder(false);
    String main(prefix);
    main.Append(kLocalisationMainFile, sizeof(kLocalisationMainFile) - 1);
    const bool loaded = table_.LoadLan(main, manager_);
    // The fallback's file, unless it is the one just refused: reading it
    // again would change nothing and name it on stderr once more.
    const String fallback = MainFileOf(LanguageFolderOf(fallbackName_));
    // The comparison works because both paths are built alike, from folder, slash and file name.
    const bool fallbackLoaded = !loaded && !(fallback == main) && table_.LoadLan(fallback, manager_);
    // Neither file there at all, as when the game's folder went away: the
    // keys show as they are, and the log says why.
    if (!loaded && !fallbackLoaded && !manager_.FileExists(main, false) && !manager_.FileExists(fallback, false))
        std::fprintf(stderr, "Language file [%s] is missing\n", main.CStr());

    // Numbered files are optional, so absent ones are passed over. They come from the selected
    // language's folder even when the main texts came from the fallback.
    for (std::int32_t number = kFirstNumberedFile; number <= kLastNumberedFile; ++number)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Velmora%d.lan", number);
        String path(prefix);
        path.Append(name, static_cast<std::uint32_t>(std::strlen(name)));
        if (manager_.FileExists(path, false))
            table_.LoadLan(path, manager_);
    }
    return loaded;
}

// The result ends in a slash, so callers append a file name directly. An index outside the list
// gives an empty string, and a name appended to that has no folder.
String Localisation::GetLanguageFolder(bool common) const
{
    if (common)
        return String(kLocalisationCommonFolder);
    const Language* language = GetLanguage(languageIndex_);
    if (!language)
        return String();
    String folder(language->folder);
    folder.Append("/", 1);
    return folder;
}

// The pointer leads into the list itself and is no longer valid once LoadOrder rebuilds it.
const Localisation::Language* Localisation::GetLanguage(std::int32_t index) const
{
    return index >= 0 && index < GetCount() ? &languages_[static_cast<std::size_t>(index)] : nullptr;
}

// A null or empty name gives -1, and a name listed twice gives its first position.
std::int32_t Localisation::IndexOf(const char* name) const
{
    if (!name || !*name)
        return -1;
    const String wanted(name);
    for (std::size_t index = 0; index < languages_.size(); ++index)
    {
        if (languages_[index].name == wanted)
            return static_cast<std::int32_t>(index);
    }
    return -1;
}

const char* Localisation::GetSystemLanguageCode() const
{
    const char* code = SystemInfo::GetLanguageCode(systemLanguage_);
    return code && *code ? code : nullptr;
}

// Returns an empty string for a null name, a missing or unreadable file and a file marked as
// UTF-16 or UTF-32, so callers cannot tell these from an empty file.
String ReadLocalisedTextFile(const char* name, bool common, const Localisation& localisation,
                             ResourceManager& manager)
{
    if (!name)
        return String();
    String path = localisation.GetLanguageFolder(common);
    path.Append(name, static_cast<std::uint32_t>(std::strlen(name)));
    if (!manager.FileExists(path, false))
        return String();
    const std::unique_ptr<MemoryStream> file = manager.ReadWholeFile(path);
    const auto* data = file ? static_cast<const std::uint8_t*>(file->GetData()) : nullptr;
    if (!data)
        return String();
    std::size_t size = static_cast<std::size_t>(file->Size());

    const auto startsWith = [&](std::initializer_list<std::uint8_t> mark) {
        // The size is checked first, so a file shorter than the mark is not read past its end.
        return size >= mark.size() && std::equal(mark.begin(), mark.end(), data);
    };
    // UTF-32 first: its little-endian mark begins like UTF-16's.
    if (startsWith({0xFF, 0xFE, 0x00, 0x00}) || startsWith({0x00, 0x00, 0xFE, 0xFF}) || startsWith({0xFF, 0xFE}) ||
        startsWith({0xFE, 0xFF}))
        return String();
    // The UTF-8 mark is dropped so that it does not become part of the text.
    if (startsWith({0xEF, 0xBB, 0xBF}))
    {
        data += 3;
        size -= 3;
    }
    // The text ends at the first zero byte or at the end of the file, as the data need not be
    // terminated.
    std::size_t length = 0;
    while (length < size && data[length] != 0)
        ++length;
    return String(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(length));
}

String ReadLocalisedTextFile(const char* name, bool common)
{
    return ReadLocalisedTextFile(name, common, Localisation::Instance(), GetResourceManager());
}
