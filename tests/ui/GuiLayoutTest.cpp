#include "core/IdCounter.h"
#include "dal/DAL_Types.h"
#include "support/GuiLayoutFile.h"
#include "support/LayerRenderer.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Quad2D.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Layout files in a fresh resource root whose gui folder holds a loadable
// "buttons.png"; the stand-in device makes the textures.
class GuiLayoutTest : public LayerRenderer
{
protected:
    GuiLayoutTest()
    {
        EXPECT_TRUE(Start(DAL_DEVICE_DX11));
        std::filesystem::create_directories(folder_.PathOf("gui"));
        std::filesystem::copy_file(TOLV_UI_FIXTURES "/golden/GadgetButton.png", folder_.PathOf("gui/buttons.png"));
    }
    ~GuiLayoutTest() override { GuiManager::DeleteInstance(); }

    // A missing texture then buttons.png; a sprite before any name, one cut
    // from buttons.png and one from a texture the file never loads; a
    // screen with a button (six states and a seventh), a window holding a
    // label and a switch, a text box after the window; a modal.
    static void WriteMain(const char* path, std::int32_t format)
    {
        GuiLayoutFile file(path, format);
        ASSERT_TRUE(file.IsOpen());
        file.Texture("/missing.png");
        file.Texture("/buttons.png");
        file.Sprite(nullptr, 1, 0.9f, 0.9f, 0.9f, 0.9f);
        file.Sprite("ok", 1, 0.25f, 0.5f, 0.75f, 1.0f);
        file.Sprite("lost", 7, 0.0f, 0.0f, 0.5f, 0.5f);
        file.Section("SCREENS");
        file.Gadget(1, "main", "@@empty@@", 0.0f, 0.0f, 1.0f, 1.0f);
        file.Gadget(3, "ok", "@@empty@@", 0.1f, 0.2f, 0.3f, 0.05f, false, true);
        for (std::uint32_t state = 0; state < 5; ++state)
            file.State(static_cast<std::uint8_t>(10 + state), 0x010101u * state, 0);
        file.State(200, 0xAA112233u, 1);
        file.State(1, 0x445566u, 0);
        file.EndGadget();
        file.Gadget(2, "box", "Box", 0.2f, 0.3f, 0.4f, 0.4f);
        file.Gadget(4, "hello", "Hello", 0.01f, 0.01f, 0.1f, 0.03f);
        file.State(255, 0xFFFFFFu, 9);
        file.EndGadget();
        file.Gadget(6, "toggle", "On", 0.01f, 0.05f, 0.1f, 0.03f, true, false);
        file.EndGadget();
        file.EndGadget();
        file.Gadget(5, "name", "Ann", 0.1f, 0.8f, 0.3f, 0.05f);
        file.State(90, 0x123456u, 2);
        file.EndGadget();
        file.EndGadget();
        file.Section("MODALS");
        file.Gadget(2, "dialog", "@@empty@@", 0.0f, 0.0f, 1.0f, 1.0f);
        file.Gadget(3, "yes", "Yes", 0.4f, 0.4f, 0.2f, 0.1f);
        file.EndGadget();
        file.EndGadget();
    }

    GuiManager& gui_ = GuiManager::CreateInstance();
};
} // namespace

