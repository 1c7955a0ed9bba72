/*
 * Paints the textures of the set's ships, crate, planets and sky in code and saves each under its
 * path. A few painters cover them all: hulls share one plating pattern and globes one banding
 * pattern, varied by colours and seed, while the glow, crate and starfield have painters of their
 * own. Within a painter the order of calls matters, since later strokes cover earlier ones.
 */
#include "ModelTexturesWriter.h"

#include "RgbaPicture.h"

#include <cmath>
#include <cstdint>

namespace
{
    using Colour = RgbaPicture::Colour;

    constexpr std::uint32_t kHullSize = 128;

    // Plating: panels of the base colour with dark seams, a stripe of the
    // party's colour and a little grain.
    RgbaPicture Hull(Colour base, Colour stripe, std::uint32_t seed)
    {
        RgbaPicture picture(kHullSize, kHullSize, base);
        constexpr std::int32_t kPanel = 32;
        // Half the base colour in each channel, so seams follow the hull's tint: a base of 170,
        // 180, 190 gives 85, 90, 95.
        const Colour seam = {static_cast<std::uint8_t>(base[0] / 2), static_cast<std::uint8_t>(base[1] / 2),
                             static_cast<std::uint8_t>(base[2] / 2), 255};
        // Steps of 32 over 128 pixels make four by four panels with none cut off at the edge;
        // kHullSize should stay a multiple of kPanel.
        for (std::int32_t y = 0; y < static_cast<std::int32_t>(kHullSize); y += kPanel)
            for (std::int32_t x = 0; x < static_cast<std::int32_t>(kHullSize); x += kPanel)
                picture.OutlineRect(x, y, kPanel, kPanel, 1, seam);
        // Covers rows 56 to 67 and so hides the seams meeting at row 64; it must come after the
        // outlines. The grain comes last to roughen plates, seams and stripe alike.
        picture.FillRect(0, 56, static_cast<std::int32_t>(kHullSize), 12, stripe);
        picture.Grain(seed, 6);
        return picture;
    }

    RgbaPicture Glow()
    {
        RgbaPicture picture(64, 64, {255, 120, 60, 255});
        picture.Ring(32.0f, 32.0f, 0.0f, 20.0f, {255, 230, 180, 255});
        return picture;
    }

    RgbaPicture Crate()
    {
        RgbaPicture picture(64, 64, {90, 110, 60, 255});
        picture.OutlineRect(0, 0, 64, 64, 4, {50, 60, 30, 255});
        // The two bars cross in the middle: each is 40 long and 8 wide, leaving 12 pixels to the
        // edge at either end.
        picture.FillRect(28, 12, 8, 40, {230, 200, 40, 255});
        picture.FillRect(12, 28, 40, 8, {230, 200, 40, 255});
        return picture;
    }

    // Wrapped once around the whole sky, so a texel must stay small on
    // screen: about ten pixels of a 1280-pixel frame.
    RgbaPicture Starfield()
    {
        RgbaPicture picture(1024, 512, {2, 3, 12, 255});
        picture.Speckle(11, 2400, {200, 200, 220, 255});
        // The fewer, pure white stars go on after the dimmer ones.
        picture.Speckle(12, 400, {255, 255, 255, 255});
        return picture;
    }

    // Bands of two colours across the globe, the texture's rows running
    // from pole to pole.
    RgbaPicture Banded(Colour first, Colour second, float bands, std::uint32_t seed)
    {
        RgbaPicture picture(128, 64, first);
        for (std::int32_t y = 0; y < 64; ++y)
        {
            // The sine runs through as many full waves as there are bands over the 64 rows, and is
            // shifted into 0 to 1 to serve as a blend weight. With 4 bands a wave takes 16 rows:
            // row 0 is an even mix, row 4 is wholly the second colour and row 12 wholly the first.
            const float mix = 0.5f + 0.5f * std::sin(static_cast<float>(y) * bands * 6.2831853f / 64.0f);
            Colour colour{};
            for (int channel = 0; channel < 3; ++channel)
                colour[channel] = static_cast<std::uint8_t>(static_cast<float>(first[channel]) * (1.0f - mix) +
                                                            static_cast<float>(second[channel]) * mix);
            // The loop blends three channels only, and alpha would otherwise stay at the zero it
            // started with.
            colour[3] = 255;
            picture.FillRect(0, y, 128, 1, colour);
        }
        picture.Grain(seed, 8);
        return picture;
    }

    struct TextureFile
    {
        const char* path;
        RgbaPicture picture;
    };
}

bool ModelTexturesWriter::Write(const DemoSetFolder& folder)
{
    // All the pictures are painted before the first is saved. Each hull and banded globe has a
    // seed of its own, 1 to 11.
    const TextureFile files[] = {
        {"Textures/Ships/Fighter.dds", Hull({170, 180, 190, 255}, {40, 90, 200, 255}, 1)},
        {"Textures/Ships/Raider.dds", Hull({110, 90, 80, 255}, {200, 50, 30, 255}, 2)},
        {"Textures/Ships/Gunship.dds", Hull({90, 80, 75, 255}, {180, 40, 30, 255}, 3)},
        {"Textures/Ships/Carrier.dds", Hull({140, 150, 160, 255}, {40, 90, 200, 255}, 4)},
        {"Textures/Ships/Metal.dds", Hull({120, 125, 130, 255}, {100, 105, 110, 255}, 5)},
        {"Textures/Ships/Wreck.dds", Hull({60, 50, 45, 255}, {30, 25, 20, 255}, 6)},
        {"Textures/Ships/Glow.dds", Glow()},
        {"Textures/Ships/Crate.dds", Crate()},
        {"Textures/Planets/Rock.dds", Banded({90, 80, 70, 255}, {60, 55, 50, 255}, 5.0f, 7)},
        {"Textures/Planets/Backdrop.dds", Starfield()},
        {"Textures/Planets/Sun.dds", Banded({255, 220, 120, 255}, {255, 170, 60, 255}, 3.0f, 8)},
        {"Textures/Planets/Planet1.dds", Banded({60, 110, 180, 255}, {200, 210, 220, 255}, 4.0f, 9)},
        {"Textures/Planets/Moon1.dds", Banded({150, 150, 145, 255}, {110, 110, 105, 255}, 2.0f, 10)},
        {"Textures/Planets/Planet3.dds", Banded({160, 90, 60, 255}, {90, 50, 40, 255}, 6.0f, 11)},
    };
    for (const TextureFile& file : files)
    {
        if (!file.picture.Save(folder, file.path))
            return false;
    }
    return true;
}
