#pragma once

#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceScreen.h"

#include "core/String.h"
#include "input/MouseButtonWatch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataReader;
class Gamepad;
class InputControls;
class InputDevice;
class InterfaceSounds;
class Keyboard;
class MemoryStream;
class Mouse;
class Text2D;

// The interface's view of mouse buttons 1 (left) and 2 (right) in one frame,
// and the pointer in screen units.
struct InterfaceMouseState
{
    static constexpr std::int32_t kButtons = 2;

    // Button 1 or 2; any other reads as up.
    bool IsHeld(std::int32_t button) const { return Valid(button) && held[button - 1]; }
    bool WentDown(std::int32_t button) const { return Valid(button) && down[button - 1]; }
    bool WentUp(std::int32_t button) const { return Valid(button) && up[button - 1]; }

    bool held[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    bool previous[kButtons] = {};
    float x = 0.0f;
    float y = 0.0f;

private:
    static bool Valid(std::int32_t button) { return button >= 1 && button <= kButtons; }
};

// The game's own interface: its fonts and screens, read from up to nine
// interface files "Parameters/InterfaceInit<n>.bml" (start-up) or
// "Parameters/Interface<n>.bml" (full), a "_PC" form of a file taking its
// place. Each file adds to what the earlier ones defined; IDs are not
// checked, and every look-up takes the first match.
//
// While the game runs it switches screens with their slide transitions,
// hands the shown screen the frame's input and draws it. A button that
// fires leaves its action in pendingAction for the game to read and clear.
class InterfaceManager : public GameScreens
{
public:
    static constexpr std::int32_t kFirstFile = 1;
    static constexpr std::int32_t kLastFile = 9;
    // The screen whose showing sets the main-screen flag.
    static constexpr std::int32_t kMainScreenId = 1;
    // ShowScreen's id for the current screen's back screen.
    static constexpr std::int32_t kBackScreen = -1;
    static constexpr std::int32_t kNoTransition = 0;
    static constexpr std::int32_t kSlideIn = 1;
    static constexpr std::int32_t kSlideOut = 2;
    static constexpr std::int32_t kSlideOutSound = 108;
    static constexpr std::int32_t kSlideInSound = 107;
    // Navigation requests: the order of a button's links; kNoNavigation for none.
    static constexpr std::int32_t kNavigateRight = 0;
    static constexpr std::int32_t kNavigateLeft = 1;
    static constexpr std::int32_t kNavigateUp = 2;
    static constexpr std::int32_t kNavigateDown = 3;
    static constexpr std::int32_t kNoNavigation = 4;
    // Seconds between two moves of a held stick.
    static constexpr float kPadRepeatSeconds = 0.2f;
    // The pulse swings between these at kPulseSpeed per second.
    static constexpr float kPulseLow = 0.5f;
    static constexpr float kPulseHigh = 0.95f;
    static constexpr float kPulseSpeed = 0.1f;

    static InterfaceManager& Instance();

    InterfaceManager();
    ~InterfaceManager();
    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

    // Replaces the whole interface by the start-up (initial) or the full
    // files. aspect is the back buffer's height / width; reference pixels
    // and font sizes follow the HUD quads' scale and width. betweenElements
    // runs after each element read, so that start-up can show a frame.
    void Load(float aspect, bool initial, const std::function<void()>& betweenElements = {});
    // Adds the elements of one file's bytes; false, and nothing added, when
    // they are no document or do not read whole.
    bool ReadFile(const void* data, std::size_t size, const InterfacePlacement& placement,
                  const std::function<void()>& betweenElements = {});
    // The files of the last Load of which no copy read whole, those
    // missing below a file of the game's own, or its first file when none
    // exists (each named on stderr): their screens are missing.
    const std::vector<String>& GetRefusedFiles() const { return refusedFiles_; }
    // What the errors call an interface file.
    static constexpr const char* kFileKind = "Interface file";
    // Deletes every screen and font, and forgets the refused files.
    void Clear();
    // Clear, and the pulse and the transition back to their start: the
    // interface as no game has used it yet.
    void Reset();
    // The path of interface file n, or empty when neither form exists.
    static String GetFileName(std::int32_t n, bool initial);
    // Its two forms: "Parameters/Interface<n>.bml", then the PC form
    // "Parameters/Interface<n>_PC.bml", which wins where both are there.
    static std::vector<String> GetFileForms(std::int32_t n, bool initial);
    // The keyboard and mouse of the engine's input manager; the pad is the
    // controls' current one. Nothing when the engine has no input.
    void InitInput(const InputControls* controls);
    // The devices InitInput takes, given directly; the pad is the
    // controller's current one, asked for anew each time.
    void SetInputDevices(Keyboard* keyboard, Mouse* mouse, const InputControls* controls);
    // Where press sounds and the slide sounds play; null for silence.
    void SetSounds(InterfaceSounds* sounds) { sounds_ = sounds; }
    void PlaySound(std::int32_t soundId) const;

