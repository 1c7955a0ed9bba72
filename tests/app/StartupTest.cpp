/*
 * Starts and destroys whole applications without a visible display, and checks which services come
 * up, in what order and from which settings. The application reports its steps by name to a
 * recorder, which appends them to the fixture's list; tests compare that list, or parts of it,
 * after the start and again after the destruction. Many services are global to the process, so a
 * test that needs a second running application destroys the first one before starting it. Other
 * tests look at the resulting settings, at window sizes and places, and at starts where no display
 * can be opened. The mapping from raw settings to service parameters is tested without an
 * application.
 */
#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/ApplicationSettings.h"
#include "app/ConsoleOverlay.h"
#include "app/CrashHandler.h"
#include "app/MonitorInfo.h"
#include "app/OverlayList.h"
#include "app/StartupSettings.h"
#include "app/Window.h"
#include "app/WindowObjectWin32.h"
#include "core/IdCounter.h"
#include "core/SystemInfo.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_Types.h"
#include "dal/SaveImage.h"
#include "render/Renderer.h"
#include "script/ActionFlagRegistry.h"
#include "script/EnvelopeSetManager.h"
#include "script/ExpressionParser.h"
#include "script/PropertyValuePools.h"
#include "script/ScriptManager.h"
#include "script/StateMachineManager.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "sound/SoundManager.h"
#include "support/HeadlessSdl.h"
#include "support/SettingsFolderTest.h"
#include "ui/Canvas2D.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    namespace Flag = ApplicationFlag;
    using ApplicationFlag::Mask;

    // No main window and no system events: nothing needs a display.
    constexpr std::uint32_t kHeadless = Mask(Flag::kNoMainWindow) | Mask(Flag::kNoMessageLoop);

    // Gives each test a settings folder, the dummy video driver and an application that is built
    // but not started, so a test can still change the driver, the recorder or the window before
    // calling Start. The recorder writes into steps, which is declared before app and therefore
    // outlives it.
    class StartupTest : public SettingsFolderTest
    {
    protected:
        void SetUp() override
        {
            SettingsFolderTest::SetUp();
            UseHeadlessSdl();
            app = std::make_unique<Application>();
            // Set before Create so that the first step is heard. The recorder belongs to this one
            // application: a test that makes another gets no steps from it unless it sets a
            // recorder again.
            app->SetStepRecorder([this](const char* step) { steps.emplace_back(step); });
        }

        // A test may choose another video driver: the next test gets the
        // dummy one back.
        void TearDown() override
        {
            // The application goes first, so its whole teardown runs before the driver is chosen
            // anew.
            app.reset();
            UseHeadlessSdl();
        }

        bool Start(std::uint32_t flags, const Application::Settings& settings = {},
                   const MonitorInfo* monitor = nullptr)
        {
            return app->Create("velmora", flags, settings, monitor);
        }

        // Tells presence and not value: a setting that holds 0 still counts.
        bool HasSetting(std::int32_t id) const { return app->GetSettings().count(id) != 0; }

        std::vector<std::string> steps;
        std::unique_ptr<Application> app;
    };
}

