#pragma once

#include "game/interface/ActionIds.h"

#include "core/WString.h"

#include <cstdint>
#include <map>
#include <string_view>

class DataElement;
class GameOptions;
class InterfaceButton;
class InterfaceManager;
class InterfaceScreen;

// The key assignment screen and the key labels of the flight commands. The
// flight commands' keys are the keyboard keys of the flight screen's buttons;
// the assignment screen shows one button per command and captures a new key
// for it, a key belonging to one command only. Non-default keys go into the
// profile as "kbdbtn_<action>" values. Key codes are Windows virtual-key
// codes, as the profile stores them.
class KeyBindingScreen
{
public:
    static constexpr std::int32_t kFlightScreen = 3;
    static constexpr std::int32_t kScreen = 20;
    // Carries a copy of the context action's key.
    static constexpr std::int32_t kMovieScreen = 30;
    static constexpr char16_t kMarkupDelimiter = 0xE001;

    // On the game's interface and options.
    static KeyBindingScreen& Instance();

    KeyBindingScreen(InterfaceManager& interface, GameOptions& options);

    // "TolvVK_<name>" of a key of the table; null for any other code.
    static const char* GetKeyName(std::int32_t code);
    // The flight command named "H_ACTION_<name>", in any letter case; -1 for
    // none.
    static std::int32_t FindActionByName(std::string_view name);
    // What the screens show for a key: its translated name, "not assigned"
    // for 0 or "unknown" for a key outside the table.
    static WString GetKeyLabel(std::int32_t code);

    // The key the keyboard's last event of the frame pressed, when the table
    // has it; 0 otherwise (auto-repeats and releases included).
    std::int32_t GetPressedKey() const;
    // Every frame: applies bindings read before the flight screen existed,
    // and on the assignment screen captures keys and takes the screen's
    // pending action for itself.
    void Update();
    // The screen was shown.
    void Refresh();
    void BeginCapture(std::int32_t action);
    // Gives the key to the action and takes it from any other.
    void Assign(std::int32_t action, std::int32_t key);
    void ResetToDefaults();
    // Takes the assignment screen's own keys (back, defaults) away while a
    // key is captured, so the captured key cannot fire them.
    void SetShortcutsSuspended(bool suspended);
    // The caption of an assignment button: the command's name, a gap, and
    // its key right-aligned (blinking while captured).
    void DrawLabel(InterfaceButton& button) const;
    void RedrawAll() const;
    void ApplyPending();
    // The profile's DATA element.
    void WriteBindings(DataElement& element) const;
    void LoadBindings(const DataElement& element);
    // Replaces each U+E001 <command name> U+E001 by the label of that
    // command's key; unknown names stay as they are.
    void ExpandKeyPlaceholders(WString& text) const;

    std::int32_t GetCaptureAction() const { return captureAction_; }
    bool HasPendingBindings() const { return !pending_.empty(); }

private:
    InterfaceScreen* GetScreen(std::int32_t id) const;
    // A key button of the flight screen with that action and a default key.
    InterfaceButton* FindBoundButton(const InterfaceScreen& flight, std::int32_t action) const;
    void StopCapture();
    void RedrawLabelOf(std::int32_t action) const;
    // Sets the flight button's key, and the movie screen's copy for the
    // context action.
    void SetKey(InterfaceButton& button, std::int32_t key) const;
    void Bind(std::int32_t action, std::int32_t key) const;

    InterfaceManager& interface_;
    GameOptions& options_;
    std::int32_t captureAction_ = 0;
    std::map<std::int32_t, std::int32_t> pending_;
};
