/*
 * Draws a gadget's body with its text on top, both draw paths ending in DrawTextIn, and derives a
 * toggling switch and a small label from that.
 */
#include "ui/GadgetButton.h"

#include "ui/Text2D.h"

GadgetButton::GadgetButton(std::intptr_t id, const char* name, float centreX, float centreY, float width,
                           float height, const char* text, bool enabled)
    : Gadget(id, name, centreX, centreY, width, height, text, 255)
{
    SetEnabled(enabled);
    SetTextAlignment(kAlignCentreX | kAlignCentreY);
}

void GadgetButton::DrawTextIn(std::uint32_t textColor, std::uint32_t textAlpha)
{
    Text2D* style = TextStyleIn(textColor, textAlpha);
    if (style == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    GetTextPosition(x, y);
    style->DrawWideTextAt(x, y, GetTextAlignment(), GetWideText());
}

void GadgetButton::Draw()
{
    if (IsHidden())
        return;
    Gadget::Draw();
    // DrawTextIn takes the alpha already in the top byte, so 255 goes in as 0xFF000000.
    DrawTextIn(GetTextColor(kAllStates), GetTextAlpha(kAllStates) << 24);
}

void GadgetButton::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    Gadget::DrawInState(gadget, state);
    const VisualState& shown = StateRecord(StateFor(this, gadget, state));
    DrawTextIn(shown.textColor, shown.textAlpha);
}

void GadgetSwitch::OnPress(const GadgetPointer& pointer)
{
    // Flipped before the base call, so whatever that sets off reads the new state.
    on_ = !on_;
    GadgetButton::OnPress(pointer);
}

void GadgetSwitch::Update(float seconds)
{
    AdvanceTransition(seconds);
    // While on, the switch keeps state 2 even when neither held nor pointed at.
    SetVisualState(IsHeld() || on_ ? 2 : IsPointerOver() ? 1 : 0);
    BlendStateColors();
}

GadgetLabel::GadgetLabel(std::intptr_t id, const char* name, float centreX, float centreY, const char* text)
    : GadgetButton(id, name, centreX, centreY, kSize, kSize, text, true)
{
    // Replaces the centring that the GadgetButton constructor has just set.
    SetTextAlignment(0);
}
