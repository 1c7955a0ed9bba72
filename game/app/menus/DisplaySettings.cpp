/*
 * Changes the display options and shows the result on the interface's screens. Each toggle or step
 * makes a short-lived DisplayOptions over the application, which does the change; a step then
 * writes the text or key it gets back into a field, if the screen has it. The remaining methods
 * hand the current option values to the renderer, the sky and the solar system, or refresh single
 * buttons, and do nothing where their target does not exist yet.
 */
#include "game/app/menus/DisplaySettings.h"

#include "game/app/DetailLevels.h"
#include "game/app/DisplayOptions.h"
#include "game/app/GameParts.h"
#include "game/app/LanguageButtons.h"
#include "game/app/Localisation.h"
#include "game/app/OptionValues.h"
#include "game/app/ScreenWork.h"
#include "game/app/screens/DisplayOptionActions.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/world/HudQuads.h"
#include "game/world/Player.h"
#include "game/world/SolarSystem.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "dal/DAL_DisplayModes.h"
#include "render/Renderer.h"
#include "render/Sky.h"

#include <cstring>

// The three references are kept, not copied, so what they name must outlive this object. The
// monitor source is a function called anew at each step that needs the list.
DisplaySettings::DisplaySettings(OptionValues& optionValues, bool& verticalSync, const GameParts& parts)
    : optionValues_(optionValues), verticalSync_(verticalSync), parts_(parts), monitorSource_(EnumerateDisplayModes)
{
}

void DisplaySettings::ToggleFullScreen()
{
    DisplayOptions(Application::Instance(), {}).ToggleFullScreen();
}

void DisplaySettings::ToggleVSync()
{
    Application& application = Application::Instance();
    DisplayOptions(application, {}).ToggleVSync();
    // Read back from the application instead of inverted here, so the game's flag cannot drift
    // from the application's.
    verticalSync_ = application.TestFlag(ApplicationFlag::kVSync);
}

void DisplaySettings::StepResolution(std::int32_t step) const
{
    // Looked up before the step: without this screen the resolution stays as it is, whereas the
    // other steps go ahead without theirs.
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kResolutionScreen);
    if (!screen)
        return;
    const String mode = DisplayOptions(Application::Instance(), monitorSource_()).StepResolution(step);
    InterfaceTextField* field = screen->FindTextField(kResolutionField);
    // An empty mode leaves the field's former text standing.
    if (field && !mode.IsEmpty())
        field->SetTextAscii(mode.CStr());
}

void DisplaySettings::StepMonitor(std::int32_t step) const
{
    const String name = DisplayOptions(Application::Instance(), monitorSource_()).StepMonitor(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kMonitorField) : nullptr;
    if (!field || name.IsEmpty())
        return;
    // The monitor's name is UTF-8 and has to be widened for the field; the resolution's text goes
    // in as ASCII.
    WString text;
    text.AssignUtf8String(name);
    field->SetText(text);
}

// The key that comes back serves twice: as the field's text key and, compared by its characters,
// to choose the separation button's state. Key 0 of kViewModeKeys hides the button, any other
// shows it.
void DisplaySettings::Step3DViewMode(std::int32_t step) const
{
    const char* key = DisplayOptions(Application::Instance(), {}).Step3DViewMode(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(kViewModeField) : nullptr)
        field->SetTextKey(key);
    // The eyes' separation means nothing without a 3D view.
    if (InterfaceButton* separation = screen ? screen->FindButtonByAction(ActionIds::kStereo) : nullptr)
        std::strcmp(key, DisplayOptions::kViewModeKeys[0]) == 0 ? separation->Hide() : separation->Show();
}

void DisplaySettings::StepDetail(std::int32_t step) const
{
    const char* key = DisplayOptions(Application::Instance(), {}).StepDetail(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(DetailLevels::kField) : nullptr)
        field->SetTextKey(key);
}

void DisplaySettings::SetupLanguageButtons(std::int32_t screenId) const
{
    LanguageButtons(InterfaceManager::Instance(), Localisation::Instance(), HudQuads::Instance()).Setup(screenId);
}

void DisplaySettings::RefreshStartButton() const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kLoading);
    if (InterfaceButton* button = screen ? screen->FindButton(kStartButton) : nullptr)
        button->UpdateText();
}

void DisplaySettings::SetButton295Visible(std::int32_t screenId, bool visible) const
{
    // The button is found by its action, not by a number, so the same call works on whichever
    // screen carries a restart notice.
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId);
    if (InterfaceButton* button = screen ? screen->FindButtonByAction(ActionIds::kRestartNotice) : nullptr)
        visible ? button->Show() : button->Hide();
}

void DisplaySettings::ApplyStereoSettings() const
{
    Renderer* renderer = PeekStartedRenderer();
    // Needs both the started renderer and the player; a call before then is dropped, not kept for
    // later.
    if (renderer != nullptr && parts_.player)
        OptionValues::ApplyStereo(*renderer, parts_.player->GetStereoSeparation());
}

void DisplaySettings::ApplyCinemaSettings() const
{
    const Renderer* renderer = PeekStartedRenderer();
    if (Sky* sky = renderer ? renderer->GetSky() : nullptr)
        optionValues_.ApplyCinema(*sky);
}

void DisplaySettings::RefreshSunLight() const
{
    SolarSystem& solarSystem = SolarSystem::Instance();
    // Set first, so that the sun light's update runs with the chosen flare already in place.
    solarSystem.SetFlare(optionValues_.flare);
    solarSystem.UpdateSunLight();
}
