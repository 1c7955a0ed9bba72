#include "ParameterArtWriter.h"

#include "DemoSetFolder.h"
#include "InterfacePainter.h"

#include "dal/DAL_Format.h"
#include "dal/SaveDds.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Art = InterfaceArt;

    constexpr std::int32_t kAtlasSide = 512;
    constexpr std::int32_t kCell = 64;
    constexpr std::uint32_t kTextureKind2D = 2;

    // A picture over whole cells of an atlas.
    struct AtlasCell
    {
        std::int32_t column;
        std::int32_t row;
        std::int32_t columns;
        std::int32_t rows;
        Art art;
    };

    // Where the main parameter file's records look in the HUD atlas.
    const std::vector<AtlasCell> kHudCells = {
        {0, 0, 2, 2, Art::kAimSight},        // radar disc
        {2, 0, 1, 1, Art::kMarkerNew},       // radar blip
        {3, 0, 1, 1, Art::kMarkerSeen},      // radar centre
        {4, 0, 1, 1, Art::kStatusFailed},    // target blip
        {5, 0, 1, 1, Art::kCursor},          // mouse cursor
        {6, 0, 1, 1, Art::kAimSight},        // aim pointer
        {7, 0, 1, 1, Art::kCursor},          // map cursor
        {2, 1, 1, 1, Art::kPanel},           // fog brush
        {4, 1, 1, 1, Art::kAimSight},        // cannon sight
        {5, 1, 1, 1, Art::kTargetFrame},     // gunship sight
        {6, 1, 1, 1, Art::kFlareIcon},       // flare pack
        {7, 1, 1, 1, Art::kMarkerNew},       // barrel light
        {0, 2, 1, 1, Art::kShipIcon},        // map: friendly fighter
        {1, 2, 1, 1, Art::kShipIcon},        // map: carrier
        {2, 2, 1, 1, Art::kStatusFailed},    // map: raider
        {3, 2, 1, 1, Art::kStatusFailed},    // map: raider fleet
        {4, 2, 1, 1, Art::kMarkerNew},       // quest marker, new
        {5, 2, 1, 1, Art::kMarkerSeen},      // quest marker, seen
        {0, 3, 1, 3, Art::kFrameLeft},       // gauge frame, left
        {1, 3, 1, 3, Art::kFrameRight},      // gauge frame, right
        {2, 3, 1, 3, Art::kSliderFill},      // shield gauge
        {3, 3, 3, 1, Art::kHullBar},         // hull gauge
        {3, 4, 3, 1, Art::kShieldBar},       // energy gauge
        {6, 3, 1, 3, Art::kSliderFill},      // cannon gauge
        {7, 3, 1, 3, Art::kSliderTrack},     // missile gauge
        {0, 6, 2, 2, Art::kTargetFrame},     // target frames
        {2, 6, 1, 1, Art::kHullBar},         // target hit points
        {3, 6, 1, 1, Art::kShieldBar},       // target shield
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
        for (int part = 0; part < 9; ++part)
            cells.push_back({5 + part % 3, 4 + part / 3, 1, 1, kFrameParts[part]});
        return cells;
    }

    bool SaveRgba(const DemoSetFolder& folder, const char* relative, const std::vector<std::uint8_t>& texels,
                  std::uint32_t width, std::uint32_t height)
    {
        const std::string path = folder.EnginePathOf(relative);
        return SaveDds(path.c_str(), texels.data(), static_cast<std::uint32_t>(texels.size()),
                       DAL_FORMAT_R8G8B8A8_UNORM, width, height, 0, 1, kTextureKind2D);
    }

    bool WriteAtlas(const DemoSetFolder& folder, const char* relative, const std::vector<AtlasCell>& cells)
    {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(kAtlasSide) * kAtlasSide * 4, 0);
        for (const AtlasCell& cell : cells)
            InterfacePainter::PaintCell(texels, kAtlasSide, cell.art, cell.column * kCell, cell.row * kCell,
                                        cell.columns * kCell, cell.rows * kCell);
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
                const bool star = (x * 7919u + y * 104729u) % 211u == 0u;
                texel[0] = star ? 220 : static_cast<std::uint8_t>(4 + 10 * down);
                texel[1] = star ? 230 : static_cast<std::uint8_t>(8 + 20 * down);
                texel[2] = star ? 255 : static_cast<std::uint8_t>(20 + 50 * down);
                texel[3] = 255;
            }
        }
        return texels;
    }

    // Two head-and-shoulders outlines on a screen's glow, the commander's
    // uniform blue and the wingman's green.
    std::vector<std::uint8_t> Portraits(std::uint32_t width, std::uint32_t height)
    {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
        const std::uint32_t half = width / 2;
        for (std::uint32_t y = 0; y < height; ++y)
        {
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const bool wingman = x >= half;
                const float u = static_cast<float>(x % half) / static_cast<float>(half) - 0.5f;
                const float v = static_cast<float>(y) / static_cast<float>(height);
                const bool head = std::hypot(u, v - 0.38f) < 0.17f;
                const bool shoulders = v > 0.62f && std::fabs(u) < 0.42f - (1.0f - v) * 0.5f;
                std::uint8_t* texel = texels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                texel[0] = head ? 210 : (shoulders ? (wingman ? 40 : 30) : 10);
                texel[1] = head ? 170 : (shoulders ? (wingman ? 120 : 50) : 30 + static_cast<std::uint8_t>(20 * v));
                texel[2] = head ? 140 : (shoulders ? (wingman ? 60 : 140) : 45 + static_cast<std::uint8_t>(30 * v));
                texel[3] = 255;
            }
        }
        return texels;
    }
}

bool ParameterArtWriter::Write(const DemoSetFolder& folder)
{
    constexpr std::uint32_t kWhiteSide = 4;
    const std::vector<std::uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
    constexpr std::uint32_t kBackgroundSide = 256;
    constexpr std::uint32_t kPortraitWidth = 256;
    constexpr std::uint32_t kPortraitHeight = 128;
    return WriteAtlas(folder, kHudAtlas, kHudCells) && WriteAtlas(folder, kMenuAtlas, MenuCells()) &&
           SaveRgba(folder, kWhite, white, kWhiteSide, kWhiteSide) &&
           SaveRgba(folder, kBackground, Background(kBackgroundSide), kBackgroundSide, kBackgroundSide) &&
           SaveRgba(folder, kPortraits, Portraits(kPortraitWidth, kPortraitHeight), kPortraitWidth, kPortraitHeight);
}
