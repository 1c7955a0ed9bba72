/*
 * Checks how Window works through its event queue and how it deals with real SDL windows and the
 * renderer. The WindowTest cases mostly post events by hand, call Update to drain the queue, and
 * then read the window's state or what the recording listeners got from its sources. The
 * SystemWindowTest cases create or adopt SDL windows on the headless driver. The order of posting
 * matters throughout, because an event can change how those queued behind it are treated within
 * the same Update.
 */
#include "app/Window.h"
#include "app/WindowObjectWin32.h"
#include "core/EventListener.h"
#include "core/String.h"
#include "core/SystemInfo.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Renderer.h"
#include "support/HeadlessSdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Keeps a copy of each payload it is handed, in order of arrival. The event data comes as a
    // bare pointer, taken to hold kPayloadSize bytes, and copying it lets the tests look at events
    // after Update has returned.
    class RecordingListener : public EventListener
    {
    public:
        void OnEvent(void* eventData) override
        {
            WindowEvent copy;
            std::memcpy(copy.GetPayload(), eventData, WindowEvent::kPayloadSize);
            received.push_back(copy);
        }

        std::vector<WindowEvent> received;
    };

    // Its tests do not call Create on the window, so what reaches it is what they post themselves.
    class WindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registers one listener per source, at the index of the source number, so a test can
            // tell not just that an event was forwarded but through which source.
            for (std::uint32_t source = 0; source < Window::kSourceCount; ++source)
                window.GetSource(static_cast<Window::Source>(source)).AddListener(&listeners[source]);
        }

        // Posting alone changes nothing until Update runs. Activation also leaves one event with
        // the activity listener, which tests that count activity events afterwards must include.
        // The queue should be empty of unrelated events here, because Update handles those as
        // well.
        void Activate()
        {
            window.PostEvent(WindowEvent::Flag(WindowEvent::kEngaged, true));
            ASSERT_TRUE(window.Update());
            ASSERT_TRUE(window.IsActive());
        }

        RecordingListener& Listener(Window::Source source) { return listeners[source]; }

        Window window;
        RecordingListener listeners[Window::kSourceCount];
    };
}

TEST_F(WindowTest, CloseRequestStopsTheUpdateAndKeepsTheRestQueued)
{
    EXPECT_EQ(window.GetWidth(), 640);
    EXPECT_EQ(window.GetHeight(), 480);
    // The close request sits between two moves. The first Update applies x = 5, returns false at
    // the request and leaves the y move as the one queued event, so y is still 0. The next Update
    // picks it up and returns true.
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kMovedX, 5));
    window.PostEvent(WindowEvent(WindowEvent::kClose));
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kMovedY, 7));
    EXPECT_FALSE(window.Update());
    EXPECT_EQ(window.GetX(), 5);
    EXPECT_EQ(window.GetY(), 0);
    EXPECT_EQ(window.GetQueuedEventCount(), 1u);
    EXPECT_TRUE(window.Update());
    EXPECT_EQ(window.GetY(), 7);
}

TEST_F(WindowTest, InputReachesTheSourcesOnlyWhileActive)
{
    // Input that arrives while the window is inactive is dropped, not held back. If it were kept,
    // the key listener would have three events after activation instead of the two posted later.
    window.PostEvent(WindowEvent::Key(WindowEvent::kKeyDown, 0x41, 0x1E, false, 0));
    window.PostEvent(WindowEvent::Wheel(1.0f));
    EXPECT_TRUE(window.Update());
    EXPECT_TRUE(Listener(Window::kKeySource).received.empty());
    EXPECT_TRUE(Listener(Window::kWheelSource).received.empty());

    Activate();
    ASSERT_EQ(Listener(Window::kActivitySource).received.size(), 1u);
    EXPECT_EQ(Listener(Window::kActivitySource).received[0].GetByte(0), 1);
    window.PostEvent(WindowEvent::Key(WindowEvent::kKeyDown, 0x41, 0x1E, false, 0));
    window.PostEvent(WindowEvent::Key(WindowEvent::kKeyUp, 0x41, 0x1E, true, 0));
    window.PostEvent(WindowEvent::Wheel(-1.0f));
    EXPECT_TRUE(window.Update());
    ASSERT_EQ(Listener(Window::kKeySource).received.size(), 2u);
    EXPECT_EQ(Listener(Window::kKeySource).received[0].GetWord(0), WindowEvent::kKeyDown);
    EXPECT_EQ(Listener(Window::kKeySource).received[1].GetWord(0), WindowEvent::kKeyUp);
    EXPECT_EQ(Listener(Window::kKeySource).received[1].GetWord(1), 0x41u);
    ASSERT_EQ(Listener(Window::kWheelSource).received.size(), 1u);
    EXPECT_EQ(Listener(Window::kWheelSource).received[0].GetFloat(1), -1.0f);
}

