#include "game/app/GameConsole.h"
#include "game/app/Game.h"
#include "game/interface/InputControls.h"

#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include "support/HeadlessSdl.h"
#include "support/SaveFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
    constexpr std::uint32_t kConsoleKeyDown = Keyboard::kKeyDown;
    constexpr std::uint32_t kConsoleKeyUp = Keyboard::kKeyUp;
    constexpr std::uint32_t kConsoleReturn = 0x0D;
    constexpr float kConsoleFrame = 1.0f / 60.0f;

    // The game's frame over the engine's input, GUI and console overlay, as
    // the program's engine tick runs them before the game's update: the
    // devices, then the key events of the frame, the overlays and the GUI.
    class GameConsoleTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            // The set's console font is a copy of DejaVu Sans Mono.
            std::filesystem::create_directories(RootPath("Fonts"));
            std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, RootPath(GameConsole::kFontFile));
            UseHeadlessSdl();
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            ASSERT_TRUE(GetRenderer()->Init(640, 360, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false,
                                            2, false, 1));
            InputManager& input = *GetInputManager();
            input.Init();
            keyboard = dynamic_cast<Keyboard*>(input.GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
            ASSERT_NE(keyboard, nullptr);
            GuiManager::CreateInstance();
            overlay = new ConsoleOverlay();
            ASSERT_TRUE(OverlayList::Instance().Add(overlay));
            controls = std::make_unique<InputControls>(input, nullptr, 1);
            game.SetInputControls(controls.get());
            console = std::make_unique<GameConsole>(game);
        }
        void TearDown() override
        {
            game.Shutdown();
            OverlayList::DeleteInstance();
            GuiManager::DeleteInstance();
            console.reset();
            controls.reset();
            DestroyConsole();
            DestroyInputManager();
            DestroyFontManager();
            Canvas2D::DeleteInstance();
            DeleteRenderer();
        }

        void Frame(const std::function<void()>& keys = {})
        {
            GetInputManager()->Update(kConsoleFrame);
            if (keys)
                keys();
            OverlayList::Instance().Update(kConsoleFrame);
            GuiManager::Instance().UpdateInput(kConsoleFrame);
            game.Update(kConsoleFrame);
        }
        // Down in one frame, up in the next.
        void Type(std::uint32_t key)
        {
            Frame([&] { keyboard->OnKeyEvent(kConsoleKeyDown, key, 0, 0); });
            Frame([&] { keyboard->OnKeyEvent(kConsoleKeyUp, key, 0, 0); });
        }
        void PressConsoleKey()
        {
            Frame([&] {
                keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kControlKey, 0, 0);
                keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kToggleKey, 0, 0);
            });
            Frame([&] { keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kToggleKey, 0, 0); });
            Frame([&] { keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kControlKey, 0, 0); });
        }

        DAL_HeadlessWindow window{640, 360};
        Keyboard* keyboard = nullptr;
        ConsoleOverlay* overlay = nullptr;
        std::unique_ptr<InputControls> controls;
        std::unique_ptr<GameConsole> console;
        Game game;
    };
}

TEST_F(GameConsoleTest, ControlAndTheGraveKeyOpenTheConsoleWhichRunsWhatIsTyped)
{
    // The key alone, or Control alone, does nothing.
    Type(ConsoleOverlay::kToggleKey);
    EXPECT_FALSE(overlay->IsOpen());
    PressConsoleKey();
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(GuiManager::Instance().GetTopModal(), &overlay->GetWindow());
    // Laid out with the console font, it slides down.
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_GT(overlay->GetOffset(), 0.0f);
    EXPECT_EQ(overlay->GetOffset(), overlay->GetHeight());
    ASSERT_TRUE(console->GetFont()->GetFace());
    EXPECT_EQ(overlay->GetTextbox().GetTextStyle(0), console->GetFont());
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "");

    // "hud 0" typed and entered hides the cockpit HUD through the game's
    // console variable.
    ASSERT_EQ(game.hudVariable, 1);
    // The text comes as the window system's text input types it.
    Frame([&] { keyboard->OnTextEvent("hud 0"); });
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "hud 0");
    Type(kConsoleReturn);
    EXPECT_EQ(game.hudVariable, 0);
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "");

    // The same keys close it; it slides up and leaves the GUI's stack.
    PressConsoleKey();
    EXPECT_FALSE(overlay->IsOpen());
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(overlay->GetOffset(), 0.0f);
    EXPECT_EQ(GuiManager::Instance().GetTopModal(), nullptr);
}

