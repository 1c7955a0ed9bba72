/*
 * Turns 8-bit glyph coverage into texture pages and back, hiding which of two pixel formats the
 * device took. The format is chosen once, when a page is made; uploads and read-backs then ask the
 * page itself for its format, so callers deal in one byte per texel either way. In the fallback
 * format the coverage travels in the top byte of a 32-bit texel.
 */
#include "ui/FontAtlasPage.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Types.h"

namespace
{
// Rows are read pitch bytes apart but written tightly packed, so the result's own row length is
// width texels.
std::vector<std::uint32_t> ExpandCoverage(const std::uint8_t* coverage, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t pitch)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
    for (std::uint32_t row = 0; row < height; ++row)
    {
        for (std::uint32_t column = 0; column < width; ++column)
        {
            const std::uint32_t alpha = coverage[static_cast<std::size_t>(row) * pitch + column];
            // Coverage 0x80 becomes 0x80FFFFFF: full white, with only alpha varying.
            texels[static_cast<std::size_t>(row) * width + column] = (alpha << 24) | 0xFFFFFFu;
        }
    }
    return texels;
}
} // namespace

DAL_FormatWord FontAtlasPage::ChooseFormat(const DAL_Device& device)
{
    return device.IsFormatSupported(kAlphaFormat, DAL_USAGE_TEXTURE, 0) ? kAlphaFormat : kFallbackFormat;
}

RefHolder<DAL_Texture2D> FontAtlasPage::Create(DAL_Device& device, std::uint32_t width, std::uint32_t height)
{
    RefHolder<DAL_Texture2D> page;
    device.CreateTexture2D(&page, width, height, 1, ChooseFormat(device), false, false, false, false, 0, 0);
    return page;
}

bool FontAtlasPage::Upload(DAL_Texture2D& page, const std::uint8_t* coverage, std::uint32_t width,
                           std::uint32_t height, std::uint32_t pitch, const DAL_Box* rectangle)
{
    const DAL_FormatWord format = page.GetFormat();
    if (DAL_FormatValue(format) == DAL_FormatValue(kAlphaFormat))
        return rectangle != nullptr ? page.UploadRect(0, coverage, format, pitch, *rectangle)
                                    : page.Upload(0, coverage, format, pitch);
    // The expanded copy has no row padding, hence width * 4 bytes as its pitch in place of the
    // caller's.
    const std::vector<std::uint32_t> texels = ExpandCoverage(coverage, width, height, pitch);
    return rectangle != nullptr ? page.UploadRect(0, texels.data(), format, width * 4, *rectangle)
                                : page.Upload(0, texels.data(), format, width * 4);
}

bool FontAtlasPage::ReadCoverage(DAL_Device& device, const RefHolder<DAL_Texture2D>& page,
                                 std::vector<std::uint8_t>& coverage)
{
    const std::uint32_t width = page->GetWidth();
    const std::uint32_t height = page->GetHeight();
    const std::size_t texels = static_cast<std::size_t>(width) * height;
    const RefHolder<DAL_Texture> texture(page);
    if (DAL_FormatValue(page->GetFormat()) == DAL_FormatValue(kAlphaFormat))
    {
        coverage.assign(texels, 0);
        return device.ReadTextureData(coverage.data(), texture, 0, 0, width);
    }
    // Read into a scratch buffer first, so a failed read leaves the caller's vector as it was on
    // this path.
    std::vector<std::uint32_t> colours(texels);
    if (!device.ReadTextureData(colours.data(), texture, 0, 0, width * 4))
        return false;
    coverage.resize(texels);
    for (std::size_t index = 0; index < texels; ++index)
        coverage[index] = static_cast<std::uint8_t>(colours[index] >> 24);
    return true;
}
