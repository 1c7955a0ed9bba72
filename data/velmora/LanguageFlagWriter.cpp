/*
 * Draws two flag pictures per language, plain and focused, and stores them as PNG. Write picks a
 * texel function for each language and passes it to WritePng, which calls it for each pixel,
 * paints the border over the result and encodes the image. The first failure ends the run, leaving
 * pictures already written in place.
 */
#include "LanguageFlagWriter.h"

#include "DemoSetFolder.h"
#include "LanguageChoice.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    constexpr std::int32_t kRim = 4;
    // A thin grey edge keeps a dark band apart from a dark screen.
    constexpr std::int32_t kEdgeWidth = 2;
    constexpr std::int32_t kWidth = static_cast<std::int32_t>(LanguageFlagWriter::kWidth);
    constexpr std::int32_t kHeight = static_cast<std::int32_t>(LanguageFlagWriter::kHeight);

    struct FlagRgb
    {
        std::uint8_t r, g, b;
    };

    // A red cross of a sixth of the height on white.
    FlagRgb EnglishTexel(std::int32_t x, std::int32_t y)
    {
        // Doubling the coordinates measures from pixel centres to the middle line without
        // fractions. The limit is 80 / 12 = 6, so columns 58 to 69 and rows 34 to 45 are red, 12
        // of each.
        const std::int32_t fromCross = std::min(std::abs(2 * x + 1 - kWidth), std::abs(2 * y + 1 - kHeight)) / 2;
        return fromCross < kHeight / 12 ? FlagRgb{206, 17, 36} : FlagRgb{255, 255, 255};
    }

    // Three bands of equal height: black, red, gold.
    FlagRgb GermanTexel(std::int32_t, std::int32_t y)
    {
        // Integer division puts the borders at rows 26 and 53, so the bands are 26, 27 and 27 rows
        // high.
        if (y < kHeight / 3)
            return {0, 0, 0};
        if (y < 2 * kHeight / 3)
            return {221, 0, 0};
        return {255, 206, 0};
    }

    bool WritePng(const DemoSetFolder& folder, const std::string& relative,
                  FlagRgb (*texel)(std::int32_t, std::int32_t), bool focused)
    {
        DAL_Pixels pixels;
        if (!pixels.Allocate(LanguageFlagWriter::kWidth, LanguageFlagWriter::kHeight, 4))
            return false;
        for (std::int32_t y = 0; y < kHeight; ++y)
        {
            for (std::int32_t x = 0; x < kWidth; ++x)
            {
                FlagRgb colour = texel(x, y);
                // Distance to the nearest edge, 0 on the outermost pixels. The rim test comes
                // first, so in the focused picture the rim covers the grey edge.
                const std::int32_t border = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
                // The focused picture has a bright rim.
                if (focused && border < kRim)
                    colour = {190, 240, 255};
                else if (border < kEdgeWidth)
                    colour = {150, 150, 150};
                std::uint8_t* rgba = pixels.Row(static_cast<std::uint32_t>(y)) + x * 4;
                rgba[0] = colour.r;
                rgba[1] = colour.g;
                rgba[2] = colour.b;
                rgba[3] = 255;
            }
        }
        const std::vector<std::uint8_t> png = EncodePNG(pixels);
        return !png.empty() && folder.WriteBytes(relative, png.data(), png.size());
    }
}

bool LanguageFlagWriter::Write(const DemoSetFolder& folder)
{
    for (const SetLanguage& language : LanguageChoice::Languages())
    {
        // Any name but "ger" gets the English flag, so a further language needs its own case here.
        const auto texel = std::strcmp(language.name, "ger") == 0 ? &GermanTexel : &EnglishTexel;
        const std::string prefix = std::string("Localisation/") + language.name;
        if (!WritePng(folder, prefix + "/flag.png", texel, false) || !WritePng(folder, prefix + "/flag_h.png", texel, true))
            return false;
    }
    return true;
}