// Both lists are compared whole, so a step added, dropped or moved anywhere in the startup or the
// teardown fails here and the list has to change with it.
TEST_F(StartupTest, ServicesStartAndStopInTheirOrder)
{
    const std::uint32_t flags = kHeadless | Mask(Flag::kModuleSlot0) | Mask(Flag::kRenderDevice) |
                                Mask(Flag::kSound) | Mask(Flag::kNetworking) | Mask(Flag::kPropertyPools) |
                                Mask(Flag::kFileStats) | Mask(Flag::kScripts) | Mask(Flag::kConsoleOverlay);
    ASSERT_TRUE(Start(flags));
    EXPECT_EQ(app->GetState(), ApplicationBase::kInitialised);
    // Some steps come twice on purpose of the comparison: the crash handler is installed again
    // after ResourceManager::Init, and the monitors are enumerated both before and after the ini
    // files are read. Module 1 goes in before the renderer starts, module 0 only after the sound.
    const std::vector<std::string> startup = {
        "InstallCrashHandler",
        "IdCounter::Reset",
        "SystemInfo::Detect",
        "Platform::Init",
        "ModuleInfoTable::Instance",
        "ModuleHolder::Instance",
        "ResourceManager::Init",
        "InstallCrashHandler",
        "HttpFileScheme::Install",
        "Console::Load",
        "GetEnvelopeSetManager",
        "GetStateMachineManager",
        "CreateExpressionParser",
        "InputManager::Init",
        "GuiManager::Instance",
        "GuiManager::RegisterPongVariable",
        "OverlayList::Instance",
        "GetActionFlagRegistry",
        "ResourceExtensions::Init",
        "ProjectSettings::Init",
        "EnumerateMonitors",
        "Application::ReadIni",
        "Application::LoadIni",
        "VersionLine::RegisterAppInfoCommand",
        "EnumerateMonitors",
        "Platform::SetKeepAwake",
        "GetScriptManager",
        "RegisterMathTypes",
        "GetBlockFactory",
        "GetBlockCatalog",
        "NetManager::Init",
        "PropertyPoolHost",
        "InstallModule 1",
        "Renderer::Init",
        "SoundManager::Start",
        "InstallModule 0",
        "OverlayList::Add ConsoleOverlay",
        "ResourceManager::EnableFileStats",
        "ServiceApplication::Init",
    };
    EXPECT_EQ(steps, startup);
    EXPECT_NE(ExistingStateMachineManager(), nullptr);
    EXPECT_NE(ExistingActionFlagRegistry(), nullptr);
    EXPECT_NE(ExistingEnvelopeSetManager(), nullptr);
    EXPECT_NE(GetExpressionParser(), nullptr);
    EXPECT_NE(ExistingScriptManager(), nullptr);
    EXPECT_NE(ExistingBlockFactory(), nullptr);
    EXPECT_NE(ExistingBlockCatalog(), nullptr);
    ASSERT_NE(app->GetServices()->GetPropertyPools(), nullptr);
    EXPECT_EQ(app->GetServices()->GetPropertyPools()->GetPoolCount(), 4);
    // The global accessor and the services must lead to the same pools, not to two sets.
    EXPECT_EQ(GetPropertyPools(), app->GetServices()->GetPropertyPools()->GetPools());
    EXPECT_TRUE(GetSystemInfo().GetFlag(7));
    EXPECT_TRUE(GetSystemInfo().GetFlag(9));
    EXPECT_TRUE(GetSystemInfo().GetFlag(12));
    // No main window: the device draws off screen.
    EXPECT_NE(app->GetRenderDevice(), nullptr);
    EXPECT_EQ(app->GetWindow(0), nullptr);
    // The sound thread runs with its device, at full master volume.
    EXPECT_TRUE(GetSoundManager()->GetDevice());
    EXPECT_FLOAT_EQ(GetSoundManager()->GetMasterVolume(), 1.0f);

    // Emptied so that the second list begins with the first step of the destructor.
    steps.clear();
    app.reset();
    // Not a plain mirror of the startup. The renderer is shut down early but deleted only after
    // the services, the GuiManager and the canvas, while the crash handler, installed first, is
    // removed last.
    const std::vector<std::string> teardown = {
        "OnlineService::DestroyInstance",
        "Renderer::Shutdown",
        "delete services",
        "delete GuiManager",
        // The overlay's gadgets made the global canvas.
        "delete Canvas2D",
        "delete Renderer",
        "delete FontManager",
        "delete AnimationManager",
        "delete MaterialManager",
        "delete ComputeProgramManager",
        "delete ModelManager",
        "delete VisualEffectManager",
        "delete SoundManager",
        "delete BlockFactory",
        "delete BlockCatalog",
        "delete ScriptManager",
        "ProjectLocales::DeleteInstance",
        "DestroyActionFlagRegistry",
        "DestroyInputManager",
        "DestroyStateMachineManager",
        "DestroyEnvelopeSetManager",
        "DestroyNetManager",
        "delete OverlayList",
        "delete ResourceExtensions",
        "DestroyConsole",
        "HttpFileScheme::Uninstall",
        "ResourceManager::Shutdown",
        "ModuleHolder::Reset",
        "ModuleInfoTable::DeleteInstance",
        "DestroyIdCounter",
        "UninstallCrashHandler",
    };
    EXPECT_EQ(steps, teardown);
    // These accessors return null for what is gone and do not make it anew, so they can be asked
    // after the teardown.
    EXPECT_EQ(ExistingStateMachineManager(), nullptr);
    EXPECT_EQ(ExistingActionFlagRegistry(), nullptr);
    EXPECT_EQ(ExistingEnvelopeSetManager(), nullptr);
    EXPECT_EQ(GetExpressionParser(), nullptr);
    EXPECT_EQ(GetPropertyPools(), nullptr);
    EXPECT_EQ(ExistingScriptManager(), nullptr);
    EXPECT_EQ(ExistingBlockFactory(), nullptr);
    EXPECT_EQ(ExistingBlockCatalog(), nullptr);
}

