/*
 * Overrides the sound player's calls with empty bodies, so a world given this object makes its
 * sound calls and nothing is played.
 */
#pragma once

#include "game/world/WorldSoundPlayer.h"

// Sound is not what the game's benchmarks measure.
struct SilentWorld : WorldSoundPlayer
{
    void PlaySound(std::int32_t) override {}
    void PlaySoundAt(const Vector4&, const Vector4&, std::int32_t) override {}
    void UpdateLoopSound(LoopSoundHandle&, const Vector4&, const Vector4&, const Vector4&, std::int32_t, bool,
                         float) override
    {
    }
    void StopVoice(LoopSoundHandle&) override {}
};
