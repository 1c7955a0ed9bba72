#include "game/app/screens/StartActions.h"

#include "game/app/Game.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/MenuScreenTexts.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"

#include "app/Application.h"

namespace
{
    constexpr std::int32_t kGameScoreField = 1;
    constexpr std::int32_t kGameScoreScreen = 31;
} // namespace

void StartActions::Run()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    const std::int32_t action = interface.startAction;
    interface.startAction = 0;
    if (action == StartActionIds::kKeyBindings)
        KeyBindingScreen::Instance().Refresh();
    else if (action == StartActionIds::kStatistics)
        game_.GetChapterStatistics().DrawStatistics();
    else if (action == StartActionIds::kPictureOptions)
    {
        game_.soundOptionActions_.ShowPictureSliders(interface);
        if (Application::Instance().TestFlag(ApplicationFlag::kFullScreen))
            interface.SetCheckedByAction(ActionIds::kFullScreen);
        game_.GetDisplaySettings().StepResolution(0);
        game_.GetDisplaySettings().SetButton295Visible(DisplayOptionActions::kResolutionScreen, false);
    }
    else if (action == StartActionIds::kCredits)
        MenuScreenTexts(InterfaceManager::Instance()).ShowCredits();
    else if (action == StartActionIds::kExitWarning)
        MenuScreenTexts(InterfaceManager::Instance()).ShowExitWarning();
    else if (action == StartActionIds::kDisplayOptions)
        game_.displayOptionActions_.ShowDisplayOptions();
    else if (action == StartActionIds::kSlotList)
        game_.GetSaveRequests().RequestSlotList();
    else if (action == StartActionIds::kBriefing)
        game_.briefingActions_.ShowChapterTexts(true, false);
    else if (action == StartActionIds::kSoundOptions)
        game_.soundOptionActions_.ShowSoundSliders(interface);
    else if (action == StartActionIds::kControlOptions)
        game_.soundOptionActions_.ShowControlToggles(interface);
    else if (action == StartActionIds::kPadButtons)
        game_.soundOptionActions_.ShowPadButtons(interface);
    else if (action == StartActionIds::kHideScoreField)
    {
        const InterfaceScreen* screen = interface.FindScreen(kGameScoreScreen);
        if (InterfaceTextField* field = screen ? screen->FindTextField(kGameScoreField) : nullptr)
            field->Hide();
    }
    else if (action == StartActionIds::kMap)
        game_.mapActions_.OpenMap();
    game_.dockActions_.RunStartAction(action);
}
