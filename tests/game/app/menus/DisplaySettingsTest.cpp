// DisplaySettingsTest.cpp, the game's frame through the option sliders and the
// display options, on the screens and on the renderer.

#include "game/app/menus/DisplaySettings.h"
#include "game/app/Game.h"
#include "game/app/GameParts.h"
#include "game/app/OptionValues.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "render/Renderer.h"
#include "render/Sky.h"

#include "support/GameFrameFixtures.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    // A desk monitor of two modes and a wall one of one.
    std::vector<MonitorRecord> TwoMonitors()
    {
        // The order of the modes matters to the tests below: 1280x720 is the first and 1024x768
        // the last, so a step forward from 1024x768 wraps round to 1280x720. The wall monitor's
        // only mode is on neither list entry of the desk, which makes a change of monitor visible
        // in the width as well.
        MonitorRecord desk;
        desk.name = String("#1 - offscreen - desk");
        desk.modes = {{1280, 720}, {1024, 768}};
        MonitorRecord wall;
        wall.name = String("#1 - offscreen - wall");
        wall.modes = {{1920, 1080}};
        return {desk, wall};
    }
} // namespace

TEST_F(GameFrameTest, OptionSlidersSetTheirValuesAndTheOptionsScreensShowThem)
{
    constexpr std::int32_t kPictureScreen = 6;
    constexpr std::int32_t kDisplayScreen = 42;
    // The sliders are spread over two screens: 811 to 815 on the picture screen and 819 alone on
    // the display screen. This lets the test see that showing one screen leaves the other's slider
    // untouched.
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kPictureScreen}, {"start_action", 1}}},
                                           {"SCREEN", {{"ID", kDisplayScreen}, {"start_action", 20}}},
                                           {"BUTTON", {{"ID", 819}, {"scrID", kDisplayScreen}, {"action", 819}}}};
    for (std::int32_t action = 811; action <= 815; ++action)
        elements.push_back({"BUTTON", {{"ID", action}, {"scrID", kPictureScreen}, {"action", action}}});
    // The document has to be written before Load, which builds the screens and buttons from it.
    PutData("Parameters/Interface1.bml", WriteParameterDocument(elements, false));
    InitWithProfile();
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    Player& player = *game.GetPlayer();

    // Each row holds an action, the slider position sent with it, a getter and the value expected
    // from it. The getters run after the frame, so they read the new value. The HUD options have
    // ranges of their own, so position 0 gives a scale of 0.4 and position 0.25 a distance of 1.5,
    // while flare and separation take the position as it is.
    const struct
    {
        std::int32_t action;
        float slider;
        std::function<float()> value;
        float expected;
    } cases[] = {
        {811, 1.0f, [&player] { return player.GetHudAlpha(); }, 1.0f},
        {812, 0.0f, [&player] { return player.GetHudScale(); }, 0.4f},
        {813, 0.25f, [&player] { return player.GetHudDistance(); }, 1.5f},
        {814, 0.75f, [this] { return game.optionValues.flare; }, 0.75f},
        {819, 0.25f, [&player] { return player.GetStereoSeparation(); }, 0.25f},
    };
    for (const auto& entry : cases)
    {
        interface.pendingAction = entry.action;
        interface.sliderValue = entry.slider;
        // A frame of no length still carries out the pending action, so no time passes between
        // setting an option and checking it.
        game.Update(0.0f);
        EXPECT_FLOAT_EQ(entry.value(), entry.expected) << entry.action;
        // The changed option was handed on as the profile.
        EXPECT_TRUE(game.profileSavePending) << entry.action;
        // Finishing the save clears the pending flag. Without this the next row would find it
        // still set by the row before, and its check would prove nothing.
        FinishProfileSave(game);
    }
    // This slider stands outside the table because two components are checked: the position goes
    // into w, and z keeps its 0.9.
    interface.pendingAction = 815;
    interface.sliderValue = 0.5f;
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(game.optionValues.cinema.w, 0.5f);
    EXPECT_FLOAT_EQ(game.optionValues.cinema.z, 0.9f);
    FinishProfileSave(game);

    // Both halves are put back, the option values and the player's HUD options, since the loop
    // above changed some of each. The sliders are then filled from these defaults when their
    // screen is shown, not when the values change.
    game.optionValues = OptionValues();
    player.ResetHudOptions();
    interface.ShowScreen(kPictureScreen, true);
    game.Update(0.0f);
    const InterfaceScreen& picture = *interface.FindScreen(kPictureScreen);
    // The defaults show the flare and every HUD slider in the middle.
    for (std::int32_t action : {811, 812, 813, 814})
        EXPECT_FLOAT_EQ(picture.FindButton(action)->value, 0.5f) << action;
    EXPECT_FLOAT_EQ(picture.FindButton(815)->value, 0.2f);
    // The display screen has not been shown yet, so its slider still holds 0. Once shown it reads
    // 0.5 and not the 0.25 set in the loop, so the player's reset covers the separation too.
    EXPECT_FLOAT_EQ(interface.FindScreen(kDisplayScreen)->FindButton(819)->value, 0.0f);
    interface.ShowScreen(kDisplayScreen, true);
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(interface.FindScreen(kDisplayScreen)->FindButton(819)->value, 0.5f);
    // Filling the sliders from the values is not a change of option, so no save is asked for.
    EXPECT_FALSE(game.profileSavePending);
    interface.Clear();
}

