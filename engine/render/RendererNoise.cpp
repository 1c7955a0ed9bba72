/*
 * Fills texels in order from one seeded generator, shifting four low bytes into each, first draw
 * ending on top.
 */
#include "render/RendererNoise.h"

#include "core/RuntimeRandom.h"

void FillRendererNoise(std::uint32_t* texels, std::size_t count)
{
    RuntimeRandom random(kRendererNoiseSeed);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t texel = 0;
        for (int draw = 0; draw < 4; ++draw)
            texel = (texel << 8) | (random.Next() & 0xFF);
        texels[i] = texel;
    }
}
