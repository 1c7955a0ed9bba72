/*
 * Gives GUI elements their common behaviour: turning pointer steps into flags and events, placing
 * the element within its parent, and blending its look. OnPointer compares the pointer with rect_
 * and with the previous step, then calls virtual handlers that change flags and tell the manager
 * or listeners. Update reads those flags to pick a visual state, and BlendStateColors puts the
 * mixed colours on the sprite that Draw shows. Placement is kept in localRect_, relative to the
 * parent; UpdateRect has to follow a change to it, because hit tests and drawing use rect_.
 */
#include "ui/Gadget.h"

#include "ui/Canvas2D.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Sprite2D.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A blend duration at or below this counts as one second.
constexpr float kGadgetShortestBlend = 1e-4f;
// Gadget::Update chooses between 0 (idle), 1 (pointer over) and this state; it does not pick 3 or
// 4.
constexpr std::int32_t kGadgetHeldState = 2;

// Accepts 0 to 5. The last is the all-states index and must not be used to index states_.
bool IsGadgetStateIndex(std::int32_t state)
{
    return state >= 0 && state <= Gadget::kAllStates;
}

// Each byte of a packed word moves t of the way from one word to the other.
std::uint32_t BlendGadgetBytes(std::uint32_t from, std::uint32_t to, float t)
{
    // Bytes are mixed one by one so that no channel carries into its neighbour. From 0x00 to 0xFF
    // at t = 0.5 the value is 0.5, and 127.5 is truncated to 0x7F. A byte that is 0 in both words
    // stays 0, so blended colour and alpha words can still be ORed together.
    std::uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float a = static_cast<float>((from >> shift) & 0xFFu) / 255.0f;
        const float b = static_cast<float>((to >> shift) & 0xFFu) / 255.0f;
        const float value = std::clamp(a + t * (b - a), 0.0f, 1.0f);
        blended |= static_cast<std::uint32_t>(value * 255.0f) << shift;
    }
    return blended;
}
} // namespace

// The place is given by its centre but stored by its edges: centreX 0.5 with width 0.2 gives left
// 0.4 and right 0.6.
Gadget::Gadget(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height,
               const char* text, std::int32_t maxTextLength)
    : label_(id, name, name), localRect_{centreX - width / 2.0f, centreX + width / 2.0f, centreY - height / 2.0f,
                                         centreY + height / 2.0f},
      maxTextLength_(maxTextLength), textStyle_(GuiManager::Instance().GetDefaultText())
{
    const float size[2] = {width, height};
    sprite_ = std::make_unique<Sprite2D>(size, RefHolder<DAL_Texture2D>(), RefHolder<DAL_Texture2D>());
    sprite_->SetBlendMode(1);
    sprite_->SetPivot(width / 2.0f, height / 2.0f);
    // Qualified because a derived class's override cannot run while the base is being constructed.
    // It needs maxTextLength_, which the initialiser list has already set.
    Gadget::SetText(text);
    // Only states 0 to 2 get the visible starting look. States 3 and 4 keep the zeros of
    // VisualState, alpha included, until a setter fills them.
    for (std::int32_t state = 0; state <= kGadgetHeldState; ++state)
    {
        states_[state].color = kInitialColor;
        states_[state].alpha = kInitialAlpha;
        states_[state].textAlpha = kInitialTextAlpha;
    }
    Gadget::UpdateRect();
}

Gadget::~Gadget()
{
    // The handlers gave the manager raw pointers to this gadget, so it is told before they go
    // stale. Existing can return null, in which case there is nothing to tell.
    if (GuiManager* manager = GuiManager::Existing())
        manager->ForgetGadget(this);
}

void Gadget::ChangeFlags(std::uint32_t clear, std::uint32_t set)
{
    // Clearing comes first, so a bit named in both masks ends up set.
    flags_ = (flags_ & ~clear) | set;
}

