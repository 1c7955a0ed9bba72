/*
 * Drives a drop-down console window without a running game: frames are the times handed to Update,
 * and keys go straight to the textbox. Opening and closing change three things together, the slide
 * offset, the GUI's modal stack and the focus, so the tests follow all of them. Lines entered run
 * in a console that keeps its own history, and the answers are read back from the overlay's result
 * texts. The GUI must exist before the overlay is built, and the overlay goes before the GUI,
 * except where a test reverses that on purpose.
 */
#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "input/KeyRecord.h"
#include "render/Renderer.h"
#include "support/SettingsFolderTest.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr std::uint32_t kReturnKey = 0x0D;
constexpr std::uint32_t kUpKey = 0x26;
constexpr std::uint32_t kDownKey = 0x28;

// A fresh GUI and console; the screen is 1000 pixels wide, and the text
// style has no font, so a line takes no height.
class ConsoleOverlayTest : public SettingsFolderTest
{
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        GuiManager::CreateInstance();
        // The window's height is measured against this width: 35 pixels of 1000 are 0.035.
        GetRenderer()->width = 1000;
        // Not given to the overlay here; a test that needs a window with a height calls SetFont
        // itself.
        style_ = std::make_unique<Text2D>("fonts/none.ttf", 0);
        overlay_ = std::make_unique<ConsoleOverlay>();
    }
    void TearDown() override
    {
        // Reset by hand because members are destroyed only after TearDown, when the GUI and
        // renderer would already be gone. The overlay goes before the style it may point to.
        overlay_.reset();
        style_.reset();
        GuiManager::DeleteInstance();
        OverlayList::DeleteInstance();
        // The history lives in this console, not in the overlay: left alive, its lines would be
        // browsed by the next test.
        DestroyConsole();
        DestroyFontManager();
        Canvas2D::DeleteInstance();
        DeleteRenderer();
    }

    // The key as the command line reports it once it is let go.
    void Press(std::uint32_t keyCode)
    {
        // Goes past the GUI's focus handling, so a key reaches the textbox even when the overlay
        // was never opened.
        GadgetPointer pointer;
        KeyRecord record;
        record.state = KeyRecord::kReleased;
        record.keyCode = keyCode;
        pointer.keys.push_back(record);
        overlay_->GetTextbox().OnKeyInput(pointer);
    }
    void Run(const char* line)
    {
        overlay_->GetTextbox().SetText(line);
        Press(kReturnKey);
    }

    // SetFont passes this on as a bare pointer, so it has to outlive overlay_.
    std::unique_ptr<Text2D> style_;
    std::unique_ptr<ConsoleOverlay> overlay_;
};
} // namespace

TEST_F(ConsoleOverlayTest, WithoutAFontOpeningFocusesTheCommandLineButNothingMoves)
{
    GuiManager& gui = GuiManager::Instance();
    const float top = overlay_->GetWindow().GetLocalRect().top;
    overlay_->Open();
    EXPECT_TRUE(overlay_->IsOpen());
    EXPECT_EQ(gui.GetTopModal(), &overlay_->GetWindow());
    EXPECT_EQ(gui.GetFocus(), &overlay_->GetTextbox());
    // With a font this step would pass the whole height of 0.035; without one the offset stays at
    // 0.
    overlay_->Update(0.5f);
    EXPECT_EQ(overlay_->GetOffset(), 0.0f);
    EXPECT_EQ(overlay_->GetWindow().GetLocalRect().top, top);
    EXPECT_STREQ(overlay_->GetWindow().GetLabel().GetName(), "ConsoleOverlayWindow");
    EXPECT_STREQ(overlay_->GetTextbox().GetLabel().GetName(), "CommandTextbox");
    // The same 1023 bytes that a line of a console file may hold.
    EXPECT_EQ(overlay_->GetTextbox().GetMaxTextLength(), 1023);
}

