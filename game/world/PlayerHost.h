#pragma once

#include <cstdint>

class HudMessageSink;

// What the player needs of the game above the world: the input
// controller's pad, the flight options, the game's sounds, the engine-sound
// mixer, achievements and the HUD messages.
class PlayerHost
{
public:
    virtual bool IsPadConnected() const = 0;
    // Both motors for a moment; nothing without a pad that can rumble.
    virtual void RumblePad(float left, float right) = 0;
    virtual bool IsPitchInverted() const = 0;
    // The input controller's mouse steering back to the centre.
    virtual void ResetSteeringInput() = 0;
    virtual bool IsAutoUpOn() const = 0;
    virtual void PlaySound(std::int32_t soundId) = 0;
    virtual void SelectEnginePackage(std::int32_t packageId) = 0;
    virtual void SetEngineSound(float throttleFraction, float pan) = 0;
    virtual void EarnAchievement(std::int32_t achievement) = 0;
    virtual HudMessageSink& GetHudMessages() = 0;

protected:
    ~PlayerHost() = default;
};