bool Gadget::OnPointer(const GadgetPointer& pointer, bool consumed)
{
    if (!IsEnabled())
        return consumed;
    // Hover is tracked even when the step is already consumed, so a gadget still notices the
    // pointer leaving. A disabled gadget keeps its old flags and history.
    pointerInsideBefore_ = pointerInside_;
    pointerInside_ = rect_.Contains(pointer.x, pointer.y);
    // The first step inside sets kEntered and the second sets kOver. Update tests kOver, so the
    // hover look starts with the second step.
    if (!pointerInsideBefore_ && pointerInside_)
        OnPointerEnter(pointer);
    else if (pointerInsideBefore_ && pointerInside_)
        OnPointerOver(pointer);
    else if (pointerInsideBefore_)
        OnPointerLeave(pointer);
    // Cleared at each enabled step and set again by OnKeyInput, so the flag speaks for this step
    // alone.
    SetFlag(kKeyInput, false);
    if (!consumed)
    {
        // Keys go to the focused gadget wherever the pointer is, and the buttons are not examined
        // in such a step.
        if (IsFocused() && !pointer.keys.empty())
        {
            OnKeyInput(pointer);
            consumed = true;
        }
        else
        {
            const bool anyDown = pointer.buttonNow[0] || pointer.buttonNow[1] || pointer.buttonNow[2];
            if (pointerInside_ && anyDown)
            {
                // kPressed lasts until the release, so the first step with a button down sends a
                // press and a hold, and later ones only a hold. A button already down when the
                // pointer slides in counts as a press too.
                if (!IsPressed())
                    OnPress(pointer);
                OnHold(pointer);
                consumed = true;
            }
            bool released = false;
            // A button that was down and is now up ends the press, even with the pointer outside.
            // The release itself does not mark the step as consumed.
            for (int button = 0; button < 3; ++button)
                released = released || (pointer.buttonBefore[button] && !pointer.buttonNow[button]);
            if (released && (IsPressed() || IsHeld()))
                OnRelease(pointer);
        }
    }
    // Counting the previous frame keeps a button's flag up through its release step. These flags
    // are written after the handlers, so listeners called above still see the previous step's
    // values.
    SetFlag(kLeftButton, pointer.buttonNow[0] || pointer.buttonBefore[0]);
    SetFlag(kRightButton, pointer.buttonNow[2] || pointer.buttonBefore[2]);
    SetFlag(kMiddleButton, pointer.buttonNow[1] || pointer.buttonBefore[1]);
    return consumed;
}

void Gadget::DrawBody(std::uint32_t colour, const float* uv, const RefHolder<DAL_Texture2D>& texture)
{
    sprite_->SetColor(colour, Quad2D::kAllCorners);
    // Without coordinates the sprite keeps those and the textures that BlendStateColors last gave
    // it.
    if (uv != nullptr)
    {
        // The array is stored left, right, top, bottom, while the call takes left, top, right,
        // bottom; hence the order 0, 2, 1, 3.
        sprite_->SetUVRect(0, uv[0], uv[2], uv[1], uv[3]);
        sprite_->SetTextures(texture, RefHolder<DAL_Texture2D>());
    }
    Canvas2D::Instance()->BreakBatching();
    sprite_->DrawAtXY((rect_.left + rect_.right) / 2.0f, (rect_.top + rect_.bottom) / 2.0f);
}

void Gadget::Draw()
{
    if (IsHidden())
        return;
    DrawBody(alpha_ | color_, nullptr, RefHolder<DAL_Texture2D>());
}

std::int32_t Gadget::StateFor(const Gadget* self, const Gadget* gadget, std::int32_t state)
{
    return gadget == self && state >= 0 && state < kStateCount ? state : 0;
}

void Gadget::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    // Shows the state's own colours without blending. The style, coordinates and texture set here
    // stay in place until the next BlendStateColors.
    const VisualState& shown = states_[StateFor(this, gadget, state)];
    textStyle_ = shown.textStyle;
    DrawBody(shown.alpha | shown.color, shown.uv, shown.texture);
}

Text2D* Gadget::TextStyleIn(std::uint32_t textColor, std::uint32_t textAlpha) const
{
    // The style is copied from the state record as it is, so it can be null.
    if (textStyle_ != nullptr)
    {
        textStyle_->SetColor(textColor | textAlpha);
        // Only the top byte changes: shadow 0xFF102030 with textAlpha 0x80000000 becomes
        // 0x80102030.
        textStyle_->SetShadowColor((textStyle_->GetShadowColor() & 0xFFFFFFu) | textAlpha);
        textStyle_->SetOutlineColor((textStyle_->GetOutlineColor() & 0xFFFFFFu) | textAlpha);
    }
    return textStyle_;
}