// The driver compiles shaders for seconds between the boot image and the
// game's first frame: each stage after the renderer's start is made slower
// than the boot image's refresh here, and the next stage must not begin
// before the window has shown the boot image again.
TEST_F(StartupTest, TheBootImageShowsAgainAfterEverySlowStageOnceTheRendererRuns)
{
    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(4, 2, 4));
    ASSERT_TRUE(SaveImage(picture, "BootImage.tga"));
    Renderer& renderer = *GetRenderer();
    // The boot image's own pauses are skipped, which leaves the sleeps in the recorder below as
    // the delay that matters.
    renderer.bootImageSleep = [](std::chrono::milliseconds) {};
    // Presents go into the same list as the steps, so their order can be read from neighbouring
    // indexes.
    renderer.presentWatch = [this] { steps.emplace_back("present"); };
    bool starting = true;
    std::vector<std::size_t> slowStages;
    // Replaces the fixture's recorder. A step reported while the renderer runs and Start has not
    // returned is noted by its index and then held 20 ms longer than the refresh interval, so that
    // a refresh is due before the next step. The lambda holds locals by reference, so it must be
    // taken off before the test body ends.
    app->SetStepRecorder([&](const char* step) {
        steps.emplace_back(step);
        if (!starting || PeekStartedRenderer() == nullptr)
            return;
        slowStages.push_back(steps.size() - 1);
        std::this_thread::sleep_for(BootImageRefresh::kInterval + std::chrono::milliseconds(20));
    });
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kRenderDevice) | Mask(Flag::kSound) | Mask(Flag::kModuleSlot0) |
                      Mask(Flag::kConsoleOverlay)));
    starting = false;

    ASSERT_GE(slowStages.size(), 4u) << "the stages after the renderer's start";
    EXPECT_GE(std::count(steps.begin(), steps.end(), "present"), Renderer::kBootImageFrames);
    // Nothing has to follow the last slow stage, and if it is also the last entry, steps[stage +
    // 1] would read past the end. For the others, a stage noted at index 30 needs its present at
    // index 31.
    slowStages.pop_back();
    for (std::size_t stage : slowStages)
        EXPECT_EQ(steps[stage + 1], "present") << "after " << steps[stage];
    // The recorder and the watch hear the shutdown too: both go first.
    app->SetStepRecorder(nullptr);
    renderer.presentWatch = nullptr;
}

// With the canvas flag the canvas takes over both ends of the renderer's life: its own steps stand
// where Renderer::Init and Renderer::Shutdown would be, and those two must not appear at all.
TEST_F(StartupTest, TheCanvasFlagStartsAndStopsTheRendererThroughTheGlobalCanvas)
{
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kRenderDevice) | Mask(Flag::kCanvasRenderer)));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Renderer::Init"), 0);
    const auto init = std::find(steps.begin(), steps.end(), "Canvas2D::InitRenderer");
    ASSERT_NE(init, steps.end());
    EXPECT_EQ(*(init - 1), "InstallModule 1");
    ASSERT_NE(app->GetRenderDevice(), nullptr);
    ASSERT_NE(Canvas2D::PeekInstance(), nullptr);
    EXPECT_EQ(Canvas2D::PeekInstance()->GetScreenWidth(), static_cast<std::uint32_t>(app->GetRenderDevice()->GetWidth()));
    EXPECT_EQ(PeekRenderer()->quality, Canvas2D::kRendererQuality);

    steps.clear();
    app.reset();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Renderer::Shutdown"), 0);
    // Cut to at most six entries; a shorter list then fails the comparison instead of being read
    // beyond its end.
    const std::vector<std::string> opening(steps.begin(), steps.begin() + std::min<std::size_t>(steps.size(), 6));
    const std::vector<std::string> expected = {"OnlineService::DestroyInstance", "Canvas2D::ShutdownRenderer",
                                               "delete services", "delete GuiManager", "delete Canvas2D",
                                               "delete Renderer"};
    EXPECT_EQ(opening, expected);
    EXPECT_EQ(Canvas2D::PeekInstance(), nullptr);
}

