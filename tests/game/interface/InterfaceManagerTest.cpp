/*
 * Checks how screens, buttons, windows, text fields and fonts are built from the
 * Parameters/Interface files. A test writes small documents into its data folder, calls Load and
 * compares the result with places worked out by hand. Elements are taken in file order, and a
 * button, window or text field joins a screen that has already been read, so the order within a
 * document is part of the setup. Quad sizes come from HUD quads that the fixture builds before a
 * test loads. Places and sizes are in units of the screen's width, on both axes.
 */
#include "support/ParameterFolderTest.h"

#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "support/WideTextOf.h"

#include "ui/FontManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr float kInterfaceTestPixel = 1.0f / 1920.0f;
// 1080 / 1920, the screen's height in units of its width. A y given as a fraction of the height is
// multiplied by this, so 0.5 becomes 0.28125.
constexpr float kInterfaceTestAspect = 0.5625f;

ParameterElement InterfaceScreenElement(std::int32_t id, std::int32_t background = 0)
{
    return {"SCREEN", {{"ID", id}, {"background", background}}};
}

ParameterElement InterfaceButtonElement(std::int32_t id, std::int32_t screenId,
                                        std::vector<std::pair<std::string, ParameterValue>> more = {})
{
    ParameterElement element{"BUTTON", {{"ID", id}, {"scrID", screenId}}};
    // The extra attributes follow the two IDs, so a test names only what it is about and leaves
    // the rest to the loader's defaults.
    element.attributes.insert(element.attributes.end(), more.begin(), more.end());
    return element;
}

ParameterElement InterfaceFontElement(std::int32_t id, float size)
{
    // The path is relative to the data folder, where SetUp puts a real font under this name.
    // Colour and alpha are separate whole numbers from 0 to 255.
    return {"FONTS",
            {{"ID", id},
             {"fontname", std::string("Fonts/Interface.ttf")},
             {"fontsize", size},
             {"fontcolorR", 0x11},
             {"fontcolorG", 0x22},
             {"fontcolorB", 0x33},
             {"fontalpha", 0x80}}};
}

// Interface files in the game's data folder over HUD quads built for a
// 1920 x 1080 back buffer (a reference pixel is a 1920th of the width);
// quad 12 is 200 x 50 reference pixels.
class InterfaceManagerFiles : public ParameterFolderTest
{
protected:
    // Each step needs the one before: the base class sets up the folder, the quads are written
    // there and loaded, and only then can HudQuads build them for the back buffer. A test calls
    // Load after all this, because buttons and windows take sizes from the quads.
    void SetUp() override
    {
        ParameterFolderTest::SetUp();
        PutDocument("Parameters/Parameters1.bml",
                    {{"QUAD", {{"ID", 12}, {"w", 200.0f}, {"h", 50.0f}}}, {"QUAD", {{"ID", 13}, {"w", 96.0f}}}});
        ParameterDatabase::Instance().Load(true);
        HudQuads::Instance().Build(1920, 1080);
        std::filesystem::create_directories(folder.PathOf("Fonts"));
        std::filesystem::copy_file(TOLV_DEJAVU_SANS, folder.PathOf("Fonts/Interface.ttf"));
    }
    void TearDown() override
    {
        // The manager lets go of its elements and fonts before the font manager is destroyed. The
        // quads and parameters are shared instances, so they are emptied here to keep one test's
        // data out of the next; the base class, set up first, comes last.
        manager.Clear();
        DestroyFontManager();
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        ParameterFolderTest::TearDown();
    }

    // With initial set, the InterfaceInit files are read, otherwise the Interface files; the two
    // sets are not mixed.
    void Load(bool initial = false) { manager.Load(kInterfaceTestAspect, initial); }

    InterfaceManager manager;
};
} // namespace