void Gadget::Update(float seconds)
{
    // Time moves on before the state is chosen, so a new blend starts at 0 in this frame. Held
    // takes precedence over pointer over.
    AdvanceTransition(seconds);
    SetVisualState(IsHeld() ? kGadgetHeldState : IsPointerOver() ? 1 : 0);
    BlendStateColors();
}

void Gadget::SetVisualState(std::int32_t state)
{
    // Asking for the current state again returns here, so calling this every frame does not
    // restart the blend.
    if (state < 0 || state >= kStateCount || state == visualState_)
        return;
    prevVisualState_ = visualState_;
    visualState_ = state;
    // The blend starts from the colours now shown, not from the old state's record, so a change
    // halfway through a blend does not jump.
    prevColor_ = color_;
    prevAlpha_ = alpha_;
    prevTextColor_ = textColor_;
    prevTextAlpha_ = textAlpha_;
    // The held look shows at once.
    transitionTime_ = state == kGadgetHeldState ? timeIn_ : 0.0f;
}

void Gadget::BlendStateColors()
{
    // Entering a state other than 0 takes timeIn_; going back to 0 takes timeOut_. The test below
    // also prevents a division by zero.
    float duration = visualState_ != 0 ? timeIn_ : timeOut_;
    if (duration <= kGadgetShortestBlend)
        duration = 1.0f;
    // transitionTime_ may run to the longer of the two durations, so the ratio can pass 1: 0.5
    // over a duration of 0.2 gives 2.5, clamped to 1.
    const float t = std::clamp(transitionTime_ / duration, 0.0f, 1.0f);
    const VisualState& target = states_[visualState_];
    color_ = BlendGadgetBytes(prevColor_, target.color, t);
    alpha_ = BlendGadgetBytes(prevAlpha_, target.alpha, t);
    textColor_ = BlendGadgetBytes(prevTextColor_, target.textColor, t);
    textAlpha_ = BlendGadgetBytes(prevTextAlpha_, target.textAlpha, t);
    // Style, coordinates and texture switch at once; only colours and alphas are blended.
    textStyle_ = target.textStyle;
    sprite_->SetUVRect(0, target.uv[0], target.uv[2], target.uv[1], target.uv[3]);
    sprite_->SetTextures(target.texture, RefHolder<DAL_Texture2D>());
    sprite_->SetColor(alpha_ | color_, Quad2D::kAllCorners);
}

void Gadget::AdvanceTransition(float seconds)
{
    transitionTime_ = std::min(transitionTime_ + seconds, std::max(timeIn_, timeOut_));
}

void Gadget::SetTransitionTimes(float timeIn, float timeOut)
{
    timeIn_ = std::fabs(timeIn);
    timeOut_ = std::fabs(timeOut);
}

std::int32_t Gadget::SetParent(GadgetWindow* window)
{
    if (window == nullptr)
        return 0;
    // Only the link to the parent is recorded here; the window's list of children is not touched.
    // The margins come next because UpdateRect reads them.
    parent_ = window;
    UpdateAnchorMargins();
    UpdateRect();
    return 1;
}

void Gadget::SetPosition(float x, float y)
{
    const float width = localRect_.Width();
    const float height = localRect_.Height();
    // x and y are the left and top edges, unlike the centre the constructor takes.
    localRect_ = {x, x + width, y, y + height};
    UpdateRect();
}

void Gadget::SetSize(float width, float height)
{
    // The left and top edges stay put and the gadget grows to the right and down.
    localRect_.right = localRect_.left + width;
    localRect_.bottom = localRect_.top + height;
    UpdateRect();
    const float size[2] = {rect_.Width(), rect_.Height()};
    sprite_->SetSize(size);
    // DrawBody positions the sprite by the centre of rect_, so the pivot has to stay at half the
    // size.
    sprite_->SetPivot(size[0] / 2.0f, size[1] / 2.0f);
}

