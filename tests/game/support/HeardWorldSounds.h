#pragma once

#include "game/world/WorldSoundPlayer.h"

#include <cstdint>
#include <vector>

// Takes down every sound request of the space world's objects; a loop takes
// a voice slot of its sound ID.
struct HeardWorldSounds : WorldSoundPlayer
{
    struct Loop
    {
        std::int32_t soundId;
        float level;
    };

    struct Placed
    {
        Vector4 position;
        std::int32_t soundId;
    };

    void PlaySound(std::int32_t soundId) override { played.push_back(soundId); }
    void PlaySoundAt(const Vector4& position, const Vector4&, std::int32_t soundId) override
    {
        placed.push_back({position, soundId});
    }
    void UpdateLoopSound(LoopSoundHandle& handle, const Vector4&, const Vector4&, const Vector4&,
                         std::int32_t soundId, bool, float volumeFactor) override
    {
        handle.slot = soundId;
        handle.soundId = soundId;
        loops.push_back({soundId, volumeFactor});
    }
    void StopVoice(LoopSoundHandle& handle) override
    {
        if (handle.slot >= 0)
            stopped.push_back(handle.soundId);
        handle.slot = -1;
    }

    std::vector<std::int32_t> played;
    std::vector<Placed> placed;
    std::vector<Loop> loops;
    // The sound IDs of the voices stopped.
    std::vector<std::int32_t> stopped;
};
