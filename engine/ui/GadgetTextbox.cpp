/*
 * Edits one line of UTF-8 text and draws it with a prompt and a blinking caret. OnKeyInput sends
 * released keys to ApplyReleasedKey and typed characters to InsertCharacter; both work on the base
 * class's text buffer at cursor_, a byte index that has to stay on a character boundary. Drawing
 * goes through DrawTexts, which has ScrollToCaret choose shownStart_, the first byte to show, from
 * the cursor and the box width. DrawCaret measures from that byte, so it has to run after
 * DrawTexts.
 */
#include "ui/GadgetTextbox.h"

#include "core/Utf8Append.h"
#include "ui/Canvas2D.h"
#include "ui/GuiManager.h"
#include "ui/Layer2DVertex.h"
#include "ui/Text2D.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kTextboxReturn = 13;
constexpr std::uint32_t kTextboxBackspace = 8;
constexpr std::uint32_t kTextboxDelete = 46;
constexpr std::uint32_t kTextboxLeft = 37;
constexpr std::uint32_t kTextboxRight = 39;
constexpr std::uint32_t kTextboxHome = 36;
constexpr std::uint32_t kTextboxEnd = 35;
// The prompt ends this far left of the box.
constexpr float kTextboxPromptGap = 0.01f;

// A UTF-8 character's further bytes are 10xxxxxx.
bool IsTextboxTrailByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}
} // namespace

// The base has stored the text before cursor_ is set, so the caret starts at the end. hasPrompt_
// tells a null prompt from an empty one, which prompt_ alone cannot.
GadgetTextbox::GadgetTextbox(std::intptr_t id, const char* name, float centreX, float centreY, float width,
                             float height, const char* text, const char* prompt, std::int32_t maxTextLength,
                             bool readOnly)
    : Gadget(id, name, centreX, centreY, width, height, text, maxTextLength), readOnly_(readOnly),
      cursor_(TextLength()), hasPrompt_(prompt != nullptr), prompt_(prompt != nullptr ? prompt : "")
{
    SetTextAlignment(kAlignCentreY);
}

std::int32_t GadgetTextbox::TextLength() const
{
    // The buffer is padded with zero bytes, so the text ends at the first zero and not at the
    // buffer's size.
    return static_cast<std::int32_t>(std::strlen(GetText()));
}

void GadgetTextbox::Update(float seconds)
{
    Gadget::Update(seconds);
    // The timer wraps within the period, 0.75 + 0.1 giving 0.05, and stands still without the
    // focus.
    if (IsFocused() && !readOnly_)
        caretTimer_ = std::fmod(caretTimer_ + seconds, kCaretPeriod);
}

void GadgetTextbox::SetText(const char* text)
{
    Gadget::SetText(text);
    cursor_ = TextLength();
    shownStart_ = 0;
    full_ = false;
}

void GadgetTextbox::ApplyReleasedKey(std::uint32_t keyCode)
{
    std::string& buffer = TextBuffer();
    const std::int32_t length = TextLength();
    switch (keyCode)
    {
    case kTextboxReturn:
        SetFocused(false);
        break;
    case kTextboxBackspace:
        if (length > 0 && cursor_ > 0)
        {
            const std::int32_t start = PreviousCharacter(cursor_);
            buffer.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(cursor_ - start));
            // Erasing shortened the string, so zeros are added at the end to bring it back to its
            // capacity.
            buffer.resize(static_cast<std::size_t>(TextCapacity()), '\0');
            cursor_ = start;
            full_ = false;
        }
        break;
    case kTextboxDelete:
        if (length > 0 && cursor_ < length)
        {
            const std::int32_t end = NextCharacter(cursor_);
            buffer.erase(static_cast<std::size_t>(cursor_), static_cast<std::size_t>(end - cursor_));
            buffer.resize(static_cast<std::size_t>(TextCapacity()), '\0');
            full_ = false;
        }
        break;
    case kTextboxLeft:
        if (cursor_ > 0)
            cursor_ = PreviousCharacter(cursor_);
        break;
    case kTextboxRight:
        if (cursor_ < length)
            cursor_ = NextCharacter(cursor_);
        break;
    case kTextboxHome:
        cursor_ = 0;
        break;
    case kTextboxEnd:
        cursor_ = length;
        break;
    default:
        break;
    }
}

