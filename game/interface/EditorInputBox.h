#pragma once

#include "game/interface/EditorWidget.h"

#include <cstdint>
#include <string>

class InputDevice;
class InputManager;

// A one-row box in which the logic editor has a number or a short text
// typed on the keyboard. Editing begins with a start text, takes the keys
// that the kind of box accepts (a held key types again every 0.15 s), and
// finishes on Enter, or on Escape with the start text restored; the caller
// then reads the result.
class EditorInputBox : public EditorWidget
{
public:
    enum State : std::int32_t
    {
        kIdle = 0,
        kFinished = 1,
        kEditing = 2,
    };
    enum Kind : std::int32_t
    {
        kInteger = 1,
        kDecimal = 2,
        kText = 3,
    };
    // The most characters the box holds.
    static constexpr std::size_t kMaxLength = 253;
    static constexpr float kRepeatDelay = 0.15f;
    // The caret shows for the first half of its cycle.
    static constexpr float kBlinkCycle = 0.6f;
    // The key code that stands for no key.
    static constexpr std::uint32_t kNoKey = 123;

    void BeginEditInt(float atX, float atY, std::int32_t value);
    void BeginEditFloat(float atX, float atY, float value);
    void BeginEditText(float atX, float atY, std::int32_t kind, const char* startWith);
    // The first keyboard of the engine's input manager.
    void InitKeyboard();
    void InitKeyboard(InputManager& input);
    void Update(float seconds);
    // One character more, unless the box is full.
    void TypeChar(char c);
    // One character less, unless the box is empty.
    void Backspace();
    // While editing: the start text back, and finished.
    void Cancel();
    // While editing: finished.
    void Finish();
    bool IsFinished() const { return state_ == kFinished; }
    bool IsActive() const { return state_ > kIdle; }
    // Both end the edit. 0 for a box of another kind or an empty text; a
    // value too large for the type saturates.
    std::int32_t GetInt();
    float GetFloat();
    // Ends the edit; the text as typed, without the caret.
    const std::string& TakeText();
    void Draw() const;

    const std::string& GetText() const { return text_; }
    char GetCaret() const { return caret_; }

private:
    void Begin(float atX, float atY, std::int32_t newKind, const std::string& startWith);
    bool IsHeld(std::uint32_t keyCode) const;
    // Every key held now that the kind accepts.
    void TypeHeldKeys();

    // The typed text; the caret is drawn after it.
    std::string text_ = "input box";
    char caret_ = '_';
    std::string startText_;
    std::int32_t state_ = kIdle;
    std::int32_t kind_ = kInteger;
    float repeatTimer_ = 0.0f;
    float blinkTimer_ = 0.0f;
    std::uint32_t lastKey_ = kNoKey;
    InputDevice* keyboard_ = nullptr;
};
