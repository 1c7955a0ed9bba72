#include "support/DemoSetGameTest.h"
#include "support/WorldSnapshot.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameConsole.h"
#include "game/world/GameEntity.h"
#include "game/world/Ship.h"

#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "app/WindowEvent.h"
#include "app/WindowProcedure.h"
#include "ui/GadgetTextbox.h"
#include "ui/GuiManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The game on the demo set with the engine's console overlay over it, as
// the program starts them: the overlays and the GUI take their frame
// before the game's update. Keys come as SDL delivers them to the window:
// a key's down event, the text it typed, its up event.
class DemoSetConsoleTest : public DemoSetGameTest
{
protected:
    void SetUp() override
    {
        DemoSetGameTest::SetUp();
        // The engine's input, which the GUI reads, is the player's.
        GetInputManager()->Init();
        GuiManager::CreateInstance();
        overlay = new ConsoleOverlay();
        ASSERT_TRUE(OverlayList::Instance().Add(overlay));
        ASSERT_NO_FATAL_FAILURE(UseInputDevices());
        console = std::make_unique<GameConsole>(game);
    }

    void TearDown() override
    {
        OverlayList::DeleteInstance();
        GuiManager::DeleteInstance();
        console.reset();
        DestroyConsole();
        DemoSetGameTest::TearDown();
        DestroyInputManager();
    }

    // One flight frame, drawn; the SDL events reach the window first.
    void FrameWith(const std::vector<SDL_Event>& events = {})
    {
        Frame(kFlightFrameSeconds, [&] {
            for (const SDL_Event& event : events)
                Deliver(event);
            OverlayList::Instance().Update(kFlightFrameSeconds);
            GuiManager::Instance().UpdateInput(kFlightFrameSeconds);
        });
        game.Render();
    }

    // The window's translation of an SDL event, its key events handed to
    // the input as the window hands them on.
    void Deliver(const SDL_Event& event)
    {
        WindowProcedure::State state;
        state.engaged = true;
        state.focused = true;
        WindowProcedure::Result result;
        WindowProcedure::Translate(event, state, result);
        for (std::size_t index = 0; index < result.eventCount; ++index)
        {
            if (result.events[index].GetKind() == WindowEvent::kKey)
                input_->GetKeyListener().OnEvent(result.events[index].GetPayload());
        }
    }

    static SDL_Event KeyEvent(std::uint32_t type, SDL_Scancode scancode, bool repeat = false, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        return event;
    }

    static SDL_Event TextEvent(char typed)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = typed;
        return event;
    }

    static SDL_Scancode ScancodeOf(char typed)
    {
        if (typed >= 'a' && typed <= 'z')
            return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (typed - 'a'));
        if (typed >= '1' && typed <= '9')
            return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (typed - '1'));
        if (typed == '0')
            return SDL_SCANCODE_0;
        return SDL_SCANCODE_SPACE;
    }

    // Each character down with its text in one frame and up in the next.
    void Type(const std::string& text)
    {
        for (const char typed : text)
        {
            FrameWith({KeyEvent(SDL_KEYDOWN, ScancodeOf(typed)), TextEvent(typed)});
            FrameWith({KeyEvent(SDL_KEYUP, ScancodeOf(typed))});
        }
    }

    void PressReturn()
    {
        FrameWith({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN), TextEvent('\r')});
        FrameWith({KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN)});
    }

    // Control+` as the player presses it; with Control held the grave key
    // types no text, and its events say that Control is down.
    void ToggleConsole()
    {
        FrameWith({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, false, KMOD_LCTRL)});
        FrameWith({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, false, KMOD_LCTRL)});
        FrameWith({KeyEvent(SDL_KEYUP, SDL_SCANCODE_GRAVE, false, KMOD_LCTRL)});
        FrameWith({KeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL)});
    }

    ConsoleOverlay* overlay = nullptr;
    std::unique_ptr<GameConsole> console;
};
} // namespace

TEST_F(DemoSetConsoleTest, TheFlightWaitsWhileThePlayerTypesInTheConsoleAndEachKeyTypesOnce)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    // The briefing's transmission waits with the flight.
    DialogPlayer& transmission = DialogPlayer::Instance();
    for (int frame = 0; frame < 4 * 30 && !transmission.IsActive(); ++frame)
        FrameWith();
    ASSERT_TRUE(transmission.IsActive());
    ToggleConsole();
    EXPECT_TRUE(transmission.IsPaused());
    ToggleConsole();
    EXPECT_FALSE(transmission.IsPaused());

    // Into the flight with the throttle open.
    FrameWith({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), TextEvent('w')});
    for (int frame = 0; frame < 2 * 30; ++frame)
        FrameWith();
    FrameWith({KeyEvent(SDL_KEYUP, SDL_SCANCODE_W)});

    ToggleConsole();
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_TRUE(game.IsPaused());
    const WorldSnapshot paused = WorldSnapshot::Take(game);

    // Typed key by key, every letter arrives once.
    Type("appinfo");
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "appinfo");
    FrameWith({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)});
    FrameWith({KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)});
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "appinf");
    PressReturn();
    EXPECT_STREQ(overlay->GetTextbox().GetText(), "");

    // A line entered runs once; the flight still waits.
    ASSERT_EQ(game.hudVariable, 1);
    Type("hud 0");
    PressReturn();
    EXPECT_EQ(game.hudVariable, 0);
    for (int frame = 0; frame < 3 * 30; ++frame)
        FrameWith();
    EXPECT_EQ(WorldSnapshot::Take(game), paused);

    // Closed, the flight goes on.
    ToggleConsole();
    ASSERT_FALSE(overlay->IsOpen());
    EXPECT_FALSE(game.IsPaused());
    const Vector4 place = game.GetPlayer()->GetShip()->GetEntity()->position;
    for (int frame = 0; frame < 30; ++frame)
        FrameWith();
    EXPECT_NE(WorldSnapshot::Take(game), paused);
    EXPECT_NE(game.GetPlayer()->GetShip()->GetEntity()->position.z, place.z);
}
