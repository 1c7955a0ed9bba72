/*
 * Carries option values both ways between the sliders and the game. Handle stores a moved slider's
 * value, in the option values or on the player, and the display settings then apply the picture's
 * share of it; the Show methods set sliders and buttons from the stored values. HUD values are
 * converted by the slider ranges of OptionValues in both directions, while the other values pass
 * unchanged.
 */
#include "game/app/screens/SoundOptionActions.h"

#include "game/app/GameOptions.h"
#include "game/app/GameParts.h"
#include "game/app/GameSoundManager.h"
#include "game/app/OptionValues.h"
#include "game/app/menus/DisplaySettings.h"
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

// True means that a value was stored. A known action also gives false when it needs the player and
// there is none, as with the HUD and stereo sliders.
bool SoundOptionActions::Handle(std::int32_t action, float slider)
{
    switch (action)
    {
    case ActionIds::kHudAlpha:
    case ActionIds::kHudScale:
    case ActionIds::kHudDistance:
        return SetHudOption(action, slider);
    case ActionIds::kFlare:
        optionValues_.flare = slider;
        // The call takes no value, so the new one has to be stored before it.
        settings_.RefreshSunLight();
        return true;
    case ActionIds::kCinema:
        // The slider sets only the w part of the cinema values; the other parts keep what they
        // had.
        optionValues_.cinema.w = slider;
        settings_.ApplyCinemaSettings();
        return true;
    case ActionIds::kStereo:
        if (!parts_.player)
            return false;
        // The stereo separation is kept by the player, unlike the flare and cinema values, so it
        // cannot be set without one.
        parts_.player->SetStereoSeparation(slider);
        settings_.ApplyStereoSettings();
        return true;
    default:
        return false;
    }
}

// Whatever is neither alpha nor scale is taken as the distance, so callers must pass one of the
// three HUD actions, as Handle does.
bool SoundOptionActions::SetHudOption(std::int32_t action, float slider)
{
    if (!parts_.player)
        return false;
    // ShowPictureSliders turns the value back with the same range, so the slider returns to its
    // place; both directions must keep using one range per option.
    if (action == ActionIds::kHudAlpha)
        parts_.player->SetHudAlpha(OptionValues::kHudAlphaSlider.ToValue(slider));
    else if (action == ActionIds::kHudScale)
        parts_.player->SetHudScale(OptionValues::kHudScaleSlider.ToValue(slider));
    else
        parts_.player->SetHudDistance(OptionValues::kHudDistanceSlider.ToValue(slider));
    return true;
}

void SoundOptionActions::ShowSoundSliders(const InterfaceManager& interface) const
{
    if (!parts_.sounds)
        return;
    interface.SetSliderValueByAction(ActionIds::kEffectsVolume, parts_.sounds->GetEffectsVolume());
    interface.SetSliderValueByAction(ActionIds::kMusicVolume, parts_.sounds->GetMusicVolume());
    interface.SetSliderValueByAction(ActionIds::kVoiceVolume, parts_.sounds->GetLectorVolume());
}

void SoundOptionActions::ShowControlToggles(const InterfaceManager& interface, std::int32_t campaign) const
{
    const GameOptions& options = GameOptions::Instance();
    // Two of the options are numbers, where anything but 0 counts as on; the other two are used as
    // they are.
    const std::pair<std::int32_t, bool> toggles[] = {{ActionIds::kAutoTargetting, options.autoTargetting != 0},
                                                     {ActionIds::kInvert, options.invert != 0},
                                                     {ActionIds::kAutoUp, options.autoUp},
                                                     {ActionIds::kSixAxis, options.sixAxisOn}};
    // Only options that are on touch their button; nothing here unchecks one.
    for (const auto& [toggleAction, on] : toggles)
    {
        if (on)
            interface.SetCheckedByAction(toggleAction);
    }
    interface.SetSliderValueByAction(ActionIds::kMouseSensitivity, options.mouseSensitivity);
    // Campaigns -1 and 0 disable the button, 1 and above enable it. The screen is looked up by
    // number, so it need not be the current one.
    if (InterfaceScreen* screen = interface.FindScreen(kGameControlsScreen))
        screen->SetButtonEnabled(kGameLevelFlightButton, campaign >= 1);
}

void SoundOptionActions::ShowPadButtons(const InterfaceManager& interface) const
{
    InterfaceScreen* screen = interface.GetCurrentScreen();
    if (!screen)
        return;
    // Missing input counts as having no pad.
    const bool pad = parts_.input && parts_.input->HasPad();
    // One of the two buttons is enabled at a time: 18 with a pad, 19 without.
    screen->SetButtonEnabled(kGamePadLayoutButton, !pad);
    screen->SetButtonEnabled(kGameKeyboardLayoutButton, pad);
}

void SoundOptionActions::ShowPictureSliders(const InterfaceManager& interface) const
{
    interface.SetSliderValueByAction(ActionIds::kFlare, optionValues_.flare);
    interface.SetSliderValueByAction(ActionIds::kCinema, optionValues_.cinema.w);
    // The two sliders above come from the option values and are set even without a player; the HUD
    // values below are the player's own.
    if (!parts_.player)
        return;
    interface.SetSliderValueByAction(ActionIds::kHudDistance,
                                     OptionValues::kHudDistanceSlider.ToSlider(parts_.player->GetHudDistance()));
    interface.SetSliderValueByAction(ActionIds::kHudScale,
                                     OptionValues::kHudScaleSlider.ToSlider(parts_.player->GetHudScale()));
    interface.SetSliderValueByAction(ActionIds::kHudAlpha,
                                     OptionValues::kHudAlphaSlider.ToSlider(parts_.player->GetHudAlpha()));
}
