/*
 * Computes the demo's picture on the CPU: the checker texture, the turn of each frame, the matrix
 * and the colour a given pixel should have. ExpectedPixel builds its corners with WorldMatrix and
 * its colours with Texel, so a change to either moves the prediction along with the values handed
 * out for drawing. Nothing here keeps state; each result follows from the arguments and the
 * constants.
 */
#include "DemoTriangle.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Pixel centres this close to an edge may go either way in the
    // rasteriser; so may samples this close to a cell border.
    constexpr float kEdgeMarginPixels = 1.5f;
    constexpr float kCellMarginTexels = 0.4f;

    struct Point
    {
        float x;
        float y;
    };

    // Twice the signed area of (a, b, p): positive when p lies left of a->b.
    float Cross(const Point& a, const Point& b, const Point& p)
    {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    float Distance(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

    float CellBorderDistance(float texels)
    {
        // Cells are 8 texels wide, so 7.7 lies 0.3 from a border and 8.3 does too. The outer edges
        // of the texture, 0 and 64, count as borders.
        const float inCell = std::fmod(texels, static_cast<float>(DemoTriangle::kCellEdge));
        return std::min(inCell, static_cast<float>(DemoTriangle::kCellEdge) - inCell);
    }
}

namespace DemoTriangle
{
    Rgba Texel(std::uint32_t x, std::uint32_t y)
    {
        // Cells alternate by the parity of column plus row: texel (0, 0) is light, (8, 0) dark and
        // (8, 8) light again.
        return ((x / kCellEdge + y / kCellEdge) & 1u) == 0 ? kLightTexel : kDarkTexel;
    }

    std::array<std::uint8_t, kTextureEdge * kTextureEdge * 4> TexturePixels()
    {
        std::array<std::uint8_t, kTextureEdge * kTextureEdge * 4> pixels{};
        for (std::uint32_t y = 0; y < kTextureEdge; ++y)
        {
            for (std::uint32_t x = 0; x < kTextureEdge; ++x)
            {
                const Rgba texel = Texel(x, y);
                std::copy(texel.begin(), texel.end(), pixels.begin() + (y * kTextureEdge + x) * 4);
            }
        }
        return pixels;
    }

    // The angle depends on the frame number, not on elapsed time, so a frame can be predicted
    // afterwards. Frame 158 gives 6.32 radians, which wraps to about 0.037.
    float AngleOfFrame(std::uint32_t frame)
    {
        // Whole turns are dropped so that the angle keeps its precision.
        constexpr double kTurn = 6.283185307179586;
        return static_cast<float>(std::fmod(static_cast<double>(frame) * kRadiansPerFrame, kTurn));
    }

    std::array<float, 16> WorldMatrix(float angle, std::int32_t width, std::int32_t height)
    {
        // 320x240 gives 0.75. Only the x row of the matrix is scaled, after the turn; scaling
        // before it would skew the triangle as it turns.
        const float narrow = width > 0 && height > 0 ? static_cast<float>(height) / static_cast<float>(width) : 1.0f;
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        return {cosine * narrow, sine, 0.0f, 0.0f, -sine * narrow, cosine, 0.0f, 0.0f,
                0.0f,            0.0f, 1.0f, 0.0f, 0.0f,           0.0f,   0.0f, 1.0f};
    }

    std::optional<Rgba> ExpectedPixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                      float angle)
    {
        const std::array<float, 16> world = WorldMatrix(angle, width, height);
        // Corners in pixels, y down, as the picture stores its rows.
        std::array<Point, 3> corners{};
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            const Vertex& vertex = kVertices[i];
            // The terms for z and translation are zero and w stays 1, so they are left out and no
            // division follows.
            const float clipX = world[0] * vertex.x + world[4] * vertex.y;
            const float clipY = world[1] * vertex.x + world[5] * vertex.y;
            // At 320x240 and angle 0 the corners fall on (160, 24), (76, 192) and (244, 192).
            corners[i] = {(clipX + 1.0f) * 0.5f * static_cast<float>(width),
                          (1.0f - clipY) * 0.5f * static_cast<float>(height)};
        }
        const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float area = Cross(corners[0], corners[1], corners[2]);
        // A zero width or height ends here too. Past this point no two corners coincide, so the
        // edge lengths divided by below are not zero.
        if (area == 0.0f)
            return std::nullopt;

        // Signed distances to the three edges, positive inside.
        std::array<float, 3> weights{};
        bool inside = true;
        for (std::size_t i = 0; i < 3; ++i)
        {
            // Edge i lies opposite corner i, which makes weights[i] the share of that corner.
            const Point& a = corners[(i + 1) % 3];
            const Point& b = corners[(i + 2) % 3];
            // Flipping y makes the area negative, -28224 for the corners above; dividing by it
            // keeps the weights positive inside whatever the winding.
            const float cross = Cross(a, b, centre) / area;
            weights[i] = cross;
            const float distance = cross * std::abs(area) / Distance(a, b);
            // The distance is to the endless line through the edge, so some background pixels
            // beyond the corners go untold as well.
            if (std::abs(distance) < kEdgeMarginPixels)
                return std::nullopt;
            inside = inside && distance > 0.0f;
        }
        if (!inside)
            return kClear;

        float u = 0.0f;
        float v = 0.0f;
        for (std::size_t i = 0; i < 3; ++i)
        {
            u += weights[i] * kVertices[i].u;
            v += weights[i] * kVertices[i].v;
        }
        // At 320x240 and angle 0, pixel (170, 132) maps to texel (36, 41.3): cell column 4, row 5,
        // an odd sum, so dark.
        const float texelX = u * static_cast<float>(kTextureEdge);
        const float texelY = v * static_cast<float>(kTextureEdge);
        if (CellBorderDistance(texelX) < kCellMarginTexels || CellBorderDistance(texelY) < kCellMarginTexels)
            return std::nullopt;
        const auto last = static_cast<float>(kTextureEdge - 1);
        return Texel(static_cast<std::uint32_t>(std::clamp(texelX, 0.0f, last)),
                     static_cast<std::uint32_t>(std::clamp(texelY, 0.0f, last)));
    }
}
