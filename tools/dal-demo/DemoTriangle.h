#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The numbers of the demo's picture: the triangle, its checker texture, the
// clear colour and the turn of each frame. The scene draws from them and the
// frame check predicts pixels from the same numbers.
namespace DemoTriangle
{
    struct Vertex
    {
        float x;
        float y;
        float z;
        float u;
        float v;
    };
    using Rgba = std::array<std::uint8_t, 4>;

    // Counter-clockwise, apex up at angle 0; texture row 0 at the apex.
    constexpr std::array<Vertex, 3> kVertices{{
        {0.0f, 0.8f, 0.5f, 0.5f, 0.0f},
        {-0.7f, -0.6f, 0.5f, 0.0f, 1.0f},
        {0.7f, -0.6f, 0.5f, 1.0f, 1.0f},
    }};
    constexpr std::uint32_t kTextureEdge = 64;
    constexpr std::uint32_t kCellEdge = 8;
    constexpr Rgba kLightTexel{240, 176, 32, 255};
    constexpr Rgba kDarkTexel{32, 64, 160, 255};
    constexpr Rgba kClear{24, 24, 32, 255};
    constexpr float kRadiansPerFrame = 0.04f;

    // The checker texel at (x, y), row 0 first.
    Rgba Texel(std::uint32_t x, std::uint32_t y);
    // RGBA texels of the whole texture, row 0 first.
    std::array<std::uint8_t, kTextureEdge * kTextureEdge * 4> TexturePixels();
    float AngleOfFrame(std::uint32_t frame);
    // Column-major: turns by the angle, then narrows x by height / width so
    // that the triangle keeps its shape on a wide window.
    std::array<float, 16> WorldMatrix(float angle, std::int32_t width, std::int32_t height);
    // The colour the pixel (x, y), row 0 at the top, must have in a frame of
    // that size drawn at that angle; nothing where the pixel lies too close
    // to an edge of the triangle or of a checker cell to tell.
    std::optional<Rgba> ExpectedPixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                      float angle);
}
