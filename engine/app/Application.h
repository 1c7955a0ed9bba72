#pragma once

#include "app/ApplicationBase.h"
#include "app/ServiceApplication.h"
#include "core/EventListener.h"
#include "core/Stopwatch.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class Window;
class WindowIcon;
class WindowObjectWin32;
struct MonitorInfo;

// The process-wide application: owns the flags word, the integer settings,
// up to four windows (slot 0 is the main window) and the services object,
// and runs one engine frame per Update. Main thread only.
class Application : public ApplicationBase, public EventListener
{
public:
    using Settings = std::map<std::int32_t, std::int32_t>;

    static constexpr std::uint32_t kWindowCount = 4;
    static constexpr std::size_t kFlagCount = 32;
    // With this flag the windows' queues are not drained in the frame.
    static constexpr std::size_t kFlagNoWindowUpdate = 2;
    // With this flag the system's event queue is not read in the frame.
    static constexpr std::size_t kFlagNoMessages = 3;

    Application() = default;
    ~Application() override;

    // Made on first use; DestroyInstance deletes it.
    static Application& Instance();
    static void DestroyInstance();

    // Copies flags and settings, makes the services object and names the
    // application; then Start.
    virtual bool Create(const char* name, const std::uint32_t& flags, const Settings& settings,
                        const MonitorInfo* monitor);
    // True when the application reached the initialised state.
    virtual bool Start(const MonitorInfo* monitor);

    // One engine frame; false tells the caller to leave its main loop.
    bool Update(float dt) override;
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

    ServiceApplication* GetServices() const { return services_.get(); }
    float GetTimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    std::uint32_t GetSaveCount() const { return saveCount_; }
    void SetSaveCount(std::uint32_t count) { saveCount_ = count; }

private:
    static void CheckFlagBit(std::size_t bit);
    // Input, system events and window queues of one frame; false when the
    // main window asked to close.
    bool RunFrameInput(float dt);
    bool OwnsHandle(const void* handle) const;

    float timeScale_ = 1.0f;
    Stopwatch stopwatch_;
    std::unique_ptr<ServiceApplication> services_;
    std::unique_ptr<Window> windows_[kWindowCount];
    WindowObjectWin32* externalWindows_[kWindowCount] = {};
    std::uint32_t saveCount_ = 0;
    std::bitset<kFlagCount> flags_;
    Settings settings_;
    WindowIcon* icon_ = nullptr;
};
