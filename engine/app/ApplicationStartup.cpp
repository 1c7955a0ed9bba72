#include "app/Application.h"

#include "app/ApplicationFlags.h"
#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/CrashHandler.h"
#include "app/ModuleHolder.h"
#include "app/ModuleInfoTable.h"
#include "app/ModuleSlotObject.h"
#include "app/MonitorList.h"
#include "app/OverlayList.h"
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"
#include "app/VersionLine.h"
#include "app/Window.h"
#include "app/WindowObjectWin32.h"
#include "core/IdCounter.h"
#include "core/Platform.h"
#include "core/SystemInfo.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_SdlWindow.h"
#include "dal/DAL_Types.h"
#include "input/InputManager.h"
#include "particles/ParticleEffectSystem.h"
#include "platform/DebugOutput.h"
#include "platform/SdlVideoHold.h"
#include "platform/x11/DisplayLoss.h"
#include "render/ComputeProgramManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "scene/VisualEffectManager.h"
#include "script/ActionFlagRegistry.h"
#include "script/EnvelopeSetManager.h"
#include "script/ExpressionParser.h"
#include "script/PropertyPoolHost.h"
#include "script/ScriptManager.h"
#include "script/StateMachineManager.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "services/HttpFileScheme.h"
#include "services/NetManager.h"
#include "services/OnlineService.h"
#include "sound/SoundManager.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"
#include "ui/GuiManager.h"
#include "ui/PongGame.h"
#include "vfs/ResourceExtensions.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
    namespace Flag = ApplicationFlag;
    namespace Setting = ApplicationSetting;

    // SystemInfo flags that mirror the flags word and the installed modules.
    constexpr std::size_t kNoMainWindowInfoFlag = 7;
    constexpr std::size_t kFullScreenInfoFlag = 8;
    constexpr std::size_t kModuleSlot0InfoFlag = 9;
    constexpr std::size_t kModuleSlot1InfoFlag = 12;
    // Every window has the base style; a window taken over keeps the one its
    // owner gave it.
    constexpr std::int32_t kBaseWindowStyle = 0x1;
    constexpr std::int32_t kExternalWindowStyle = WindowObjectWin32::kStyleKeptByDevice;
    constexpr std::uint32_t kSoundMonoVoices = 96;
    constexpr std::uint32_t kSoundStereoVoices = 16;

    bool IsListed(const std::vector<MonitorInfo>* monitors, const MonitorInfo* monitor)
    {
        return monitors && monitor && monitor >= monitors->data() && monitor < monitors->data() + monitors->size();
    }
}

Application::Application() = default;

Application::~Application()
{
    if (servicesStarted_)
    {
        Record("OnlineService::DestroyInstance");
        OnlineService::DestroyInstance();
    }
    if (GetRenderDevice())
        ShutdownRenderer();
    DestroyWindows();
    Record("delete services");
    services_.reset();
    if (TestFlag(Flag::kRenderDevice) && GuiManager::Existing())
    {
        Record("delete GuiManager");
        GuiManager::DeleteInstance();
    }
    if (Canvas2D::PeekInstance())
    {
        Record("delete Canvas2D");
        Canvas2D::DeleteInstance();
    }
    if (PeekRenderer())
    {
        Record("delete Renderer");
        DeleteRenderer();
    }
    if (TestFlag(Flag::kRenderDevice))
    {
        // Fonts go with the renderer that draws them: their pages were
        // released with the device, and FreeType shuts down here.
        Record("delete FontManager");
        DestroyFontManager();
        // Animations still held are let go with a log line.
        Record("delete AnimationManager");
        DestroyAnimationManager();
        Record("delete MaterialManager");
        MaterialManager::Destroy();
        Record("delete ComputeProgramManager");
        DestroyComputeProgramManager();
        // Models still held are let go with a log line.
        Record("delete ModelManager");
        DestroyModelManager();
        // The particle caches take the manager's lock; they go first.
        StopParticleEffects();
        Record("delete VisualEffectManager");
        DestroyVisualEffectManager();
    }
    if (TestFlag(Flag::kSound))
    {
        Record("delete SoundManager");
        DestroySoundManager();
    }
    if (TestFlag(Flag::kScripts))
    {
        Record("delete BlockFactory");
        DestroyBlockFactory();
        Record("delete BlockCatalog");
        DestroyBlockCatalog();
        Record("delete ScriptManager");
        DestroyScriptManager();
    }
    if (servicesStarted_)
        StopServices();
    videoHold_.reset();
}

