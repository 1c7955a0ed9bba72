/*
 * Brings the launcher from a layout file on disk to a visible window, and takes its contents down
 * again. Init passes one LauncherState through the steps: the layout probe gives the window size
 * the engine is created with, the engine gives the devices and the default text style, and the
 * layout read after that gives the first screen the scripts work on. A missing layout, engine or
 * screen ends Init with false, while a missing font device, console overlay or log file does not.
 * LauncherDeinit clears the GUI before the lists it draws from.
 */
#include "launcher/LauncherStartup.h"

#include "launcher/LauncherCommandTable.h"
#include "launcher/LauncherLanguage.h"
#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "app/ApplicationFlags.h"
#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "app/Window.h"
#include "core/String.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "script/TranslationBundles.h"
#include "ui/Gadget.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"
#include "vfs/SpecialFolders.h"

#include <string>

namespace
{
    using ApplicationFlag::Mask;

    constexpr const char* kLauncherApplicationName = "TolvLauncher";
    constexpr const char* kLauncherDefaultFont = "Fonts/default.bml";
    constexpr const char* kLauncherStartScript = "OnStart";
    constexpr const char* kLauncherLogFileName = "TolvLauncher.log";
    constexpr float kLauncherDefaultFontSize = 10.0f;
    constexpr std::uint32_t kLauncherDefaultTextColour = 0x7F0000FFu;
    // The render device setting asks for Direct3D 11, which start-up turns
    // into the OpenGL device; the scene path and stereo settings are those
    // the layout tools always wrote.
    constexpr std::int32_t kLauncherDeviceKind = 2;
    constexpr std::int32_t kLauncherScenePath = 3;
    constexpr std::int32_t kLauncherStereoMode = 3;
    // A size from the layout file beyond this is no window size.
    constexpr std::uint32_t kLauncherLargestWindowSide = 16384;

    // Null when there is no input manager, no slot for the type, no device in it, or a first
    // device of another class. The pointer is borrowed: the launcher never deletes it and
    // LauncherDeinit only forgets it.
    template <typename Device>
    Device* FirstInputDevice(std::uint32_t type)
    {
        InputManager* input = GetInputManager();
        InputDeviceList* slot = input != nullptr ? input->GetDeviceSlot(type) : nullptr;
        return slot != nullptr && slot->GetCount() > 0 ? dynamic_cast<Device*>(slot->GetDevice(0)) : nullptr;
    }

    // Width and height are judged separately, and one that is absent, zero or too large leaves the
    // state's value alone. With the defaults of 1024 by 768, a probed 800 by 20000 gives 800 by
    // 768. The upper limit also keeps the cast to a signed number from overflowing.
    void TakeProbedSize(LauncherState& state, const LauncherLayoutProbe& probe)
    {
        if (probe.foundWidth && probe.width > 0 && probe.width <= kLauncherLargestWindowSide)
            state.windowWidth = static_cast<std::int32_t>(probe.width);
        if (probe.foundHeight && probe.height > 0 && probe.height <= kLauncherLargestWindowSide)
            state.windowHeight = static_cast<std::int32_t>(probe.height);
    }

    // Has to run before StartEngine, because the size it stores goes into the settings the engine
    // is created with.
    bool ProbeLayout(LauncherState& state)
    {
        LauncherLog(__LINE__, "  > checking is lnb or lnc file");
        LauncherLayoutProbe probe;
        if (!ProbeLauncherLayout(kLauncherLayoutBinary, kLauncherLayoutText, probe))
        {
            const std::string names = std::string(kLauncherLayoutBinary) + " or " + kLauncherLayoutText;
            LauncherWarn(__LINE__, "    > no layout file in the current folder: ", names.c_str());
            return false;
        }
        // Kept beyond the probe, as ShowFirstScreen names the file when it holds no screen.
        state.layoutFileName = probe.fileName;
        LauncherLog(__LINE__, "    > ", probe.fileName.c_str());
        LauncherLog(__LINE__, "  > trying to open UI file.. ");
        LauncherLog(__LINE__, probe.binary ? "    > reading BML UI.." : "    > reading TML UI..");
        TakeProbedSize(state, probe);
        LauncherLog(__LINE__, "      > [done]");
        return true;
    }

