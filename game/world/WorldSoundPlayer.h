#pragma once

#include "core/Vector4.h"

#include <cstdint>

// What a game object keeps of its looping sound: the voice slot (negative
// while it has none) and the sound ID the voice was started for.
struct LoopSoundHandle
{
    std::int32_t slot = -1;
    std::int32_t soundId = 0;
};

// The sounds objects of the space world play: one-shots by sound ID and
// looping voices that follow them. The game's sound manager is the one.
class WorldSoundPlayer
{
public:
    virtual void PlaySound(std::int32_t soundId) = 0;
    // Heard from the position, facing the direction.
    virtual void PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId) = 0;
    // Starts the handle's voice, or moves it.
    virtual void UpdateLoopSound(LoopSoundHandle& handle, const Vector4& position, const Vector4& direction,
                                 const Vector4& velocity, std::int32_t soundId, bool looping, float volumeFactor) = 0;
    virtual void StopVoice(LoopSoundHandle& handle) = 0;

protected:
    ~WorldSoundPlayer() = default;
};
