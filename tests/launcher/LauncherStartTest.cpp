// The launcher's start-up and its ending: the device and window it starts
// on, the saved language, what start-up refuses, a start script that exits.

#include "launcher/LauncherProgram.h"

#include "app/ApplicationFlags.h"
#include "app/Console.h"
#include "dal/DAL_Device.h"
#include "platform/BuildVersion.h"

#include "support/LauncherLanguageFiles.h"
#include "support/LauncherRunFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using LauncherStartTest = LauncherRunFixture;
} // namespace

TEST_F(LauncherStartTest, StartsOnTheGlDeviceShowsTheWindowAndEndsOnTheEscapeReleaseFrame)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    Application& app = Application::Instance();
    // The Direct3D 11 request of the settings starts the OpenGL device.
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kDeviceKind), 2);
    ASSERT_NE(app.GetRenderDevice(), nullptr);
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_GLSL));
    // No sound, scripts, popups or full screen.
    for (const std::size_t bit : {ApplicationFlag::kSound, ApplicationFlag::kScripts, ApplicationFlag::kPopupWindows,
                                  ApplicationFlag::kFullScreen})
        EXPECT_FALSE(app.TestFlag(bit)) << bit;
    EXPECT_TRUE(app.TestFlag(ApplicationFlag::kCanvasRenderer));
    Window* window = app.GetWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_EQ(state_.windowWidth, 800);
    EXPECT_EQ(state_.windowHeight, 600);
    ASSERT_NE(state_.currentScreen, nullptr);
    EXPECT_STREQ(state_.currentScreen->GetLabel().GetName(), "main");
    EXPECT_NE(state_.DefaultTextStyle(), nullptr);

    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Engage());
    PushKey(SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(Frame());
    // Held, it does nothing.
    EXPECT_TRUE(Frame());
    PushKey(SDL_SCANCODE_ESCAPE, false);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(app.GetState(), static_cast<std::uint32_t>(ApplicationBase::kStopped));
}

// Start-up reads the translation file of the first locale; a saved language
// is applied, its script run, before the layout's captions are translated.
TEST_F(LauncherStartTest, StartUpTranslatesTheCaptionsInTheSavedLanguage)
{
    using namespace LauncherLanguageFiles;
    WriteProjectLocales(sandbox_.Folder(), "game/");
    WriteTranslation(sandbox_.Folder(), "game/", "eng", {{"Play", "Start"}});
    WriteTranslation(sandbox_.Folder(), "game/", "deu", {{"Play", "Starten"}});
    WriteScript(sandbox_.Folder(), "game/", "deu", "fps 1\n");
    std::filesystem::create_directories(sandbox_.PathOf("data/TolvLauncher"));
    sandbox_.Folder().Write("data/TolvLauncher/TolvLauncher.lang", "deu");
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(state_.language.CStr(), "deu");
    EXPECT_TRUE(state_.fps);
    ASSERT_NE(state_.FindGadgetByName("play"), nullptr);
    EXPECT_STREQ(state_.FindGadgetByName("play")->GetText(), "Starten");
    EXPECT_TRUE(Logged("    > [LoadLanguage][done]"));
    EXPECT_TRUE(Logged("  > CallScript On Current Language: Scripts/deu.lns"));
    EXPECT_TRUE(Logged("  > [CallScript On Current Language][done]"));
    // The console's language command is registered in the table's order.
    EXPECT_TRUE(GetConsole()->Execute("setlanguage eng", nullptr, 0, false));
    EXPECT_TRUE(Logged("    > Command: [SetLanguage] eng"));
}

TEST_F(LauncherStartTest, WithoutASavedLanguageTheFirstLocaleTranslates)
{
    using namespace LauncherLanguageFiles;
    WriteProjectLocales(sandbox_.Folder(), "game/");
    WriteTranslation(sandbox_.Folder(), "game/", "eng", {{"Play", "Start"}});
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(state_.language.CStr(), "eng");
    ASSERT_NE(state_.FindGadgetByName("play"), nullptr);
    EXPECT_STREQ(state_.FindGadgetByName("play")->GetText(), "Start");
    // No language was chosen yet: that is no failure.
    EXPECT_TRUE(Logged("    > [LoadLanguage] - no language saved yet, the launcher shows eng"));
    EXPECT_FALSE(Logged("[LoadLanguage][failed]"));
}

// The size comes from outside: none at all, or one no window can have,
// leaves the default.
TEST_F(LauncherStartTest, AWindowSizeOfTheLayoutOutOfRangeKeepsTheDefault)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, ScreenWithButton, 0, 70000);
    ASSERT_TRUE(Start());
    EXPECT_EQ(state_.windowWidth, 1024);
    EXPECT_EQ(state_.windowHeight, 768);
    EXPECT_EQ(Application::Instance().GetSetting(ApplicationSetting::kWidth), 1024);
    EXPECT_TRUE(Frame());
}

TEST_F(LauncherStartTest, AnExitRequestEndsTheNextFrame)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame());
    state_.exitRequested = true;
    EXPECT_FALSE(Frame());
}

// The program's whole run: what start-up refuses ends it before the loop,
// without a window ever shown.
TEST_F(LauncherStartTest, ALayoutWithoutAScreenEndsAfterStartUp)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, [](LauncherLayoutWriter& layout) {
        layout.Texture("Textures/none.png");
        layout.BeginSection("SCREENS");
        layout.EndSection();
    });
    EXPECT_EQ(RunLauncher(state_, 3), 0);
    EXPECT_TRUE(Logged((std::string("Version: ") + BuildVersion::kText).c_str()));
    EXPECT_TRUE(Logged("Launcher (-"));
    EXPECT_TRUE(Logged("no screen in the layout"));
    EXPECT_TRUE(Logged(" > failed.. launcher deinit.."));
    EXPECT_FALSE(Logged("Starting main loop.."));
    EXPECT_TRUE(Logged("Shutdown.."));
}

TEST_F(LauncherStartTest, WithoutALayoutFileTheEngineNeverStarts)
{
    EXPECT_EQ(RunLauncher(state_, 3), 0);
    EXPECT_TRUE(Logged("no layout file"));
    EXPECT_FALSE(Logged("  > app init.."));
    EXPECT_FALSE(Logged("Starting main loop.."));
}

TEST_F(LauncherStartTest, AStartScriptThatExitsEndsStartUpBeforeTheWindowShows)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    std::filesystem::create_directories("Scripts");
    std::ofstream("Scripts/OnStart.lns") << "setappguid started\nexit\n";
    // The commands act on the launcher's one state record.
    LauncherState& state = GetLauncherState();
    EXPECT_FALSE(Init(state));
    EXPECT_TRUE(Logged("  > CallScript On Start: Scripts/OnStart.lns\n"));
    EXPECT_TRUE(Logged("  > [CallScript On Start][done]"));
    EXPECT_STREQ(state.applicationId.CStr(), "started");
    EXPECT_TRUE(Application::Instance().GetWindow(0)->IsHidden());
    // Clicks of the layout's gadgets reach the click scripts; screens have none.
    EXPECT_EQ(state.FindGadgetByName("play")->PointerEvents().Count(), 1u);
    EXPECT_EQ(state.FindGadgetByName("main")->PointerEvents().Count(), 0u);
    LauncherDeinit(state);
}