    // In the user's data folder of the launcher, beside its language file;
    // the folder is known once the engine started.
    void OpenLogFile()
    {
        const String folder = GetSpecialFolder(SF_LOCAL_APP_DATA);
        // Without a folder there is just no log file; neither this nor a file that cannot be
        // opened stops the start.
        if (folder.IsEmpty())
            return;
        const std::string path = std::string(folder.CStr()) + kLauncherLogFileName;
        if (!OpenLauncherLogFile(path))
            LauncherWarn(__LINE__, "  > the log file cannot be written: ", path.c_str());
    }

    // False only when the engine cannot be created. A missing keyboard or mouse leaves a null
    // pointer in the state and the start goes on.
    bool StartEngine(LauncherState& state, std::uint32_t applicationFlags)
    {
        LauncherLog(__LINE__, "  > app init..");
        if (!Application::Instance().Create(kLauncherApplicationName, applicationFlags,
                                            LauncherApplicationSettings(state), nullptr))
        {
            LauncherWarn(__LINE__, "    > [failed] the engine did not start");
            return false;
        }
        OpenLogFile();
        state.keyboard = FirstInputDevice<Keyboard>(InputDeviceType::kKeyboard);
        state.mouse = FirstInputDevice<Mouse>(InputDeviceType::kPointing);
        LauncherLog(__LINE__, "    > [done]");
        return true;
    }

    // The default text style needs a render device for its font; without
    // one the launcher goes on without text.
    void LoadDefaultTextStyle(LauncherState& state)
    {
        if (Application::Instance().GetRenderDevice() == nullptr)
        {
            LauncherLog(__LINE__, "  > no render device: going on without text");
            return;
        }
        LauncherLog(__LINE__, "  > loading default font [default.bml]");
        std::unique_ptr<Text2D> style = NewLauncherTextStyle(kLauncherDefaultFont);
        style->SetStyle(kLauncherDefaultFontSize, 0, 2, 0, true);
        style->SetColor(kLauncherDefaultTextColour);
        // DefaultTextStyle returns element 0, so this has to be the first entry, put in before the
        // layout's own fonts are read. If it is left out, the list is still empty when Init passes
        // the default text to the GUI, which then gets null.
        state.fonts.push_back(std::move(style));
        LauncherLog(__LINE__, "    > [done]");
    }

    void SetUpConsoleOverlay(LauncherState& state)
    {
        OverlayList* overlays = OverlayList::Existing();
        state.consoleOverlay = overlays != nullptr ? overlays->Find(ConsoleOverlay::kId) : nullptr;
        // Casting a null overlay gives null as well, so this one test covers both a missing
        // overlay and one of another class.
        auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay);
        if (console == nullptr)
            return;
        if (state.DefaultTextStyle() != nullptr)
            console->SetFont(state.DefaultTextStyle());
        // Answers longer than the console shows at once can be read in the
        // log as well.
        console->SetAnswerSink([](const char* text) { LauncherLog(__LINE__, "  > Console: ", text); });
    }

    // A script line too long to run is named as a warning and in the
    // console, where a script's author looks.
    void SetUpConsoleRefusals(LauncherState& state)
    {
        // The state is captured by reference and must outlive the sink. The overlay is looked up
        // anew on each refusal, so once LauncherDeinit has cleared the pointer a message goes to
        // the log alone.
        GetConsole()->SetRefusalSink([&state](const std::string& message) {
            LauncherWarn(__LINE__, "    > warning: ", message.c_str());
            if (auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay))
                console->Print(message.c_str());
        });
    }

    bool ShowFirstScreen(LauncherState& state)
    {
        LauncherLog(__LINE__, "  > Getting first screen..");
        GuiManager& gui = GuiManager::Instance();
        // Screen 0 is the one the launcher opens with. A layout without it makes Init fail
        // although the engine is already running.
        Gadget* screen = gui.GetScreen(0);
        if (screen == nullptr)
        {
            LauncherWarn(__LINE__, "    > no screen in the layout: ", state.layoutFileName.c_str());
            return false;
        }
        gui.SetCurrentScreen(screen);
        screen->SetFocused(true);
        state.currentScreen = screen;
        LauncherLog(__LINE__, "    > [done]");
        LauncherLog(__LINE__, "    ------------------");
        return true;
    }

    // The returned text is dropped because RunReported has already logged it as a warning; a start
    // script that is missing or runs nothing does not stop the start.
    void RunStartScript()
    {
        LauncherScript::RunReported("  > CallScript On Start: ", "  > [CallScript On Start]", kLauncherStartScript);
    }

    void ShowWindow(const LauncherState& state)
    {
        Window* window = Application::Instance().GetWindow(0);
        if (window == nullptr)
            return;
        // The size is read from the state again, so a change made to it since the engine was
        // created still counts. The window is revealed last, with its size and title in place.
        window->SetSize(state.windowWidth, state.windowHeight);
        window->SetTitle(String(kLauncherApplicationName));
        window->SetHidden(false);
    }
}

