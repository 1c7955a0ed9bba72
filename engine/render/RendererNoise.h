#pragma once

#include <cstddef>
#include <cstdint>

// The texels of the renderer's noise volume: four draws of the runtime's
// generator seeded with kRendererNoiseSeed per texel, packed as
// (r1 << 24) | (r2 << 16) | (r3 << 8) | r4 of their low bytes, so every start
// gives the same volume.
constexpr std::uint32_t kRendererNoiseSeed = 0xDEADBAAD;
void FillRendererNoise(std::uint32_t* texels, std::size_t count);