void Gadget::UpdateRect()
{
    rect_ = localRect_;
    if (parent_ == nullptr)
        return;
    const GadgetRect& outer = parent_->GetRect();
    rect_.left += outer.left;
    rect_.right += outer.left;
    rect_.top += outer.top;
    rect_.bottom += outer.top;
    if ((anchor_ & kAnchorBottom) != 0)
    {
        // The margin runs from the parent's far edge to this gadget's near edge. With the parent's
        // bottom at 1.0, a margin of 0.3 and a height of 0.2, top is 0.7 and bottom 0.9. On an
        // anchored axis this replaces the offset added above.
        rect_.top = outer.bottom - anchorMargin_[1];
        rect_.bottom = rect_.top + localRect_.Height();
    }
    if ((anchor_ & kAnchorRight) != 0)
    {
        rect_.left = outer.right - anchorMargin_[0];
        rect_.right = rect_.left + localRect_.Width();
    }
}

void Gadget::UpdateAnchorMargins()
{
    if (parent_ == nullptr)
        return;
    // Only the parent's size matters, so its local rectangle serves: width 1.0 with this gadget's
    // left at 0.7 gives a margin of 0.3.
    const GadgetRect& outer = parent_->GetLocalRect();
    anchorMargin_[0] = outer.Width() - localRect_.left;
    anchorMargin_[1] = outer.Height() - localRect_.top;
}

void Gadget::ApplyParentResize(float dw, float dh)
{
    // Both edges move together, which keeps the size and the margin: when the parent grows from
    // 1.0 to 1.2, left goes from 0.7 to 0.9 and the margin stays 0.3. rect_ is not recomputed
    // here, so UpdateRect has to follow.
    if ((anchor_ & kAnchorRight) != 0)
    {
        localRect_.left += dw;
        localRect_.right += dw;
    }
    if ((anchor_ & kAnchorBottom) != 0)
    {
        localRect_.top += dh;
        localRect_.bottom += dh;
    }
}

void Gadget::SetText(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The limit counts bytes, not characters, and null counts as empty text. maxTextLength_ must
    // not be negative, since the cast would turn it into a huge limit.
    textLength_ = static_cast<std::int32_t>(std::min<std::size_t>(length, static_cast<std::size_t>(maxTextLength_)));
    // The buffer takes exactly the new length, so a shorter text also lowers the capacity until
    // GrowText raises it.
    text_.assign(static_cast<std::size_t>(textLength_), '\0');
    if (textLength_ > 0)
        std::memcpy(text_.data(), text, static_cast<std::size_t>(textLength_));
    RefreshWideText();
}

void Gadget::RefreshWideText()
{
    const char* text = text_.c_str();
    // Measured with strlen because text_ can hold zero fill past the end of the text.
    wideText_.AssignUtf8(text, static_cast<std::uint32_t>(std::strlen(text)));
}

void Gadget::ClearText()
{
    // Unlike SetText with an empty string, this keeps textLength_, so the room stays available.
    std::fill(text_.begin(), text_.end(), '\0');
    RefreshWideText();
}

bool Gadget::GrowText(std::int32_t n)
{
    // With 5 bytes in use and a maximum of 8, n = 3 succeeds and n = 4 is refused with nothing
    // changed.
    if (n <= 0 || textLength_ + n > maxTextLength_)
        return false;
    textLength_ += n;
    // The added bytes are zero, so the visible text is the same and wideText_ needs no refresh.
    text_.resize(static_cast<std::size_t>(textLength_), '\0');
    return true;
}

void Gadget::GetTextPosition(float& x, float& y) const
{
    // If both bits of an axis are set, right wins over centre, and below bottom wins likewise.
    x = (textAlignment_ & kAlignRight) != 0     ? rect_.right
        : (textAlignment_ & kAlignCentreX) != 0 ? (rect_.left + rect_.right) / 2.0f
                                                : rect_.left;
    y = (textAlignment_ & kAlignBottom) != 0    ? rect_.bottom
        : (textAlignment_ & kAlignCentreY) != 0 ? (rect_.top + rect_.bottom) / 2.0f
                                                : rect_.top;
}