// The click that brings the focus both activates the window and reaches it.
TEST_F(WindowTest, ButtonRightAfterAFocusGainReachesTheWindow)
{
    // The four events are drained by a single Update, so the engaged event has to take effect at
    // once for the button events behind it to be forwarded.
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    window.PostEvent(WindowEvent::Flag(WindowEvent::kEngaged, true));
    window.PostEvent(WindowEvent::Button(1, WindowEvent::kButtonDown));
    window.PostEvent(WindowEvent::Button(1, WindowEvent::kButtonUp));
    EXPECT_TRUE(window.Update());
    EXPECT_TRUE(window.IsFocused());
    const auto& buttons = Listener(Window::kButtonSource).received;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].GetWord(1), WindowEvent::kButtonDown);
    EXPECT_EQ(buttons[1].GetWord(1), WindowEvent::kButtonUp);
}

TEST_F(WindowTest, FocusLossDeactivatesAtOnce)
{
    Activate();
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    // The key press is queued behind the focus loss and must no longer get through. The activity
    // source reports twice in all, on from Activate and off from the loss. Gaining the focus adds
    // no third report, as the window was already active.
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, false));
    window.PostEvent(WindowEvent::Key(WindowEvent::kKeyDown, 0x41, 0x1E, false, 0));
    EXPECT_TRUE(window.Update());
    EXPECT_FALSE(window.IsFocused());
    EXPECT_FALSE(window.IsActive());
    EXPECT_TRUE(Listener(Window::kKeySource).received.empty());
    ASSERT_EQ(Listener(Window::kActivitySource).received.size(), 2u);
    EXPECT_EQ(Listener(Window::kActivitySource).received[1].GetByte(0), 0);
}

TEST_F(WindowTest, CapturedVirtualCursorStaysWithinTheClientArea)
{
    // The new size waits in the queue until Activate runs Update, where it is handled ahead of the
    // engaged event. The virtual cursor therefore starts in the middle of 800 x 600, at 400, 300,
    // and not of the initial 640 x 480.
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kResizedWidth, 800));
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kResizedHeight, 600));
    window.CaptureMouse();
    EXPECT_TRUE(window.GetWindowObject().IsCaptured());
    Activate();
    EXPECT_EQ(window.GetVirtualX(), 400.0f);
    EXPECT_EQ(window.GetVirtualY(), 300.0f);

    // Movements add up on the virtual cursor, and the sum is clamped after each one: 400 + 10 =
    // 410 and 300 - 20 = 280, then 5000 more stops at 799 and 600, then -9000 stops at 0 and 0.
    window.PostEvent(WindowEvent::MouseMove(0.0f, 0.0f, 10.0f, -20.0f));
    window.PostEvent(WindowEvent::MouseMove(0.0f, 0.0f, 5000.0f, 5000.0f));
    window.PostEvent(WindowEvent::MouseMove(0.0f, 0.0f, -9000.0f, -9000.0f));
    EXPECT_TRUE(window.Update());
    const auto& moves = Listener(Window::kMouseMoveSource).received;
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].GetFloat(0), 410.0f);
    EXPECT_EQ(moves[0].GetFloat(1), 280.0f);
    EXPECT_EQ(moves[1].GetFloat(0), 799.0f);
    EXPECT_EQ(moves[1].GetFloat(1), 600.0f);
    EXPECT_EQ(moves[2].GetFloat(0), 0.0f);
    EXPECT_EQ(moves[2].GetFloat(1), 0.0f);
    // The movement itself is passed on unchanged.
    EXPECT_EQ(moves[1].GetFloat(2), 5000.0f);
}

