#pragma once

#include <cstdint>

class Game;
class InterfaceManager;

// The option sliders (volumes aside, which the menus set), the HUD's and
// the picture's, and what the sound, control and pad screens show when
// they open. Main thread only.
class SoundOptionActions
{
public:
    explicit SoundOptionActions(Game& game) : game_(game) {}

    // The option sliders' actions; false for any other action.
    bool Handle(std::int32_t action, float slider);
    // The HUD sliders' values for the player; false without a player.
    bool SetHudOption(std::int32_t action, float slider);
    void ShowSoundSliders(const InterfaceManager& interface) const;
    void ShowControlToggles(const InterfaceManager& interface) const;
    void ShowPadButtons(const InterfaceManager& interface) const;
    // The sliders of the picture options, from the option values.
    void ShowPictureSliders(const InterfaceManager& interface) const;

private:
    Game& game_;
};
