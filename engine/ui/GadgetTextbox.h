#pragma once

#include "ui/Gadget.h"

#include <string>

// A one-line text edited from key records, with a prompt drawn against its
// left edge and a caret that blinks while it has the focus. The text stays
// UTF-8: a typed character goes in as its UTF-8 bytes. A left-aligned text
// wider than the box scrolls so that the caret stays in view.
class GadgetTextbox : public Gadget
{
public:
    static constexpr std::int32_t kTypeId = 5;
    static constexpr float kCaretPeriod = 0.8f;
    static constexpr float kCaretShown = 0.4f;
    // The buffer grows by this many bytes when full.
    static constexpr std::int32_t kGrowStep = 4;

    // prompt may be null (no prompt) and is copied.
    GadgetTextbox(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height,
                  const char* text, const char* prompt, std::int32_t maxTextLength, bool readOnly);

    const char* GetClassName() const override { return "GadgetTextbox"; }
    std::int32_t GetTypeId() const override { return kTypeId; }
    void Update(float seconds) override;
    void SetText(const char* text) override;
    void Draw() override;
    void DrawInState(const Gadget* gadget, std::int32_t state) override;
    void OnKeyInput(const GadgetPointer& pointer) override;

    // A byte index into the text.
    std::int32_t GetCursor() const { return cursor_; }
    bool IsReadOnly() const { return readOnly_; }
    float GetCaretTimer() const { return caretTimer_; }
    // A character was refused because the text is at its longest; cleared
    // once the text gets shorter or is set.
    bool IsFull() const { return full_; }
    // The byte where the shown part of the text begins.
    std::int32_t GetShownStart() const { return shownStart_; }

private:
    void ApplyReleasedKey(std::uint32_t keyCode);
    // One UTF-16 character, a surrogate pair in both units.
    void InsertCharacter(const char16_t (&character)[2]);
    std::int32_t TextLength() const;
    // The byte where the character before, or after, the one at the byte
    // index starts: edits and the caret step over whole characters.
    std::int32_t PreviousCharacter(std::int32_t at) const;
    std::int32_t NextCharacter(std::int32_t at) const;
    // The prompt and the text in the style in use; false without one.
    bool DrawTexts(std::uint32_t textColor, std::uint32_t textAlpha);
    void DrawCaret();
    // Moves the shown part so that the caret is in the box.
    void ScrollToCaret(const Text2D& style);

    bool readOnly_;
    float caretTimer_ = 0.0f;
    std::int32_t cursor_ = 0;
    std::int32_t shownStart_ = 0;
    bool full_ = false;
    bool hasPrompt_;
    std::string prompt_;
};