TEST(InterfaceHookTest, CodesNameTheCentreAndThePointsRoundTheEdge)
{
    // Codes 1 to 8 start at the top left and run down the left side, along the bottom, up the
    // right side and back along the top, with y growing downwards. Code 0 is the centre. Codes
    // outside 0 to 8, here 9 and -1, fall back to the top left.
    const std::pair<std::int32_t, InterfaceHookPoint> cases[] = {
        {0, {0.5f, 0.5f}}, {1, {0.0f, 0.0f}}, {2, {0.0f, 0.5f}}, {3, {0.0f, 1.0f}},  {4, {0.5f, 1.0f}},
        {5, {1.0f, 1.0f}}, {6, {1.0f, 0.5f}}, {7, {1.0f, 0.0f}}, {8, {0.5f, 0.0f}},  {9, {0.0f, 0.0f}},
        {-1, {0.0f, 0.0f}},
    };
    for (const auto& [code, point] : cases)
    {
        EXPECT_EQ(InterfaceHookFractions(code).x, point.x) << code;
        EXPECT_EQ(InterfaceHookFractions(code).y, point.y) << code;
    }
}

TEST_F(InterfaceManagerFiles, ThePcFormOfAFileTakesThePlainOnesPlace)
{
    PutDocument("Parameters/Interface2.bml", {InterfaceScreenElement(2)});
    PutDocument("Parameters/Interface3.bml", {InterfaceScreenElement(3)});
    PutDocument("Parameters/Interface3_PC.bml", {InterfaceScreenElement(30)});
    PutDocument("Parameters/InterfaceInit1.bml", {InterfaceScreenElement(100)});
    // A valid document without elements: it adds no screen, but it is not refused either, unlike
    // the plain text in file 5.
    PutDocument("Parameters/Interface4.bml", std::vector<ParameterElement>{});
    Put("Parameters/Interface5.bml", std::string("not a document"));

    EXPECT_STREQ(InterfaceManager::GetFileName(3, false).CStr(), "Parameters/Interface3_PC.bml");
    // A number with neither a PC form nor a plain one gives an empty name.
    EXPECT_TRUE(InterfaceManager::GetFileName(6, false).IsEmpty());
    ::testing::internal::CaptureStderr();
    Load();
    // The file that is no document, and the first one that is gone from
    // below the others, are named and kept for the game to stop on.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Interface file [Parameters/Interface1.bml] is missing, though [Parameters/Interface5.bml] after it "
              "is there\n"
              "Interface file [Parameters/Interface5.bml] refused: it is no document of the binary form, or its "
              "header is damaged\n");
    ASSERT_EQ(manager.GetRefusedFiles().size(), 2u);
    EXPECT_STREQ(manager.GetRefusedFiles()[0].CStr(), "Parameters/Interface1.bml");
    EXPECT_STREQ(manager.GetRefusedFiles()[1].CStr(), "Parameters/Interface5.bml");
    // Only files 2 and 3 bring screens. For number 3 the PC form is read instead of the plain one,
    // not on top of it, so screen 30 is there and screen 3 is not.
    ASSERT_EQ(manager.GetScreenCount(), 2u);
    EXPECT_EQ(manager.GetScreenAt(0)->ID, 2);
    EXPECT_EQ(manager.GetScreenAt(1)->ID, 30);
    EXPECT_EQ(manager.FindScreen(3), nullptr);

    // Loading again replaces the earlier set: screens 2 and 30 are gone, and the start-up screen
    // is the current one at index 0.
    Load(true);
    ASSERT_EQ(manager.GetScreenCount(), 1u);
    EXPECT_EQ(manager.GetScreenAt(0)->ID, 100);
    EXPECT_TRUE(manager.IsForceShow());
    EXPECT_EQ(manager.GetCurrentScreenIndex(), 0);
}

