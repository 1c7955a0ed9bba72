#include "LanguageFlagWriter.h"

#include "DemoSetFolder.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"

#include <algorithm>
#include <cstdlib>

namespace
{
    constexpr std::uint32_t kRim = 4;

    // A blue field with a white cross and a red one inside it; the focused
    // picture has a bright rim.
    void FlagTexel(std::int32_t x, std::int32_t y, bool focused, std::uint8_t* rgba)
    {
        const std::int32_t w = static_cast<std::int32_t>(LanguageFlagWriter::kWidth);
        const std::int32_t h = static_cast<std::int32_t>(LanguageFlagWriter::kHeight);
        const std::int32_t fromCross = std::min(std::abs(x - w / 2), std::abs(y - h / 2));
        const std::int32_t border = std::min({x, y, w - 1 - x, h - 1 - y});
        std::uint8_t colour[4] = {20, 40, 120, 255};
        if (fromCross < 12)
            std::fill(colour, colour + 3, std::uint8_t{255});
        if (fromCross < 7)
        {
            colour[0] = 200;
            colour[1] = 20;
            colour[2] = 40;
        }
        if (focused && border < static_cast<std::int32_t>(kRim))
        {
            colour[0] = 190;
            colour[1] = 240;
            colour[2] = 255;
        }
        std::copy(colour, colour + 4, rgba);
    }

    bool WritePng(const DemoSetFolder& folder, const char* relative, bool focused)
    {
        DAL_Pixels pixels;
        if (!pixels.Allocate(LanguageFlagWriter::kWidth, LanguageFlagWriter::kHeight, 4))
            return false;
        for (std::uint32_t y = 0; y < LanguageFlagWriter::kHeight; ++y)
        {
            for (std::uint32_t x = 0; x < LanguageFlagWriter::kWidth; ++x)
                FlagTexel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), focused, pixels.Row(y) + x * 4);
        }
        const std::vector<std::uint8_t> png = EncodePNG(pixels);
        return !png.empty() && folder.WriteBytes(relative, png.data(), png.size());
    }
}

bool LanguageFlagWriter::Write(const DemoSetFolder& folder)
{
    return WritePng(folder, kFlag, false) && WritePng(folder, kFocusedFlag, true);
}
