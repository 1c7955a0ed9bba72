/*
 * Holds the table of selectable languages and lays out their buttons in a grid. AddFlags sizes the
 * grid from the table's length, then adds a flag button and a word label for each language. A
 * language's position in the table sets its button ids and its action, so the order has to agree
 * with the order file, which LocalisationTextsWriter builds from Languages().
 */
#include "LanguageChoice.h"

#include "InterfaceFileBuilder.h"
#include "MenuStyle.h"

#include "game/interface/ActionIds.h"

#include <array>
#include <cmath>

namespace
{
    constexpr std::array kLanguages = {SetLanguage{"eng", "English"}, SetLanguage{"ger", "Deutsch"}};

    // Flags per row by the number of languages, and the grid's pitch in
    // reference pixels, as the game's language list lays its buttons out.
    constexpr std::array<int, 17> kPerRow = {0, 1, 2, 3, 2, 3, 3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4};
    constexpr float kColumnPitch = 160.0f;
    constexpr float kRowPitch = 140.0f;
    constexpr float kButtonSide = 128.0f;
    constexpr float kWordGap = 8.0f;
    constexpr float kWordHeight = 40.0f;
}

std::span<const SetLanguage> LanguageChoice::Languages()
{
    return kLanguages;
}

void LanguageChoice::AddFlags(InterfaceFileBuilder& file, float y, std::int32_t transition)
{
    constexpr int count = static_cast<int>(kLanguages.size());
    static_assert(kLanguages.size() < kPerRow.size());
    // Both divisions round up: two languages give 1 row of 2 columns, five would give 2 rows of 3.
    const int rows = (count + kPerRow[count] - 1) / kPerRow[count];
    const int columns = (count + rows - 1) / rows;
    // The last column has no gap after it, so the pitch less the button side (160 - 128 = 32)
    // comes off: two columns span 288.
    const float fullWidth = static_cast<float>(columns) * kColumnPitch - 32.0f;
    const float lastWidth = count % columns == 0 ? fullWidth : static_cast<float>(count % columns) * kColumnPitch - 32.0f;
    const float height = static_cast<float>(rows) * kRowPitch - 12.0f;
    for (int index = 0; index < count; ++index)
    {
        const int row = index / columns;
        const int column = index % columns;
        const float width = row == rows - 1 ? lastWidth : fullWidth;
        // With two flags the centres fall at 0 - 144 + 64 = -80 and 160 - 144 + 64 = 80.
        const float centreX = static_cast<float>(column) * kColumnPitch - width / 2.0f + kButtonSide / 2.0f;
        const float centreY = static_cast<float>(row) * kRowPitch - height / 2.0f + kButtonSide / 2.0f;

        InterfaceButtonLayout flag = MenuStyle::Plain(kFirstFlagButton + index, nullptr, {0.5f, y, kFlagWidth, kFlagHeight});
        flag.place.offsetX = centreX;
        flag.place.offsetY = centreY;
        flag.action = ActionIds::kLanguageLoads + index;
        flag.transition = transition;
        flag.highlighted = index == 0;
        // Adding count before the remainder keeps index - 1 from going negative, so the first flag
        // wraps to the last.
        const auto neighbour = [](int at) { return kFirstFlagButton + (at + count) % count; };
        flag.next = {neighbour(index + 1), neighbour(index - 1), neighbour(index - 1), neighbour(index + 1)};
        file.AddButton(flag);

        InterfaceButtonLayout word = MenuStyle::Label(kFirstWordButton + index, kLanguages[static_cast<std::size_t>(index)].word,
                                                      0.5f, y, kColumnPitch - 8.0f);
        word.place.height = kWordHeight;
        word.place.offsetX = centreX;
        word.place.offsetY = centreY + kFlagHeight / 2.0f + kWordGap + kWordHeight / 2.0f;
        file.AddButton(word);
    }
}