void Application::Record(const char* step) const
{
    // Once the renderer runs, the boot image shows between the stages.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->RefreshBootImage();
    if (stepRecorder_)
        stepRecorder_(step);
}

bool Application::Start(const MonitorInfo* monitor)
{
    StartServices();
    startFailure_.clear();
    if (!TestFlag(Flag::kNoMainWindow) && !videoHold_)
    {
        Record("SdlVideoHold");
        videoHold_ = std::make_unique<SdlVideoHold>();
        // After SDL's start, which may set a handler of its own.
        if (videoHold_->IsHeld())
            DisplayLoss::InstallHandler(GetSystemInfo().GetApplicationName().CStr(), &DebugOutput::WriteAtOnce);
    }

    Record("EnumerateMonitors");
    if (const std::vector<MonitorInfo>* monitors = EnumerateMonitors(); monitors && !monitor)
    {
        for (const MonitorInfo& record : *monitors)
        {
            if (record.primary)
            {
                monitor = &record;
                break;
            }
        }
    }
    if (TestFlag(Flag::kFullScreen) && monitor)
    {
        settings_[Setting::kWidth] = monitor->width;
        settings_[Setting::kHeight] = monitor->height;
    }

    // The installation folder's app.ini first, so that the user's copy wins.
    Record("Application::ReadIni");
    LoadInstalledIni();
    Record("Application::LoadIni");
    LoadIni();
    Record("VersionLine::RegisterAppInfoCommand");
    if (Console* console = GetConsole())
        VersionLine::RegisterAppInfoCommand(*console);

    if (!CreateSubsystems(monitor))
    {
        ClearMonitors();
        return false;
    }

    Record("ServiceApplication::Init");
    if (services_ && services_->Init())
    {
        Init();
        return GetState() == kInitialised;
    }
    ClearMonitors();
    return false;
}

void Application::StartServices()
{
    servicesStarted_ = true;
    Record("InstallCrashHandler");
    InstallCrashHandler();
    Record("IdCounter::Reset");
    GetIdCounter().Reset();
    Record("SystemInfo::Detect");
    GetSystemInfo().Detect(0);
    Record("Platform::Init");
    Platform::Init();
    Record("ModuleInfoTable::Instance");
    ModuleInfoTable::Instance();
    Record("ModuleHolder::Instance");
    ModuleHolder::Instance();
    Record("ResourceManager::Init");
    GetResourceManager().Init();
    // Now that the special folders are known, a crash report can fall back
    // to the save folder.
    Record("InstallCrashHandler");
    InstallCrashHandler();
    // "http://" paths are readable from here on.
    Record("HttpFileScheme::Install");
    HttpFileScheme::Install(GetResourceManager());
    Record("Console::Load");
    if (Console* console = GetConsole())
        console->Load();
    // The behaviour data: the envelope sets, the state machine manager, then
    // the global parser of the machines' formulas.
    Record("GetEnvelopeSetManager");
    GetEnvelopeSetManager();
    Record("GetStateMachineManager");
    GetStateMachineManager();
    Record("CreateExpressionParser");
    CreateExpressionParser();
    Record("InputManager::Init");
    if (InputManager* input = GetInputManager())
        input->Init();
    Record("GuiManager::Instance");
    GuiManager::CreateInstance();
    // The console lives here, above the interface: the start-up registers
    // the interface's "pong" variable for it.
    Record("GuiManager::RegisterPongVariable");
    if (Console* console = GetConsole())
        console->RegisterBool("pong", "pong 1/0", &PongGame::Enabled());
    Record("OverlayList::Instance");
    OverlayList::Instance();
    Record("GetActionFlagRegistry");
    GetActionFlagRegistry();
    Record("ResourceExtensions::Init");
    resourceExtensions_ = std::make_unique<ResourceExtensions>();
    resourceExtensions_->Init();
    Record("ProjectSettings::Init");
    GetProjectSettings().Init();
}