TEST_F(ConsoleOverlayTest, TheWindowSlidesDownAndUpAndLeavesTheStackWhenFullyUp)
{
    GuiManager& gui = GuiManager::Instance();
    overlay_->SetFont(style_.get());
    // Five empty lines and 35 pixels.
    const float height = overlay_->GetHeight();
    EXPECT_FLOAT_EQ(height, 0.035f);
    EXPECT_FLOAT_EQ(overlay_->GetWindow().GetLocalRect().Height(), height);

    // The second call finds the overlay open and must not push the window again, or the single
    // removal below would leave it on the stack.
    overlay_->Open();
    overlay_->Open();
    // A first frame that took no time keeps it shown and focused.
    overlay_->Update(0.0f);
    EXPECT_TRUE(gui.IsModal(&overlay_->GetWindow()));
    EXPECT_EQ(gui.GetFocus(), &overlay_->GetTextbox());
    // The offset grows by the time passed: 0.0175 of 0.035 is shown, and the top lies at offset
    // minus height, -0.0175.
    overlay_->Update(height / 2.0f);
    EXPECT_FLOAT_EQ(overlay_->GetOffset(), height / 2.0f);
    EXPECT_FLOAT_EQ(overlay_->GetWindow().GetLocalRect().top, -height / 2.0f);
    // 0.0175 plus 0.035 would overshoot, so the offset is held at the height itself and can be
    // compared exactly.
    overlay_->Update(height);
    EXPECT_EQ(overlay_->GetOffset(), height);
    EXPECT_FLOAT_EQ(overlay_->GetWindow().GetLocalRect().top, 0.0f);

    overlay_->Close();
    // Closed, the command line takes no more keys, though still shown.
    EXPECT_EQ(gui.GetFocus(), nullptr);
    EXPECT_FALSE(overlay_->GetTextbox().IsFocused());
    overlay_->Update(height / 2.0f);
    EXPECT_TRUE(gui.IsModal(&overlay_->GetWindow()));
    // Half the height was left, so a full step would end below zero; the offset stops at 0 and
    // only then does the window leave the stack.
    overlay_->Update(height);
    EXPECT_EQ(overlay_->GetOffset(), 0.0f);
    // One push only, now undone.
    EXPECT_FALSE(gui.IsModal(&overlay_->GetWindow()));
    EXPECT_EQ(gui.GetTopModal(), nullptr);

    overlay_->Open();
    EXPECT_EQ(gui.GetTopModal(), &overlay_->GetWindow());
    EXPECT_EQ(gui.GetFocus(), &overlay_->GetTextbox());
}

TEST_F(ConsoleOverlayTest, ReturnRunsTheLineAndShiftsTheResults)
{
    Run("first");
    EXPECT_STREQ(overlay_->GetResult(0).GetText(), "first - unknown command!!");
    EXPECT_STREQ(overlay_->GetTextbox().GetText(), "");
    // Open was not called in this test, so the focus cannot have come from there.
    EXPECT_EQ(GuiManager::Instance().GetFocus(), &overlay_->GetTextbox());
    Run("second");
    // An empty line writes nothing: the results move up all the same.
    Run("");
    // Result 0 is the newest; each run moves the others up one place, and place 3 has not been
    // reached after three runs.
    EXPECT_STREQ(overlay_->GetResult(0).GetText(), "");
    EXPECT_STREQ(overlay_->GetResult(1).GetText(), "second - unknown command!!");
    EXPECT_STREQ(overlay_->GetResult(2).GetText(), "first - unknown command!!");
    EXPECT_STREQ(overlay_->GetResult(3).GetText(), "");
}

TEST_F(ConsoleOverlayTest, UpAndDownBrowseTheHistory)
{
    for (const char* line : {"a", "b", "c"})
        Run(line);
    std::string seen;
    // The fourth Up finds nothing older than "a" and stays there; the third Down goes past the
    // newest line and empties the textbox.
    for (std::uint32_t key : {kUpKey, kUpKey, kUpKey, kUpKey, kDownKey, kDownKey, kDownKey})
    {
        Press(key);
        seen += std::string(overlay_->GetTextbox().GetText()) + ",";
    }
    EXPECT_EQ(seen, "c,b,a,a,b,c,,");
}

TEST_F(ConsoleOverlayTest, TheListFindsTheOverlayByIdAndKeepsOneEntry)
{
    OverlayList& list = OverlayList::Instance();
    // The list deletes what it holds, so the fixture must give up its pointer or the overlay would
    // be deleted twice.
    ConsoleOverlay* overlay = overlay_.release();
    EXPECT_TRUE(list.Add(overlay));
    EXPECT_FALSE(list.Add(overlay));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(ConsoleOverlay::kId), overlay);
    EXPECT_EQ(list.Find(2), nullptr);

    // The list's end runs the overlay's own teardown: the window leaves the
    // GUI's stack and goes.
    overlay->Open();
    OverlayList::DeleteInstance();
    EXPECT_EQ(GuiManager::Instance().GetTopModal(), nullptr);
    EXPECT_EQ(GuiManager::Instance().GetFocus(), nullptr);
}

TEST_F(ConsoleOverlayTest, AnOverlayOutlivingTheGuiDoesNotMakeItAgain)
{
    // Opened first, so that the overlay still has a window on the stack when the GUI goes.
    overlay_->Open();
    GuiManager::DeleteInstance();
    overlay_.reset();
    EXPECT_EQ(GuiManager::Existing(), nullptr);
}