TEST_F(StartupTest, EveryFrameSlidesTheConsoleOverlayAndStepsTheGuiUntilShutdownClearsIt)
{
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kRenderDevice) | Mask(Flag::kConsoleOverlay)));
    auto* overlay = dynamic_cast<ConsoleOverlay*>(OverlayList::Instance().Find(ConsoleOverlay::kId));
    ASSERT_NE(overlay, nullptr);
    auto style = std::make_unique<Text2D>("fonts/none.ttf", 0);
    // The overlay gets a bare pointer and the test keeps ownership, so style is released only
    // after Shutdown has cleared the GUI.
    overlay->SetFont(style.get());
    overlay->Open();
    GuiManager* gui = GuiManager::Existing();
    ASSERT_NE(gui, nullptr);
    // No frame has run yet, so the pointer still has its starting value; the first Update replaces
    // it with the mouse position.
    EXPECT_EQ(gui->GetPointer().x, -1.0f);
    ASSERT_TRUE(app->Update(0.01f));
    // The overlay slides by the frame's time: one frame of 0.01 leaves an offset of 0.01.
    EXPECT_FLOAT_EQ(overlay->GetOffset(), 0.01f);
    // The mouse at the origin of the back buffer.
    EXPECT_EQ(gui->GetPointer().x, 0.0f);

    steps.clear();
    EXPECT_TRUE(app->Shutdown());
    // Shutdown only clears the GUI. The manager itself stays until the application is destroyed,
    // which is why gui can still be asked on the next line.
    EXPECT_EQ(steps, std::vector<std::string>{"GuiManager::Clear"});
    EXPECT_EQ(gui->GetTopModal(), nullptr);
    style.reset();
    steps.clear();
    app.reset();
    EXPECT_EQ(GuiManager::Existing(), nullptr);
    EXPECT_EQ(OverlayList::Existing(), nullptr);
}

// Without the scripts flag the start makes no script manager, but the first call of
// GetScriptManager does. The teardown must then still delete it, at a later place than in the
// flagged run, where it goes right after the block catalog.
TEST_F(StartupTest, ScriptManagerMadeWithoutTheFlagGoesAfterTheEnvelopeSets)
{
    ASSERT_TRUE(Start(kHeadless));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "GetScriptManager"), 0);
    EXPECT_EQ(ExistingScriptManager(), nullptr);
    GetScriptManager();
    steps.clear();
    app.reset();
    const auto envelopes = std::find(steps.begin(), steps.end(), "DestroyEnvelopeSetManager");
    ASSERT_NE(envelopes, steps.end());
    ASSERT_NE(envelopes + 1, steps.end());
    EXPECT_EQ(envelopes[1], "delete ScriptManager");
    // The teardown has two places that can delete the manager; exactly one of them may do so.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "delete ScriptManager"), 1);
    EXPECT_EQ(ExistingScriptManager(), nullptr);
}

TEST_F(StartupTest, EveryApplicationHandsOutIdsFromZero)
{
    ASSERT_TRUE(Start(kHeadless));
    EXPECT_EQ(GetIdCounter().Next(), 0u);
    EXPECT_EQ(GetIdCounter().Next(), 1u);
    app.reset();
    // Ids handed out between two applications do not carry over.
    GetIdCounter().Next();
    // The counter was destroyed with the first application and has since handed out an id again.
    // Only the reset during the next startup brings the first id back to 0.
    app = std::make_unique<Application>();
    ASSERT_TRUE(Start(kHeadless));
    EXPECT_EQ(GetIdCounter().Next(), 0u);
}

TEST_F(StartupTest, ScriptsFlagRegistersTheMathAndBlockTypesBeforeTheFactory)
{
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kScripts)));
    const auto manager = std::find(steps.begin(), steps.end(), "GetScriptManager");
    ASSERT_NE(manager, steps.end());
    // Makes sure that both entries after the manager exist before they are read.
    ASSERT_LT(manager + 2, steps.end());
    EXPECT_EQ(manager[1], "RegisterMathTypes");
    EXPECT_EQ(manager[2], "GetBlockFactory");
    // Every registration was accepted: the engine still builds.
    AngelScript::asIScriptEngine* engine = ExistingScriptManager()->GetEngineHolder()->engine;
    // The module holds no script, so it has no errors of its own. AngelScript refuses to build on
    // an engine where a registration failed, and Build then returns a negative code.
    AngelScript::asIScriptModule* module = engine->GetModule("empty", AngelScript::asGM_ALWAYS_CREATE);
    EXPECT_GE(module->Build(), 0);
    EXPECT_NE(engine->GetTypeInfoByName("XMFLOAT4X4"), nullptr);
    EXPECT_NE(engine->GetTypeInfoByName("Variable"), nullptr);
}