bool Application::CreateSubsystems(const MonitorInfo* monitor)
{
    monitor = ChooseMonitor(monitor);
    FitWindowToMonitor(monitor);
    ApplySystemModes();
    AdoptExternalWindows(monitor);
    const std::int32_t styleFlags = WindowStyleFlags();
    if (screenRequired_ && (!videoHold_ || !videoHold_->IsHeld()))
    {
        startFailure_ = "no window could be made: " + DisplayFailure();
        return false;
    }
    if (!TestFlag(Flag::kNoMainWindow))
        CreateMainWindow(monitor, styleFlags);
    if (screenRequired_ && !HasMainWindow())
    {
        startFailure_ = "no window could be made: " + DisplayFailure() + WindowSizeOrigin();
        return false;
    }

    if (TestFlag(Flag::kScripts))
    {
        Record("GetScriptManager");
        ScriptManager* scripts = GetScriptManager();
        Record("RegisterMathTypes");
        scripts->RegisterMathTypes();
        Record("GetBlockFactory");
        GetBlockFactory();
        Record("GetBlockCatalog");
        GetBlockCatalog();
    }
    if (TestFlag(Flag::kNetworking))
    {
        Record("NetManager::Init");
        if (NetManager* net = GetNetManager())
            net->Init();
    }
    if (TestFlag(Flag::kPropertyPools) && services_)
    {
        Record("PropertyPoolHost");
        services_->SetPropertyPools(std::make_unique<PropertyPoolHost>());
    }
    if (TestFlag(Flag::kRenderDevice))
    {
        InstallModuleSlot(1, kModuleSlot1InfoFlag);
        CreateRenderDevice(monitor, styleFlags);
        if (screenRequired_ && !GetRenderDevice())
        {
            startFailure_ = "no OpenGL context could be made for the window: " + DisplayFailure() + WindowSizeOrigin();
            return false;
        }
    }
    if (TestFlag(Flag::kSound))
        StartSound();
    if (TestFlag(Flag::kModuleSlot0))
        InstallModuleSlot(0, kModuleSlot0InfoFlag);
    if (TestFlag(Flag::kConsoleOverlay))
    {
        Record("OverlayList::Add ConsoleOverlay");
        OverlayList::Instance().Add(new ConsoleOverlay());
    }
    if (TestFlag(Flag::kFileStats))
    {
        Record("ResourceManager::EnableFileStats");
        GetResourceManager().EnableFileStats();
    }
    return true;
}

const MonitorInfo* Application::ChooseMonitor(const MonitorInfo* monitor)
{
    // Refilling the list moves its records: a monitor taken from it is found
    // again by its id.
    const std::int64_t displayId = monitor ? monitor->displayId : 0;
    const bool wasListed = monitor && FindMonitor(displayId) == monitor;
    Record("EnumerateMonitors");
    const std::vector<MonitorInfo>* monitors = EnumerateMonitors();
    if (wasListed)
        monitor = FindMonitor(displayId);
    const std::int32_t adapter = settings_[Setting::kAdapter];
    if (monitors && adapter >= 0 && static_cast<std::size_t>(adapter) < monitors->size())
        monitor = &(*monitors)[static_cast<std::size_t>(adapter)];
    if (IsListed(monitors, monitor))
        settings_[Setting::kAdapter] = static_cast<std::int32_t>(monitor - monitors->data());
    return monitor;
}

std::string Application::SizeSettingOrigin(std::int32_t setting, const char* key) const
{
    const std::string file = settingsFile_.SourceOf(setting);
    const auto value = settings_.find(setting);
    const std::string number = value != settings_.end() ? std::to_string(value->second) : std::string("0");
    return file.empty() ? std::string(key) + " " + number : std::string(key) + " " + number + " of [" + file + "]";
}

