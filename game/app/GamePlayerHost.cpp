/*
 * Forwards each player request to the part of the game that answers it and keeps nothing but the
 * references it was given. The input and sound pointers are tested on each use, while the options
 * and the HUD message list come from their singletons.
 */
#include "game/app/GamePlayerHost.h"

#include "game/app/EngineSoundMixer.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/interface/InputControls.h"

#include "input/Gamepad.h"

GamePlayerHost::GamePlayerHost(const Game& game, InputControls* input, GameSoundManager* sounds)
    : game_(game), input_(input), sounds_(sounds)
{
}

bool GamePlayerHost::IsPadConnected() const
{
    return input_ != nullptr && input_->HasPad();
}

void GamePlayerHost::RumblePad(float left, float right)
{
    Gamepad* pad = input_ != nullptr ? input_->GetPad() : nullptr;
    if (pad == nullptr)
        return;
    pad->SetLeftVibration(left, kRumbleSeconds);
    pad->SetRightVibration(right, kRumbleSeconds);
}

bool GamePlayerHost::IsPitchInverted() const
{
    // The option is an integer, so a value other than 0 counts as inverted. It is read on each
    // call, so a change made in the options applies to the next query.
    return GameOptions::Instance().invert != 0;
}

void GamePlayerHost::ResetSteeringInput()
{
    if (input_ != nullptr)
        input_->ResetSteering();
}

bool GamePlayerHost::IsAutoUpOn() const
{
    return GameOptions::Instance().autoUp;
}

void GamePlayerHost::PlaySound(std::int32_t soundId)
{
    if (sounds_ != nullptr)
        sounds_->PlaySound(soundId);
}

void GamePlayerHost::SelectEnginePackage(std::int32_t packageId)
{
    // GameSoundManager::Clear destroys its mixer while the manager lives on, so the mixer is
    // fetched per call and not stored.
    if (EngineSoundMixer* mixer = sounds_ != nullptr ? sounds_->GetEngineMixer() : nullptr)
        mixer->SelectPackage(packageId);
}

void GamePlayerHost::SetEngineSound(float throttleFraction, float pan)
{
    EngineSoundMixer* mixer = sounds_ != nullptr ? sounds_->GetEngineMixer() : nullptr;
    if (mixer == nullptr)
        return;
    mixer->SetThrottle(throttleFraction);
    mixer->SetPan(pan);
}

void GamePlayerHost::EarnAchievement(std::int32_t achievement)
{
    game_.EarnAchievement(achievement);
}

HudMessageSink& GamePlayerHost::GetHudMessages()
{
    return HudMessages::Instance();
}
