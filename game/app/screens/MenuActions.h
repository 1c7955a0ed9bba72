#pragma once

#include <cstdint>

class Game;
class InterfaceManager;

// The general actions of the menus: campaigns, chapters and languages
// chosen, the option toggles and volumes, quitting and the menu scene's
// pause. Main thread only.
class MenuActions
{
public:
    explicit MenuActions(Game& game) : game_(game) {}

    // The general actions of the menus; true when the action changed an
    // option that the profile keeps track of.
    bool Handle(InterfaceManager& interface, std::int32_t action);
    void ChooseCampaign(InterfaceManager& interface, std::int32_t position);
    // The language with that index; loaded at once when load is set.
    void ChooseLanguage(std::int32_t index, bool load);
    void SaveProfileWhenIdle();

private:
    Game& game_;
};
