#pragma once

#include "app/ApplicationBase.h"
#include "app/ApplicationSettings.h"
#include "app/ServiceApplication.h"
#include "app/StartupSettings.h"
#include "core/EventListener.h"
#include "core/RefHolder.h"
#include "core/Stopwatch.h"
#include "core/String.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class DAL_Device;
class DAL_Window;
class ResourceExtensions;
class SdlVideoHold;
class Window;
class WindowIcon;
class WindowObjectWin32;
struct MonitorInfo;

// The process-wide application: owns the flags word, the integer settings,
// up to four windows (slot 0 is the main window) and the services object,
// and runs one engine frame per Update. Creating it starts the engine
// services in a fixed order; destroying it stops them again in a fixed
// order. Main thread only.
class Application : public ApplicationBase, public EventListener
{
public:
    using Settings = std::map<std::int32_t, std::int32_t>;
    // Sees the name of every start-up and teardown step just before it runs.
    using StepRecorder = std::function<void(const char* step)>;

    static constexpr std::uint32_t kWindowCount = 4;
    static constexpr std::size_t kFlagCount = 32;
    // With this flag the windows' queues are not drained in the frame.
    static constexpr std::size_t kFlagNoWindowUpdate = 2;
    // With this flag the system's event queue is not read in the frame.
    static constexpr std::size_t kFlagNoMessages = 3;

    Application();
    ~Application() override;

    // Made on first use; DestroyInstance deletes it.
    static Application& Instance();
    static void DestroyInstance();

    // Copies flags and settings, makes the services object and names the
    // application; then Start.
    virtual bool Create(const char* name, const std::uint32_t& flags, const Settings& settings,
                        const MonitorInfo* monitor);
    // Starts the engine services; true when the services object and then
    // the application reached the initialised state. Without a monitor the
    // primary one is used, and with none at all the windows are not centred.
    virtual bool Start(const MonitorInfo* monitor);
    // The services that the flags word asks for; false only when a required
    // window or render device could not be made.
    bool CreateSubsystems(const MonitorInfo* monitor);

    // One engine frame; false tells the caller to leave its main loop.
    bool Update(float dt) override;
    // Waits up to the time for an event from the window system, which the
    // next Update then takes; true when one is there. 0 only looks.
    bool WaitForEvent(std::uint32_t timeoutMs);
    // Runs frames itself until the main window asks to close or a listener
    // stops or shuts the application down.
    bool Run() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool Shutdown() override;

    // The activation record: its second word is 2 when the application
    // became active.
    void OnEvent(void* eventData) override;

    // Hands every pending system event to the window it is addressed to.
    bool ProcessMessages();
    // The system events taken so far, whatever they were addressed to: a
    // frame that took one may have a window to draw afresh.
    std::uint64_t GetEventsTaken() const { return eventsTaken_; }

    // Bits above 31 throw std::out_of_range.
    bool TestFlag(std::size_t bit) const;
    void SetFlag(std::size_t bit, bool value);
    std::uint32_t GetFlags() const { return static_cast<std::uint32_t>(flags_.to_ulong()); }

    // 0 for an absent setting, which stays absent.
    std::int32_t GetSetting(std::int32_t id) const;
    void SetSetting(std::int32_t id, std::int32_t value) { settings_[id] = value; }
    const Settings& GetSettings() const { return settings_; }

    // Null above slot 3 and for an empty slot.
    Window* GetWindow(std::uint32_t index) const;
    // Puts a new window without a system window into an empty slot; null
    // above slot 3, for a taken slot and when memory ran out.
    Window* OpenWindow(std::uint32_t index);
    // A window made elsewhere that start-up adopts into that slot.
    bool SetExternalWindow(WindowObjectWin32* object, std::uint32_t index);
    WindowObjectWin32* GetExternalWindow(std::uint32_t index) const;
    void ActivateWindow(std::uint32_t index);
    // -1 when no window has the focus.
    std::int32_t GetFocusedWindowIndex() const;
    bool CaptureMouse();
    bool ReleaseMouse();
    void SetIcon(WindowIcon* icon) { icon_ = icon; }
    WindowIcon* GetIcon() const { return icon_; }

    // app.ini at a path, the user's copy of it and the installation
    // folder's copy.
    bool ReadIni(const String& path) { return settingsFile_.ReadIni(path); }
    bool WriteIni(const String& path) { return settingsFile_.WriteIni(path); }
    bool LoadIni() { return settingsFile_.LoadIni(); }
    bool SaveIni() { return settingsFile_.SaveIni(); }
    bool LoadInstalledIni() { return settingsFile_.LoadInstalledIni(); }
    bool SaveInstalledIni() { return settingsFile_.SaveInstalledIni(); }

