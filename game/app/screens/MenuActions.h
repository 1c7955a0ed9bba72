#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class DisplaySettings;
class InterfaceManager;
class NoticeActions;
struct GameParts;

// The general actions of the menus: campaigns, chapters and languages
// chosen, the option toggles and volumes, quitting and the menu scene's
// pause. Main thread only.
class MenuActions
{
public:
    // What the menus set of the game: the sounds' volumes, the chosen
    // campaign and chapter, the quit request, the fade, the menu scene's
    // pause and the profile's save, with the notices and display settings
    // they hand actions to.
    struct State
    {
        const GameParts& parts;
        std::int32_t& campaign;
        std::int32_t& chapter;
        bool& quitRequest;
        float& fadeTimer;
        bool& menuPause;
        bool& profileSavePending;
        NoticeActions& noticeActions;
        DisplaySettings& displaySettings;
        std::function<bool()> isIdle;
    };

    explicit MenuActions(State state) : state_(std::move(state)) {}

    // The general actions of the menus; true when the action changed an
    // option that the profile keeps track of.
    bool Handle(InterfaceManager& interface, std::int32_t action);
    void ChooseCampaign(InterfaceManager& interface, std::int32_t position);
    // The language with that index; loaded at once when load is set.
    void ChooseLanguage(std::int32_t index, bool load);
    void SaveProfileWhenIdle();

private:
    State state_;
};