// Without a single file of the start-up or the full set there is no screen
// to show and nothing moves on: the set's first file is named missing, for
// the game to stop on.
TEST_F(InterfaceManagerFiles, ASetWithoutAnyFileNamesItsFirstFileMissing)
{
    // The start-up set has its file and the full set has none, so the first load passes and the
    // second one fails. One capture spans both loads, and its single line shows that the first
    // stayed silent.
    PutDocument("Parameters/InterfaceInit1.bml", {InterfaceScreenElement(100)});
    ::testing::internal::CaptureStderr();
    Load(true);
    EXPECT_TRUE(manager.GetRefusedFiles().empty());
    Load(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Interface file [Parameters/Interface1.bml] is missing\n");
    ASSERT_EQ(manager.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(manager.GetRefusedFiles()[0].CStr(), "Parameters/Interface1.bml");

    // The game's folder gone after the start.
    std::filesystem::remove(folder.PathOf("Parameters/InterfaceInit1.bml"));
    ::testing::internal::CaptureStderr();
    Load(true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Interface file [Parameters/InterfaceInit1.bml] is missing\n");
    // The list starts afresh with each load: the full set's missing file, kept by the load before,
    // is no longer in it.
    ASSERT_EQ(manager.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(manager.GetRefusedFiles()[0].CStr(), "Parameters/InterfaceInit1.bml");
    EXPECT_EQ(manager.GetScreenCount(), 0u);
}

TEST_F(InterfaceManagerFiles, ElementsReachOnlyScreensAndFontsReadBeforeThem)
{
    // Button 1 comes before its screen and is dropped. Button 2 finds the screen, but font 4 is
    // not read yet, so it stays without a font.
    PutDocument("Parameters/Interface1.bml",
                {InterfaceButtonElement(1, 5), InterfaceScreenElement(5, 7), InterfaceScreenElement(5, 8),
                 InterfaceButtonElement(2, 5, {{"fontID", 4}}), InterfaceFontElement(4, 20.0f),
                 InterfaceFontElement(4, 30.0f), {"OTHER", {{"ID", 9}, {"scrID", 5}}}});
    // Screens and fonts of earlier files can still be found here, so button 3 gets both. The
    // window names screen 6, which is in neither file, and is dropped.
    PutDocument("Parameters/Interface2.bml",
                {InterfaceButtonElement(3, 5, {{"fontID", 4}}), {"WINDOW", {{"ID", 1}, {"scrID", 6}}}});
    Load();

    // The first of two screens with an ID takes everything.
    InterfaceScreen* screen = manager.FindScreen(5);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->background, 7);
    EXPECT_FLOAT_EQ(screen->centre.y, kInterfaceTestAspect * 0.5f);
    // The second screen 5 is kept and counted, but lookups by ID stop at the first one, so nothing
    // is attached to it.
    EXPECT_EQ(manager.GetScreenAt(1)->buttons.GetCount(), 0u);
    EXPECT_EQ(screen->FindButton(1), nullptr);
    ASSERT_NE(screen->FindButton(2), nullptr);
    EXPECT_EQ(screen->FindButton(2)->font, nullptr);
    ASSERT_NE(screen->FindButton(3), nullptr);
    EXPECT_EQ(screen->FindButton(3)->font, manager.FindFont(4));
    EXPECT_EQ(screen->windows.GetCount(), 0u);

    // The first font of an ID, sized for the HUD scale, in the file's
    // colour (red in the low byte).
    ASSERT_EQ(manager.GetFontCount(), 2u);
    const Text2D* font = manager.FindFont(4);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->GetFont());
    // 20 and not 30, so the lookup gives the first of the two fonts. At a width of 1920 the HUD
    // scale leaves the size as written.
    EXPECT_FLOAT_EQ(font->GetSize(), 20.0f);
    EXPECT_NEAR(font->GetColor().x, 0x11 / 255.0f, 1e-6f);
    EXPECT_NEAR(font->GetColor().w, 0x80 / 255.0f, 1e-6f);
    // No attribute of the element sets the shadow, so this colour does not come from the file.
    EXPECT_EQ(font->GetShadowColor(), 0xAA000000u);
    EXPECT_EQ(manager.FindFont(5), nullptr);
}

// Start-up shows a frame between the elements: each one read is in when
// the call comes, and an element of another name brings none.
TEST_F(InterfaceManagerFiles, TheCallBetweenElementsComesAfterEachOneRead)
{
    PutDocument("Parameters/Interface1.bml", {InterfaceScreenElement(5), InterfaceFontElement(4, 20.0f),
                                              InterfaceButtonElement(1, 5), {"OTHER", {{"ID", 9}}}});
    PutDocument("Parameters/Interface2.bml", {InterfaceScreenElement(6)});
    std::vector<std::string> seen;
    // The call may look into the manager while Load is still running, so what has been read so far
    // must already be linked up and open to lookup. Each call notes the state it finds, which
    // makes the order of the entries the order of loading.
    manager.Load(kInterfaceTestAspect, false, [&] {
        const InterfaceScreen* screen = manager.FindScreen(5);
        seen.push_back(std::to_string(manager.GetScreenCount()) + " screens " +
                       std::to_string(manager.GetFontCount()) + " fonts " +
                       std::to_string(screen != nullptr && screen->FindButton(1) != nullptr) + " button");
    });
    // The last entry comes from the second file: the calls go on across files, and the counts add
    // up instead of starting again.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 screens 0 fonts 0 button", "1 screens 1 fonts 0 button",
                                              "1 screens 1 fonts 1 button", "2 screens 1 fonts 1 button"}));
}

