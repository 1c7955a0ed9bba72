/*
 * Turns the display screens' buttons into steps and toggles on the display settings, and fills in
 * the controls when the options are shown. Monitor, resolution and view mode each have three
 * actions: a list button and two arrows. After a step, button 295 is made visible on the screen
 * that the option belongs to, and ShowDisplayOptions hides it again on the display screen.
 */
#include "game/app/screens/DisplayOptionActions.h"

#include "game/app/DetailLevels.h"
#include "game/app/GameParts.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"

#include "app/Application.h"

bool DisplayOptionActions::Handle(std::int32_t action, std::int32_t listStep)
{
    // The list button steps by its own direction, the arrows by -1 and +1.
    const std::int32_t steps[3] = {listStep, -1, 1};
    for (std::size_t index = 0; index < 3; ++index)
    {
        if (action == ActionIds::kMonitors[index])
        {
            settings_.StepMonitor(steps[index]);
            settings_.SetButton295Visible(kDisplayScreen, true);
            return false;
        }
        if (action == ActionIds::kResolutions[index])
        {
            settings_.StepResolution(steps[index]);
            settings_.SetButton295Visible(kResolutionScreen, true);
            return false;
        }
        if (action == ActionIds::kViewModes[index])
        {
            settings_.Step3DViewMode(steps[index]);
            settings_.SetButton295Visible(kDisplayScreen, true);
            // Only the list button's step counts as an option change.
            return index == 0;
        }
    }
    if (action == DetailLevels::kStepDownAction || action == DetailLevels::kStepUpAction)
    {
        settings_.StepDetail(action == DetailLevels::kStepDownAction ? -1 : 1);
        settings_.SetButton295Visible(kDisplayScreen, true);
        return false;
    }
    if (action == ActionIds::kFullScreen)
    {
        settings_.ToggleFullScreen();
        // The step of 0 asks for no move in the list; it comes after the toggle so that the
        // resolution is handled under the new full screen state.
        settings_.StepResolution(0);
        settings_.SetButton295Visible(kResolutionScreen, true);
    }
    else if (action == ActionIds::kVSync)
    {
        settings_.ToggleVSync();
        return true;
    }
    return false;
}

void DisplayOptionActions::ShowDisplayOptions() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    if (parts_.player)
        interface.SetSliderValueByAction(ActionIds::kStereo, parts_.player->GetStereoSeparation());
    if (Application::Instance().TestFlag(ApplicationFlag::kVSync))
        interface.SetCheckedByAction(ActionIds::kVSync);
    // Steps of 0 go through the same calls as the buttons but without moving the choice, so
    // opening the screen uses the same path as changing it.
    settings_.Step3DViewMode(0);
    settings_.StepMonitor(0);
    settings_.StepDetail(0);
    settings_.SetButton295Visible(kDisplayScreen, false);
}