TEST_F(WindowTest, ValueEventsAreForwardedOnlyWhenTheyChange)
{
    // The first 3 is a change and is forwarded, the second is not, and the 1 is again, which makes
    // two events out of three.
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kValue, 3));
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kValue, 3));
    window.PostEvent(WindowEvent::WithInt(WindowEvent::kValue, 1));
    EXPECT_TRUE(window.Update());
    EXPECT_EQ(window.GetValue(), 1);
    EXPECT_EQ(Listener(Window::kValueSource).received.size(), 2u);
}

// Sets an application name because window class names are built from it. The name outlives a
// single test, so TearDown clears it again.
class SystemWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseHeadlessSdl();
        GetSystemInfo().SetApplicationName("velmora");
    }
    void TearDown() override { GetSystemInfo().SetApplicationName(""); }
};

TEST_F(SystemWindowTest, EachWindowGetsItsOwnClassName)
{
    Window first;
    Window second;
    // A width and height of 0 ask for the default size, which is why this window reports 640,
    // while the second keeps its own 320 x 200.
    ASSERT_TRUE(first.Create(false, nullptr, 1, 0, 0, false, true));
    ASSERT_TRUE(second.Create(false, nullptr, 1, 320, 200, false, true));
    ASSERT_NE(first.GetWindowObject().GetHandle(), nullptr);
    EXPECT_EQ(first.GetWidth(), 640);
    EXPECT_EQ(second.GetHeight(), 200);
    const std::string firstName = first.GetWindowObject().GetClassName().CStr();
    // Finding the text at position 0 is a prefix test. What stands between the brackets has to
    // differ from window to window.
    EXPECT_EQ(firstName.rfind("velmora:[", 0), 0u);
    EXPECT_EQ(firstName.back(), ']');
    EXPECT_NE(firstName, second.GetWindowObject().GetClassName().CStr());

    first.SetTitle(String("Velmora \xC3\xA9"));
    EXPECT_STREQ(SDL_GetWindowTitle(first.GetWindowObject().GetHandle()), "Velmora \xC3\xA9");
    // The accented letter takes two bytes in UTF-8, so the title has ten bytes but a length of
    // nine characters.
    EXPECT_EQ(first.GetTitle().Length(), 9u);

    // An application name of 300 characters is too long for a class name, so the fixed name is
    // used instead and creation still succeeds.
    GetSystemInfo().SetApplicationName(std::string(300, 'v').c_str());
    WindowObjectWin32 longNamed;
    ASSERT_TRUE(longNamed.Create(nullptr, nullptr, 0, 0, 16, 16, false, true, 1));
    EXPECT_STREQ(longNamed.GetClassName().CStr(), "WindowObjectWin32");
}

