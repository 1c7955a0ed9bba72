/*
 * Computes interface pictures texel by texel from formulas, with no stored images. PaintCell walks
 * the cell, Paint picks the formula for the art kind, and small helpers supply the frame bands,
 * bordered plates, arrows and discs. Shapes given in fractions grow with the cell, while outlines
 * given in texels keep their thickness. Nothing is kept between calls; the colours go straight
 * into the caller's atlas buffer.
 */
#include "InterfacePainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using Rgba = std::array<std::uint8_t, 4>;

    constexpr Rgba kClear = {0, 0, 0, 0};
    constexpr Rgba kEdge = {90, 200, 255, 255};
    constexpr Rgba kEdgeDim = {40, 110, 150, 255};
    constexpr Rgba kFill = {8, 18, 36, 210};
    constexpr Rgba kPressedEdge = {255, 170, 60, 255};
    constexpr Rgba kDisabledEdge = {90, 90, 100, 200};
    constexpr Rgba kHighlightEdge = {190, 240, 255, 255};
    constexpr Rgba kGreen = {90, 230, 110, 255};
    constexpr Rgba kRed = {240, 70, 60, 255};
    constexpr Rgba kWhite = {255, 255, 255, 255};

    // Blends all four channels, alpha included, from a at t = 0 to b at t = 1. Callers keep t
    // within 0 to 1, since a result beyond 0 to 255 would not survive the cast to a byte.
    Rgba Mix(const Rgba& a, const Rgba& b, float t)
    {
        Rgba out{};
        // The bytes widen to int before the subtraction, so a falling channel gets a negative
        // step: 120 to 60 at t = 0.5 gives 120 - 30 = 90.
        for (std::size_t channel = 0; channel < 4; ++channel)
            out[channel] = static_cast<std::uint8_t>(std::lround(a[channel] + (b[channel] - a[channel]) * t));
        return out;
    }

    // Position in the cell: x, y from the top-left texel, w, h the cell size.
    struct Texel
    {
        std::int32_t x;
        std::int32_t y;
        std::int32_t w;
        std::int32_t h;

        // Texels to the nearest side, 0 on the outermost row or column: in a 32 x 32 cell, texel
        // (5, 10) gives min(5, 10, 26, 21) = 5.
        std::int32_t Border() const { return std::min({x, y, w - 1 - x, h - 1 - y}); }
        // Distance from the cell's centre over half its smaller side.
        float Radius() const
        {
            // Measured from the texel's middle, which keeps even-sized cells symmetric: in 32
            // texels, x = 15 and x = 16 lie at -0.5 and 0.5.
            const float dx = (static_cast<float>(x) + 0.5f) - static_cast<float>(w) * 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) - static_cast<float>(h) * 0.5f;
            return std::sqrt(dx * dx + dy * dy) / (static_cast<float>(std::min(w, h)) * 0.5f);
        }
        // Exactly 0 on the first row and 1 on the last; the max avoids a division by zero in a
        // cell one texel high.
        float Down() const { return static_cast<float>(y) / static_cast<float>(std::max(1, h - 1)); }
        float Across() const { return static_cast<float>(x) / static_cast<float>(std::max(1, w - 1)); }
    };

    // The frame's band by the distance from its outer side.
    Rgba FrameBand(std::int32_t outer)
    {
        return outer < 2 ? kEdge : (outer < 4 ? kEdgeDim : kFill);
    }

    Rgba Plate(const Texel& t, const Rgba& edge, const Rgba& top, const Rgba& bottom)
    {
        // The outline is two texels thick whatever the cell's size; the gradient is still measured
        // over the full height, outline included.
        if (t.Border() < 2)
            return edge;
        return Mix(top, bottom, t.Down());
    }

    // A triangle pointing up or down, in the middle of the cell.
    Rgba Arrow(const Texel& t, bool up)
    {
        // How far from the tip, which is at the top for an arrow pointing up.
        const float rise = up ? t.Down() : 1.0f - t.Down();
        const float half = std::fabs(t.Across() - 0.5f);
        // The half width grows from 0 at the tip (rise 0.2) through 0.18 at rise 0.5 to 0.36 at
        // the base (rise 0.8), as fractions of the cell's width.
        const bool inside = rise > 0.2f && rise < 0.8f && half < (rise - 0.2f) * 0.6f;
        return inside ? kEdge : Plate(t, kEdgeDim, kFill, kFill);
    }

    Rgba Disc(const Texel& t, const Rgba& colour)
    {
        const float r = t.Radius();
        // In a 32 x 32 cell the disc reaches 14.4 texels from the centre, with the white rim
        // starting at 12.
        if (r > 0.9f)
            return kClear;
        return r > 0.75f ? kWhite : colour;
    }

    Rgba Paint(InterfaceArt art, const Texel& t)
    {
        switch (art)
        {
        case InterfaceArt::kFrameTopLeft:
            // Only the two outer sides count, so the bands turn the corner and line up with those
            // of the adjoining edge pieces.
            return FrameBand(std::min(t.x, t.y));
        case InterfaceArt::kFrameTopRight:
            return FrameBand(std::min(t.w - 1 - t.x, t.y));
        case InterfaceArt::kFrameBottomLeft:
            return FrameBand(std::min(t.x, t.h - 1 - t.y));
        case InterfaceArt::kFrameBottomRight:
            return FrameBand(std::min(t.w - 1 - t.x, t.h - 1 - t.y));
        // Edges change only across the frame, so that they tile along it.
        case InterfaceArt::kFrameLeft:
            return FrameBand(t.x);
        case InterfaceArt::kFrameRight:
            return FrameBand(t.w - 1 - t.x);
        case InterfaceArt::kFrameTop:
            return FrameBand(t.y);
        case InterfaceArt::kFrameBottom:
            return FrameBand(t.h - 1 - t.y);
        case InterfaceArt::kFrameCentre:
            return kFill;
        case InterfaceArt::kButton:
            return Plate(t, kEdge, {30, 60, 100, 230}, {10, 25, 50, 230});
        case InterfaceArt::kButtonPressed:
            return Plate(t, kPressedEdge, {120, 70, 20, 240}, {60, 30, 10, 240});
        case InterfaceArt::kButtonDisabled:
            return Plate(t, kDisabledEdge, {40, 40, 48, 160}, {25, 25, 30, 160});
        case InterfaceArt::kButtonHighlighted:
            return Plate(t, kHighlightEdge, {60, 120, 170, 240}, {20, 50, 90, 240});
        case InterfaceArt::kCheckBox:
            return Plate(t, kEdge, kFill, kFill);
        case InterfaceArt::kCheckBoxChecked:
            // In a 32 x 32 cell the mark is a square of 18 x 18 texels, from 7 to 24, inside the
            // same box as the unchecked picture.
            return t.Border() >= 7 ? kGreen : Plate(t, kEdge, kFill, kFill);
        case InterfaceArt::kSliderTrack:
            return Plate(t, kEdgeDim, {15, 30, 50, 220}, {15, 30, 50, 220});
        case InterfaceArt::kSliderFill:
            // Track and fill have equal cells and drawn sizes in the quad table, so these three
            // clear texels let the track's two-texel outline show when the fill lies over it.
            return t.Border() < 3 ? kClear : Mix(kEdgeDim, kEdge, t.Across());
        case InterfaceArt::kArrowUp:
            return Arrow(t, true);
        case InterfaceArt::kArrowDown:
            return Arrow(t, false);
        case InterfaceArt::kStatusActive:
            return Disc(t, {240, 200, 60, 255});
        case InterfaceArt::kStatusComplete:
            return Disc(t, kGreen);
        case InterfaceArt::kStatusFailed:
            return Disc(t, kRed);
        case InterfaceArt::kTitleBar:
        {
            // Bright in the middle, fading out to both ends.
            const float fade = 1.0f - std::fabs(t.Across() - 0.5f) * 2.0f;
            Rgba colour = t.y < 2 || t.y >= t.h - 2 ? kEdge : Mix({10, 30, 60, 255}, {4, 10, 24, 255}, t.Down());
            // Only alpha fades. It stays full over the middle third, where fade * 1.5 reaches 1; a
            // quarter of the way across, fade is 0.5 and alpha becomes 255 * 0.75, rounded to 191.
            colour[3] = static_cast<std::uint8_t>(std::lround(colour[3] * std::clamp(fade * 1.5f, 0.0f, 1.0f)));
            return colour;
        }
        case InterfaceArt::kEmblem:
        {
            // A planet with a ring.
            const float r = t.Radius();
            // Zero along a line that sinks a quarter of the cell's height from left to right. The
            // limit of 0.15 below makes the band reach about 0.0375 of the height to either side,
            // nearly five texels in a 128 x 128 cell.
            const float ringY = (t.Down() - 0.5f) * 4.0f - (t.Across() - 0.5f);
            // The order of these tests layers the picture: the outer rim covers the band, and the
            // band covers the planet.
            if (r > 0.95f)
                return kClear;
            if (r > 0.85f)
                return kEdge;
            if (std::fabs(ringY) < 0.15f)
                return kHighlightEdge;
            // Dividing by the planet's radius keeps the blend factor below 1, as Mix needs.
            return r < 0.55f ? Mix({40, 90, 160, 255}, {10, 30, 70, 255}, r / 0.55f) : kFill;
        }
        case InterfaceArt::kCursor:
        {
            // An arrow with its tip at the top-left texel.
            const bool inside = t.x <= t.y && t.x + t.y / 2 < t.w * 3 / 4 && t.y < t.h * 7 / 8;
            // In a 32 x 32 cell, row 20 is inside from x = 0 to 13 and black at 0, 12 and 13: the
            // left side and the last two texels before the slanted limit.
            const bool rim = inside && (t.x == 0 || t.x == t.y || t.x + t.y / 2 >= t.w * 3 / 4 - 2);
            if (!inside)
                return kClear;
            return rim ? Rgba{0, 0, 0, 255} : kWhite;
        }
        case InterfaceArt::kPanel:
            return {0, 0, 0, 180};
        case InterfaceArt::kWhite:
            return kWhite;
        case InterfaceArt::kMarkerNew:
        {
            // A target ring round a dot in the raiders' red: on the map it
            // stands apart from the sun's yellow disc.
            const float r = t.Radius();
            return (r > 0.6f && r < 0.9f) || r < 0.3f ? kRed : kClear;
        }
        case InterfaceArt::kMarkerSeen:
            return Disc(t, {120, 120, 130, 255});
        case InterfaceArt::kEditorRow:
            return Plate(t, kEdgeDim, {30, 40, 55, 230}, {30, 40, 55, 230});
        case InterfaceArt::kAimSight:
        {
            // A ring with four ticks pointing inwards.
            const float r = t.Radius();
            const bool ring = r > 0.8f && r < 0.9f;
            // The lower limit on r cuts the middle out of a cross, which leaves four separate
            // ticks. In a 32 x 32 cell the upright ones cover columns 15 and 16.
            const bool tick = (std::fabs(t.Across() - 0.5f) < 0.03f || std::fabs(t.Down() - 0.5f) < 0.03f) &&
                              r > 0.45f && r < 0.8f;
            return ring || tick ? kGreen : kClear;
        }
        case InterfaceArt::kTargetFrame:
        {
            // Four corner brackets.
            const std::int32_t arm = t.w / 4;
            // The arm comes from the width for both directions, so the brackets' legs are equally
            // long in texels even in an oblong cell: 8 in one 32 texels wide.
            const bool nearX = t.x < arm || t.x >= t.w - arm;
            const bool nearY = t.y < arm || t.y >= t.h - arm;
            return nearX && nearY && t.Border() < 3 ? kRed : kClear;
        }
        case InterfaceArt::kShipIcon:
        {
            // An arrowhead pointing up.
            const float half = std::fabs(t.Across() - 0.5f);
            // Widens evenly towards the bottom, where it spans nine tenths of the cell's width.
            return half < t.Down() * 0.45f && t.Down() > 0.1f ? kEdge : kClear;
        }
        case InterfaceArt::kFlareIcon:
            return Disc(t, {255, 150, 40, 255});
        case InterfaceArt::kHullBar:
            return t.Border() < 1 ? kWhite : kGreen;
        case InterfaceArt::kShieldBar:
            return t.Border() < 1 ? kWhite : kEdge;
        }
        // Each art kind returns above; a value without a case paints transparent.
        return kClear;
    }
}

// The cell must lie inside the atlas and texels must already hold side * side * 4 bytes, as the
// loop writes by index and does not grow the vector. Existing texels are replaced, not blended.
void InterfacePainter::PaintCell(std::vector<std::uint8_t>& texels, std::int32_t side, InterfaceArt art,
                                 std::int32_t cellX, std::int32_t cellY, std::int32_t cellWidth,
                                 std::int32_t cellHeight)
{
    for (std::int32_t y = 0; y < cellHeight; ++y)
    {
        for (std::int32_t x = 0; x < cellWidth; ++x)
        {
            const Rgba colour = Paint(art, {x, y, cellWidth, cellHeight});
            // Byte offset of the texel, row by row: with side 512 and a cell at (256, 16), texel
            // (1, 2) lies at (18 * 512 + 257) * 4 = 37892.
            const std::size_t at =
                (static_cast<std::size_t>(cellY + y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(cellX + x)) * 4;
            std::copy(colour.begin(), colour.end(), texels.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
}