TEST_F(GuiLayoutTest, BothDocumentFormsBuildTheScreensModalsTexturesAndStates)
{
    for (const std::int32_t format : {PT_TML, PT_BML})
    {
        SCOPED_TRACE(format);
        WriteMain("gui/main.tml", format);
        ASSERT_EQ(gui_.LoadLayout("gui/main.tml"), 1);
        EXPECT_STREQ(gui_.GetLayoutFolder().CStr(), "gui");

        // The missing texture keeps its place, so the sprites' index 1 is buttons.png.
        ASSERT_EQ(gui_.GetTextureCount(), 2);
        EXPECT_FALSE(gui_.GetTexture(0));
        ASSERT_TRUE(gui_.GetTexture(1));
        EXPECT_EQ(Canvas2D::GetTextureWidth(gui_.GetTexture(1)), 256u);
        // The nameless sprite changed nothing; an unknown texture index gives none.
        ASSERT_EQ(gui_.GetSpriteCount(), 2);
        EXPECT_EQ(gui_.GetSprite(0)->GetTexture(0), gui_.GetTexture(1));
        EXPECT_FLOAT_EQ(gui_.GetSprite(0)->GetUVMin(0).u, 0.25f);
        EXPECT_FLOAT_EQ(gui_.GetSprite(0)->GetUVMax(0).v, 1.0f);
        EXPECT_FALSE(gui_.GetSprite(1)->GetTexture(0));

        ASSERT_EQ(gui_.GetScreenCount(), 1);
        auto& screen = static_cast<GadgetWindow&>(*gui_.GetScreen(0));
        EXPECT_STREQ(screen.GetLabel().GetName(), "main");
        ASSERT_EQ(screen.GetChildCount(), 3);

        Gadget& ok = *screen.GetChild(0);
        EXPECT_EQ(ok.GetTypeId(), GadgetButton::kTypeId);
        EXPECT_STREQ(ok.GetText(), "");
        EXPECT_FLOAT_EQ(ok.GetLocalRect().left, 0.1f);
        EXPECT_FLOAT_EQ(ok.GetLocalRect().Height(), 0.05f);
        // The sixth state set all five, the top colour byte dropped; the seventh named none.
        for (std::int32_t state = 0; state < Gadget::kStateCount; ++state)
        {
            EXPECT_EQ(ok.GetColor(state), 0x112233u);
            EXPECT_EQ(ok.GetAlpha(state), 200u);
            EXPECT_EQ(ok.GetTexture(state), gui_.GetTexture(1));
            float u = 0.0f;
            float v = 0.0f;
            ok.GetUVMin(state, u, v);
            EXPECT_FLOAT_EQ(u, 0.25f);
            EXPECT_FLOAT_EQ(v, 0.5f);
        }

        // Both gadgets after the window went into it; the text box after it did not.
        auto& box = static_cast<GadgetWindow&>(*screen.GetChild(1));
        EXPECT_EQ(box.GetTypeId(), GadgetWindow::kWindowTypeId);
        ASSERT_EQ(box.GetChildCount(), 2);
        EXPECT_EQ(box.GetChild(0)->GetTypeId(), GadgetLabel::kLabelTypeId);
        EXPECT_STREQ(box.GetChild(0)->GetText(), "Hello");
        EXPECT_FALSE(box.GetChild(0)->GetTexture(0));
        EXPECT_EQ(box.GetChild(1)->GetTypeId(), GadgetSwitch::kSwitchTypeId);
        EXPECT_TRUE(box.GetChild(1)->IsHidden());
        EXPECT_FALSE(box.GetChild(1)->IsEnabled());
        Gadget& name = *screen.GetChild(2);
        EXPECT_EQ(name.GetTypeId(), GadgetTextbox::kTypeId);
        EXPECT_EQ(name.GetMaxTextLength(), 255);
        EXPECT_STREQ(name.GetText(), "Ann");
        EXPECT_FALSE(name.GetTexture(0));

        // In MODALS a window is a modal screen, with its own children.
        auto* dialog = static_cast<GadgetWindow*>(gui_.GetTopModal());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTypeId(), GadgetWindow::kScreenTypeId);
        EXPECT_STREQ(dialog->GetLabel().GetName(), "dialog");
        EXPECT_EQ(dialog->GetChildCount(), 1);
        EXPECT_EQ(gui_.FindScreenByName("dialog"), nullptr);
    }
}

