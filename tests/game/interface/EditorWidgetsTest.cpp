/*
 * Exercises the editor's input box, list, menu and rectangle helpers by feeding key codes into a
 * keyboard device and comparing the texts and quads that drawing leaves behind. One HUD quad,
 * built from a parameter document, gives the widgets their row size, so it has to exist before
 * they are measured or drawn. The box takes keys in Update, which is why the helpers press, run a
 * frame and then release. The list and the menu are driven by direct calls to scroll, pick and
 * draw.
 */
#include "support/InterfaceDrawingTest.h"
#include "support/ParameterFileWriter.h"

#include "game/interface/EditorInputBox.h"
#include "game/interface/EditorList.h"
#include "game/interface/EditorMenu.h"
#include "game/interface/EditorRect.h"
#include "game/world/ParameterDatabase.h"

#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kEditorTolerance = 1e-6f;
constexpr float kEditorFrame = 0.016f;
// HUD quad 1 at 1920 x 1080, where a reference pixel is a 1920th.
constexpr float kEditorRowWidth = 192.0f / 1920.0f;
// A row is thus 0.1 wide and 0.025 high; the height is divided by 1920 as well, not by 1080.
constexpr float kEditorRowHeight = 48.0f / 1920.0f;

// The editor's widgets in the mono font over HUD quad 1, with a keyboard
// of the engine's own fed key events directly.
class EditorWidgetsTest : public InterfaceDrawingTest
{
protected:
    // The order counts: the parameter database must hold the quad before Build turns it into a
    // sprite, and the keyboard must be a device of the input manager before the box is set up with
    // that manager.
    void SetUp() override
    {
        InterfaceDrawingTest::SetUp();
        const std::vector<std::uint8_t> bytes =
            WriteParameterDocument({{"QUAD", {{"ID", 1}, {"z", 5}, {"w", 192.0f}, {"h", 48.0f}}}}, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, true);
        HudQuads::Instance().Build(1920, 1080);
        keyboard = new Keyboard;
        ASSERT_TRUE(input.AddDevice(keyboard));
        keyboard->Init();
        box.SetFont(font_.get());
        box.InitKeyboard(input);
    }
    // The singletons are emptied before the base class takes its drawing setup down. Dropping the
    // overlay list keeps the console that one test adds away from the next.
    void TearDown() override
    {
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        OverlayList::DeleteInstance();
        InterfaceDrawingTest::TearDown();
    }

    void Press(std::uint32_t key) { keyboard->OnKeyEvent(Keyboard::kKeyDown, key, 0, 0); }
    void Release(std::uint32_t key) { keyboard->OnKeyEvent(Keyboard::kKeyUp, key, 0, 0); }
    // One frame with the keys held, let go after it.
    void Tap(std::initializer_list<std::uint32_t> keys)
    {
        for (std::uint32_t key : keys)
            Press(key);
        box.Update(kEditorFrame);
        for (std::uint32_t key : keys)
            Release(key);
    }
    std::vector<std::u16string> DrawnTexts() const
    {
        std::vector<std::u16string> texts;
        for (const InterfaceDrawnText& text : canvas_->texts)
            texts.push_back(text.text);
        return texts;
    }
    const Sprite2D* RowQuad() const { return HudQuads::Instance().GetSprite(EditorWidget::kRowQuad); }

    InputManager input;
    Keyboard* keyboard = nullptr;
    EditorInputBox box;
};

EditorMenuItem* AddEditorMenuItem(EditorMenuItem& parent, const char* name)
{
    return parent.AddChild(std::make_unique<EditorMenuItem>(String(name)));
}
} // namespace

// 1.5 opens as 1.50 and typing goes on at the end, so a 7 makes 1.507 and replaces no digit. Code
// 13 finishes the edit, and once the number has been read the box is inactive.
TEST_F(EditorWidgetsTest, AFloatBoxAppendsTypedDigitsToItsTwoDecimals)
{
    EXPECT_EQ(box.GetText(), "input box");
    EXPECT_FALSE(box.IsActive());
    EXPECT_FLOAT_EQ(box.w, kEditorRowWidth);
    EXPECT_FLOAT_EQ(box.rowHeight, kEditorRowHeight);
    EXPECT_FLOAT_EQ(box.capHeight, kEditorRowHeight);

    box.BeginEditFloat(0.2f, 0.3f, 1.5f);
    EXPECT_EQ(box.GetText(), "1.50");
    EXPECT_EQ(box.GetCaret(), '_');
    EXPECT_TRUE(box.IsActive());
    Tap({'7'});
    EXPECT_EQ(box.GetText(), "1.507");
    EXPECT_FALSE(box.IsFinished());
    Tap({13});
    EXPECT_TRUE(box.IsFinished());
    EXPECT_NEAR(box.GetFloat(), 1.507f, kEditorTolerance);
    EXPECT_FALSE(box.IsActive());
}

