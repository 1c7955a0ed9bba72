#pragma once

#include "particles/ParticleEffectData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The demo's particle effects, built in code.
namespace ParticleSamples
{
// A burst of sparks: one emitter, one billboard definition, a playing
// entry and an entry that only starts it.
std::unique_ptr<ParticleEffectData> MakeSparkBurst();
// A screen-space flash with a hit box and a trail definition.
std::unique_ptr<ParticleEffectData> MakeScreenFlash();

struct SampleFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// Every sample in every minor version that changes the layout (2, 4, 5).
std::vector<SampleFile> MakeSampleFiles();
// Files a reader must refuse: cut short, and with counts and lengths that
// the bytes cannot hold.
std::vector<SampleFile> MakeDamagedFiles();
} // namespace ParticleSamples