// Without the flag neither the services nor the global accessor may offer any pools.
TEST_F(StartupTest, PropertyPoolsOnlyWhenAskedFor)
{
    ASSERT_TRUE(Start(kHeadless));
    EXPECT_EQ(app->GetServices()->GetPropertyPools(), nullptr);
    EXPECT_EQ(GetPropertyPools(), nullptr);
}

// Leaves out kNoMainWindow, since the order can only be seen with a real window to destroy. Just
// the first three steps are compared; the full teardown list is checked in the test of the
// services' order.
TEST_F(StartupTest, TeardownDestroysTheWindowsBeforeTheServices)
{
    ASSERT_TRUE(Start(Mask(Flag::kNoMessageLoop) | Mask(Flag::kHiddenWindows)));
    ASSERT_NE(app->GetWindow(0), nullptr);
    steps.clear();
    app.reset();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], "OnlineService::DestroyInstance");
    EXPECT_EQ(steps[1], "Window::Destroy");
    EXPECT_EQ(steps[2], "delete services");
}

// A sanitizer's report at exit ends in abort(): with the crash handler
// still installed it would go on to a report, or a dialog on a torn-down
// display. The child is forked where it stands, in this test's sandbox: a
// process started afresh would make its sandbox inside this one's.
TEST_F(StartupTest, AfterTheTeardownAnAbortEndsTheProcessWithItsSignalAndNoReport)
{
    struct sigaction before;
    // A null new action makes sigaction read the current handler without changing it.
    sigaction(SIGABRT, nullptr, &before);
    ASSERT_TRUE(Start(kHeadless));
    struct sigaction running;
    sigaction(SIGABRT, nullptr, &running);
    EXPECT_EQ(running.sa_sigaction, &TopLevelExceptionFilter);
    app.reset();
    struct sigaction after;
    sigaction(SIGABRT, nullptr, &after);
    // The teardown must put back the handler that was there before the start, whatever it was.
    EXPECT_EQ(after.sa_handler, before.sa_handler);

    GTEST_FLAG_SET(death_test_style, "fast");
    // The child runs a complete start and teardown of its own before it aborts, and the expected
    // result is death by SIGABRT rather than an exit code. Its setenv stays in the child and does
    // not reach the later tests.
    EXPECT_EXIT(
        {
            // A run without a display would write its report unasked.
            setenv(CrashDumpTarget::kHeadlessOptIn, "1", 1);
            app = std::make_unique<Application>();
            Start(kHeadless);
            app.reset();
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The forked child shares this working folder, so a report written there would be found here.
    EXPECT_FALSE(std::filesystem::exists("TolvEngine.dmp"));
}

TEST_F(StartupTest, SettingsReadAtStartupDependOnTheFlags)
{
    struct Case
    {
        std::uint32_t flags;
        std::vector<std::int32_t> absent;
    };
    const std::uint32_t device = Mask(Flag::kRenderDevice) | Mask(Flag::kSound) | Mask(Flag::kHiddenWindows);
    // Each case lists the ids that must not be read; every other id from 1 to 13 must be there.
    // Centred windows leave out 9 and 10, and the canvas renderer leaves out 2, 3, 4 and 7.
    const Case cases[] = {
        {device, {}},
        {device | Mask(Flag::kCentredWindows), {9, 10}},
        {device | Mask(Flag::kCanvasRenderer), {2, 3, 4, 7}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.flags);
        app = std::make_unique<Application>();
        ASSERT_TRUE(Start(test.flags | Mask(Flag::kNoMessageLoop)));
        for (std::int32_t id = 1; id <= 13; ++id)
        {
            const bool expected = std::find(test.absent.begin(), test.absent.end(), id) == test.absent.end();
            EXPECT_EQ(HasSetting(id), expected) << "setting " << id;
        }
        // Setting 12 is present with the value 0, yet the sound starts at 44100: a rate of 0
        // stands for the default.
        EXPECT_EQ(app->GetSetting(12), 0);
        ASSERT_TRUE(app->GetSoundStart().has_value());
        EXPECT_EQ(app->GetSoundStart()->sampleRate, 44100);
        EXPECT_EQ(app->GetSoundStart()->backEnd, StartupSettings::kXAudio2BackEnd);
        // Destroyed here and not by the next assignment, because make_unique builds the new
        // application before the assignment destroys the old one, and two started lifetimes would
        // overlap.
        app.reset();
    }
}

TEST_F(StartupTest, MainWindowTakesTheDefaultSizeUnlessBothSettingsAreSet)
{
    struct Case
    {
        Application::Settings settings;
        std::int32_t width;
        std::int32_t height;
    };
    // A width without a height is ignored: 800 alone still gives 640 by 480, not 800 by 480.
    const Case cases[] = {
        {{}, 640, 480},
        {{{5, 800}}, 640, 480},
        {{{5, 800}, {6, 600}}, 800, 600},
    };
    for (const Case& test : cases)
    {
        app = std::make_unique<Application>();
        ASSERT_TRUE(Start(Mask(Flag::kNoMessageLoop) | Mask(Flag::kHiddenWindows), test.settings));
        Window* main = app->GetWindow(0);
        ASSERT_NE(main, nullptr);
        EXPECT_NE(main->GetWindowObject().GetHandle(), nullptr);
        EXPECT_EQ(main->GetWidth(), test.width);
        EXPECT_EQ(main->GetHeight(), test.height);
        app.reset();
    }
}

TEST_F(StartupTest, CentringUsesTheMonitorSizeButNotItsPlace)
{
    MonitorInfo monitor;
    monitor.displayId = 0x7FFF0000;
    monitor.width = 1920;
    monitor.height = 1080;
    monitor.left = 1920;
    monitor.top = 200;
    // An adapter index beyond the list keeps the monitor given; it is not one
    // of the list's, so the index is not rewritten.
    ASSERT_TRUE(Start(Mask(Flag::kNoMessageLoop) | Mask(Flag::kHiddenWindows) | Mask(Flag::kCentredWindows),
                      {{8, 99}}, &monitor));
    Window* main = app->GetWindow(0);
    ASSERT_NE(main, nullptr);
    // The window has the default 640 by 480, so x is (1920 - 640) / 2 = 640 and y is (1080 - 480)
    // / 2 = 300. With the monitor's place added they would be 2560 and 500.
    EXPECT_EQ(main->GetDesiredX(), 640);
    EXPECT_EQ(main->GetDesiredY(), 300);
    // The window refers to the very object passed in, not to a copy of it.
    EXPECT_EQ(main->GetMonitor(), &monitor);
    EXPECT_EQ(app->GetSetting(8), 99);
}

// The counterpart of the centring test: here no monitor is passed with the index, so the start
// falls back to the primary one and writes its index, 0, over the 7.
TEST_F(StartupTest, AdapterIndexBeyondTheListIsRewrittenWithThePrimaryMonitors)
{
    ASSERT_TRUE(Start(kHeadless, {{8, 7}}));
    EXPECT_EQ(app->GetSetting(8), 0);
}

TEST_F(StartupTest, FullScreenTakesTheMonitorSizeUnlessAppIniHoldsOne)
{
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kFullScreen)));
    SDL_Rect bounds{};
    // The video subsystem is started only to read the display's size. SDL counts these starts, so
    // the matching quit gives back this one and no other.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(app->GetSetting(5), bounds.w);
    EXPECT_EQ(app->GetSetting(6), bounds.h);
    EXPECT_TRUE(GetSystemInfo().GetFlag(8));
    app.reset();

    ApplicationSettings::FlagWord flags;
    flags.set(Flag::kFullScreen);
    ApplicationSettings::SettingsMap settings{{5, 800}, {6, 600}};
    // Saved before the second application starts, because the ini file is read during Create. The
    // stored 800 by 600 must then win over the monitor's size.
    ASSERT_TRUE(ApplicationSettings(flags, settings).SaveIni());
    app = std::make_unique<Application>();
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kFullScreen)));
    EXPECT_EQ(app->GetSetting(5), 800);
    EXPECT_EQ(app->GetSetting(6), 600);
}

