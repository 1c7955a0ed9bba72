#include "ui/GadgetTextbox.h"

#include "core/Utf8Append.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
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
constexpr std::uint32_t kTextboxControl = 17;
// The prompt ends this far left of the box.
constexpr float kTextboxPromptGap = 0.01f;

// Space, digits, letters and the punctuation keys.
bool IsTextboxTypingKey(std::uint32_t code)
{
    return code == 32 || (code >= 48 && code <= 90) || (code >= 186 && code <= 191) || code == 220 || code == 222;
}

bool IsTextboxControlDown()
{
    InputManager* input = ExistingInputManager();
    const InputDeviceList* keyboards = input != nullptr ? input->GetDeviceSlot(InputDeviceType::kKeyboard) : nullptr;
    if (keyboards == nullptr || keyboards->GetCount() == 0)
        return false;
    const auto* keyboard = dynamic_cast<const Keyboard*>(keyboards->GetDevice(0));
    return keyboard != nullptr && keyboard->IsKeyDown(kTextboxControl);
}
} // namespace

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
    return static_cast<std::int32_t>(std::strlen(GetText()));
}

void GadgetTextbox::Update(float seconds)
{
    Gadget::Update(seconds);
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
            buffer.erase(static_cast<std::size_t>(cursor_ - 1), 1);
            buffer.push_back('\0');
            --cursor_;
            full_ = false;
        }
        break;
    case kTextboxDelete:
        if (length > 0 && cursor_ < length)
        {
            buffer.erase(static_cast<std::size_t>(cursor_), 1);
            buffer.push_back('\0');
            full_ = false;
        }
        break;
    case kTextboxLeft:
        if (cursor_ > 0)
            --cursor_;
        break;
    case kTextboxRight:
        if (cursor_ < length)
            ++cursor_;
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

void GadgetTextbox::InsertCharacter(char16_t character)
{
    std::string encoded;
    AppendUtf8(character, encoded);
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
    buffer.resize(static_cast<std::size_t>(TextCapacity()), '\0');
    cursor_ += size;
}

void GadgetTextbox::OnKeyInput(const GadgetPointer& pointer)
{
    if (IsFocused() && GuiManager::Instance().IsFocus(this) && !readOnly_)
    {
        for (const KeyRecord& record : pointer.keys)
        {
            if (record.state == KeyRecord::kReleased)
                ApplyReleasedKey(record.keyCode);
            else if (record.state == KeyRecord::kHeld && IsTextboxTypingKey(record.keyCode) &&
                     !IsTextboxControlDown())
                InsertCharacter(record.character[0]);
            RefreshWideText();
        }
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
    if (shownStart_ > cursor_)
        shownStart_ = cursor_;
    // Whole characters from the left until the caret fits; a UTF-8
    // character's further bytes are 10xxxxxx.
    while (shownStart_ < cursor_ && widthOf(shownStart_, cursor_) > room)
    {
        ++shownStart_;
        while (shownStart_ < cursor_ && (static_cast<unsigned char>(text[shownStart_]) & 0xC0u) == 0x80u)
            ++shownStart_;
    }
    // Back to the left as far as the box still takes, so that deleting
    // brings the text back into view.
    std::int32_t earlier = shownStart_;
    while (earlier > 0)
    {
        std::int32_t previous = earlier - 1;
        while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0u) == 0x80u)
            --previous;
        if (widthOf(previous, cursor_) > room)
            break;
        earlier = previous;
    }
    shownStart_ = earlier;
}

void GadgetTextbox::DrawCaret()
{
    Text2D& style = *CurrentTextStyle();
    const WString& text = GetWideText();
    // The cursor counts bytes; the UTF-16 text measures what they show.
    WString before;
    before.AssignUtf8(GetText() + shownStart_, static_cast<std::uint32_t>(cursor_ - shownStart_));
    const float all = style.GetWidthWide(text, -1);
    const float ahead = style.GetWidthWide(before, -1);
    Canvas2D& canvas = *Canvas2D::Instance();
    const float pixels = static_cast<float>(canvas.GetWidth());
    const float h = pixels > 0.0f ? static_cast<float>(style.GetLineHeight()) / pixels : 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    GetTextPosition(x, y);
    const std::uint32_t alignment = GetTextAlignment();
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