std::string Application::WindowSizeOrigin() const
{
    if (settingsFile_.SourceOf(Setting::kWidth).empty() && settingsFile_.SourceOf(Setting::kHeight).empty())
        return {};
    return " (the window's size is " + SizeSettingOrigin(Setting::kWidth, "ScreenWidth") + " and " +
           SizeSettingOrigin(Setting::kHeight, "ScreenHeight") + ")";
}

// A window larger than its display cannot be seen whole, and the GL driver
// may refuse or fail on a size far beyond it.
void Application::FitWindowToMonitor(const MonitorInfo* monitor)
{
    const std::int32_t width = settings_[Setting::kWidth];
    const std::int32_t height = settings_[Setting::kHeight];
    // One size alone leaves the default size, which fits; without a window
    // the device draws off screen at any size.
    if (TestFlag(Flag::kNoMainWindow) || !monitor || monitor->width <= 0 || monitor->height <= 0 || width == 0 ||
        height == 0 || (width <= monitor->width && height <= monitor->height))
        return;
    const std::int32_t fittedWidth = std::min(width, monitor->width);
    const std::int32_t fittedHeight = std::min(height, monitor->height);
    std::fprintf(stderr, "The window's size, %s and %s, is larger than the display's %dx%d: the window is made %dx%d\n",
                 SizeSettingOrigin(Setting::kWidth, "ScreenWidth").c_str(),
                 SizeSettingOrigin(Setting::kHeight, "ScreenHeight").c_str(), monitor->width, monitor->height,
                 fittedWidth, fittedHeight);
    settings_[Setting::kWidth] = fittedWidth;
    settings_[Setting::kHeight] = fittedHeight;
}

void Application::ApplySystemModes()
{
    Record("Platform::SetKeepAwake");
    Platform::SetKeepAwake(!TestFlag(Flag::kAllowSleep));
    Platform::SetErrorMode(!TestFlag(Flag::kQuietErrors));
    GetSystemInfo().SetFlag(kNoMainWindowInfoFlag, TestFlag(Flag::kNoMainWindow));
    GetSystemInfo().SetFlag(kFullScreenInfoFlag, TestFlag(Flag::kFullScreen));
}

void Application::AdoptExternalWindows(const MonitorInfo* monitor)
{
    for (std::uint32_t index = 0; index < kWindowCount; ++index)
    {
        WindowObjectWin32* external = externalWindows_[index];
        if (!external)
            continue;
        // Someone else made the window, so its events are processed.
        SetFlag(Flag::kNoMainWindow, false);
        Record("Window::Adopt");
        if (windows_[index])
        {
            windows_[index]->Adopt(external);
            continue;
        }
        auto window = std::make_unique<Window>();
        const std::int32_t width = settings_[Setting::kWidth];
        const std::int32_t height = settings_[Setting::kHeight];
        if (width != 0 && height != 0)
            window->SetSize(width, height);
        PlaceWindow(*window, monitor);
        window->ApplyPosition();
        window->SetHidden(TestFlag(Flag::kHiddenWindows));
        if (window->AttachHandle(external, true, monitor, kExternalWindowStyle))
        {
            window->ApplyPosition();
            window->Adopt(external);
            windows_[index] = std::move(window);
        }
    }
}

std::int32_t Application::WindowStyleFlags() const
{
    std::int32_t styleFlags = kBaseWindowStyle;
    if (TestFlag(Flag::kPopupWindows))
        styleFlags |= WindowObjectWin32::kStylePopup;
    if (TestFlag(Flag::kToolWindows))
        styleFlags |= WindowObjectWin32::kStyleTool;
    if (TestFlag(Flag::kDeviceKeepsWindowStyle))
        styleFlags |= WindowObjectWin32::kStyleKeptByDevice;
    return styleFlags;
}