// A size no display shows whole once reached the GL driver as it was.
TEST_F(StartupTest, AWindowLargerThanTheDisplayIsBroughtWithinItAndSaidSo)
{
    ApplicationSettings::FlagWord flags;
    // Only the width is too large, which shows that each side is limited by itself and the height
    // of 400 is left alone.
    ApplicationSettings::SettingsMap settings{{5, 5000}, {6, 400}};
    ASSERT_TRUE(ApplicationSettings(flags, settings).SaveIni());
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The expected message and sizes hold only on a display narrower than 5000 and higher than
    // 400, so the test stops here on any other.
    ASSERT_LT(bounds.w, 5000);
    ASSERT_GT(bounds.h, 400);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start(Mask(Flag::kNoMessageLoop) | Mask(Flag::kHiddenWindows)));
    const std::string said = testing::internal::GetCapturedStderr();
    // On a display of 1024 by 768 the message would name 1024x768 as the display's size and
    // 1024x400 as the window made.
    const std::string size = std::to_string(bounds.w) + "x" + std::to_string(bounds.h);
    const std::string made = std::to_string(bounds.w) + "x400";
    EXPECT_NE(said.find("The window's size, ScreenWidth 5000 of [" + ConfigFile("app.ini") +
                        "] and ScreenHeight 400 of [" + ConfigFile("app.ini") + "], is larger than the display's " +
                        size + ": the window is made " + made + "\n"),
              std::string::npos)
        << said;
    Window* main = app->GetWindow(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetWidth(), bounds.w);
    EXPECT_EQ(main->GetHeight(), 400);
    // The reduced width is also written back to the setting, so later readers see the size really
    // used.
    EXPECT_EQ(app->GetSetting(5), bounds.w);
}

