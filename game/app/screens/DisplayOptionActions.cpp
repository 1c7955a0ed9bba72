#include "game/app/screens/DisplayOptionActions.h"

#include "game/app/DetailLevels.h"
#include "game/app/Game.h"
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
            game_.GetDisplaySettings().StepMonitor(steps[index]);
            game_.GetDisplaySettings().SetButton295Visible(kDisplayScreen, true);
            return false;
        }
        if (action == ActionIds::kResolutions[index])
        {
            game_.GetDisplaySettings().StepResolution(steps[index]);
            game_.GetDisplaySettings().SetButton295Visible(kResolutionScreen, true);
            return false;
        }
        if (action == ActionIds::kViewModes[index])
        {
            game_.GetDisplaySettings().Step3DViewMode(steps[index]);
            game_.GetDisplaySettings().SetButton295Visible(kDisplayScreen, true);
            // Only the list button's step counts as an option change.
            return index == 0;
        }
    }
    if (action == DetailLevels::kStepDownAction || action == DetailLevels::kStepUpAction)
    {
        game_.GetDisplaySettings().StepDetail(action == DetailLevels::kStepDownAction ? -1 : 1);
        game_.GetDisplaySettings().SetButton295Visible(kDisplayScreen, true);
        return false;
    }
    if (action == ActionIds::kFullScreen)
    {
        game_.GetDisplaySettings().ToggleFullScreen();
        game_.GetDisplaySettings().StepResolution(0);
        game_.GetDisplaySettings().SetButton295Visible(kResolutionScreen, true);
    }
    else if (action == ActionIds::kVSync)
    {
        game_.GetDisplaySettings().ToggleVSync();
        return true;
    }
    return false;
}

void DisplayOptionActions::ShowDisplayOptions() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    if (game_.player_)
        interface.SetSliderValueByAction(ActionIds::kStereo, game_.player_->GetStereoSeparation());
    if (Application::Instance().TestFlag(ApplicationFlag::kVSync))
        interface.SetCheckedByAction(ActionIds::kVSync);
    game_.GetDisplaySettings().Step3DViewMode(0);
    game_.GetDisplaySettings().StepMonitor(0);
    game_.GetDisplaySettings().StepDetail(0);
    game_.GetDisplaySettings().SetButton295Visible(kDisplayScreen, false);
}