TEST_F(EditorWidgetsTest, EachKindOfBoxTakesOnlyItsOwnKeys)
{
    constexpr std::uint32_t kShift = 16;
    struct Case
    {
        std::int32_t kind;
        std::vector<std::uint32_t> keys;
        std::string typed;
    };
    // Every case starts from an empty text, so typed is the whole result, and an empty string
    // means the keys were refused. Letters come out in lower case unless code 16 is held with
    // them: 3 and B give 3b, 16 and Q give Q.
    const Case cases[] = {
        {EditorInputBox::kDecimal, {'A'}, ""},
        {EditorInputBox::kDecimal, {190}, "."},
        {EditorInputBox::kInteger, {190}, ""},
        {EditorInputBox::kInteger, {189}, "-"},
        {EditorInputBox::kInteger, {'Z', 32, 188}, ""},
        // Keys held together type in code order.
        {EditorInputBox::kText, {'3', 'B'}, "3b"},
        {EditorInputBox::kText, {kShift, 'Q'}, "Q"},
        {EditorInputBox::kText, {32}, " "},
        {EditorInputBox::kText, {188}, ","},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.keys.back());
        box.BeginEditText(0.0f, 0.0f, c.kind, "");
        for (std::uint32_t key : c.keys)
            Press(key);
        box.Update(kEditorFrame);
        for (std::uint32_t key : c.keys)
            Release(key);
        EXPECT_EQ(box.GetText(), c.typed);
    }
}

TEST_F(EditorWidgetsTest, AHeldKeyTypesAgainEvery0_15Seconds)
{
    box.BeginEditInt(0.0f, 0.0f, 0);
    Press('5');
    // The first frame types at once: 0 becomes 05. The next 0.1 stays under the delay, and 0.2 in
    // total types again. The count then restarts from zero: 0.14 is too short, though a leftover
    // 0.05 would have made it 0.19, and 0.02 more reaches 0.16 and types.
    const std::pair<float, std::string> frames[] = {
        {kEditorFrame, "05"}, {0.1f, "05"}, {0.1f, "055"}, {0.14f, "055"}, {0.02f, "0555"},
    };
    for (const auto& [seconds, text] : frames)
    {
        box.Update(seconds);
        EXPECT_EQ(box.GetText(), text) << seconds;
    }
    // Another key does not wait for the held one's delay.
    Release('5');
    Press('6');
    box.Update(kEditorFrame);
    EXPECT_EQ(box.GetText(), "05556");
    Release('6');

    // Backspace repeats the same way and does not end the edit.
    Press(8);
    box.Update(kEditorFrame);
    box.Update(0.1f);
    EXPECT_EQ(box.GetText(), "0555");
    box.Update(0.1f);
    EXPECT_EQ(box.GetText(), "055");
    EXPECT_FALSE(box.IsFinished());
    EXPECT_EQ(box.GetInt(), 55);
}

// Code 27 and Cancel both put back the text the edit began with and finish it, so -421 returns to
// -42 and 71 to 7.
TEST_F(EditorWidgetsTest, EscapeRestoresTheStartTextAndNothingIsTypedWhileTheConsoleIsOpen)
{
    box.BeginEditInt(0.0f, 0.0f, -42);
    Tap({'1'});
    EXPECT_EQ(box.GetText(), "-421");
    Tap({27});
    EXPECT_TRUE(box.IsFinished());
    EXPECT_EQ(box.GetText(), "-42");
    EXPECT_EQ(box.GetInt(), -42);
    // Finished boxes take no keys and ignore Cancel and Finish.
    Tap({'1'});
    box.Cancel();
    EXPECT_EQ(box.GetText(), "-42");
    EXPECT_FALSE(box.IsActive());

    // This plain overlay counts as the console because it carries the console's ID. A key tapped
    // while it is open is lost, not kept for later: the next 1 gives 71 and not 711.
    auto* console = new ::Overlay(ConsoleOverlay::kId, "console");
    ASSERT_TRUE(OverlayList::Instance().Add(console));
    console->Open();
    box.BeginEditInt(0.0f, 0.0f, 7);
    Tap({'1'});
    EXPECT_EQ(box.GetText(), "7");
    console->Close();
    Tap({'1'});
    EXPECT_EQ(box.GetText(), "71");
    box.Cancel();
    EXPECT_EQ(box.GetText(), "7");
    EXPECT_TRUE(box.IsFinished());
}