TEST_F(GameRendererTest, StereoAndCinemaSlidersReachTheRenderer)
{
    InitWithProfile();
    Renderer& renderer = *GetRenderer();
    renderer.stereoActive = true;
    InterfaceManager& interface = InterfaceManager::Instance();
    // The two ends of the slider give eye separations of 0.2 and 0.01, so even at 0 the eyes stay
    // slightly apart. The convergence is 1.5 at both ends.
    for (const auto& [slider, eye] : {std::pair{1.0f, 0.2f}, std::pair{0.0f, 0.01f}})
    {
        interface.pendingAction = 819;
        interface.sliderValue = slider;
        game.Update(0.0f);
        EXPECT_FLOAT_EQ(renderer.eyeSeparation, eye) << slider;
        EXPECT_FLOAT_EQ(renderer.convergence, 1.5f);
        FinishProfileSave(game);
    }

    interface.pendingAction = 815;
    interface.sliderValue = 0.4f;
    game.Update(0.0f);
    // The cinema option ends up in the sky's colorize vector: the position 0.4 arrives in w, while
    // x and z hold 1.0 and 0.9.
    const Vector4& colorize = renderer.GetSky()->GetParameters().colorize;
    EXPECT_FLOAT_EQ(colorize.x, 1.0f);
    EXPECT_FLOAT_EQ(colorize.z, 0.9f);
    EXPECT_FLOAT_EQ(colorize.w, 0.4f);
    FinishProfileSave(game);
}

TEST_F(GameFrameTest, DisplayOptionActionsStepTheirChoiceAndShowTheRestartNotice)
{
    constexpr std::int32_t kResolutionScreen = 15;
    constexpr std::int32_t kDisplayScreen = 42;
    constexpr std::int32_t kRestartAction = 295;
    constexpr std::int32_t kSeparationAction = 819;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", kResolutionScreen}, {"start_action", 1}}},
                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kResolutionScreen}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", kResolutionScreen}, {"action", kRestartAction}}},
                 {"BUTTON", {{"ID", 2}, {"scrID", kResolutionScreen}, {"action", 300}, {"type", 2}}},
                 {"SCREEN", {{"ID", kDisplayScreen}, {"start_action", 20}}},
                 {"TEXTFIELD", {{"ID", 2}, {"scrID", kDisplayScreen}}},
                 {"TEXTFIELD", {{"ID", 3}, {"scrID", kDisplayScreen}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", kDisplayScreen}, {"action", kRestartAction}}},
                 {"BUTTON", {{"ID", 2}, {"scrID", kDisplayScreen}, {"action", kSeparationAction}, {"type", 3}}}},
                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    // The made-up monitors replace the machine's own before any choice is stepped, so the names
    // and sizes checked below are the same wherever the test runs.
    game.GetDisplaySettings().SetMonitorSource(TwoMonitors);
    Application& app = Application::Instance();
    // The start is the desk's second mode, in a window. The first step must therefore wrap to
    // 1280x720, and the first full-screen action must turn the flag on.
    app.SetSetting(ApplicationSetting::kWidth, 1024);
    app.SetSetting(ApplicationSetting::kHeight, 768);
    app.SetFlag(ApplicationFlag::kFullScreen, false);
    const InterfaceScreen& resolution = *interface.FindScreen(kResolutionScreen);
    const InterfaceScreen& display = *interface.FindScreen(kDisplayScreen);

    // One action does three things in the same frame: it writes the new size into the text field,
    // shows the notice and stores the width in the application's settings.
    interface.pendingAction = 303;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(resolution.FindTextField(1)->text), u"1280x720");
    EXPECT_EQ(resolution.FindButton(1)->shown, 1);
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1280);

    interface.pendingAction = 300;
    game.Update(0.0f);
    EXPECT_TRUE(app.TestFlag(ApplicationFlag::kFullScreen));
    // Showing the screen again hides the notice and shows what is chosen.
    interface.ShowScreen(kResolutionScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(resolution.FindButton(1)->shown, 0);
    EXPECT_EQ(resolution.FindButton(2)->checked, 1);

    // A step back from the first mode wraps to the last, 1024x768. With two modes a step either
    // way lands on the other one.
    interface.pendingAction = 296;
    interface.stepDirection = -1;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(resolution.FindTextField(1)->text), u"1024x768");

    interface.ShowScreen(kDisplayScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(3)->text), u"#1 - offscreen - desk");
    EXPECT_EQ(WideTextOf(display.FindTextField(2)->text), u"translate3DViewOff");
    EXPECT_EQ(display.FindButton(1)->shown, 0);
    // The eyes' separation shows only with a 3D view chosen.
    EXPECT_EQ(display.FindButton(2)->shown, 0);
    // Changing the monitor changes the size with it: the width was 1024, a mode the wall monitor
    // lacks, and becomes 1920, from its only mode. The notice appears on this screen as well.
    interface.pendingAction = 294;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(3)->text), u"#1 - offscreen - wall");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1920);
    EXPECT_EQ(display.FindButton(1)->shown, 1);
    interface.pendingAction = 299;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(2)->text), u"translate3DViewNative");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kStereoMode), 1);
    EXPECT_EQ(display.FindButton(2)->shown, 1);
    // This action leaves the native 3D view again, and the separation slider disappears in the
    // same frame, without the screen being shown anew.
    interface.pendingAction = 298;
    game.Update(0.0f);
    EXPECT_EQ(display.FindButton(2)->shown, 0);

    // The interface and the application are single instances, so the screens, size and flags set
    // here would otherwise carry over into the next test.
    interface.Clear();
    Application::DestroyInstance();
}

