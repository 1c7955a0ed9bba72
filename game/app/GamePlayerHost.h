#pragma once

#include "game/world/PlayerHost.h"

class Game;
class GameSoundManager;
class InputControls;

// The player's way to the game: the input controller's pad, the flight
// options, the game's sounds and engine mixer, achievements and the HUD
// message list. Each part may be missing; it is then left alone.
class GamePlayerHost final : public PlayerHost
{
public:
    // Seconds a hit rumbles the pad.
    static constexpr float kRumbleSeconds = 0.3f;

    GamePlayerHost(const Game& game, InputControls* input, GameSoundManager* sounds);

    bool IsPadConnected() const override;
    void RumblePad(float left, float right) override;
    bool IsPitchInverted() const override;
    void ResetSteeringInput() override;
    bool IsAutoUpOn() const override;
    void PlaySound(std::int32_t soundId) override;
    void SelectEnginePackage(std::int32_t packageId) override;
    void SetEngineSound(float throttleFraction, float pan) override;
    void EarnAchievement(std::int32_t achievement) override;
    HudMessageSink& GetHudMessages() override;

private:
    const Game& game_;
    InputControls* input_;
    GameSoundManager* sounds_;
};
