#pragma once

#include <cstdint>

class DisplaySettings;
class OptionValues;
struct GameParts;
class InterfaceManager;

// The option sliders (volumes aside, which the menus set), the HUD's and
// the picture's, and what the sound, control and pad screens show when
// they open. Main thread only.
class SoundOptionActions
{
public:
    // The option values are the game's; the display settings put them on
    // the renderer.
    SoundOptionActions(OptionValues& optionValues, DisplaySettings& settings, const GameParts& parts)
        : optionValues_(optionValues), settings_(settings), parts_(parts)
    {
    }

    // The option sliders' actions; false for any other action.
    bool Handle(std::int32_t action, float slider);
    // The HUD sliders' values for the player; false without a player.
    bool SetHudOption(std::int32_t action, float slider);
    void ShowSoundSliders(const InterfaceManager& interface) const;
    // The level-flight button waits for a chosen campaign (-1 while none).
    void ShowControlToggles(const InterfaceManager& interface, std::int32_t campaign) const;
    void ShowPadButtons(const InterfaceManager& interface) const;
    // The sliders of the picture options, from the option values.
    void ShowPictureSliders(const InterfaceManager& interface) const;

private:
    OptionValues& optionValues_;
    DisplaySettings& settings_;
    const GameParts& parts_;
};