// The display settings built on their own, with the option values, the
// vertical-sync flag and the game's parts they are handed.
class DisplaySettingsAloneTest : public SaveFolderSandbox
{
protected:
    void TearDown() override
    {
        // The tests change these shared instances directly, so they are emptied here, before the
        // base class takes down its own part.
        InterfaceManager::Instance().Clear();
        Application::DestroyInstance();
        SaveFolderSandbox::TearDown();
    }

    OptionValues values;
    bool verticalSync = false;
    GameParts parts;
    // Declared last on purpose of order: members are built from top to bottom, so the values, the
    // flag and the parts exist before the settings receive them, and they outlive the settings on
    // destruction.
    DisplaySettings settings{values, verticalSync, parts};
};

TEST_F(DisplaySettingsAloneTest, StepTheScreensChoicesAndKeepVerticalSyncInTheFlagTheyWereGiven)
{
    constexpr std::int32_t kResolutionScreen = 15;
    constexpr std::int32_t kDisplayScreen = 42;
    constexpr std::int32_t kSeparationAction = 819;
    const std::vector<std::uint8_t> document = WriteParameterDocument(
        {{"SCREEN", {{"ID", kResolutionScreen}}},
         {"TEXTFIELD", {{"ID", 1}, {"scrID", kResolutionScreen}}},
         {"SCREEN", {{"ID", kDisplayScreen}}},
         {"TEXTFIELD", {{"ID", 2}, {"scrID", kDisplayScreen}}},
         {"TEXTFIELD", {{"ID", 3}, {"scrID", kDisplayScreen}}},
         {"BUTTON", {{"ID", 1}, {"scrID", kDisplayScreen}, {"action", 295}}},
         {"BUTTON", {{"ID", 2}, {"scrID", kDisplayScreen}, {"action", kSeparationAction}, {"type", 3}}}},
        false);
    WriteFile(RootPath("Parameters/Interface1.bml"), std::string(document.begin(), document.end()));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    settings.SetMonitorSource(TwoMonitors);
    Application& app = Application::Instance();
    app.SetSetting(ApplicationSetting::kWidth, 1024);
    app.SetSetting(ApplicationSetting::kHeight, 768);
    const InterfaceScreen& display = *interface.FindScreen(kDisplayScreen);

    // No frame runs in this test: each call writes its text field and the application's setting
    // before it returns. From 1024x768, the desk's last mode, one step forward wraps to 1280x720.
    settings.StepResolution(1);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kResolutionScreen)->FindTextField(1)->text), u"1280x720");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1280);
    settings.StepMonitor(1);
    EXPECT_EQ(WideTextOf(display.FindTextField(3)->text), u"#1 - offscreen - wall");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1920);
    settings.Step3DViewMode(1);
    EXPECT_EQ(WideTextOf(display.FindTextField(2)->text), u"translate3DViewNative");
    EXPECT_EQ(display.FindButton(2)->shown, 1);
    // The 295 in the name is the button's action, not its ID; on this screen it belongs to button
    // 1.
    settings.SetButton295Visible(kDisplayScreen, true);
    EXPECT_EQ(display.FindButton(1)->shown, 1);

    // The application's flag and the fixture's bool both start at false. The first toggle turns
    // the bool true and the second turns it back, which shows that the settings write to the
    // caller's variable and not to a copy.
    app.SetFlag(ApplicationFlag::kVSync, false);
    settings.ToggleVSync();
    EXPECT_TRUE(verticalSync);
    settings.ToggleVSync();
    EXPECT_FALSE(verticalSync);
}