    // Switches to the first screen with the ID (kBackScreen: the current
    // screen's back screen, nothing when it has none); the current one again
    // only right after loading or clearing. Unless immediate, the old screen
    // slides out and the new one slides in, each by its own move time.
    void ShowScreen(std::int32_t id, bool immediate) override;
    // The pulse, a running transition, then the current screen's input; no
    // input during a transition or while the console is open.
    void Update(float dt) override;
    // Counts the pad repeat down and carries out a navigation request.
    void UpdateNavigation(float dt) override;
    // The current screen, or the screen that slides.
    void Draw() override;
    std::int32_t GetCurrentScreenId() const override;
    InterfaceScreen* GetCurrentScreen() const { return GetScreenAt(static_cast<std::size_t>(currentScreen_)); }

    InterfaceScreen* FindScreen(std::int32_t id) const;
    Text2D* FindFont(std::int32_t id) const;
    std::size_t GetScreenCount() const { return screens_.size(); }
    InterfaceScreen* GetScreenAt(std::size_t index) const;
    std::size_t GetFontCount() const { return fonts_.size(); }
    std::int32_t GetCurrentScreenIndex() const { return currentScreen_; }
    // Set by Clear: the next screen shown is switched to even if current.
    bool IsForceShow() const { return forceShow_; }
    std::int32_t GetTransitionState() const { return transitionState_; }
    std::int32_t GetPreviousScreenIndex() const { return previousScreen_; }

    // On the first screen with screenId, its first window with windowId.
    void SetWindowY(std::int32_t screenId, std::int32_t windowId, float y) const;
    void SetWindowHeight(std::int32_t screenId, std::int32_t windowId, float h) const;
    // On every screen, the first button with the action: checks it when it
    // is a check box; sets its value whatever it is.
    void SetCheckedByAction(std::int32_t action) const;
    void SetSliderValueByAction(std::int32_t action, float value) const;

    InputDevice* GetKeyboardDevice() const;
    InputDevice* GetMouseDevice() const;
    Keyboard* GetKeyboard() const { return keyboard_; }
    Mouse* GetMouse() const { return mouse_; }
    bool IsPadConnected() const { return GetConnectedPad() != nullptr; }
    // The player's pad while it is connected, else null.
    Gamepad* GetConnectedPad() const;
    const InterfaceMouseState& GetMouseState() const { return mouseState_; }
    // The highlight pulse, 1.0 until screens run.
    float GetPulse() const { return pulse_; }
    // The game may ask for a move of the focus too (kNavigateRight..Down).
    std::int32_t GetNavigationRequest() const { return navigationRequest_; }
    void SetNavigationRequest(std::int32_t direction) { navigationRequest_ = direction; }
    float GetPadRepeatTimer() const { return padRepeatTimer_; }
    void SetPadRepeatTimer(float seconds) { padRepeatTimer_ = seconds; }
    bool IsMainScreenShown() const { return mainScreenShown_.load(std::memory_order_acquire); }
    void SetMainScreenShown(bool shown) { mainScreenShown_.exchange(shown, std::memory_order_acq_rel); }
    bool IsSecondScreenFlagSet() const { return secondScreenFlag_.load(std::memory_order_acquire); }
    void SetSecondScreenFlag(bool on) { secondScreenFlag_.exchange(on, std::memory_order_acq_rel); }

    // What the game reads of the buttons: the action of the last one that
    // fired (0 for none; the game clears it), the state of the last check
    // box, the value of the last slider and the step of the last selector;
    // and the start action of the screen shown last.
    std::int32_t pendingAction = 0;
    std::uint8_t toggleState = 0;
    float sliderValue = 0.0f;
    std::int32_t stepDirection = 0;
    std::int32_t startAction = 0;

private:
    struct FontEntry
    {
        std::int32_t id = 0;
        std::unique_ptr<Text2D> font;
    };

    // Bytes known to read whole.
    void ReadWholeDocument(MemoryStream& stream, const InterfacePlacement& placement,
                           const std::function<void()>& betweenElements);
    void ReadDocument(DataReader& reader, const InterfacePlacement& placement,
                      const std::function<void()>& betweenElements);
    // False for an element of another name.
    bool ReadElement(DataReader& reader, const char* name, const InterfacePlacement& placement);
    void ReadFont(DataReader& reader);
    std::int32_t FindScreenIndex(std::int32_t id) const;
    void StartTransition(std::int32_t state, float seconds, std::int32_t soundId);
    void StopPadVibration() const;
    void ReadMouse();

    std::vector<FontEntry> fonts_;
    std::vector<std::unique_ptr<InterfaceScreen>> screens_;
    std::vector<String> refusedFiles_;
    std::int32_t currentScreen_ = 0;
    std::int32_t previousScreen_ = 0;
    bool forceShow_ = true;
    std::int32_t transitionState_ = kNoTransition;
    float transitionTime_ = 0.0f;
    float aspect_ = 0.0f;
    float pulse_ = 1.0f;
    float pulseSpeed_ = -kPulseSpeed;
    std::int32_t navigationRequest_ = kNoNavigation;
    float padRepeatTimer_ = 0.0f;
    InterfaceMouseState mouseState_;
    MouseButtonWatch buttonWatch_;
    Keyboard* keyboard_ = nullptr;
    Mouse* mouse_ = nullptr;
    const InputControls* controls_ = nullptr;
    InterfaceSounds* sounds_ = nullptr;
    std::atomic<bool> mainScreenShown_{false};
    std::atomic<bool> secondScreenFlag_{false};
};
