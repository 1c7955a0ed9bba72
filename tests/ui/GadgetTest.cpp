/*
 * Checks the behaviour shared by gadgets on a single base gadget: pointer phases, focus, keys,
 * text, per-state looks and anchoring. OnPointer records what a step did and notifies listeners,
 * and the following Update turns that into a visual state and moves the shown colour and text
 * style towards it. Tests therefore call the two in that order before they look at the visual
 * state. Reading with kAllStates gives the value shown now, while setting with it writes every
 * state. Focus and the last changed gadget are kept in the shared GuiManager.
 */
#include "core/EventListener.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GadgetWindow.h"
#include "ui/FontManager.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the notifications of one event source.
class CountingGadgetListener : public EventListener
{
public:
    void OnEvent(void*) override { ++count; }
    int count = 0;
};

// Pointer steps at a point, with the left button now and before.
GadgetPointer PointerAt(float x, float y, bool down = false, bool before = false)
{
    GadgetPointer pointer;
    pointer.x = x;
    pointer.y = y;
    pointer.buttonNow[0] = down;
    pointer.buttonBefore[0] = before;
    return pointer;
}

// A gadget of 0.2 x 0.1 centred on (0.5, 0.5); the manager and the global
// canvas its sprite made go with the test.
class GadgetTest : public ::testing::Test
{
protected:
    ~GadgetTest() override
    {
        GuiManager::DeleteInstance();
        DestroyFontManager();
        Canvas2D::DeleteInstance();
        DeleteRenderer();
    }

    Gadget gadget_{7, "gadget", 0.5f, 0.5f, 0.2f, 0.1f, "text", 255};
    CountingGadgetListener pointerListener_;
};

TEST_F(GadgetTest, FirstStepInsideEntersAndTheNextIsOverBlendingTowardsState1)
{
    gadget_.SetColor(1, 0xFFFFFF);
    gadget_.SetTransitionTimes(1.0f, 1.0f);
    gadget_.OnPointer(PointerAt(0.5f, 0.5f), false);
    EXPECT_TRUE(gadget_.IsPointerEntered());
    EXPECT_FALSE(gadget_.IsPointerOver());
    gadget_.Update(0.0f);
    EXPECT_EQ(gadget_.GetVisualState(), 0);

    // This is the far corner of the gadget, 0.5 + 0.1 and 0.5 + 0.05, so the edge itself counts as
    // inside.
    gadget_.OnPointer(PointerAt(0.6f, 0.55f), false);
    EXPECT_TRUE(gadget_.IsPointerOver());
    EXPECT_FALSE(gadget_.IsPointerEntered());
    EXPECT_EQ(GuiManager::Instance().GetLastChanged(), &gadget_);
    // The update that switches to state 1 just starts the blend, and its own 0.5 is not counted:
    // the next 0.5 out of 1.0 lands half-way, 127 + 64 = 191 or 0xBF.
    gadget_.Update(0.5f);
    EXPECT_EQ(gadget_.GetVisualState(), 1);
    // Half-way from 0x7F to 0xFF per byte after half the time in.
    gadget_.Update(0.5f);
    EXPECT_EQ(gadget_.GetColor(Gadget::kAllStates), 0xBFBFBFu);
    gadget_.Update(1.0f);
    EXPECT_EQ(gadget_.GetColor(Gadget::kAllStates), 0xFFFFFFu);

    gadget_.OnPointer(PointerAt(0.9f, 0.9f), false);
    EXPECT_TRUE(gadget_.IsPointerLeft());
}

TEST_F(GadgetTest, APressHoldsFocusesAndShowsState2AtOnceAndAReleaseOutsideClicks)
{
    gadget_.PointerEvents().AddListener(&pointerListener_);
    gadget_.SetColor(2, 0x00FF00);
    EXPECT_TRUE(gadget_.OnPointer(PointerAt(0.5f, 0.5f, true), false));
    EXPECT_TRUE(gadget_.IsPressed());
    EXPECT_TRUE(gadget_.IsHeld());
    EXPECT_TRUE(gadget_.IsFocused());
    EXPECT_EQ(GuiManager::Instance().GetFocus(), &gadget_);
    // This one step is both an entry and a press, and the listener hears two notifications; the
    // held step and the release below add one each.
    EXPECT_EQ(pointerListener_.count, 2);
    // No time passes, yet the colour is already that of state 2: a press does not blend in as
    // state 1 does.
    gadget_.Update(0.0f);
    EXPECT_EQ(gadget_.GetVisualState(), 2);
    EXPECT_EQ(gadget_.GetColor(Gadget::kAllStates), 0x00FF00u);

    // Held on: no second press.
    gadget_.OnPointer(PointerAt(0.5f, 0.5f, true, true), false);
    EXPECT_EQ(pointerListener_.count, 3);
    gadget_.OnPointer(PointerAt(0.95f, 0.95f, false, true), false);
    EXPECT_TRUE(gadget_.IsClicked());
    EXPECT_FALSE(gadget_.IsHeld());
    EXPECT_EQ(pointerListener_.count, 4);
}

TEST_F(GadgetTest, AFocusedGadgetWithKeysTakesThemAndIgnoresTheButtons)
{
    CountingGadgetListener keyListener;
    gadget_.KeyEvents().AddListener(&keyListener);
    gadget_.PointerEvents().AddListener(&pointerListener_);
    GuiManager::Instance().SetFocus(&gadget_);
    GadgetPointer pointer = PointerAt(0.5f, 0.5f, true);
    // Two blank records arrive in the same step as a press. The focused gadget takes the keys, one
    // notification each, and does not act on the button.
    pointer.keys.resize(2);
    EXPECT_TRUE(gadget_.OnPointer(pointer, false));
    EXPECT_EQ(keyListener.count, 2);
    EXPECT_EQ(pointerListener_.count, 0);
    EXPECT_FALSE(gadget_.IsPressed());
    EXPECT_EQ(gadget_.GetFlags() & Gadget::kKeyInput, Gadget::kKeyInput);
}

