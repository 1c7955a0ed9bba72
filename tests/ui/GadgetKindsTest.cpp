/*
 * Feeds made-up pointer steps and key records to a screen and its gadgets, and checks hit testing,
 * child order, switching, text editing and the deletion of whole trees. Input enters through
 * OnPointer: the screen passes a press on to the child it hits, while a focused text box works
 * through the key records of the step in order. Gadgets made with new belong to the window they
 * are added to, so the tests do not delete them. Focus lives in the shared GuiManager, which has
 * to forget a gadget when its branch is destroyed.
 */
#include "core/EventListener.h"
#include "input/InputManager.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"

#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CountingKindListener : public EventListener
{
public:
    void OnEvent(void*) override { ++count; }
    int count = 0;
};

// The two flags together make the kind of step: down without before is a press, both are a hold,
// and before without down is a release.
GadgetPointer KindPointerAt(float x, float y, bool down, bool before)
{
    GadgetPointer pointer;
    pointer.x = x;
    pointer.y = y;
    pointer.buttonNow[0] = down;
    pointer.buttonBefore[0] = before;
    return pointer;
}

KeyRecord KindKey(std::uint32_t state, std::uint32_t code, char16_t character = 0)
{
    KeyRecord record;
    record.state = state;
    record.keyCode = code;
    record.character[0] = character;
    return record;
}

// A character the window system's text input typed; a surrogate pair takes
// both units.
KeyRecord KindTyped(char16_t first, char16_t second = 0)
{
    KeyRecord record;
    record.state = KeyRecord::kTyped;
    record.character[0] = first;
    record.character[1] = second;
    return record;
}

// A screen over the whole GUI; the manager, the input manager and the
// global canvas the sprites made go with the test.
class GadgetKindsTest : public ::testing::Test
{
protected:
    ~GadgetKindsTest() override
    {
        // Members are destroyed after this body has run, so without the explicit reset the screen
        // and its children would outlive the manager and the canvas.
        screen_.reset();
        GuiManager::DeleteInstance();
        DestroyInputManager();
        Canvas2D::DeleteInstance();
        DeleteRenderer();
    }

    // A focused text box on the screen.
    GadgetTextbox& FocusedTextbox(const char* text, bool readOnly = false, std::int32_t maxLength = 255)
    {
        auto* box = new GadgetTextbox(9, "box", 0.5f, 0.1f, 0.4f, 0.05f, text, "Name", maxLength, readOnly);
        screen_->AddChild(box);
        // Type relies on this: the box takes the key records as the focused gadget. A second box
        // made in the same test takes the focus over from the first.
        GuiManager::Instance().SetFocus(box);
        return *box;
    }
    static void Type(GadgetTextbox& box, const std::vector<KeyRecord>& keys)
    {
        GadgetPointer pointer;
        pointer.keys = keys;
        box.OnPointer(pointer, false);
    }

    std::unique_ptr<GadgetScreen> screen_ = std::make_unique<GadgetScreen>(0, "screen", 0.5f, 0.5f, 1.0f, 1.0f);
};