TEST_F(InterfaceManagerFiles, ButtonsArePlacedFromTheirPixelSizeBeforeAQuadSizesThem)
{
    // The quad of button 1 is larger than its pixel size, so the test can tell which of the two
    // placed it. Buttons 3 and 4 have types whose quad sizes a part of the button and not the
    // button itself.
    PutDocument("Parameters/Interface1.bml",
                {InterfaceScreenElement(1),
                 InterfaceButtonElement(1, 1,
                                        {{"x", 0.5f}, {"size_x_pix", 100.0f}, {"size_y_pix", 20.0f},
                                         {"screen_hook", 1}, {"button_hook", 0}, {"quadID", 12}}),
                 InterfaceButtonElement(2, 1,
                                        {{"y", 0.5f}, {"x_pix", 10.0f}, {"screen_hook", 5}, {"button_hook", 5},
                                         {"size_x_pix", 100.0f}, {"size_y_pix", 20.0f}}),
                 InterfaceButtonElement(3, 1, {{"type", 2}, {"quadID", 13}, {"size_x_pix", 40.0f}}),
                 InterfaceButtonElement(4, 1, {{"type", 3}, {"quadID", 12}, {"size_x_pix", 40.0f}})});
    Load();
    const InterfaceScreen& screen = *manager.FindScreen(1);

    const InterfaceButton& hooked = *screen.FindButton(1);
    // The button's centre sits at x 0.5, so half of the 100 pixels is taken off, about 0.474. Half
    // of the quad's 200 would give about 0.448. Only the width and height come from the quad.
    EXPECT_FLOAT_EQ(hooked.x, 0.5f - 50.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(hooked.y, -10.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(hooked.w, 200.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(hooked.h, 50.0f * kInterfaceTestPixel);

    // From the bottom-right corner of the screen, by its own bottom-right.
    const InterfaceButton& cornered = *screen.FindButton(2);
    EXPECT_FLOAT_EQ(cornered.x, 1.0f + 10.0f * kInterfaceTestPixel - 100.0f * kInterfaceTestPixel);
    // The hook adds a whole height to the y of half a height: 1.5 * 0.5625 = 0.84375. The button's
    // own height of 20 pixels is then taken off, which leaves about 0.833.
    EXPECT_FLOAT_EQ(cornered.y, 1.5f * kInterfaceTestAspect - 20.0f * kInterfaceTestPixel);

    EXPECT_FLOAT_EQ(screen.FindButton(3)->w, 40.0f * kInterfaceTestPixel);
    // For type 2 the quad's width goes to checkWidth, and for type 3 its size goes to trackSize,
    // with the height at index 1. Both buttons keep their own 40 pixels as width.
    EXPECT_FLOAT_EQ(screen.FindButton(3)->checkWidth, 96.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(screen.FindButton(4)->trackSize[1], 50.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(screen.FindButton(4)->w, 40.0f * kInterfaceTestPixel);
}

TEST_F(InterfaceManagerFiles, WindowsTakeFractionsOfTheScreenOrTheirQuadsSize)
{
    PutDocument("Parameters/Interface1.bml",
                {InterfaceScreenElement(1),
                 {"WINDOW", {{"ID", 1}, {"scrID", 1}, {"x_size", 0.5f}, {"screen_hook", 0}, {"window_hook", 0},
                             {"visible", 1}, {"color", Vec4Value{0.5f, 0.25f, 1.0f, 1.0f}}}},
                 {"WINDOW",
                  {{"ID", 2}, {"scrID", 1}, {"x_size", 0.5f}, {"y", 0.5f}, {"QuadID", 12}, {"screen_hook", 1},
                   {"window_hook", 1}}}});
    Load();
    const InterfaceScreen& screen = *manager.FindScreen(1);

    const InterfaceWindow& middle = *screen.FindWindow(1);
    // Centre on centre: 0.5 less half the width of 0.5 is 0.25. The window has no height given, so
    // nothing is taken off its y.
    EXPECT_FLOAT_EQ(middle.x, 0.25f);
    EXPECT_FLOAT_EQ(middle.w, 0.5f);
    EXPECT_FLOAT_EQ(middle.y, 0.5f * kInterfaceTestAspect);
    EXPECT_EQ(middle.shown, 1);
    EXPECT_FLOAT_EQ(middle.color.y, 0.25f);

    const InterfaceWindow& quad = *screen.FindWindow(2);
    // The quad's 200 pixels win over the x_size of 0.5.
    EXPECT_FLOAT_EQ(quad.w, 200.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(quad.y, 0.5f * kInterfaceTestAspect);
    // Without the attributes a window starts hidden and with an alpha of 0.
    EXPECT_EQ(quad.shown, 0);
    EXPECT_EQ(quad.color.w, 0.0f);

    // The setters take the screen's ID, the window's ID and a value already in units of the width,
    // which is stored without the aspect. Screen 9 does not exist, so the third call changes
    // nothing and y stays 0.1.
    manager.SetWindowY(1, 2, 0.1f);
    manager.SetWindowHeight(1, 2, 0.2f);
    manager.SetWindowY(9, 2, 0.7f);
    EXPECT_FLOAT_EQ(quad.y, 0.1f);
    EXPECT_FLOAT_EQ(quad.h, 0.2f);
}

TEST_F(InterfaceManagerFiles, CaptionsTranslateTheTextAndZeroIsNone)
{
    PutDocument("Parameters/Interface1.bml",
                {InterfaceScreenElement(1), InterfaceButtonElement(1, 1, {{"text", std::string("0")}}),
                 InterfaceButtonElement(2, 1, {{"text", std::string("translateUntranslated")}})});
    Load();
    const InterfaceScreen& screen = *manager.FindScreen(1);
    // The text "0" stands for no text, so both the key and the caption made from it are empty.
    EXPECT_TRUE(screen.FindButton(1)->text.IsEmpty());
    EXPECT_TRUE(screen.FindButton(1)->caption.IsEmpty());
    // The test loads no translations, and the caption is then the key itself and not an empty
    // line.
    EXPECT_EQ(WideTextOf(screen.FindButton(2)->caption), u"translateUntranslated");
}

TEST_F(InterfaceManagerFiles, RemovedKeyButtonsLeaveTheKeyListAndClonesNeverJoinIt)
{
    // Buttons 1 and 2 have a key and join the key list; button 3 has none. Action 40 is on buttons
    // 2 and 3 here and on button 4 of the other screen, for the calls by action at the end.
    PutDocument("Parameters/Interface1.bml",
                {InterfaceScreenElement(1), InterfaceButtonElement(1, 1, {{"keyboard_button", 28}}),
                 InterfaceButtonElement(2, 1, {{"keyboard_button", 57}, {"type", 2}, {"action", 40}}),
                 InterfaceButtonElement(3, 1, {{"action", 40}, {"type", 3}})});
    PutDocument("Parameters/Interface2.bml",
                {InterfaceScreenElement(2), InterfaceButtonElement(4, 2, {{"action", 40}, {"type", 3}})});
    Load();
    InterfaceScreen& screen = *manager.FindScreen(1);
    ASSERT_EQ(screen.keyButtons.GetCount(), 2u);

    const InterfaceButton* clone = screen.CloneButton(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->keyboardButton, 57);
    // The clone copies the key code but stays out of the list, so the key still leads to the
    // original alone.
    EXPECT_FALSE(screen.keyButtons.Contains(clone));
    EXPECT_EQ(screen.CloneButton(99), nullptr);

    EXPECT_TRUE(screen.RemoveButton(1));
    EXPECT_FALSE(screen.RemoveButton(1));
    // The list points at the screen's buttons, so a removed one must leave both. The buttons still
    // number three: three read, one cloned, one removed.
    ASSERT_EQ(screen.keyButtons.GetCount(), 1u);
    EXPECT_EQ(screen.keyButtons.GetAt(0), screen.FindButton(2));
    EXPECT_EQ(screen.buttons.GetCount(), 3u);

    manager.SetCheckedByAction(40);
    // On each of these screens the first button with the action takes the value: button 2 on
    // screen 1 and button 4 on screen 2. Button 3 comes second on its screen and keeps 0. The
    // check mark set above reaches button 2 but not button 4, whose type is 3.
    manager.SetSliderValueByAction(40, 1.5f);
    EXPECT_EQ(screen.FindButton(2)->checked, 1);
    EXPECT_FLOAT_EQ(screen.FindButton(2)->value, 1.5f);
    EXPECT_FLOAT_EQ(screen.FindButton(3)->value, 0.0f);
    EXPECT_EQ(manager.FindScreen(2)->FindButton(4)->checked, 0);
    EXPECT_FLOAT_EQ(manager.FindScreen(2)->FindButton(4)->value, 1.5f);
}

TEST_F(InterfaceManagerFiles, TextFieldsArePlacedLikeButtonsAndTakeTheirFirstText)
{
    // Field 1 is a plain line placed by hooks, field 2 a block with values past their range, field
    // 3 has a negative kind and no font, and field 4 names a screen that does not exist, so three
    // remain.
    PutDocument("Parameters/Interface1.bml",
                {InterfaceScreenElement(1), InterfaceFontElement(4, 20.0f),
                 {"TEXTFIELD",
                  {{"ID", 1}, {"scrID", 1}, {"fontID", 4}, {"visible", 1}, {"Text", std::string("translateLine")},
                   {"x", 0.5f}, {"y", 0.5f}, {"x_pix", 10.0f}, {"size_x_pix", 100.0f}, {"size_y_pix", 20.0f},
                   {"screen_hook", 1}, {"text_hook", 0}}},
                 {"TEXTFIELD",
                  {{"ID", 2}, {"scrID", 1}, {"fontID", 4}, {"multiline", 5}, {"clipped", 1}, {"scrollable", 3},
                   {"Text", std::string("first second")}, {"size_x_pix", 1920.0f}}},
                 {"TEXTFIELD", {{"ID", 3}, {"scrID", 1}, {"multiline", -2}, {"Text", std::string("0")}}},
                 {"TEXTFIELD", {{"ID", 4}, {"scrID", 9}}}});
    Load();
    const InterfaceScreen& screen = *manager.FindScreen(1);
    ASSERT_EQ(screen.textFields.GetCount(), 3u);

    const InterfaceTextField& line = *screen.FindTextField(1);
    EXPECT_EQ(line.font, manager.FindFont(4));
    EXPECT_EQ(line.shown, 1);
    // The pixel offset moves the field right by 10 and the centre hook moves it left by half of
    // 100, so x is 0.5 less 40 pixels, about 0.479.
    EXPECT_FLOAT_EQ(line.x, 0.5f + 10.0f * kInterfaceTestPixel - 50.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(line.y, 0.5f * kInterfaceTestAspect - 10.0f * kInterfaceTestPixel);
    EXPECT_FLOAT_EQ(line.w, 100.0f * kInterfaceTestPixel);
    // The origin starts out equal to the computed place.
    EXPECT_FLOAT_EQ(line.originX, line.x);
    EXPECT_FLOAT_EQ(line.originY, line.y);
    EXPECT_EQ(WideTextOf(line.text), u"translateLine");
    // A single line keeps its string in text and has no layout.
    EXPECT_EQ(line.GetLayout(), nullptr);

    // Kinds past 2 are ragged blocks; the block holds the text, not the field.
    const InterfaceTextField& block = *screen.FindTextField(2);
    EXPECT_EQ(block.multiline, InterfaceTextField::kRagged);
    EXPECT_EQ(block.clipped, 1);
    // Read as a flag: the 3 in the file is stored as 1.
    EXPECT_EQ(block.scrollable, 1);
    EXPECT_EQ(block.shown, 0);
    EXPECT_TRUE(block.text.IsEmpty());
    ASSERT_NE(block.GetLayout(), nullptr);
    EXPECT_EQ(block.GetLayout()->GetWords(), (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(block.GetLayout()->GetFont(), manager.FindFont(4));

    const InterfaceTextField& empty = *screen.FindTextField(3);
    // Kinds below 0 become a single line, just as those past 2 become ragged.
    EXPECT_EQ(empty.multiline, InterfaceTextField::kSingleLine);
    EXPECT_EQ(empty.font, nullptr);
    EXPECT_TRUE(empty.text.IsEmpty());
}