void Gadget::OnPointerEnter(const GadgetPointer&)
{
    // Entered, over and left replace one another. ResetState sets kNormal, and entering or
    // hovering clears it.
    ChangeFlags(kNormal | kOver | kLeft, kEntered);
    GuiManager::Instance().SetLastChanged(this);
}

void Gadget::OnPointerOver(const GadgetPointer&)
{
    ChangeFlags(kNormal | kEntered | kLeft, kOver);
    GuiManager::Instance().SetLastChanged(this);
}

void Gadget::OnPointerLeave(const GadgetPointer&)
{
    ChangeFlags(kEntered | kOver, kLeft);
    GuiManager::Instance().SetLastChanged(this);
}

void Gadget::OnPress(const GadgetPointer&)
{
    // An old kReleased is left alone here; the OnHold that OnPointer calls next clears it.
    ChangeFlags(0, kPressed);
    GuiManager::Instance().SetLastChanged(this);
    GuiManager::Instance().SetFocus(this);
    pointerEvents_.Notify(this);
}

void Gadget::OnRelease(const GadgetPointer&)
{
    // kReleased outlasts this step: IsClicked stays true until the next hold, ResetState or
    // ClearFlags.
    ChangeFlags(kPressed | kHeld, kReleased);
    GuiManager::Instance().SetLastChanged(this);
    pointerEvents_.Notify(this);
}

void Gadget::OnHold(const GadgetPointer&)
{
    ChangeFlags(kReleased, kHeld | kFocused);
    GuiManager::Instance().SetLastChanged(this);
    pointerEvents_.Notify(this);
}

void Gadget::OnKeyInput(const GadgetPointer& pointer)
{
    SetFlag(kKeyInput, true);
    GuiManager::Instance().SetLastChanged(this);
    for (const KeyRecord& record : pointer.keys)
    {
        // The event lives on the stack for one Notify, so a listener that wants to keep it must
        // copy it.
        KeyEvent event{this, static_cast<std::int32_t>(record.keyCode), record.character[0], record};
        keyEvents_.Notify(&event);
    }
}

void Gadget::ResetState()
{
    // Enabled, hidden, button and key flags survive. pointerInside_ does too, so a pointer resting
    // on the gadget next gives an over step, not an enter.
    ChangeFlags(kFocused | kEntered | kOver | kLeft | kPressed | kReleased | kHeld, kNormal);
    GuiManager::Instance().SetLastChanged(this);
}

template <typename Change>
void Gadget::ForStates(std::int32_t state, Change change)
{
    if (!IsGadgetStateIndex(state))
        return;
    // State 5 covers records 0 to 4, while state 2 covers just record 2. Only the records change;
    // what is shown follows at the next BlendStateColors.
    const std::int32_t first = state == kAllStates ? 0 : state;
    const std::int32_t last = state == kAllStates ? kStateCount - 1 : state;
    for (std::int32_t index = first; index <= last; ++index)
        change(states_[index]);
}

template <typename Read>
auto Gadget::ReadState(std::int32_t state, Read read, decltype(read(VisualState{})) current) const
    -> decltype(read(VisualState{}))
{
    if (state == kAllStates)
        return current;
    // An index outside the range gives a value-initialised result: 0 for numbers, null for
    // pointers.
    return state >= 0 && state < kStateCount ? read(states_[state]) : decltype(read(VisualState{})){};
}

void Gadget::SetColor(std::int32_t state, std::uint32_t rgb)
{
    // The top byte is masked off because colour is later ORed with alpha.
    ForStates(state, [&](VisualState& record) { record.color = rgb & 0xFFFFFFu; });
}

std::uint32_t Gadget::GetColor(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.color; }, color_);
}

void Gadget::SetAlpha(std::int32_t state, std::uint32_t alpha)
{
    // A byte of 0x80 is stored as 0x80000000, and GetAlpha shifts it back down.
    ForStates(state, [&](VisualState& record) { record.alpha = (alpha & 0xFFu) << 24; });
}

std::uint32_t Gadget::GetAlpha(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.alpha; }, alpha_) >> 24;
}

void Gadget::SetTextColor(std::int32_t state, std::uint32_t rgb)
{
    ForStates(state, [&](VisualState& record) { record.textColor = rgb & 0xFFFFFFu; });
}

