#include "HudTexturesWriter.h"

#include "RgbaPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    using Colour = RgbaPicture::Colour;

    constexpr std::uint32_t kAtlasSize = 256;
    constexpr std::int32_t kHudCell = 32;
    constexpr Colour kTransparent = {0, 0, 0, 0};
    constexpr Colour kLine = {120, 220, 255, 255};
    constexpr Colour kFriend = {80, 200, 255, 255};
    constexpr Colour kFoe = {255, 80, 60, 255};
    constexpr Colour kGauge = {40, 70, 90, 200};

    // A cell's top-left texel.
    std::int32_t At(std::int32_t cell)
    {
        return cell * kHudCell;
    }

    float Middle(std::int32_t cell, std::int32_t cells = 1)
    {
        return static_cast<float>(At(cell) + cells * kHudCell / 2);
    }

    void Arrow(RgbaPicture& atlas, std::int32_t column, std::int32_t row, Colour colour)
    {
        // Top-left pointing, as a mouse cursor.
        for (std::int32_t y = 0; y < 24; ++y)
            atlas.FillRect(At(column) + 2, At(row) + 2 + y, y * 2 / 3 + 1, 1, colour);
    }

    void Crosshair(RgbaPicture& atlas, std::int32_t column, std::int32_t row, Colour colour)
    {
        atlas.Ring(Middle(column), Middle(row), 9.0f, 11.0f, colour);
        atlas.FillRect(At(column) + 15, At(row) + 2, 2, 8, colour);
        atlas.FillRect(At(column) + 15, At(row) + 22, 2, 8, colour);
        atlas.FillRect(At(column) + 2, At(row) + 15, 8, 2, colour);
        atlas.FillRect(At(column) + 22, At(row) + 15, 8, 2, colour);
    }

    // The player's fighter seen from above, nose up: a delta with a notch
    // between its tail fins, white edged dark, so it reads over the map's
    // blue grid inside the crosshair's ring drawn at the same place.
    void Fighter(RgbaPicture& atlas, std::int32_t column, std::int32_t row)
    {
        const std::int32_t middle = At(column) + kHudCell / 2;
        const auto delta = [&](std::int32_t inset, Colour colour) {
            for (std::int32_t y = 2 + 2 * inset; y <= 29 - inset; ++y)
            {
                const std::int32_t half = 1 + (y - 2) * 13 / 27 - inset;
                const std::int32_t gap = y > 22 ? y - 22 + inset : 0;
                if (half <= gap)
                    continue;
                atlas.FillRect(middle - half, At(row) + y, half - gap, 1, colour);
                atlas.FillRect(middle + gap, At(row) + y, half - gap, 1, colour);
            }
        };
        delta(0, {10, 20, 35, 255});
        delta(2, {255, 255, 255, 255});
    }

    // A gauge frame columns x rows cells large.
    void Gauge(RgbaPicture& atlas, std::int32_t column, std::int32_t row, std::int32_t columns, std::int32_t rows)
    {
        atlas.FillRect(At(column) + 2, At(row) + 2, columns * kHudCell - 4, rows * kHudCell - 4, kGauge);
        atlas.OutlineRect(At(column) + 2, At(row) + 2, columns * kHudCell - 4, rows * kHudCell - 4, 2, kLine);
    }

    RgbaPicture HudAtlas()
    {
        RgbaPicture atlas(kAtlasSize, kAtlasSize, kTransparent);
        // Row 0: the radar disc over two cells, blips, the centre mark,
        // cursors and the aim pointer.
        atlas.Ring(Middle(0, 2), Middle(0, 2), 0.0f, 30.0f, {20, 50, 60, 160});
        atlas.Ring(Middle(0, 2), Middle(0, 2), 28.0f, 31.0f, kLine);
        atlas.Ring(Middle(0, 2), Middle(0, 2), 14.0f, 15.0f, kLine);
        atlas.Ring(Middle(2), Middle(0), 0.0f, 6.0f, {255, 255, 255, 255});
        atlas.Ring(Middle(3), Middle(0), 0.0f, 8.0f, {255, 255, 255, 255});
        atlas.Ring(Middle(4), Middle(0), 3.0f, 6.0f, kLine);
        Arrow(atlas, 5, 0, {255, 255, 255, 255});
        Crosshair(atlas, 6, 0, kLine);
        Arrow(atlas, 7, 0, kLine);
        // Row 1: the fog brush, the sights, the flare pack and the barrel light.
        atlas.SoftDisc(Middle(2), Middle(1), 16.0f, {255, 255, 255, 255});
        Crosshair(atlas, 4, 1, kLine);
        atlas.Ring(Middle(5), Middle(1), 12.0f, 14.0f, kFoe);
        atlas.Ring(Middle(6), Middle(1), 0.0f, 8.0f, {255, 200, 80, 255});
        atlas.SoftDisc(Middle(7), Middle(1), 12.0f, {255, 240, 200, 255});
        // Row 2: map icons (the player's fighter, carrier, raider, raider
        // fleet) and the quest markers, new and seen.
        Fighter(atlas, 0, 2);
        atlas.FillRect(At(1) + 4, At(2) + 10, 24, 12, kFriend);
        atlas.Ring(Middle(2), Middle(2), 0.0f, 8.0f, kFoe);
        atlas.FillRect(At(3) + 4, At(2) + 6, 24, 8, kFoe);
        atlas.FillRect(At(3) + 4, At(2) + 18, 24, 8, kFoe);
        atlas.Ring(Middle(4), Middle(2), 0.0f, 10.0f, {255, 220, 0, 255});
        atlas.Ring(Middle(5), Middle(2), 8.0f, 10.0f, {200, 200, 200, 255});
        // Rows 3-5: the cockpit frames, the shield bar, the hull and
        // energy bars and the two weapon gauges.
        Gauge(atlas, 0, 3, 1, 3);
        Gauge(atlas, 1, 3, 1, 3);
        Gauge(atlas, 2, 3, 1, 3);
        Gauge(atlas, 3, 3, 3, 1);
        Gauge(atlas, 3, 4, 3, 1);
        Gauge(atlas, 6, 3, 1, 3);
        Gauge(atlas, 7, 3, 1, 3);
        // Row 6: the target frame, alone and as the large frame over two
        // cells, the hit-point and shield bars.
        atlas.OutlineRect(At(0) + 1, At(6) + 1, kHudCell - 2, kHudCell - 2, 2, kFoe);
        atlas.OutlineRect(At(0), At(6), 2 * kHudCell, 2 * kHudCell, 2, kFoe);
        atlas.FillRect(At(2), At(6) + 12, kHudCell, 8, {80, 230, 80, 255});
        atlas.FillRect(At(3), At(6) + 12, kHudCell, 8, kFriend);
        // Strategic map bodies: the sun, a planet, a moon.
        atlas.Ring(Middle(4), Middle(6), 0.0f, 12.0f, {255, 210, 80, 255});
        atlas.Ring(Middle(5), Middle(6), 0.0f, 10.0f, {90, 150, 230, 255});
        atlas.Ring(Middle(6), Middle(6), 0.0f, 6.0f, {190, 190, 200, 255});
        return atlas;
    }

    // A face: the head's oval in the skin colour, eyes, and the uniform's
    // colour below.
    void Portrait(RgbaPicture& picture, std::int32_t left, Colour uniform, Colour skin)
    {
        picture.FillRect(left, 0, 128, 128, {20, 30, 40, 255});
        picture.FillRect(left + 24, 92, 80, 36, uniform);
        picture.Ring(static_cast<float>(left + 64), 56.0f, 0.0f, 30.0f, skin);
        picture.Ring(static_cast<float>(left + 52), 50.0f, 0.0f, 4.0f, {30, 30, 30, 255});
        picture.Ring(static_cast<float>(left + 76), 50.0f, 0.0f, 4.0f, {30, 30, 30, 255});
        picture.FillRect(left + 54, 70, 20, 3, {120, 60, 50, 255});
    }

    RgbaPicture Portraits()
    {
        RgbaPicture picture(256, 128, kTransparent);
        Portrait(picture, 0, {40, 70, 140, 255}, {220, 180, 150, 255});
        Portrait(picture, 128, {60, 120, 70, 255}, {180, 140, 110, 255});
        return picture;
    }

    // The hit flash over the whole screen: clear in the middle, where the
    // player aims, strongest along the edges, so the flash tints the view's
    // rim and never hides the fight.
    RgbaPicture HitFlashRim()
    {
        constexpr std::int32_t kSize = 64;
        constexpr float kClearReach = 0.55f;
        constexpr float kRimAlpha = 200.0f;
        RgbaPicture picture(kSize, kSize, kTransparent);
        for (std::int32_t y = 0; y < kSize; ++y)
        {
            for (std::int32_t x = 0; x < kSize; ++x)
            {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float reach = std::max(std::fabs(dx), std::fabs(dy));
                const float rim = std::clamp((reach - kClearReach) / (1.0f - kClearReach), 0.0f, 1.0f);
                // Premultiplied: the flash is added to the view, so the
                // colour itself must fade.
                const auto strength = static_cast<std::uint8_t>(kRimAlpha * rim * rim);
                picture.Set(x, y, {strength, strength, strength, strength});
            }
        }
        return picture;
    }

    // The strategic map's panel: a dark chart with a grid of eight by eight
    // squares inside a bright border. It is opaque, so the cockpit view
    // under it does not show through.
    RgbaPicture MapGrid()
    {
        constexpr std::int32_t kSize = 256;
        constexpr std::int32_t kSquare = kSize / 8;
        RgbaPicture picture(kSize, kSize, {8, 22, 40, 255});
        for (std::int32_t line = kSquare; line < kSize; line += kSquare)
        {
            picture.FillRect(line, 0, 1, kSize, {50, 100, 140, 255});
            picture.FillRect(0, line, kSize, 1, {50, 100, 140, 255});
        }
        picture.OutlineRect(0, 0, kSize, kSize, 2, kLine);
        return picture;
    }

    RgbaPicture TransmissionFrame()
    {
        RgbaPicture picture(128, 128, {10, 30, 40, 140});
        picture.OutlineRect(0, 0, 128, 128, 4, kLine);
        picture.OutlineRect(8, 8, 112, 112, 1, {60, 120, 150, 255});
        return picture;
    }
}

bool HudTexturesWriter::Write(const DemoSetFolder& folder)
{
    return HudAtlas().Save(folder, "Textures/HUD/hud.dds") &&
           RgbaPicture(8, 8, {255, 255, 255, 255}).Save(folder, "Textures/HUD/white.dds") &&
           Portraits().Save(folder, "Textures/HUD/portraits.dds") &&
           HitFlashRim().Save(folder, "Textures/HUD/hitflash.dds") &&
           MapGrid().Save(folder, "Textures/HUD/mapgrid.dds") &&
           TransmissionFrame().Save(folder, "Textures/transmission.dds");
}