// Because windows are created hidden, Init can still give up after the engine has started, for
// want of a screen or on a script's request, without a window having appeared. ShowWindow lifts
// this at the end.
std::uint32_t LauncherApplicationFlags()
{
    return Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kCanvasRenderer) |
           Mask(ApplicationFlag::kVSync) | Mask(ApplicationFlag::kCentredWindows) |
           Mask(ApplicationFlag::kHiddenWindows) | Mask(ApplicationFlag::kPropertyPools) |
           Mask(ApplicationFlag::kConsoleOverlay);
}

// Reads the size at the moment of the call, so a probed size counts only if it was stored before.
Application::Settings LauncherApplicationSettings(const LauncherState& state)
{
    return Application::Settings{
        {ApplicationSetting::kWidth, state.windowWidth},
        {ApplicationSetting::kHeight, state.windowHeight},
        {ApplicationSetting::kDeviceKind, kLauncherDeviceKind},
        {ApplicationSetting::kScenePath, kLauncherScenePath},
        {ApplicationSetting::kStereoMode, kLauncherStereoMode},
    };
}

bool Init(LauncherState& state)
{
    return Init(state, LauncherApplicationFlags());
}

bool Init(LauncherState& state, std::uint32_t applicationFlags)
{
    LauncherLog(__LINE__, "Init() - start..");
    // The order matters: when no layout is found, the second call is skipped and the engine is
    // never created.
    if (!ProbeLayout(state) || !StartEngine(state, applicationFlags))
        return false;
    LoadDefaultTextStyle(state);
    SetUpConsoleOverlay(state);
    SetUpConsoleRefusals(state);
    // The scripts run further down consist of console lines, so the launcher's entries must be
    // registered before them.
    LauncherCommandTable::Register(state);
    TranslationBundles::Get().AddBundle(String(kLauncherBundle));
    LoadTranslation(String(kLauncherBundle), String(kLauncherTranslationFile));
    LoadLanguage(state);
    // Set before the layout is read and its gadgets are built; null when there is no render
    // device.
    GuiManager::Instance().SetDefaultText(state.DefaultTextStyle());
    LoadLauncherUI(state);
    if (!ShowFirstScreen(state))
        return false;
    RunStartScript();
    RunCurrentLanguageScript(state);
    // A start script may have asked to leave before the window shows.
    if (state.exitRequested)
        return false;
    ShowWindow(state);
    return true;
}

// Also follows an Init that failed early, so the GUI may not exist and is asked for without being
// taken for granted.
void LauncherDeinit(LauncherState& state)
{
    if (GuiManager* gui = GuiManager::Existing())
    {
        // The GUI lets go of its gadgets and the default text first, because ReleaseLayout then
        // destroys the fonts and the gadgets the state owns.
        gui->Clear();
        gui->SetDefaultText(nullptr);
    }
    state.ReleaseLayout();
    // Its transfers are closed; the HTTP client goes with the engine.
    state.pump.Stop();
    // These belong to the engine, so they are forgotten here and not deleted.
    state.keyboard = nullptr;
    state.mouse = nullptr;
    state.consoleOverlay = nullptr;
}