std::uint32_t Gadget::GetTextColor(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.textColor; }, textColor_);
}

void Gadget::SetTextAlpha(std::int32_t state, std::uint32_t alpha)
{
    ForStates(state, [&](VisualState& record) { record.textAlpha = (alpha & 0xFFu) << 24; });
}

std::uint32_t Gadget::GetTextAlpha(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.textAlpha; }, textAlpha_) >> 24;
}

void Gadget::SetUV(std::int32_t state, float uLeft, float vTop, float uRight, float vBottom)
{
    ForStates(state, [&](VisualState& record) {
        record.uv[0] = uLeft;
        record.uv[1] = uRight;
        record.uv[2] = vTop;
        record.uv[3] = vBottom;
    });
}

void Gadget::GetUVMin(std::int32_t state, float& u, float& v) const
{
    const Layer2DUV corner = sprite_->GetUVMin(0);
    u = ReadState(state, [](const VisualState& record) { return record.uv[0]; }, corner.u);
    v = ReadState(state, [](const VisualState& record) { return record.uv[2]; }, corner.v);
}

void Gadget::GetUVMax(std::int32_t state, float& u, float& v) const
{
    const Layer2DUV corner = sprite_->GetUVMax(0);
    u = ReadState(state, [](const VisualState& record) { return record.uv[1]; }, corner.u);
    v = ReadState(state, [](const VisualState& record) { return record.uv[3]; }, corner.v);
}

void Gadget::SetTexture(std::int32_t state, const RefHolder<DAL_Texture2D>& texture)
{
    ForStates(state, [&](VisualState& record) { record.texture = texture; });
}

RefHolder<DAL_Texture2D> Gadget::GetTexture(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.texture; }, sprite_->GetTexture(0));
}

void Gadget::SetTextStyle(std::int32_t state, Text2D* style)
{
    Text2D* const chosen = style != nullptr ? style : GuiManager::Instance().GetDefaultText();
    ForStates(state, [&](VisualState& record) { record.textStyle = chosen; });
    // The current style changes at once, without waiting for the next blend.
    if (state == visualState_ || state == kAllStates)
        textStyle_ = chosen;
}

Text2D* Gadget::GetTextStyle(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.textStyle; }, textStyle_);
}

std::int32_t Gadget::GetStateTag(std::int32_t state) const
{
    return ReadState(state, [](const VisualState& record) { return record.tag; }, states_[visualState_].tag);
}

void Gadget::SetStateTag(std::int32_t state, std::int32_t tag)
{
    ForStates(state, [&](VisualState& record) { record.tag = tag; });
}

GadgetWindow* Gadget::GetParentWindow() const
{
    if (parent_ == nullptr)
        return nullptr;
    const std::int32_t type = parent_->GetTypeId();
    // A parent of another type gives null although parent_ is set, so the sibling queries and
    // moves do nothing there.
    return type == GadgetWindow::kScreenTypeId || type == GadgetWindow::kWindowTypeId ? parent_ : nullptr;
}

bool Gadget::IsWithin(const Gadget& ancestor) const
{
    for (const Gadget* gadget = this; gadget != nullptr; gadget = gadget->parent_)
        if (gadget == &ancestor)
            return true;
    return false;
}

bool Gadget::HasPreviousSibling() const
{
    const GadgetWindow* window = GetParentWindow();
    // Index 0 is the first child, and a negative index is treated as not being a child; neither
    // has a previous sibling.
    return window != nullptr && window->IndexOfChild(this) > 0;
}

bool Gadget::HasNextSibling() const
{
    const GadgetWindow* window = GetParentWindow();
    if (window == nullptr)
        return false;
    const std::int32_t index = window->IndexOfChild(this);
    return index >= 0 && index + 1 < window->GetChildCount();
}

void Gadget::MoveBackward()
{
    if (HasPreviousSibling())
        parent_->SwapChildWithNext(parent_->IndexOfChild(this) - 1);
}

void Gadget::MoveForward()
{
    if (HasNextSibling())
        parent_->SwapChildWithNext(parent_->IndexOfChild(this));
}