TEST_F(GuiLayoutTest, ASecondLoadReplacesTheFirstWhileIdsGoOn)
{
    WriteMain("gui/main.tml", PT_TML);
    ASSERT_EQ(gui_.LoadLayout("gui/main.tml"), 1);
    const std::intptr_t firstScreen = gui_.GetScreen(0)->GetLabel().GetOwner();
    const std::intptr_t firstModal = gui_.GetTopModal()->GetLabel().GetOwner();
    ASSERT_EQ(gui_.LoadLayout("GUI\\Main.tml"), 1);
    ASSERT_EQ(gui_.GetScreenCount(), 1);
    EXPECT_EQ(gui_.GetTextureCount(), 2);
    EXPECT_EQ(gui_.GetSpriteCount(), 2);
    // Seven gadgets a load.
    EXPECT_EQ(gui_.GetScreen(0)->GetLabel().GetOwner(), firstScreen + 8);
    EXPECT_EQ(gui_.GetTopModal()->GetLabel().GetOwner(), firstModal + 8);
    // The first load's modal went with it.
    EXPECT_EQ(gui_.PopModal(false), 1);
    EXPECT_EQ(gui_.GetTopModal(), nullptr);
}

TEST_F(GuiLayoutTest, AFileThatCannotBeOpenedClearsNothing)
{
    WriteMain("gui/main.tml", PT_BML);
    ASSERT_EQ(gui_.LoadLayout("gui/main.tml"), 1);
    EXPECT_EQ(gui_.LoadLayout("other/absent.tml"), 0);
    EXPECT_EQ(gui_.GetScreenCount(), 1);
    EXPECT_EQ(gui_.GetTextureCount(), 2);
    EXPECT_NE(gui_.GetTopModal(), nullptr);
    EXPECT_STREQ(gui_.GetLayoutFolder().CStr(), "other");
}

TEST_F(GuiLayoutTest, GadgetsOutsideAnyScreenAndUnknownKindsBelongToNothing)
{
    {
        GuiLayoutFile file("gui/loose.tml", PT_TML);
        file.Section("SCREENS");
        file.Gadget(2, "loose", "Loose", 0.0f, 0.0f, 0.5f, 0.5f);
        file.Gadget(3, "inside", "In", 0.0f, 0.0f, 0.1f, 0.1f);
        file.EndGadget();
        file.EndGadget();
        file.Gadget(9, "unknown", "?", 0.0f, 0.0f, 0.1f, 0.1f);
        file.State(1, 2, 3);
        file.EndGadget();
    }
    ASSERT_EQ(gui_.LoadLayout("gui/loose.tml"), 1);
    EXPECT_EQ(gui_.GetScreenCount(), 0);
    EXPECT_EQ(gui_.GetTopModal(), nullptr);
    EXPECT_EQ(gui_.GetFocus(), nullptr);
}

// Window elements at one depth each nest in the window before: a file of
// thousands would make every pointer step, draw and update that deep. Past
// the limit the file is refused and the manager left empty.
TEST_F(GuiLayoutTest, WindowsNestedPastTheLimitRefuseTheFile)
{
    const auto write = [](std::int32_t format, std::size_t windows) {
        GuiLayoutFile file("gui/deep.tml", format);
        file.Section("SCREENS");
        file.Gadget(1, "main", "@@empty@@", 0.0f, 0.0f, 1.0f, 1.0f);
        file.EndGadget();
        for (std::size_t i = 0; i < windows; ++i)
        {
            file.Gadget(2, "window", "@@empty@@", 0.0f, 0.0f, 1.0f, 1.0f);
            file.EndGadget();
        }
    };
    for (const std::int32_t format : {PT_TML, PT_BML})
    {
        SCOPED_TRACE(format);
        write(format, GuiManager::kMaxLayoutNesting - 1);
        ASSERT_EQ(gui_.LoadLayout("gui/deep.tml"), 1);
        std::size_t levels = 1;
        for (const Gadget* window = gui_.GetScreen(0); static_cast<const GadgetWindow*>(window)->GetChildCount() != 0;
             window = static_cast<const GadgetWindow*>(window)->GetChild(0))
            ++levels;
        EXPECT_EQ(levels, GuiManager::kMaxLayoutNesting);

        write(format, 2000);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gui_.LoadLayout("gui/deep.tml"), 0);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                      "GUI layout [gui/deep.tml] refused: its windows nest deeper than 256 levels"),
                  std::string::npos);
        EXPECT_EQ(gui_.GetScreenCount(), 0);
        EXPECT_EQ(gui_.GetTextureCount(), 0);
    }
}