TEST_F(EditorWidgetsTest, NumbersSaturateAndTheTextStaysWithin253Characters)
{
    struct Case
    {
        std::int32_t kind;
        std::string text;
        std::int32_t integer;
        float decimal;
    };
    const std::string nines(60, '9');
    // Sixty nines exceed both the 32-bit integers and the largest float, about 3.4e38, so the
    // result stops at the limit on its own side of zero. GetInt gives 0 for a box that is not an
    // integer one, and GetFloat gives 0 for one that is not decimal, so a text box holding 12
    // yields 0 from both.
    const Case cases[] = {
        {EditorInputBox::kInteger, nines, std::numeric_limits<std::int32_t>::max(), 0.0f},
        {EditorInputBox::kInteger, "-" + nines, std::numeric_limits<std::int32_t>::min(), 0.0f},
        {EditorInputBox::kInteger, "-2147483648", std::numeric_limits<std::int32_t>::min(), 0.0f},
        {EditorInputBox::kInteger, "", 0, 0.0f},
        {EditorInputBox::kDecimal, nines, 0, FLT_MAX},
        {EditorInputBox::kDecimal, "-" + nines + ".5", 0, -FLT_MAX},
        // Later points are passed over.
        {EditorInputBox::kDecimal, "2.5.25", 0, 2.525f},
        {EditorInputBox::kText, "12", 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        box.BeginEditText(0.0f, 0.0f, c.kind, c.text.c_str());
        EXPECT_EQ(box.GetInt(), c.integer);
        box.BeginEditText(0.0f, 0.0f, c.kind, c.text.c_str());
        // Next to FLT_MAX, neighbouring floats are about 2e31 apart, so with this tolerance the
        // limit has to be hit exactly.
        EXPECT_NEAR(box.GetFloat(), c.decimal, 1e-6f);
        EXPECT_FALSE(box.IsActive());
    }

    box.BeginEditText(0.0f, 0.0f, EditorInputBox::kText, std::string(300, 'a').c_str());
    EXPECT_EQ(box.GetText().size(), EditorInputBox::kMaxLength);
    box.TypeChar('b');
    EXPECT_EQ(box.GetText(), std::string(EditorInputBox::kMaxLength, 'a'));
}

TEST_F(EditorWidgetsTest, TheBoxDrawsItsTextAsItStandsBetweenItsCaps)
{
    box.Draw();
    EXPECT_TRUE(canvas_->texts.empty());

    // The percent signs would be read as conversions if the text served as a format string; they
    // have to be drawn unchanged, followed by the caret.
    box.BeginEditText(0.2f, 0.3f, EditorInputBox::kText, "100%s%n");
    box.Draw();
    ASSERT_EQ(canvas_->texts.size(), 1u);
    const InterfaceDrawnText& text = canvas_->texts[0];
    EXPECT_EQ(text.text, u"100%s%n_");
    EXPECT_NEAR(text.x, 0.21f, kEditorTolerance);
    EXPECT_NEAR(text.y, 0.3f + kEditorRowHeight * 0.5f, kEditorTolerance);
    EXPECT_EQ(text.flags, 8u);
    EXPECT_EQ(text.colour.x, 0.0f);
    EXPECT_EQ(text.colour.w, 1.0f);

    ASSERT_EQ(painter_.quads.size(), 3u);
    // The upper cap, the row and the lower cap use one and the same quad, with their tops at
    // 0.275, 0.3 and 0.325.
    const float tops[] = {0.3f - kEditorRowHeight, 0.3f, 0.3f + kEditorRowHeight};
    for (std::size_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(painter_.quads[index].sprite, RowQuad());
        EXPECT_NEAR(painter_.quads[index].position.y, tops[index], kEditorTolerance);
        EXPECT_EQ(painter_.quads[index].depth, 1u);
    }
    EXPECT_EQ(HudQuads::Instance().GetDepthOverride(), 1);
}

// The list shows 15 rows at a time, so 20 items scroll to 20 - 15 = 5 at most, and asking for 10
// stops there. An arrow row is drawn only on the side where items are hidden: ^^^ when scrolled to
// the end, vvv when back at the start.
TEST_F(EditorWidgetsTest, AListOf20ScrolledBy10ShowsItems5To19)
{
    EditorList list;
    list.SetFont(font_.get());
    list.x = 0.1f;
    list.y = 0.2f;
    list.Draw();
    EXPECT_TRUE(canvas_->texts.empty());
    for (int index = 0; index < 20; ++index)
        list.items.push_back(String(("%d" + std::to_string(index)).c_str()));

    list.Scroll(10);
    EXPECT_EQ(list.top, 5);
    list.Draw();
    std::vector<std::u16string> expected = {u"^^^"};
    for (int index = 5; index < 20; ++index)
    {
        const std::string name = "%d" + std::to_string(index);
        expected.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(DrawnTexts(), expected);
    // The rows start at the list's position, the arrow row above them.
    EXPECT_NEAR(canvas_->texts[1].y, 0.2f + kEditorRowHeight * 0.5f, kEditorTolerance);
    EXPECT_NEAR(canvas_->texts[0].y, 0.2f - kEditorRowHeight * 0.5f, kEditorTolerance);
    EXPECT_NEAR(canvas_->texts[1].x, 0.1f + kEditorRowWidth * 0.5f, kEditorTolerance);
    EXPECT_EQ(canvas_->texts[1].flags, 10u);

    const float middle = 0.1f + kEditorRowWidth * 0.5f;
    // A hit is the row under the point plus top: row 0 gives 0 + 5 and row 14 gives 14 + 5 = 19.
    // Row 15 lies below the last shown row, and x 0.05 lies left of the list, which starts at 0.1.
    EXPECT_EQ(list.FindItemAt(middle, 0.2f + kEditorRowHeight * 0.5f), 5);
    EXPECT_EQ(list.FindItemAt(middle, 0.2f + kEditorRowHeight * 14.5f), 19);
    EXPECT_EQ(list.FindItemAt(middle, 0.2f + kEditorRowHeight * 15.5f), -1);
    EXPECT_EQ(list.FindItemAt(0.05f, 0.2f + kEditorRowHeight * 0.5f), -1);

    canvas_->texts.clear();
    list.Scroll(-100);
    EXPECT_EQ(list.top, 0);
    list.Draw();
    const std::vector<std::u16string> texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts.front(), u"%d0");
    EXPECT_EQ(texts.back(), u"vvv");

    // A list that fits does not scroll.
    list.items.resize(15);
    list.Scroll(3);
    EXPECT_EQ(list.top, 0);
}

// Pick returns the item under the point and also remembers it in its parent's open. Later picks,
// Scroll and Draw follow that chain from the root, so the order of the calls below matters.
TEST_F(EditorWidgetsTest, TheMenuOpensARootItemAndPicksFromItsSubmenuBesideIt)
{
    EditorMenu menu;
    menu.SetFont(font_.get());
    menu.x = 0.1f;
    menu.y = 0.2f;
    EditorMenuItem* plain = AddEditorMenuItem(menu.root, "100%");
    EditorMenuItem* group = AddEditorMenuItem(menu.root, "group");
    AddEditorMenuItem(menu.root, "other");
    for (int index = 0; index < 20; ++index)
        AddEditorMenuItem(*group, ("def" + std::to_string(index)).c_str());

    const float rootX = 0.1f + kEditorRowWidth * 0.5f;
    const float subX = rootX + kEditorRowWidth;
    const auto rowY = [](float row) { return 0.2f + kEditorRowHeight * (row + 0.5f); };
    EXPECT_EQ(menu.Pick(rootX, rowY(1)), group);
    EXPECT_EQ(menu.root.open, group);
    // The submenu's first row is level with its item's.
    EXPECT_EQ(menu.Pick(subX, rowY(3)), group->GetChild(2));
    EXPECT_EQ(group->open, group->GetChild(2));
    EXPECT_EQ(menu.Pick(subX, rowY(0)), nullptr);
    EXPECT_EQ(group->open, group->GetChild(2));

    // With an item of the submenu picked, scrolling moves the submenu.
    menu.Scroll(7);
    // 20 children in 15 rows allow a top of 5, so the 7 is cut. Row 1 of the menu, the submenu's
    // first, then shows child 5.
    EXPECT_EQ(group->top, 5);
    EXPECT_EQ(menu.Pick(subX, rowY(1)), group->GetChild(5));

    menu.Draw(menu.root, 0.0f, 0.0f);
    const std::vector<std::u16string> texts = DrawnTexts();
    // One arrow row, 15 submenu rows and three root items. def5 is picked as well but has no
    // submenu of its own, so its name gets no mark.
    ASSERT_EQ(texts.size(), 1u + 15u + 3u);
    // The open row's submenu beneath it, then the row itself in red and
    // marked; names as they stand.
    EXPECT_EQ(texts[0], u"100%");
    EXPECT_EQ(canvas_->texts[0].colour.x, 0.0f);
    EXPECT_EQ(texts[1], u"^^^");
    EXPECT_EQ(texts[2], u"def5");
    EXPECT_NEAR(canvas_->texts[2].x, subX, kEditorTolerance);
    EXPECT_NEAR(canvas_->texts[2].y, rowY(1), kEditorTolerance);
    EXPECT_EQ(texts[16], u"def19");
    EXPECT_EQ(texts[17], u"group >");
    EXPECT_EQ(canvas_->texts[17].colour.x, 1.0f);
    EXPECT_EQ(canvas_->texts[17].colour.w, 1.0f);
    EXPECT_EQ(canvas_->texts[18].colour.x, 0.0f);
    EXPECT_EQ(texts[18], u"other");

    // Another root item closes the submenu's pick; a miss beside an item
    // without a submenu shuts it and hands it back.
    EXPECT_EQ(menu.Pick(rootX, rowY(0)), plain);
    EXPECT_EQ(group->open, nullptr);
    menu.Scroll(3);
    EXPECT_EQ(menu.root.top, 0);
    EXPECT_EQ(menu.Pick(0.9f, 0.9f), plain);
    EXPECT_EQ(menu.root.open, nullptr);
    EXPECT_EQ(menu.Pick(0.9f, 0.9f), nullptr);
}

// AddItem takes a group number, the group's name, a value and the item's name. Group 2 gets one
// submenu, named by the first call that uses it; the items of groups 0 and -1 go straight into the
// root, which therefore has three children: Ships, Timer and Stop.
TEST_F(EditorWidgetsTest, AddedItemsGatherInTheirGroupsSubmenuAndOnlyALeafIsAPick)
{
    EditorMenu menu;
    menu.SetFont(font_.get());
    menu.AddItem(2, String("Ships"), 20, String("Spawn"));
    menu.AddItem(0, String("unused"), 5, String("Timer"));
    menu.AddItem(2, String("other name"), 21, String("Dock"));
    menu.AddItem(-1, String(), 6, String("Stop"));
    ASSERT_TRUE(menu.IsOpen());
    ASSERT_EQ(menu.root.GetChildCount(), 3);
    EditorMenuItem* ships = menu.FindSubmenu(2);
    ASSERT_EQ(ships, menu.root.GetChild(0));
    EXPECT_STREQ(ships->name.CStr(), "Ships");
    ASSERT_EQ(ships->GetChildCount(), 2);
    EXPECT_EQ(ships->GetChild(1)->value, 21);
    EXPECT_EQ(menu.FindSubmenu(1), nullptr);

    const float rootX = kEditorRowWidth * 0.5f;
    const auto rowY = [](float row) { return kEditorRowHeight * (row + 0.5f); };
    EXPECT_FALSE(menu.HasPick());
    EXPECT_EQ(menu.GetPickedValue(), 0);
    // An open submenu is no pick until one of its items is.
    menu.Pick(rootX, rowY(0));
    EXPECT_FALSE(menu.HasPick());
    menu.Pick(rootX + kEditorRowWidth, rowY(1));
    EXPECT_TRUE(menu.HasPick());
    EXPECT_EQ(menu.GetPickedValue(), 21);
    menu.Pick(rootX, rowY(2));
    EXPECT_TRUE(menu.HasPick());
    EXPECT_EQ(menu.GetPickedValue(), 6);

    menu.Close();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(menu.HasPick());
    // Closing also removes the submenus, so the menu has to be filled again before its next use.
    EXPECT_EQ(menu.FindSubmenu(2), nullptr);
}

TEST_F(EditorWidgetsTest, RectanglesOrderTheirCornersAndLeaveTheirEdgesOut)
{
    float x0 = 0.5f;
    float y0 = 0.1f;
    float x1 = 0.2f;
    float y1 = 0.4f;
    EditorOrderRect(x0, y0, x1, y1);
    EXPECT_EQ(x0, 0.2f);
    EXPECT_EQ(x1, 0.5f);
    EXPECT_EQ(y0, 0.1f);
    EXPECT_EQ(y1, 0.4f);

    EXPECT_TRUE(EditorPointInRect(0.3f, 0.2f, x0, y0, x1, y1));
    EXPECT_FALSE(EditorPointInRect(0.2f, 0.2f, x0, y0, x1, y1));
    EXPECT_FALSE(EditorPointInRect(0.3f, 0.4f, x0, y0, x1, y1));
    EXPECT_FALSE(EditorPointInRect(0.6f, 0.2f, x0, y0, x1, y1));

    const std::uint32_t before = canvas_->GetCurrentLayer()->GetPrimitiveCount();
    EditorDrawRectOutline(x0, y0, x1, y1, 0xFF00FF00u);
    EXPECT_EQ(canvas_->GetCurrentLayer()->GetPrimitiveCount(), before + 4u);
}