    // Set before Create to see the order in which the services start and stop.
    void SetStepRecorder(StepRecorder recorder) { stepRecorder_ = std::move(recorder); }
    // The renderer's device: null unless the render device flag asked for one
    // and the renderer could start.
    DAL_Device* GetRenderDevice() const;
    // The window the renderer's device draws into; null while it has none.
    DAL_Window* GetDeviceWindow() const { return deviceWindow_.get(); }
    // What start-up took from the settings for the renderer and the sound
    // system; empty when their flags were clear.
    const std::optional<RendererStart>& GetRendererStart() const { return rendererStart_; }
    const std::optional<SoundStart>& GetSoundStart() const { return soundStart_; }

    // A program that is nothing without its window asks for it before
    // Create: then Create fails when the main window or the render device
    // on it cannot be made, and GetStartFailure tells why.
    void SetScreenRequired(bool required) { screenRequired_ = required; }
    // Empty unless a required window or render device could not be made.
    const std::string& GetStartFailure() const { return startFailure_; }

    ServiceApplication* GetServices() const { return services_.get(); }
    float GetTimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // The version of the app.ini last read or written.
    std::uint32_t GetSaveCount() const { return settingsFile_.GetSaveCount(); }

private:
    static void CheckFlagBit(std::size_t bit);
    // Input, system events and window queues of one frame; false when the
    // main window asked to close or a stop signal came.
    bool RunFrameInput(float dt);
    bool OwnsHandle(const void* handle) const;

    // Between two start-up stages: the step recorder hears of the next, and
    // the boot image shows again when its last frame is old.
    void Record(const char* step) const;
    // The services that do not depend on the flags.
    void StartServices();
    // The list's record at setting 8, else the given monitor.
    const MonitorInfo* ChooseMonitor(const MonitorInfo* monitor);
    // A window size larger than the monitor is brought within it, with a
    // line on stderr naming the settings and the files they came from.
    void FitWindowToMonitor(const MonitorInfo* monitor);
    // "ScreenWidth 1280 of [file]", or without the file where no file gave it.
    std::string SizeSettingOrigin(std::int32_t setting, const char* key) const;
    // " (the window's size is ...)" where a settings file gave it, for a
    // failure to make the window; empty otherwise.
    std::string WindowSizeOrigin() const;
    void ApplySystemModes();
    void AdoptExternalWindows(const MonitorInfo* monitor);
    std::int32_t WindowStyleFlags() const;
    void CreateMainWindow(const MonitorInfo* monitor, std::int32_t styleFlags);
    // Centred on the monitor, or at the window position settings.
    void PlaceWindow(Window& window, const MonitorInfo* monitor);
    bool HasMainWindow() const;
    // What the display or SDL said about the latest failure.
    std::string DisplayFailure() const;
    void InstallModuleSlot(std::int32_t index, std::size_t infoFlag);
    void CreateRenderDevice(const MonitorInfo* monitor, std::int32_t styleFlags);
    void StartSound();
    void ShutdownRenderer();
    void DestroyWindows();
    void StopServices();

    float timeScale_ = 1.0f;
    Stopwatch stopwatch_;
    std::uint64_t eventsTaken_ = 0;
    std::unique_ptr<ServiceApplication> services_;
    std::unique_ptr<Window> windows_[kWindowCount];
    WindowObjectWin32* externalWindows_[kWindowCount] = {};
    std::bitset<kFlagCount> flags_;
    Settings settings_;
    ApplicationSettings settingsFile_{flags_, settings_};
    WindowIcon* icon_ = nullptr;
    StepRecorder stepRecorder_;
    bool servicesStarted_ = false;
    std::unique_ptr<ResourceExtensions> resourceExtensions_;
    std::optional<RendererStart> rendererStart_;
    std::optional<SoundStart> soundStart_;
    // The renderer's device draws into this; it goes after the renderer's
    // shutdown.
    std::unique_ptr<DAL_Window> deviceWindow_;
    // The display stays open from the first look at the monitors to the
    // end, so that the window is made on the connection they were read on.
    std::unique_ptr<SdlVideoHold> videoHold_;
    bool screenRequired_ = false;
    std::string startFailure_;
};
