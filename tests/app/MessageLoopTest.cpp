/*
 * Drives the application's frame loop with synthetic SDL events and checks what reaches the window
 * and when Update returns false. Events go into SDL's queue, the next Update handles them, and a
 * listener on the window's key source records the resulting key events. The fixture opens a hidden
 * window under headless SDL and drains its start-up events first, so a test starts from an empty
 * queue.
 */
#include "app/Application.h"
#include "app/Window.h"
#include "core/EventListener.h"
#include "support/HeadlessSdl.h"
#include "support/SettingsFolderTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    // Splits each event into two parallel lists. The event data must hold at least three 32-bit
    // words: word 0 is the state, word 1 the key, and the third is copied but not used.
    class KeyRecorder : public EventListener
    {
    public:
        void OnEvent(void* eventData) override
        {
            std::uint32_t words[3];
            std::memcpy(words, eventData, sizeof(words));
            states.push_back(words[0]);
            keys.push_back(words[1]);
        }

        std::vector<std::uint32_t> states;
        std::vector<std::uint32_t> keys;
    };

    // Bit 6: start-up opens a hidden main window of 320 x 240.
    constexpr std::uint32_t kHiddenWindows = 0x40;

    class MessageLoopTest : public SettingsFolderTest
    {
    protected:
        void SetUp() override
        {
            SettingsFolderTest::SetUp();
            UseHeadlessSdl();
            ASSERT_TRUE(app.Create("velmora", kHiddenWindows, Application::Settings{{5, 320}, {6, 240}}, nullptr));
            main = app.GetWindow(0);
            ASSERT_NE(main, nullptr);
            ASSERT_NE(main->GetWindowObject().GetHandle(), nullptr);
            main->GetSource(Window::kKeySource).AddListener(&keys);
            windowId = SDL_GetWindowID(main->GetWindowObject().GetHandle());
            // Whatever SDL reported about the new window is not part of the test.
            app.Update(0.0f);
        }

        // The target id is a parameter so that a test can address a window the application does
        // not own.
        void PushWindowEvent(SDL_WindowEventID id, Uint32 target)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = static_cast<Uint8>(id);
            event.window.windowID = target;
            SDL_PushEvent(&event);
        }

        void PushMotion(Sint32 x, Sint32 y)
        {
            SDL_Event event{};
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = windowId;
            event.motion.x = x;
            event.motion.y = y;
            SDL_PushEvent(&event);
        }

        // Only the scancode is filled in and the key symbol stays 0, so the window's key code has
        // to come from the scancode.
        void PushKey(Uint32 type, SDL_Scancode scancode)
        {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = windowId;
            event.key.keysym.scancode = scancode;
            SDL_PushEvent(&event);
        }

        Application app;
        Window* main = nullptr;
        KeyRecorder keys;
        Uint32 windowId = 0;
    };
}

TEST_F(MessageLoopTest, KeysReachTheWindowOnlyOnceTheCursorIsInside)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, windowId);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    EXPECT_TRUE(app.Update(0.016f));
    EXPECT_TRUE(main->IsFocused());
    EXPECT_TRUE(keys.states.empty());

    // Focus alone did not let the first key through. Once the cursor has moved inside, a press
    // arrives as state 1 and a release as state 2.
    PushMotion(10, 10);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    PushKey(SDL_KEYUP, SDL_SCANCODE_B);
    EXPECT_TRUE(app.Update(0.016f));
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(app.GetFocusedWindowIndex(), 0);
    ASSERT_EQ(keys.states.size(), 2u);
    EXPECT_EQ(keys.states[0], 1u);
    EXPECT_EQ(keys.states[1], 2u);
    EXPECT_EQ(keys.keys[0], 0x42u);
}

TEST_F(MessageLoopTest, CloseAndQuitEndTheFrameAndForeignEventsAreIgnored)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, windowId + 100);
    EXPECT_TRUE(app.Update(0.016f));

    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, windowId);
    EXPECT_FALSE(app.Update(0.016f));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event ends one frame; once consumed, it does not make the following Update return
    // false.
    EXPECT_FALSE(app.Update(0.016f));
    EXPECT_TRUE(app.Update(0.016f));
}
