/*
 * Paints the menu's two textures in memory and saves them as uncompressed RGBA DDS files. A table
 * of cells says which picture goes where in the atlas, and the painter fills one shared texel
 * buffer from it; the background is computed texel by texel. Both buffers leave through the same
 * save helper, whose result becomes the caller's.
 */
#include "ParameterArtWriter.h"

#include "DemoSetFolder.h"
#include "InterfacePainter.h"

#include "dal/DAL_Format.h"
#include "dal/SaveDds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Art = InterfaceArt;

    constexpr std::int32_t kAtlasSide = 512;
    // The QUAD records derive their texture coordinates from the same 64 / 512 grid, so a change
    // to either size must be made there too.
    constexpr std::int32_t kArtCell = 64;

    // A picture over whole cells of an atlas.
    struct AtlasCell
    {
        // Position and span count in cells, not texels: column 6, row 1 starts at texel (384, 64).
        std::int32_t column;
        std::int32_t row;
        std::int32_t columns;
        std::int32_t rows;
        Art art;
    };

    // The frame's nine parts in the order of their quad numbers.
    constexpr Art kFrameParts[9] = {Art::kFrameTopLeft, Art::kFrameTopRight, Art::kFrameBottomLeft,
                                    Art::kFrameBottomRight, Art::kFrameLeft,     Art::kFrameRight,
                                    Art::kFrameTop,         Art::kFrameBottom,   Art::kFrameCentre};

    std::vector<AtlasCell> MenuCells()
    {
        std::vector<AtlasCell> cells = {
            {0, 0, 6, 1, Art::kButton},          {0, 1, 6, 1, Art::kButtonPressed},
            {0, 2, 6, 1, Art::kButtonDisabled},  {0, 3, 6, 1, Art::kButtonHighlighted},
            {6, 0, 1, 1, Art::kCheckBox},        {7, 0, 1, 1, Art::kCheckBoxChecked},
            {0, 4, 4, 1, Art::kSliderTrack},     {6, 1, 1, 1, Art::kMarkerSeen},
            {0, 6, 4, 2, Art::kEmblem},
        };
        // Fills columns 5 to 7 of rows 4 to 6, three parts to a row. Part 5, the right edge, lands
        // in column 7, row 5, where quad 425 looks for it.
        for (int part = 0; part < 9; ++part)
            cells.push_back({5 + part % 3, 4 + part / 3, 1, 1, kFrameParts[part]});
        return cells;
    }

    bool SaveRgba(const DemoSetFolder& folder, const char* relative, const std::vector<std::uint8_t>& texels,
                  std::uint32_t width, std::uint32_t height)
    {
        const std::string path = folder.EnginePathOf(relative);
        return SaveDds(path.c_str(), texels.data(), static_cast<std::uint32_t>(texels.size()),
                       DAL_FORMAT_R8G8B8A8_UNORM, width, height, 0, 1, DdsTextureKind::kTexture2D);
    }

    bool WriteAtlas(const DemoSetFolder& folder, const char* relative, const std::vector<AtlasCell>& cells)
    {
        // Zero-filled, so texels that no picture covers keep an alpha of 0.
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(kAtlasSide) * kAtlasSide * 4, 0);
        for (const AtlasCell& cell : cells)
            InterfacePainter::PaintCell(texels, kAtlasSide, cell.art, cell.column * kArtCell, cell.row * kArtCell,
                                        cell.columns * kArtCell, cell.rows * kArtCell);
        const auto side = static_cast<std::uint32_t>(kAtlasSide);
        return SaveRgba(folder, relative, texels, side, side);
    }

    // Deep blue, lighter towards the bottom, with a fixed scatter of stars.
    std::vector<std::uint8_t> Background(std::uint32_t side)
    {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * side * 4);
        for (std::uint32_t y = 0; y < side; ++y)
        {
            for (std::uint32_t x = 0; x < side; ++x)
            {
                std::uint8_t* texel = texels.data() + (static_cast<std::size_t>(y) * side + x) * 4;
                const float down = static_cast<float>(y) / static_cast<float>(side);
                // Depends on the position alone, so every run gives the same stars. As 211 is
                // prime, a row has one star in any 211 neighbouring texels: one or two across 256.
                const bool star = (x * 7919u + y * 104729u) % 211u == 0u;
                texel[0] = star ? 220 : static_cast<std::uint8_t>(4 + 10 * down);
                texel[1] = star ? 230 : static_cast<std::uint8_t>(8 + 20 * down);
                // The cast drops the fraction: blue runs from 20 in the top row to 69 in the last,
                // where down is 255 / 256.
                texel[2] = star ? 255 : static_cast<std::uint8_t>(20 + 50 * down);
                texel[3] = 255;
            }
        }
        return texels;
    }

}

bool ParameterArtWriter::Write(const DemoSetFolder& folder)
{
    constexpr std::uint32_t kBackgroundSide = 256;
    // A failed atlas ends the call before the background is painted or saved.
    return WriteAtlas(folder, kMenuAtlas, MenuCells()) &&
           SaveRgba(folder, kBackground, Background(kBackgroundSide), kBackgroundSide, kBackgroundSide);
}