TEST_F(GadgetKindsTest, TheLaterOfTwoOverlappingChildrenTakesThePress)
{
    // Back covers 0.4 to 0.6 and front 0.45 to 0.65 on both axes, so (0.52, 0.52) lies in both and
    // the child added last wins.
    auto* back = new GadgetButton(1, "back", 0.5f, 0.5f, 0.2f, 0.2f, "Back", true);
    auto* front = new GadgetButton(2, "front", 0.55f, 0.55f, 0.2f, 0.2f, "Front", true);
    ASSERT_TRUE(screen_->AddChild(back));
    ASSERT_TRUE(screen_->AddChild(front));
    EXPECT_FALSE(screen_->AddChild(nullptr));
    // A screen is refused as a child, just as null is. This one lives on the stack, so a parent
    // that took it would later delete memory that did not come from new.
    GadgetScreen other(3, "other", 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_FALSE(screen_->AddChild(&other));

    EXPECT_EQ(screen_->HitTest(0.52f, 0.52f), front);
    EXPECT_TRUE(screen_->OnPointer(KindPointerAt(0.52f, 0.52f, true, false), false));
    EXPECT_TRUE(front->IsPressed());
    EXPECT_FALSE(back->IsPressed());
    EXPECT_FALSE(screen_->IsPressed());
    front->SetHidden(true);
    // The hit test passes over a hidden child and finds the one behind it; where no child lies
    // under the point, the answer is the screen itself.
    EXPECT_EQ(screen_->HitTest(0.52f, 0.52f), back);
    EXPECT_EQ(screen_->HitTest(0.9f, 0.9f), screen_.get());
}

TEST_F(GadgetKindsTest, NextAndPreviousWrapAndSwapsPastTheEndAreIgnored)
{
    std::vector<Gadget*> children;
    for (int index = 0; index < 3; ++index)
    {
        children.push_back(new GadgetLabel(index, ("label" + std::to_string(index)).c_str(), 0.1f, 0.1f, "x"));
        screen_->AddChild(children.back());
    }
    EXPECT_EQ(screen_->GetNextChild(children[2]), children[0]);
    EXPECT_EQ(screen_->GetPreviousChild(children[0]), children[2]);
    // Asking for the child after the screen itself gives the first child, so a walk can start from
    // the parent; null gives null.
    EXPECT_EQ(screen_->GetNextChild(screen_.get()), children[0]);
    EXPECT_EQ(screen_->GetNextChild(nullptr), nullptr);
    EXPECT_EQ(screen_->FindChildByName("label1"), children[1]);
    EXPECT_NEAR(children[0]->GetLocalRect().Width(), GadgetLabel::kSize, 1e-6f);

    // Index 2 is the last of three children and has no next one, and -1 names no child, so both
    // calls leave the order as it was.
    screen_->SwapChildWithNext(2);
    screen_->SwapChildWithNext(-1);
    EXPECT_EQ(screen_->IndexOfChild(children[2]), 2);
    children[0]->MoveForward();
    EXPECT_EQ(screen_->IndexOfChild(children[0]), 1);
    children[0]->MoveBackward();
    EXPECT_EQ(screen_->IndexOfChild(children[0]), 0);
}

TEST_F(GadgetKindsTest, ASwitchTogglesOncePerPressAndStaysHeldWhileOn)
{
    auto* toggle = new GadgetSwitch(1, "toggle", 0.5f, 0.5f, 0.2f, 0.2f, "On", true);
    screen_->AddChild(toggle);
    // A press, a held step and a release toggle the switch once, from off to on; the second press
    // and release below turn it off again.
    toggle->OnPointer(KindPointerAt(0.5f, 0.5f, true, false), false);
    toggle->OnPointer(KindPointerAt(0.5f, 0.5f, true, true), false);
    toggle->OnPointer(KindPointerAt(0.5f, 0.5f, false, true), false);
    EXPECT_TRUE(toggle->IsOn());
    toggle->Update(0.1f);
    // State 2 is the one a pressed gadget shows. A switch that is on keeps showing it although the
    // button is up.
    EXPECT_EQ(toggle->GetVisualState(), 2);
    toggle->OnPointer(KindPointerAt(0.5f, 0.5f, true, false), false);
    toggle->OnPointer(KindPointerAt(0.5f, 0.5f, false, true), false);
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(GadgetKindsTest, TheTextBoxEditsAtItsCursor)
{
    GadgetTextbox& box = FocusedTextbox("abc");
    EXPECT_EQ(box.GetCursor(), 3);
    // The cursor starts behind the text. Code 36 takes it to the front, where code 8, which
    // removes the character before the cursor, finds nothing to remove.
    Type(box, {KindKey(KeyRecord::kReleased, 36), KindKey(KeyRecord::kReleased, 8)});
    EXPECT_STREQ(box.GetText(), "abc");
    // Code 46 removes the character at the cursor, which is still at the front, so "abc" loses its
    // "a".
    Type(box, {KindKey(KeyRecord::kReleased, 46)});
    EXPECT_STREQ(box.GetText(), "bc");
    // Typing at the front gives "Xbc" with the cursor at 1, code 39 steps over the "b" to 2, and
    // code 8 removes it, which leaves the cursor at 1.
    Type(box, {KindTyped(u'X'), KindKey(KeyRecord::kReleased, 39), KindKey(KeyRecord::kReleased, 8)});
    EXPECT_STREQ(box.GetText(), "Xc");
    EXPECT_EQ(box.GetCursor(), 1);
    Type(box, {KindKey(KeyRecord::kReleased, 35), KindTyped(u'\u00E9')});
    EXPECT_STREQ(box.GetText(), "Xc\xC3\xA9");
    // The cursor counts UTF-8 bytes, not characters: "X" and "c" take one each and the accented
    // letter two.
    EXPECT_EQ(box.GetCursor(), 4);
    EXPECT_EQ(box.GetWideText(), WString(u"Xc\u00E9"));

    // Keys only edit: what a held key would type comes as text, if at all.
    Type(box, {KindKey(KeyRecord::kHeld, 'A', u'a')});
    EXPECT_STREQ(box.GetText(), "Xc\xC3\xA9");

    Type(box, {KindKey(KeyRecord::kReleased, 13)});
    // Code 13 ends the box's own focused state while the manager still names the box, so the two
    // answers can differ.
    EXPECT_FALSE(box.IsFocused());
    EXPECT_EQ(GuiManager::Instance().GetFocus(), &box);
}

// A character is one to three UTF-16 units' worth of bytes: every edit and
// step of the cursor takes it whole, so the text stays UTF-8.
TEST_F(GadgetKindsTest, TheTextBoxEditsWholeCharactersOfAnyLength)
{
    GadgetTextbox& box = FocusedTextbox("a\xC3\xA9");
    // U+65E5 and U+1D11E, a surrogate pair.
    Type(box, {KindTyped(u'\u65E5'), KindTyped(0xD834, 0xDD1E), KindTyped(u'z')});
    EXPECT_STREQ(box.GetText(), "a\xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E"
                                "z");
    // The text is 1 + 2 + 3 + 4 + 1 = 11 bytes long. The first step left passes "z" to 10, the
    // second passes the four-byte character to 6.
    Type(box, {KindKey(KeyRecord::kReleased, 37), KindKey(KeyRecord::kReleased, 37)});
    EXPECT_EQ(box.GetCursor(), 6);
    Type(box, {KindKey(KeyRecord::kReleased, 8)});
    EXPECT_STREQ(box.GetText(), "a\xC3\xA9\xF0\x9D\x84\x9E"
                                "z");
    // The cursor is at 3 after the three-byte character went. Code 46 removes the four bytes
    // behind it as one character, and code 39 steps over "z" to 4.
    Type(box, {KindKey(KeyRecord::kReleased, 46), KindKey(KeyRecord::kReleased, 39)});
    EXPECT_STREQ(box.GetText(), "a\xC3\xA9z");
    EXPECT_EQ(box.GetCursor(), 4);
    Type(box, {KindKey(KeyRecord::kReleased, 37), KindKey(KeyRecord::kReleased, 8)});
    EXPECT_STREQ(box.GetText(), "az");
    // A lone surrogate and a control character type nothing.
    Type(box, {KindTyped(0xDC00), KindTyped(u'\t')});
    EXPECT_STREQ(box.GetText(), "az");
    EXPECT_EQ(box.GetWideText(), WString(u"az"));
}

TEST_F(GadgetKindsTest, AReadOnlyBoxStillNotifiesAndAFullBoxStopsAt252)
{
    GadgetTextbox& readOnly = FocusedTextbox("keep", true);
    CountingKindListener keys;
    readOnly.KeyEvents().AddListener(&keys);
    Type(readOnly, {KindTyped(u'Q'), KindKey(KeyRecord::kReleased, 8)});
    EXPECT_STREQ(readOnly.GetText(), "keep");
    // Both records notify the listener although neither changes the text.
    EXPECT_EQ(keys.count, 2);

    GadgetTextbox& box = FocusedTextbox("");
    for (int typed = 0; typed < 260; ++typed)
        Type(box, {KindTyped(u'w')});
    // Of 260 characters typed one per step, 252 stay, although the box was made with a maximum
    // length of 255.
    EXPECT_EQ(std::string(box.GetText()), std::string(252, 'w'));
}

TEST_F(GadgetKindsTest, DeletingAWindowWithAFocusedGrandchildClearsTheFocus)
{
    auto* outer = new GadgetWindow(1, "outer", 0.5f, 0.5f, 0.5f, 0.5f);
    auto* inner = new GadgetWindow(2, "inner", 0.2f, 0.2f, 0.2f, 0.2f);
    auto* button = new GadgetButton(3, "button", 0.1f, 0.1f, 0.05f, 0.05f, "Go", true);
    screen_->AddChild(outer);
    outer->AddChild(inner);
    inner->AddChild(button);
    GuiManager::Instance().SetFocus(button);
    // The focused button goes two levels below the window destroyed here. The manager must drop it
    // as focus and as last changed gadget, or both pointers would dangle.
    EXPECT_EQ(screen_->DestroyChild(outer, false), 1);
    EXPECT_EQ(GuiManager::Instance().GetFocus(), nullptr);
    EXPECT_EQ(GuiManager::Instance().GetLastChanged(), nullptr);
    EXPECT_EQ(screen_->GetChildCount(), 0);

    auto* nested = new GadgetWindow(4, "nested", 0.5f, 0.5f, 0.5f, 0.5f);
    auto* deep = new GadgetLabel(5, "deep", 0.1f, 0.1f, "x");
    screen_->AddChild(nested);
    nested->AddChild(deep);
    // With false the search stops at the screen's own children, so a grandchild is not found and 0
    // comes back; with true it goes deeper and returns 1.
    EXPECT_EQ(screen_->DestroyChild(deep, false), 0);
    EXPECT_EQ(screen_->DestroyChild(deep, true), 1);
    EXPECT_EQ(nested->GetChildCount(), 0);
}

// Trees built in code may nest far deeper than a layout file may: deleting
// one must not recurse, which a small stack shows.
TEST_F(GadgetKindsTest, DeletingADeepTreeDoesNotRecurseAndClearsAFocusInside)
{
    auto* top = new GadgetWindow(1, "top", 0.5f, 0.5f, 0.5f, 0.5f);
    screen_->AddChild(top);
    GadgetWindow* window = top;
    for (int level = 0; level < 50000; ++level)
    {
        auto* inner = new GadgetWindow(2, "inner", 0.5f, 0.5f, 0.5f, 0.5f);
        // A label beside each inner window makes the deletion handle siblings as well as depth:
        // 100,000 gadgets lie below top.
        window->AddChild(inner);
        window->AddChild(new GadgetLabel(3, "label", 0.1f, 0.1f, "x"));
        window = inner;
    }
    // The innermost window takes the focus, so clearing it depends on the deletion reaching the
    // very end of the branch.
    GuiManager::Instance().SetFocus(window);
    EXPECT_TRUE(RunOnSmallStack([&] { EXPECT_EQ(screen_->DestroyChild(top, false), 1); }));
    EXPECT_EQ(GuiManager::Instance().GetFocus(), nullptr);
    EXPECT_EQ(screen_->GetChildCount(), 0);
}
} // namespace