void Application::CreateMainWindow(const MonitorInfo* monitor, std::int32_t styleFlags)
{
    if (windows_[0])
    {
        windows_[0]->SetFocused(true);
        return;
    }
    Record("Window::Create");
    windows_[0] = std::make_unique<Window>();
    Window& window = *windows_[0];
    // A size needs both settings; one alone leaves the default size.
    std::int32_t width = settings_[Setting::kWidth];
    std::int32_t height = settings_[Setting::kHeight];
    if (width != 0 && height != 0)
        window.SetSize(width, height);
    else
        width = height = 0;
    PlaceWindow(window, monitor);
    window.SetHidden(TestFlag(Flag::kHiddenWindows));
    // The GL device draws into the main window, which needs GL from the start.
    const auto deviceSetting = settings_.find(Setting::kDeviceKind);
    if (TestFlag(Flag::kRenderDevice) &&
        StartupSettings::DeviceKindFor(deviceSetting != settings_.end() ? std::optional(deviceSetting->second)
                                                                        : std::nullopt) == DAL_DEVICE_GLSL)
        styleFlags |= WindowObjectWin32::kStyleOpenGl;
    if (window.Create(true, monitor, styleFlags, width, height, TestFlag(Flag::kFullScreen),
                      TestFlag(Flag::kHiddenWindows)))
        window.SetFocused(true);
}

bool Application::HasMainWindow() const
{
    return windows_[0] && windows_[0]->GetWindowObject().GetHandle() != nullptr;
}

std::string Application::DisplayFailure() const
{
    if (videoHold_ && !videoHold_->IsHeld())
        return videoHold_->GetFailure();
    const char* error = SDL_GetError();
    return error != nullptr && error[0] != '\0' ? error : "unknown error";
}

void Application::PlaceWindow(Window& window, const MonitorInfo* monitor)
{
    if (!TestFlag(Flag::kCentredWindows))
    {
        window.SetDesiredPosition(settings_[Setting::kWindowX], settings_[Setting::kWindowY]);
        return;
    }
    // Without a monitor there is nothing to centre on.
    if (!monitor)
        return;
    // On the monitor's own area: its place on the desktop is not added.
    window.SetDesiredPosition(monitor->width / 2 - window.GetWidth() / 2,
                              monitor->height / 2 - window.GetHeight() / 2);
}

void Application::InstallModuleSlot(std::int32_t index, std::size_t infoFlag)
{
    Record(index == 0 ? "InstallModule 0" : "InstallModule 1");
    const bool installed = InstallModule(index, index == 0 ? ModuleSlotObject::CreateSlot0 : ModuleSlotObject::CreateSlot1);
    ModuleInfoTable* table = ModuleInfoTable::Instance();
    const bool described =
        table && table->Set(index, index == 0 ? ModuleInfoEntry::CreateEntry0 : ModuleInfoEntry::CreateEntry1);
    if (installed && described)
        GetSystemInfo().SetFlag(infoFlag, true);
}

// The renderer starts on its device window, directly or through the 2D
// canvas.
void Application::CreateRenderDevice(const MonitorInfo* monitor, std::int32_t styleFlags)
{
    StartupSettings settings(settings_);
    if (const std::optional<std::uint32_t> kind = settings.DeviceKind())
        DAL_Device::SetRequestedType(*kind);
    const bool canvas = TestFlag(Flag::kCanvasRenderer);
    const RendererStart start = canvas ? settings.ForCanvas() : settings.ForRenderer();
    rendererStart_ = start;

    // Without a system window (none asked for, or none could be made) the
    // device draws off screen at the requested size.
    SDL_Window* handle = windows_[0] ? windows_[0]->GetWindowObject().GetHandle() : nullptr;
    if (handle)
        deviceWindow_ = std::make_unique<DAL_SdlWindow>(handle);
    else
        deviceWindow_ = std::make_unique<DAL_HeadlessWindow>(start.width != 0 ? start.width : Window::kDefaultWidth,
                                                             start.height != 0 ? start.height : Window::kDefaultHeight);
    const std::int64_t displayId = monitor ? monitor->displayId : 0;
    // ".prt" effects become particle effects, and the manager's frames
    // drive the particle clock and caches.
    StartParticleEffects(*GetVisualEffectManager());
    bool started = false;
    if (canvas)
    {
        // The 2D facade starts the renderer its own way: forward, without
        // HDR, stereo or shadows.
        Record("Canvas2D::InitRenderer");
        started = Canvas2D::Instance()->InitRenderer(start.width, start.height, TestFlag(Flag::kFullScreen),
                                                     deviceWindow_.get(), displayId, 0, 0, 0);
    }
    else
    {
        Record("Renderer::Init");
        started = GetRenderer()->Init(start.width, start.height, TestFlag(Flag::kFullScreen), displayId, 0,
                                      deviceWindow_.get(), start.scenePath, start.hdrKind, 0, start.stereoMode,
                                      TestFlag(Flag::kShadows), start.quality, TestFlag(Flag::kKeepWindowSize),
                                      static_cast<std::uint32_t>(styleFlags));
    }
    if (!started)
        deviceWindow_.reset();
}