std::int32_t GadgetTextbox::PreviousCharacter(std::int32_t at) const
{
    const char* text = GetText();
    // at must be above 0. In the bytes 61 C3 A9, stepping back from 3 passes the trail byte at 2
    // and stops at 1.
    std::int32_t start = at - 1;
    while (start > 0 && IsTextboxTrailByte(text[start]))
        --start;
    return start;
}

std::int32_t GadgetTextbox::NextCharacter(std::int32_t at) const
{
    const char* text = GetText();
    const std::int32_t length = TextLength();
    std::int32_t end = at + 1;
    while (end < length && IsTextboxTrailByte(text[end]))
        ++end;
    return end;
}

void GadgetTextbox::InsertCharacter(const char16_t (&character)[2])
{
    std::uint32_t code = character[0];
    // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    // Half a pair has no UTF-8 form and is dropped.
    if (code >= 0xD800 && code <= 0xDBFF && character[1] >= 0xDC00 && character[1] <= 0xDFFF)
        code = 0x10000 + ((code - 0xD800) << 10) + (character[1] - 0xDC00u);
    else if (code >= 0xD800 && code <= 0xDFFF)
        return;
    std::string encoded;
    AppendUtf8(code, encoded);
    const auto size = static_cast<std::int32_t>(encoded.size());
    // Grow in steps until the bytes fit, or drop the character.
    while (TextLength() + size > TextCapacity())
    {
        if (!GrowText(kGrowStep))
        {
            full_ = true;
            return;
        }
    }
    std::string& buffer = TextBuffer();
    buffer.insert(static_cast<std::size_t>(cursor_), encoded);
    // The loop above made sure of at least size spare bytes, so cutting back to the capacity
    // removes padding and no text.
    buffer.resize(static_cast<std::size_t>(TextCapacity()), '\0');
    cursor_ += size;
}

void GadgetTextbox::OnKeyInput(const GadgetPointer& pointer)
{
    if (IsFocused() && GuiManager::Instance().IsFocus(this) && !readOnly_)
    {
        // Text comes as the window system typed it, whatever the keyboard's
        // layout or input method; the keys only edit and move.
        for (const KeyRecord& record : pointer.keys)
        {
            // Keys such as Backspace may also arrive as typed control characters; the range test
            // keeps those out of the text, since the released key does the work.
            if (record.state == KeyRecord::kReleased)
                ApplyReleasedKey(record.keyCode);
            else if (record.state == KeyRecord::kTyped && record.character[0] >= 0x20 && record.character[0] != 0x7F)
                InsertCharacter(record.character);
            RefreshWideText();
        }
        // Zero lies in the shown part of the period, so the caret is visible right after input.
        caretTimer_ = 0.0f;
    }
    Gadget::OnKeyInput(pointer);
}

bool GadgetTextbox::DrawTexts(std::uint32_t textColor, std::uint32_t textAlpha)
{
    Text2D* style = TextStyleIn(textColor, textAlpha);
    if (style == nullptr)
        return false;
    const GadgetRect& rect = GetRect();
    if (hasPrompt_)
        style->DrawTextAt(rect.left - kTextboxPromptGap, (rect.top + rect.bottom) / 2.0f,
                          kAlignRight | kAlignCentreY, prompt_.c_str());
    float x = 0.0f;
    float y = 0.0f;
    GetTextPosition(x, y);
    ScrollToCaret(*style);
    if (shownStart_ == 0)
    {
        style->DrawWideTextAt(x, y, GetTextAlignment(), GetWideText());
        return true;
    }
    WString shown;
    shown.AssignUtf8(GetText() + shownStart_, static_cast<std::uint32_t>(TextLength() - shownStart_));
    style->DrawWideTextAt(x, y, GetTextAlignment(), shown);
    return true;
}