// Control and the grave key pressed and let go within one frame, as a quick
// hand or a busy machine brings them: the grave key's own event says that
// Control was held, and the chord works both ways.
TEST_F(GameConsoleTest, AChordTypedWithinOneFrameOpensAndClosesTheConsole)
{
    const auto chord = [&] {
        Frame([&] {
            keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kControlKey, 0, 0, KeyRecord::kControl);
            keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kToggleKey, 0, 0, KeyRecord::kControl);
            keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kToggleKey, 0, 0, KeyRecord::kControl);
            keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kControlKey, 0, 0, 0);
        });
    };
    chord();
    EXPECT_TRUE(overlay->IsOpen());
    chord();
    EXPECT_FALSE(overlay->IsOpen());
    // Control let go first, still within the frame: the grave key went down
    // with it held.
    Frame([&] {
        keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kControlKey, 0, 0, KeyRecord::kControl);
        keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kToggleKey, 0, 0, KeyRecord::kControl);
        keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kControlKey, 0, 0, 0);
        keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kToggleKey, 0, 0, 0);
    });
    EXPECT_TRUE(overlay->IsOpen());
    chord();
    ASSERT_FALSE(overlay->IsOpen());
    // Control let go before the grave key went down is no chord.
    Frame([&] {
        keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kControlKey, 0, 0, KeyRecord::kControl);
        keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kControlKey, 0, 0, 0);
        keyboard->OnKeyEvent(kConsoleKeyDown, ConsoleOverlay::kToggleKey, 0, 0, 0);
        keyboard->OnKeyEvent(kConsoleKeyUp, ConsoleOverlay::kToggleKey, 0, 0, 0);
    });
    EXPECT_FALSE(overlay->IsOpen());
}

// Text of any script typed into the game's console stays whole in its
// command line, and its font draws each character: with its own glyph where
// the font has one, else as its missing-glyph box, never as nothing.
TEST_F(GameConsoleTest, TypedTextOfAnyScriptStaysWholeAndEveryCharacterIsDrawn)
{
    PressConsoleKey();
    ASSERT_TRUE(overlay->IsOpen());
    const std::string greeting = "Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5\u672C \u2713";
    Frame([&] {
        keyboard->OnTextEvent("say Gr\u00FC\u00DFe \u00F1 ");
        keyboard->OnTextEvent("\u00E9 \u00DF \u65E5\u672C \u2713");
    });
    EXPECT_EQ(std::string(overlay->GetTextbox().GetText()), "say " + greeting);

    const RefHolder<FontFace> face = console->GetFont()->GetFace();
    ASSERT_TRUE(face);
    const GlyphLookup box = face->GetGlyphWide(0x65E5);
    ASSERT_GT(box.uv.right - box.uv.left, 0.0f);
    EXPECT_GT(face->GetAdvanceWide(0x65E5).advance, 0.0f);
    for (const char32_t character : {U'\u00FC', U'\u00DF', U'\u00F1', U'\u00E9', U'\u2713', U'G'})
    {
        const GlyphLookup glyph = face->GetGlyphWide(character);
        EXPECT_GT(glyph.uv.right - glyph.uv.left, 0.0f) << static_cast<std::uint32_t>(character);
        EXPECT_NE(glyph.uv.left, box.uv.left) << static_cast<std::uint32_t>(character);
    }
    EXPECT_EQ(face->GetGlyphWide(0x672C).uv.left, box.uv.left);
}
