#pragma once

// A small picture of 8-bit RGBA texels, rows top down, painted with a few
// shapes and saved as an uncompressed DDS texture through the engine's
// writer.

#include <array>
#include <cstdint>
#include <vector>

class DemoSetFolder;

class RgbaPicture
{
public:
    using Colour = std::array<std::uint8_t, 4>;

    RgbaPicture(std::uint32_t width, std::uint32_t height, Colour background);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    // Texels outside the picture are left out.
    void Set(std::int32_t x, std::int32_t y, Colour colour);

    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Colour colour);
    // The rectangle's border, thickness texels wide, inside it.
    void OutlineRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t thickness,
                     Colour colour);
    // Texels whose centre lies within inner..outer of the point; a solid disc
    // for inner 0.
    void Ring(float centreX, float centreY, float inner, float outer, Colour colour);
    // A disc whose alpha falls from the colour's at the centre to 0 at the
    // radius: the soft sprites of glows, smoke and fog.
    void SoftDisc(float centreX, float centreY, float radius, Colour colour);
    // Light for additive drawing: every channel of the colour, alpha too,
    // at full strength on the circle of radius peak and falling to 0 at
    // width from it (a peak of 0 gives a disc, brightest at the centre).
    // Texels outside keep their value.
    void LightHalo(float centreX, float centreY, float peak, float width, Colour colour);
    // Sprinkles count dots of the colour, placed by the engine's generator
    // from the seed.
    void Speckle(std::uint32_t seed, std::uint32_t count, Colour colour);
    // Darkens and lightens texels a little, by the generator from the seed:
    // the grain of hulls and rock.
    void Grain(std::uint32_t seed, std::int32_t amount);

    // Through the engine's writer, which names the file relative to the
    // set's root folder.
    bool Save(const DemoSetFolder& folder, const char* relative) const;

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<Colour> texels_;
};