void GadgetTextbox::ScrollToCaret(const Text2D& style)
{
    const std::uint32_t alignment = GetTextAlignment();
    const GadgetRect& rect = GetRect();
    const float room = rect.Width();
    // Centred and right-aligned text is not scrolled, nor is text in a box without width.
    if ((alignment & (kAlignCentreX | kAlignRight)) != 0 || room <= 0.0f)
    {
        shownStart_ = 0;
        return;
    }
    const char* text = GetText();
    const auto widthOf = [&style, text](std::int32_t from, std::int32_t to) {
        WString piece;
        piece.AssignUtf8(text + from, static_cast<std::uint32_t>(to - from));
        return style.GetWidthWide(piece, -1);
    };
    // The cursor may have moved left of the shown part, and widthOf needs a range that does not
    // run backwards.
    if (shownStart_ > cursor_)
        shownStart_ = cursor_;
    // Whole characters from the left until the caret fits.
    while (shownStart_ < cursor_ && widthOf(shownStart_, cursor_) > room)
        shownStart_ = NextCharacter(shownStart_);
    // Back to the left as far as the box still takes, so that deleting
    // brings the text back into view.
    std::int32_t earlier = shownStart_;
    // With one-byte characters 0.1 wide, a box 0.55 wide and the caret after the tenth, the start
    // has moved to 5. Deleting the last two lets it go back to 3, since 0.5 fits and 0.6 does not.
    while (earlier > 0)
    {
        const std::int32_t previous = PreviousCharacter(earlier);
        if (widthOf(previous, cursor_) > room)
            break;
        earlier = previous;
    }
    shownStart_ = earlier;
}

void GadgetTextbox::DrawCaret()
{
    // Needs a text style in use; Draw calls this only after DrawTexts has found one.
    Text2D& style = *CurrentTextStyle();
    const WString& text = GetWideText();
    // The cursor counts bytes; the UTF-16 text measures what they show.
    WString before;
    before.AssignUtf8(GetText() + shownStart_, static_cast<std::uint32_t>(cursor_ - shownStart_));
    const float all = style.GetWidthWide(text, -1);
    const float ahead = style.GetWidthWide(before, -1);
    Canvas2D& canvas = *Canvas2D::Instance();
    const float pixels = static_cast<float>(canvas.GetWidth());
    // The line height is in pixels and is divided by the canvas width, so 24 on a canvas of 1200
    // gives 0.02. A canvas without width gives a caret of no height.
    const float h = pixels > 0.0f ? static_cast<float>(style.GetLineHeight()) / pixels : 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    GetTextPosition(x, y);
    const std::uint32_t alignment = GetTextAlignment();
    // x is the left end, the middle or the right end of the text, by alignment. For text 0.4 wide
    // with 0.1 of it before the caret, the offset is 0.1, -0.1 or -0.3. The last two need the
    // whole width, which matches what is drawn because those alignments do not scroll.
    if (alignment == 0 || alignment == kAlignBottom || alignment == kAlignCentreY)
        x += ahead;
    else if ((alignment & kAlignCentreX) != 0)
        x += ahead - all / 2.0f;
    else if ((alignment & kAlignRight) != 0)
        x += ahead - all;
    if ((alignment & kAlignBottom) != 0)
        y -= h;
    else if ((alignment & kAlignCentreY) != 0)
        y -= h / 2.0f;
    // Setting the whole top byte keeps the caret opaque whatever alpha the text has.
    const Vector4 colour = UnpackLayer2DColour(GetTextColor(kAllStates) | 0xFF000000u);
    canvas.DrawLine(x, y, &colour, x, y + h, &colour);
}

void GadgetTextbox::Draw()
{
    if (IsHidden())
        return;
    Gadget::Draw();
    if (!DrawTexts(GetTextColor(kAllStates), GetTextAlpha(kAllStates) << 24))
        return;
    if (IsFocused() && !readOnly_ && std::fmod(caretTimer_, kCaretPeriod) <= kCaretShown)
        DrawCaret();
}

void GadgetTextbox::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    Gadget::DrawInState(gadget, state);
    const VisualState& shown = StateRecord(StateFor(this, gadget, state));
    DrawTexts(shown.textColor, shown.textAlpha);
}