// The test makes a window and hands it over before the start. The application then uses it as a
// main window although the flags asked for none, and must not destroy it.
TEST_F(StartupTest, ExternalWindowIsAdoptedAndClearsTheNoWindowFlag)
{
    // The test holds its own start of the video subsystem, so its window can outlive the
    // application.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    WindowObjectWin32 external;
    ASSERT_TRUE(external.Create(nullptr, nullptr, 0, 0, 200, 100, false, true, 1));
    ASSERT_TRUE(app->SetExternalWindow(&external, 1));
    ASSERT_TRUE(Start(kHeadless));
    EXPECT_FALSE(app->TestFlag(Flag::kNoMainWindow));
    Window* adopted = app->GetWindow(1);
    ASSERT_NE(adopted, nullptr);
    // The same SDL window is used, not a second one made in its likeness.
    EXPECT_EQ(adopted->GetWindowObject().GetHandle(), external.GetHandle());
    // The window goes back to its maker untouched.
    app.reset();
    EXPECT_NE(external.GetHandle(), nullptr);
    // Destroyed by its maker, after the application that used it and before the video subsystem is
    // given back.
    external.Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(StartupTest, WithoutAnyMonitorTheDeviceStartsHeadless)
{
    // No video driver at all: no monitor, and no window can be made.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
    // The start succeeds because no screen was declared as required; with SetScreenRequired the
    // same driver makes it fail.
    ASSERT_TRUE(Start(Mask(Flag::kNoMessageLoop) | Mask(Flag::kCentredWindows) | Mask(Flag::kRenderDevice)));
    Window* main = app->GetWindow(0);
    ASSERT_NE(main, nullptr);
    // The Window object exists all the same, only with no SDL window behind it, so callers must
    // expect a null handle.
    EXPECT_EQ(main->GetWindowObject().GetHandle(), nullptr);
    // With no monitor there is nothing to centre on, and the position stays at the origin.
    EXPECT_EQ(main->GetDesiredX(), 0);
    EXPECT_EQ(main->GetDesiredY(), 0);
    EXPECT_NE(app->GetRenderDevice(), nullptr);
    EXPECT_TRUE(app->Update(0.016f));
}

TEST_F(StartupTest, DeviceWithoutAMainWindowStartsHeadless)
{
    ASSERT_TRUE(Start(kHeadless | Mask(Flag::kRenderDevice) | Mask(Flag::kCentredWindows), {{5, 320}, {6, 200}}));
    EXPECT_NE(app->GetRenderDevice(), nullptr);
    ASSERT_TRUE(app->GetRendererStart().has_value());
    // Settings 5 and 6 reach the renderer even when there is no window to size.
    EXPECT_EQ(app->GetRendererStart()->width, 320);
    EXPECT_EQ(app->GetRendererStart()->quality, 3);
}

TEST(StartupSettingsTest, MapsEverySettingToWhatItsServiceTakes)
{
    struct KindCase
    {
        std::optional<std::int32_t> setting;
        std::optional<std::uint32_t> kind;
    };
    // A missing setting counts as GLSL, like 1 and 2. Any other value, here 0 and 7, gives no
    // device kind instead of a default.
    const KindCase kinds[] = {
        {std::nullopt, DAL_DEVICE_GLSL}, {1, DAL_DEVICE_GLSL}, {2, DAL_DEVICE_GLSL},
        {0, std::nullopt},              {7, std::nullopt},
    };
    for (const KindCase& test : kinds)
    {
        StartupSettings::Settings settings;
        if (test.setting)
            settings[1] = *test.setting;
        EXPECT_EQ(StartupSettings(settings).DeviceKind(), test.kind);
        // The settings are worked on in place: asking for a missing setting writes it into the
        // caller's map, so it is present afterwards in every case.
        EXPECT_EQ(settings.count(1), 1u);
    }

    // Settings count from 1 and the renderer from 0, so 1 becomes 0 and 4 becomes 3. Values
    // outside 1 to 4 get 3.
    const std::int32_t quality[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 3}, {5, 3}, {-1, 3}};
    for (const auto& [value, expected] : quality)
        EXPECT_EQ(StartupSettings::Quality(value), expected) << value;
    // Only 2 and 3 pass through and the rest become 1. One table serves both functions, so they
    // must keep agreeing.
    const std::int32_t paths[][2] = {{2, 2}, {3, 3}, {0, 1}, {1, 1}, {4, 1}};
    for (const auto& [value, expected] : paths)
    {
        EXPECT_EQ(StartupSettings::ScenePath(value), expected) << value;
        EXPECT_EQ(StartupSettings::HdrKind(value), expected) << value;
    }
    // 1 to 3 pass through; anything else, negative values included, becomes 0.
    const std::int32_t stereo[][2] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {4, 0}, {-2, 0}};
    for (const auto& [value, expected] : stereo)
        EXPECT_EQ(StartupSettings::StereoMode(value), static_cast<std::uint32_t>(expected)) << value;
    // Only 1 selects OpenAL, and every other value tried falls to XAudio2.
    const std::int32_t backEnds[][2] = {{1, StartupSettings::kOpenAlBackEnd},
                                        {0, StartupSettings::kXAudio2BackEnd},
                                        {2, StartupSettings::kXAudio2BackEnd},
                                        {9, StartupSettings::kXAudio2BackEnd}};
    for (const auto& [value, expected] : backEnds)
        EXPECT_EQ(StartupSettings::SoundBackEnd(value), expected) << value;
    EXPECT_EQ(StartupSettings::SampleRate(0), 44100);
    EXPECT_EQ(StartupSettings::SampleRate(22050), 22050);

    StartupSettings::Settings settings{{13, 5}, {12, 0}};
    const SoundStart sound = StartupSettings(settings).ForSound();
    EXPECT_EQ(sound.startParameter, 5);
    EXPECT_EQ(sound.sampleRate, 44100);
    // Setting 11 was not given, but ForSound leaves it in the map as well.
    EXPECT_EQ(settings.count(11), 1u);
}

