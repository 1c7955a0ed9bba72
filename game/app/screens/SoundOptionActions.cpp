#include "game/app/screens/SoundOptionActions.h"

#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameSoundManager.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/Player.h"

#include <utility>

namespace
{
    // The control options: the level-flight button stays off until a
    // campaign was chosen; the pad and keyboard layout buttons.
    constexpr std::int32_t kGameControlsScreen = 14;
    constexpr std::int32_t kGameKeyboardLayoutButton = 18;
    constexpr std::int32_t kGameLevelFlightButton = 46;
    constexpr std::int32_t kGamePadLayoutButton = 19;
} // namespace

bool SoundOptionActions::Handle(std::int32_t action, float slider)
{
    switch (action)
    {
    case ActionIds::kHudAlpha:
    case ActionIds::kHudScale:
    case ActionIds::kHudDistance:
        return SetHudOption(action, slider);
    case ActionIds::kFlare:
        game_.optionValues.flare = slider;
        game_.GetDisplaySettings().RefreshSunLight();
        return true;
    case ActionIds::kCinema:
        game_.optionValues.cinema.w = slider;
        game_.GetDisplaySettings().ApplyCinemaSettings();
        return true;
    case ActionIds::kStereo:
        if (!game_.player_)
            return false;
        game_.player_->SetStereoSeparation(slider);
        game_.GetDisplaySettings().ApplyStereoSettings();
        return true;
    default:
        return false;
    }
}

bool SoundOptionActions::SetHudOption(std::int32_t action, float slider)
{
    if (!game_.player_)
        return false;
    if (action == ActionIds::kHudAlpha)
        game_.player_->SetHudAlpha(OptionValues::kHudAlphaSlider.ToValue(slider));
    else if (action == ActionIds::kHudScale)
        game_.player_->SetHudScale(OptionValues::kHudScaleSlider.ToValue(slider));
    else
        game_.player_->SetHudDistance(OptionValues::kHudDistanceSlider.ToValue(slider));
    return true;
}

void SoundOptionActions::ShowSoundSliders(const InterfaceManager& interface) const
{
    if (!game_.sounds_)
        return;
    interface.SetSliderValueByAction(ActionIds::kEffectsVolume, game_.sounds_->GetEffectsVolume());
    interface.SetSliderValueByAction(ActionIds::kMusicVolume, game_.sounds_->GetMusicVolume());
    interface.SetSliderValueByAction(ActionIds::kVoiceVolume, game_.sounds_->GetLectorVolume());
}

void SoundOptionActions::ShowControlToggles(const InterfaceManager& interface) const
{
    const GameOptions& options = GameOptions::Instance();
    const std::pair<std::int32_t, bool> toggles[] = {{ActionIds::kAutoTargetting, options.autoTargetting != 0},
                                                     {ActionIds::kInvert, options.invert != 0},
                                                     {ActionIds::kAutoUp, options.autoUp},
                                                     {ActionIds::kSixAxis, options.sixAxisOn}};
    for (const auto& [toggleAction, on] : toggles)
    {
        if (on)
            interface.SetCheckedByAction(toggleAction);
    }
    interface.SetSliderValueByAction(ActionIds::kMouseSensitivity, options.mouseSensitivity);
    if (InterfaceScreen* screen = interface.FindScreen(kGameControlsScreen))
        screen->SetButtonEnabled(kGameLevelFlightButton, game_.campaign >= 1);
}

void SoundOptionActions::ShowPadButtons(const InterfaceManager& interface) const
{
    InterfaceScreen* screen = interface.GetCurrentScreen();
    if (!screen)
        return;
    const bool pad = game_.input_ && game_.input_->HasPad();
    screen->SetButtonEnabled(kGamePadLayoutButton, !pad);
    screen->SetButtonEnabled(kGameKeyboardLayoutButton, pad);
}

void SoundOptionActions::ShowPictureSliders(const InterfaceManager& interface) const
{
    interface.SetSliderValueByAction(ActionIds::kFlare, game_.optionValues.flare);
    interface.SetSliderValueByAction(ActionIds::kCinema, game_.optionValues.cinema.w);
    if (!game_.player_)
        return;
    interface.SetSliderValueByAction(ActionIds::kHudDistance,
                                     OptionValues::kHudDistanceSlider.ToSlider(game_.player_->GetHudDistance()));
    interface.SetSliderValueByAction(ActionIds::kHudScale,
                                     OptionValues::kHudScaleSlider.ToSlider(game_.player_->GetHudScale()));
    interface.SetSliderValueByAction(ActionIds::kHudAlpha,
                                     OptionValues::kHudAlphaSlider.ToSlider(game_.player_->GetHudAlpha()));
}