TEST_F(GadgetTest, OnlyADisabledGadgetIgnoresThePointer)
{
    // Hiding does not stop a gadget that is handed the pointer directly; it is the hit test of a
    // parent window that passes over hidden children.
    gadget_.SetHidden(true);
    gadget_.OnPointer(PointerAt(0.5f, 0.5f, true), false);
    EXPECT_TRUE(gadget_.IsPressed());

    Gadget disabled(8, "off", 0.5f, 0.5f, 0.2f, 0.1f, nullptr, 255);
    disabled.SetEnabled(false);
    EXPECT_FALSE(disabled.OnPointer(PointerAt(0.5f, 0.5f, true), false));
    EXPECT_EQ(disabled.GetFlags(), 0u);
}

TEST_F(GadgetTest, TextIsCutToTheMaximumAndDecodedFromUtf8)
{
    gadget_.SetText(std::string(300, 'a').c_str());
    // The limit is the 255 given to the constructor. Plain letters take one byte and one wide unit
    // each, so both lengths agree here, while the accented letter below is two bytes but one unit.
    EXPECT_EQ(std::string(gadget_.GetText()).size(), 255u);
    EXPECT_EQ(gadget_.GetWideText().Length(), 255u);
    gadget_.SetText("\xC3\xA9!");
    EXPECT_EQ(gadget_.GetWideText(), WString(u"\u00E9!"));
    gadget_.SetText(nullptr);
    EXPECT_STREQ(gadget_.GetText(), "");
}

TEST_F(GadgetTest, StateSettersReachOneStateOrAllAndIgnoreIndicesPastFive)
{
    gadget_.SetTransitionTimes(-1.0f, 2.0f);
    EXPECT_EQ(gadget_.GetTimeIn(), 1.0f);
    EXPECT_EQ(gadget_.GetTimeOut(), 2.0f);

    // Colours keep their low 24 bits, so the top byte is dropped; alpha is set on its own.
    gadget_.SetColor(3, 0xFF123456);
    EXPECT_EQ(gadget_.GetColor(3), 0x123456u);
    gadget_.SetAlpha(Gadget::kAllStates, 0x40);
    for (std::int32_t state = 0; state < Gadget::kStateCount; ++state)
        EXPECT_EQ(gadget_.GetAlpha(state), 0x40u);
    gadget_.SetUV(2, 0.25f, 0.5f, 0.75f, 1.0f);
    float u = 0.0f;
    float v = 0.0f;
    gadget_.GetUVMax(2, u, v);
    EXPECT_EQ(u, 0.75f);
    EXPECT_EQ(v, 1.0f);
    // States run from 0 to 5. Setting 6 or 9 has no effect, and reading 6 gives 0 or null.
    gadget_.SetColor(6, 0x111111);
    gadget_.SetTextStyle(9, nullptr);
    EXPECT_EQ(gadget_.GetColor(6), 0u);
    EXPECT_EQ(gadget_.GetTextStyle(6), nullptr);
}

TEST_F(GadgetTest, StatesWithoutAStyleDrawNoTextUntilGivenTheDefault)
{
    // Never drawn: a font that is not there will do.
    Text2D missing("Fonts/Missing.ttf", 0);
    Text2D* const style = &missing;
    // The default has to be set before the gadget is made, because a new gadget starts out showing
    // it.
    GuiManager::Instance().SetDefaultText(style);
    Gadget styled(9, "styled", 0.5f, 0.5f, 0.2f, 0.1f, "text", 255);
    EXPECT_EQ(styled.GetTextStyle(Gadget::kAllStates), style);
    // Update replaces the shown style with that of the current state, which has none yet, so the
    // style becomes null.
    styled.Update(0.1f);
    EXPECT_EQ(styled.GetTextStyle(Gadget::kAllStates), nullptr);
    // Passing null here stores the manager's default in the states, and the next Update shows it.
    styled.SetTextStyleAll(nullptr);
    styled.Update(0.1f);
    EXPECT_EQ(styled.GetTextStyle(Gadget::kAllStates), style);
    EXPECT_EQ(styled.GetTextStyle(4), style);
}

TEST_F(GadgetTest, AnchoredChildrenKeepTheirDistanceWhenTheWindowGrows)
{
    GadgetWindow window(1, "window", 0.5f, 0.5f, 0.4f, 0.4f);
    auto* child = new Gadget(2, "child", 0.35f, 0.35f, 0.02f, 0.02f, nullptr, 255);
    child->SetAnchor(Gadget::kAnchorRight | Gadget::kAnchorBottom);
    ASSERT_TRUE(window.AddChild(child));
    const GadgetRect before = child->GetRect();
    // Children are placed from the window's top left corner: that is 0.5 - 0.2 = 0.3, and the
    // child's left side is 0.35 - 0.01 = 0.34 further in.
    EXPECT_FLOAT_EQ(before.left, 0.3f + 0.34f);
    window.SetSize(0.5f, 0.6f);
    // The window keeps its top left corner and grows by 0.1 to the right and 0.2 downwards.
    // Anchored to those two sides, the child moves by the same amounts and keeps its size.
    EXPECT_FLOAT_EQ(child->GetRect().left, before.left + 0.1f);
    EXPECT_FLOAT_EQ(child->GetRect().top, before.top + 0.2f);
    EXPECT_NEAR(child->GetRect().Width(), 0.02f, 1e-6f);
}
} // namespace