// Without an audio device the sound thread plays to the null output, so a
// start fails only when no device at all could be made; start-up goes on
// either way.
void Application::StartSound()
{
    const SoundStart start = StartupSettings(settings_).ForSound();
    soundStart_ = start;
    Record("SoundManager::Start");
    SoundManager* sound = GetSoundManager();
    sound->Start(static_cast<std::uint32_t>(start.backEnd), -1, start.startParameter,
                 static_cast<std::uint32_t>(start.sampleRate), kSoundMonoVoices, kSoundStereoVoices);
    sound->SetMasterVolume(1.0f);
}

void Application::ShutdownRenderer()
{
    if (TestFlag(Flag::kCanvasRenderer))
    {
        Record("Canvas2D::ShutdownRenderer");
        Canvas2D::Instance()->ShutdownRenderer();
    }
    else
    {
        Record("Renderer::Shutdown");
        GetRenderer()->Shutdown();
    }
    deviceWindow_.reset();
}

DAL_Device* Application::GetRenderDevice() const
{
    const Renderer* renderer = PeekRenderer();
    return renderer ? renderer->GetDevice() : nullptr;
}

void Application::DestroyWindows()
{
    for (std::uint32_t index = 0; index < kWindowCount; ++index)
    {
        if (windows_[index])
        {
            Record("Window::Destroy");
            windows_[index]->Destroy();
            windows_[index].reset();
        }
        externalWindows_[index] = nullptr;
    }
}

void Application::StopServices()
{
    Record("ProjectLocales::DeleteInstance");
    ProjectLocales::DeleteInstance();
    // Before the input manager, which owns the input actions that the
    // registry's action objects point to.
    Record("DestroyActionFlagRegistry");
    DestroyActionFlagRegistry();
    Record("DestroyInputManager");
    DestroyInputManager();
    // Deleting the manager deletes the expression parser too.
    Record("DestroyStateMachineManager");
    DestroyStateMachineManager();
    Record("DestroyEnvelopeSetManager");
    DestroyEnvelopeSetManager();
    // Made again since the teardown's first deletion, or made on first use
    // without the scripts flag.
    if (ExistingScriptManager())
    {
        Record("delete ScriptManager");
        DestroyScriptManager();
    }
    Record("DestroyNetManager");
    DestroyNetManager();
    // The console overlay's window goes with it, unlinked from a GUI that
    // is still there.
    Record("delete OverlayList");
    OverlayList::DeleteInstance();
    Record("delete ResourceExtensions");
    resourceExtensions_.reset();
    Record("DestroyConsole");
    DestroyConsole();
    Record("HttpFileScheme::Uninstall");
    HttpFileScheme::Uninstall(GetResourceManager());
    Record("ResourceManager::Shutdown");
    GetResourceManager().Shutdown();
    Record("ModuleHolder::Reset");
    if (ModuleHolder* holder = ModuleHolder::Instance())
        holder->Reset();
    ModuleHolder::DeleteInstance();
    Record("ModuleInfoTable::DeleteInstance");
    ModuleInfoTable::DeleteInstance();
    Record("DestroyIdCounter");
    DestroyIdCounter();
    // Last: a fault while the services go still gets its report, and one
    // after them finds the handlers the process had before.
    Record("UninstallCrashHandler");
    UninstallCrashHandler();
    servicesStarted_ = false;
}