TEST_F(SystemWindowTest, AnAdoptedWindowIsHandedBackNotDestroyed)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // The test owns this window from start to end. The nested scopes below hand it from one object
    // to the next and back, and their order is what is being tested.
    SDL_Window* foreign = SDL_CreateWindow("host", 0, 0, 300, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(foreign, nullptr);
    {
        WindowObjectWin32 external;
        ASSERT_TRUE(external.Attach(nullptr, nullptr, foreign));
        {
            Window window;
            // Takes the handle over from external, so looking up the handle now finds the window's
            // own object. Size and visibility are read from the SDL window, which was created
            // hidden at 300 x 200.
            window.AttachHandle(&external, false, nullptr, 1);
            EXPECT_EQ(WindowObjectWin32::FromHandle(foreign), &window.GetWindowObject());
            EXPECT_EQ(window.GetWidth(), 300);
            EXPECT_EQ(window.GetHeight(), 200);
            EXPECT_TRUE(window.IsHidden());

            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            WindowObjectWin32::FromHandle(foreign)->Dispatch(close);
            EXPECT_FALSE(window.Update());
        }
        // Leaving the inner scope gives the handle back to the object it came from. When that
        // object goes as well, the handle belongs to none, but the SDL window lives on.
        EXPECT_EQ(WindowObjectWin32::FromHandle(foreign), &external);
    }
    EXPECT_EQ(WindowObjectWin32::FromHandle(foreign), nullptr);
    // SDL returns 0 as the ID of an invalid window, so a nonzero ID shows that it has not been
    // destroyed.
    EXPECT_EQ(SDL_GetWindowID(foreign) != 0, true);
    SDL_DestroyWindow(foreign);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SystemWindowTest, FullScreenWithoutMonitorStaysWindowed)
{
    Window window;
    ASSERT_TRUE(window.Create(false, nullptr, 1, 320, 240, false, true));
    // The request is remembered, so IsFullScreen is true, but the SDL window just takes the
    // requested size and never gets the full-screen flag.
    window.SetFullScreen(true, 640, 480);
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(window.GetWindowObject().GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    std::int32_t width = 0;
    std::int32_t height = 0;
    SDL_GetWindowSize(window.GetWindowObject().GetHandle(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(WindowTest, FullScreenFocusAndSizeChangesGoToTheStartedRenderer)
{
    UseHeadlessSdl();
    // The device type has to be chosen before Init creates the device, and it is what makes the
    // cast to DAL_DX11_Device below valid.
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    // The dummy display lists 1024 x 768 only, so the device can go full
    // screen at that size.
    DAL_HeadlessWindow deviceWindow(1024, 768);
    Renderer* renderer = GetRenderer();
    ASSERT_TRUE(renderer->Init(1024, 768, true, 0, 0, &deviceWindow, Renderer::kPathForward, 1, 0, 0, false, 3,
                               false, 1));
    auto& device = static_cast<DAL_DX11_Device&>(*renderer->GetDevice());
    ASSERT_TRUE(device.IsFullscreen());

    window.SetFullScreen(true, 1024, 768);
    // Focus is gained first so that the loss is a real change. The device leaves full screen with
    // the loss and returns to it with the next gain, without another call to SetFullScreen.
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, false));
    EXPECT_TRUE(window.Update());
    EXPECT_FALSE(device.IsFullscreen());
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    EXPECT_TRUE(window.Update());
    EXPECT_TRUE(device.IsFullscreen());

    // A new size resets the device instead of the window's own mode.
    window.SetSize(800, 600);
    EXPECT_EQ(renderer->width, 800u);
    EXPECT_EQ(renderer->height, 600u);

    // The renderer is shared through GetRenderer and would stay started for later tests. It goes
    // while deviceWindow, which it was given at Init, still exists.
    DeleteRenderer();
    EXPECT_EQ(PeekRenderer(), nullptr);
}

TEST_F(WindowTest, ConfinedCursorIsReleasedWithTheFocusAndTheWindow)
{
    // Confining is a lasting wish, and the grab follows the focus. Without focus nothing is
    // grabbed yet; a focus loss ends the grab but keeps the wish, so the next gain grabs again.
    // Destroy ends both.
    window.ConfineCursor(true);
    EXPECT_FALSE(window.IsCursorGrabbed());
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    ASSERT_TRUE(window.Update());
    EXPECT_TRUE(window.IsCursorGrabbed());
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, false));
    ASSERT_TRUE(window.Update());
    EXPECT_FALSE(window.IsCursorGrabbed());
    window.PostEvent(WindowEvent::Flag(WindowEvent::kFocus, true));
    ASSERT_TRUE(window.Update());
    EXPECT_TRUE(window.IsCursorGrabbed());
    window.Destroy();
    EXPECT_FALSE(window.IsCursorGrabbed());
    EXPECT_FALSE(window.IsCursorConfined());
}