// A program that is nothing without its window (the game, the launcher)
// must not run on unseen: no display, an X server that cannot be reached, or
// a driver that exists nowhere each stop the start with the reason.
TEST_F(StartupTest, ARequiredWindowThatCannotBeMadeStopsTheStartWithItsReason)
{
    struct NoWindowCase
    {
        const char* driver;
        const char* display;
        const char* reason;
    };
    // A null driver leaves the choice to SDL, and a null display means that DISPLAY is unset. The
    // third column is the part of the failure text that tells the cases apart.
    const NoWindowCase cases[] = {
        {"no-such-driver", nullptr, "no-such-driver not available"},
        // SDL falls back to a driver that shows nothing.
        {nullptr, nullptr, "no display to open (DISPLAY is not set)"},
        {nullptr, ":4711", "the display :4711 could not be opened"},
    };
    const char* display = std::getenv("DISPLAY");
    // Copied because the setenv and unsetenv calls below may invalidate what getenv returned;
    // after them the pointer is only compared with null.
    const std::string savedDisplay = display != nullptr ? display : "";
    for (const NoWindowCase& test : cases)
    {
        SCOPED_TRACE(test.reason);
        // Clears the fixture's dummy driver as well as the one set by the previous round, either
        // of which would hide the case under test.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (test.driver != nullptr)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, test.driver);
        if (test.display != nullptr)
            setenv("DISPLAY", test.display, 1);
        else
            unsetenv("DISPLAY");
        app = std::make_unique<Application>();
        // Turns a missing window from something the start puts up with into a failure, and has to
        // be set before Start.
        app->SetScreenRequired(true);
        EXPECT_FALSE(Start(Mask(Flag::kRenderDevice) | Mask(Flag::kHiddenWindows)));
        EXPECT_NE(app->GetStartFailure().find("no window could be made: "), std::string::npos);
        EXPECT_NE(app->GetStartFailure().find(test.reason), std::string::npos) << app->GetStartFailure();
        EXPECT_EQ(app->GetRenderDevice(), nullptr);
        // Shutdown and destruction must also work on an application whose start stopped halfway.
        app->Shutdown();
        app.reset();
    }
    if (display != nullptr)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}
