/*
 * Takes the start action waiting in InterfaceManager and has the matching room fill the screen or
 * ask for its data. At most one branch runs, and the dock then receives the same number in every
 * case. Numbers with no branch here therefore reach only the dock.
 */
#include "game/app/screens/StartActions.h"

#include "game/app/KeyBindingScreen.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/menus/ChapterStatistics.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/saves/SaveRequests.h"
#include "game/app/screens/BriefingActions.h"
#include "game/app/screens/DisplayOptionActions.h"
#include "game/app/screens/DockActions.h"
#include "game/app/screens/MapActions.h"
#include "game/app/screens/SoundOptionActions.h"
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
    // Cleared before the work starts, so the action runs once, and a start action set during that
    // work is kept for the next call.
    interface.startAction = 0;
    if (action == StartActionIds::kKeyBindings)
        KeyBindingScreen::Instance().Refresh();
    else if (action == StartActionIds::kStatistics)
        rooms_.statistics.DrawStatistics(inChapter_);
    else if (action == StartActionIds::kPictureOptions)
    {
        rooms_.soundOptions.ShowPictureSliders(interface);
        // The button is checked when the flag is set and otherwise left as it is; nothing here
        // unchecks it.
        if (Application::Instance().TestFlag(ApplicationFlag::kFullScreen))
            interface.SetCheckedByAction(ActionIds::kFullScreen);
        rooms_.displaySettings.StepResolution(0);
        // Hidden again each time the picture options open, whatever an earlier visit left visible.
        rooms_.displaySettings.SetButton295Visible(DisplayOptionActions::kResolutionScreen, false);
    }
    else if (action == StartActionIds::kCredits)
        MenuScreenTexts(InterfaceManager::Instance()).ShowCredits();
    else if (action == StartActionIds::kExitWarning)
        MenuScreenTexts(InterfaceManager::Instance()).ShowExitWarning();
    else if (action == StartActionIds::kDisplayOptions)
        rooms_.displayOptions.ShowDisplayOptions();
    else if (action == StartActionIds::kSlotList)
        rooms_.saves.RequestSlotList();
    else if (action == StartActionIds::kBriefing)
        rooms_.briefing.ShowChapterTexts(true, false);
    else if (action == StartActionIds::kSoundOptions)
        rooms_.soundOptions.ShowSoundSliders(interface);
    else if (action == StartActionIds::kControlOptions)
        rooms_.soundOptions.ShowControlToggles(interface, campaign_);
    else if (action == StartActionIds::kPadButtons)
        rooms_.soundOptions.ShowPadButtons(interface);
    else if (action == StartActionIds::kHideScoreField)
    {
        const InterfaceScreen* screen = interface.FindScreen(kGameScoreScreen);
        // A missing screen gives a null field, so an interface without the screen or the field
        // skips the hiding.
        if (InterfaceTextField* field = screen ? screen->FindTextField(kGameScoreField) : nullptr)
            field->Hide();
    }
    else if (action == StartActionIds::kMap)
        rooms_.map.OpenMap();
    // Stands after the chain, not as its last branch, so the dock also receives the actions
    // handled above, and 0 when no start action was waiting.
    rooms_.dock.RunStartAction(action);
}
