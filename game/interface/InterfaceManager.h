#pragma once

#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceScreen.h"

#include "core/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DataReader;
class InputDevice;
class Text2D;

// The game's own interface: its fonts and screens, read from up to nine
// interface files "Parameters/InterfaceInit<n>.bml" (start-up) or
// "Parameters/Interface<n>.bml" (full), a "_PC" form of a file taking its
// place. Each file adds to what the earlier ones defined; IDs are not
// checked, and every look-up takes the first match.
class InterfaceManager
{
public:
    static constexpr std::int32_t kFirstFile = 1;
    static constexpr std::int32_t kLastFile = 9;
    // The screen whose showing sets the main-screen flag.
    static constexpr std::int32_t kMainScreenId = 1;

    static InterfaceManager& Instance();

    InterfaceManager();
    ~InterfaceManager();
    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

    // Replaces the whole interface by the start-up (initial) or the full
    // files. aspect is the back buffer's height / width; reference pixels
    // and font sizes follow the HUD quads' scale and width.
    void Load(float aspect, bool initial);
    // Adds the elements of one file's bytes; false when it is no document.
    bool ReadFile(const void* data, std::size_t size, const InterfacePlacement& placement);
    // Deletes every screen and font.
    void Clear();
    // The path of interface file n, or empty when neither form exists.
    static String GetFileName(std::int32_t n, bool initial);
    // The keyboard and mouse of the engine's input manager; the pad is the
    // player input controller's, made here when the engine has input.
    void InitInput();

    InterfaceScreen* FindScreen(std::int32_t id) const;
    Text2D* FindFont(std::int32_t id) const;
    std::size_t GetScreenCount() const { return screens_.size(); }
    InterfaceScreen* GetScreenAt(std::size_t index) const;
    std::size_t GetFontCount() const { return fonts_.size(); }
    std::int32_t GetCurrentScreenIndex() const { return currentScreen_; }
    // Set by Clear: the next screen shown is switched to even if current.
    bool IsForceShow() const { return forceShow_; }
    std::int32_t GetTransitionState() const { return transitionState_; }

    // On the first screen with screenId, its first window with windowId.
    void SetWindowY(std::int32_t screenId, std::int32_t windowId, float y) const;
    void SetWindowHeight(std::int32_t screenId, std::int32_t windowId, float h) const;
    // On every screen, the first button with the action: checks it when it
    // is a check box; sets its value whatever it is.
    void SetCheckedByAction(std::int32_t action) const;
    void SetSliderValueByAction(std::int32_t action, float value) const;

    InputDevice* GetKeyboardDevice() const { return keyboard_; }
    InputDevice* GetMouseDevice() const { return mouse_; }
    bool IsPadConnected() const;
    // The highlight pulse, 1.0 until screens run.
    float GetPulse() const { return pulse_; }
    bool IsMainScreenShown() const { return mainScreenShown_.load(std::memory_order_acquire); }
    void SetMainScreenShown(bool shown) { mainScreenShown_.exchange(shown, std::memory_order_acq_rel); }
    bool IsSecondScreenFlagSet() const { return secondScreenFlag_.load(std::memory_order_acquire); }
    void SetSecondScreenFlag(bool on) { secondScreenFlag_.exchange(on, std::memory_order_acq_rel); }

private:
    struct FontEntry
    {
        std::int32_t id = 0;
        std::unique_ptr<Text2D> font;
    };

    void ReadDocument(DataReader& reader, const InterfacePlacement& placement);
    // False for an element of another name.
    bool ReadElement(DataReader& reader, const char* name, const InterfacePlacement& placement);
    void ReadFont(DataReader& reader);

    std::vector<FontEntry> fonts_;
    std::vector<std::unique_ptr<InterfaceScreen>> screens_;
    std::int32_t currentScreen_ = 0;
    bool forceShow_ = true;
    std::int32_t transitionState_ = 0;
    float pulse_ = 1.0f;
    InputDevice* keyboard_ = nullptr;
    InputDevice* mouse_ = nullptr;
    std::atomic<bool> mainScreenShown_{false};
    std::atomic<bool> secondScreenFlag_{false};
};
