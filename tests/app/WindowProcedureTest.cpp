/*
 * Feeds hand-built SDL events to WindowProcedure::Translate and checks the window events that come
 * out, without opening a window. Translate reads and updates a State, which carries focus,
 * engagement, capture and the last mouse position from one event to the next, and appends its
 * output to a Result. The small builders make the SDL events and starting states, a large table
 * covers single events, and the later tests follow the state over several calls or look at the
 * request to put the cursor back.
 */
#include "app/WindowProcedure.h"
#include "app/WindowEvent.h"
#include "input/KeyRecord.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using State = WindowProcedure::State;

    // The two numbers are the new position for a move and the new size for a size change; changes
    // that carry no numbers leave them at zero.
    SDL_Event WindowChange(SDL_WindowEventID id, Sint32 first = 0, Sint32 second = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = first;
        event.window.data2 = second;
        return event;
    }

    // The same builder serves presses and releases, chosen by type. Only the scancode is filled
    // in, not the layout-dependent key symbol, so the expected key values in the table must follow
    // from the scancode.
    SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        return event;
    }

    // Copies at most one byte less than the buffer holds. The event starts zeroed, so the text
    // stays terminated even when strncpy cuts it short.
    SDL_Event Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        return event;
    }

    SDL_Event Motion(Sint32 x, Sint32 y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    // The default position equals the cursor position in FocusedWindow, so a press or release
    // built without coordinates happens where the pointer already is.
    SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks = 1, Sint32 x = 100, Sint32 y = 50)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    // Works on its own copy of the state, so it can wrap FocusedWindow inside a table row.
    State Unfocused(State state)
    {
        state.focused = false;
        return state;
    }

    SDL_Event Wheel(Sint32 y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return event;
    }

    // A focused 800 x 600 window with the cursor at (100, 50).
    State FocusedWindow(bool engaged, bool captured = false)
    {
        State state;
        state.engaged = engaged;
        state.focused = true;
        state.captured = captured;
        // The last mouse position and the cursor start at the same point, so a motion to (110, 45)
        // has to read as a movement of +10, -5.
        state.lastMouseX = 100;
        state.lastMouseY = 50;
        state.clientWidth = 800;
        state.clientHeight = 600;
        state.cursorKnown = true;
        state.cursorX = 100;
        state.cursorY = 50;
        return state;
    }

    // Moves just the cursor the state knows about and leaves the last mouse position at (100, 50).
    // The focus cases need this because a focus event brings no coordinates of its own.
    State CursorAt(State state, std::int32_t x, std::int32_t y)
    {
        state.cursorX = x;
        state.cursorY = y;
        return state;
    }

    // One row of the table: the event goes in with the state, and the expected events must come
    // out in this order and number. engagedAfter is checked against the state Translate leaves
    // behind, so a row also fails if the events are right but the state is not.
    struct Case
    {
        std::string name;
        SDL_Event event;
        State state;
        std::vector<WindowEvent> expected;
        bool engagedAfter;
    };

    // Compares the payload as raw bytes over its full size, so bytes that an event does not use
    // must match too. The row name is printed on failure, since the line number alone would not
    // tell which case it was.
    void ExpectSame(const WindowEvent& actual, const WindowEvent& expected, const std::string& name)
    {
        EXPECT_EQ(actual.GetKind(), expected.GetKind()) << name;
        EXPECT_EQ(std::memcmp(actual.GetPayload(), expected.GetPayload(), WindowEvent::kPayloadSize), 0) << name;
    }
}

// Pointer rows share a few rules. The far edge counts as inside: (800, 600) engages an 800 x 600
// window and x = 801 does not. On engaging, the engaged event comes first, then a move with the
// position, then the button if there was one. When captured, the position is reported as 0, 0 and
// the movement is measured from the centre (400, 300): a cursor at (100, 50) gives -300, -250, and
// a press at (410, 290) gives 10, -10.
TEST(WindowProcedureTest, TranslatesSystemEventsIntoWindowEvents)
{
    using E = WindowEvent;
    // Some rows pin less obvious results. A move to 0, 0 and a size of 0, 0 report nothing. A key
    // release carries the repeat flag although the SDL event has none. Two clicks make a double
    // click, but a third counts as a plain press again. Alt+F4 becomes a close request and
    // Alt+Enter is swallowed, while Alt with another key passes through. In the long text, 25
    // letters and a three-byte character do not fit together, so the character moves whole into
    // the second piece, which is 3 + 1 = 4 bytes long.
    const std::vector<Case> cases = {
        {"close", WindowChange(SDL_WINDOWEVENT_CLOSE), FocusedWindow(true), {E(E::kClose)}, true},
        {"move to origin", WindowChange(SDL_WINDOWEVENT_MOVED, 0, 0), FocusedWindow(true), {}, true},
        {"move",
         WindowChange(SDL_WINDOWEVENT_MOVED, -10, 20),
         FocusedWindow(true),
         {E::WithInt(E::kMovedX, -10), E::WithInt(E::kMovedY, 20)},
         true},
        {"minimised size", WindowChange(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0), FocusedWindow(true), {}, true},
        {"resize",
         WindowChange(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768),
         FocusedWindow(true),
         {E::WithInt(E::kResizedWidth, 1024), E::WithInt(E::kResizedHeight, 768)},
         true},
        {"key inside",
         Key(SDL_KEYDOWN, SDL_SCANCODE_A),
         FocusedWindow(true),
         {E::Key(E::kKeyDown, 0x41, 0x1E, false, 0)},
         true},
        {"key repeat",
         Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1),
         FocusedWindow(true),
         {E::Key(E::kKeyDown, 0x41, 0x1E, true, 0)},
         true},
        {"key up", Key(SDL_KEYUP, SDL_SCANCODE_A), FocusedWindow(true), {E::Key(E::kKeyUp, 0x41, 0x1E, true, 0)}, true},
        // Each key event carries the modifiers held at it, so a chord typed
        // within a millisecond still reads as one.
        {"grave up with control",
         Key(SDL_KEYUP, SDL_SCANCODE_GRAVE, KMOD_LCTRL),
         FocusedWindow(true),
         {E::Key(E::kKeyUp, 0xC0, 0x29, true, KeyRecord::kControl)},
         true},
        {"shift and alt",
         Key(SDL_KEYDOWN, SDL_SCANCODE_B, KMOD_RSHIFT | KMOD_LALT),
         FocusedWindow(true),
         {E::Key(E::kKeyDown, 0x42, 0x30, false, KeyRecord::kShift | KeyRecord::kAlt)},
         true},
        // Typed text as the input method gave it, in pieces of whole
        // characters that fit an event.
        {"text",
         Text("Gr\xC3\xBC\xC3\x9F"
              "e \xE6\x97\xA5"),
         FocusedWindow(true),
         {E::Text("Gr\xC3\xBC\xC3\x9F"
                  "e \xE6\x97\xA5",
                  11)},
         true},
        {"long text",
         Text("abcdefghijklmnopqrstuvwxy\xE6\x97\xA5z"),
         FocusedWindow(true),
         {E::Text("abcdefghijklmnopqrstuvwxy", 25), E::Text("\xE6\x97\xA5z", 4)},
         true},
        {"text outside", Text("a"), FocusedWindow(false), {}, false},
        {"key outside", Key(SDL_KEYDOWN, SDL_SCANCODE_A), FocusedWindow(false), {}, false},
        {"alt+f4", Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), FocusedWindow(true), {E(E::kClose)}, true},
        {"alt+enter", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT), FocusedWindow(true), {}, true},
        {"alt+a",
         Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LALT),
         FocusedWindow(true),
         {E::Key(E::kKeyDown, 0x41, 0x1E, false, KeyRecord::kAlt)},
         true},
        {"f4 without alt",
         Key(SDL_KEYDOWN, SDL_SCANCODE_F4),
         FocusedWindow(true),
         {E::Key(E::kKeyDown, 0x73, 0x3E, false, 0)},
         true},
        {"wheel forward", Wheel(1), FocusedWindow(true), {E::Wheel(1.0f)}, true},
        {"wheel back", Wheel(-1), FocusedWindow(true), {E::Wheel(-1.0f)}, true},
        {"wheel outside", Wheel(1), FocusedWindow(false), {}, false},
        {"left down",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
         FocusedWindow(true),
         {E::Button(1, E::kButtonDown)},
         true},
        {"right up",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT),
         FocusedWindow(true),
         {E::Button(2, E::kButtonUp)},
         true},
        {"middle double",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2),
         FocusedWindow(true),
         {E::Button(3, E::kButtonDoubleClick)},
         true},
        {"triple click",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3),
         FocusedWindow(true),
         {E::Button(1, E::kButtonDown)},
         true},
        {"side button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), FocusedWindow(true), {}, true},
        // A press on a window that is not engaged is the click that brings
        // it the focus: it activates the window where it lands, and counts.
        {"press on a disengaged window",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 200, 120),
         FocusedWindow(false),
         {E::Flag(E::kEngaged, true), E::MouseMove(200.0f, 120.0f, 0.0f, 0.0f), E::Button(1, E::kButtonDown)},
         true},
        {"press on an unfocused window",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 200, 120),
         Unfocused(FocusedWindow(false)),
         {E::Flag(E::kEngaged, true), E::MouseMove(200.0f, 120.0f, 0.0f, 0.0f), E::Button(1, E::kButtonDown)},
         true},
        {"press captured",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 410, 290),
         FocusedWindow(false, true),
         {E::Flag(E::kEngaged, true), E::MouseMove(0.0f, 0.0f, 10.0f, -10.0f), E::Button(1, E::kButtonDown)},
         true},
        {"release on a disengaged window", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), FocusedWindow(false), {}, false},
        {"press outside the client area",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 801, 10),
         FocusedWindow(false),
         {},
         false},
        {"focus gained inside",
         WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED),
         FocusedWindow(false),
         {E::Flag(E::kFocus, true), E::Flag(E::kEngaged, true), E::MouseMove(100.0f, 50.0f, 0.0f, 0.0f)},
         true},
        {"focus gained on the far edge",
         WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED),
         CursorAt(FocusedWindow(false), 800, 600),
         {E::Flag(E::kFocus, true), E::Flag(E::kEngaged, true), E::MouseMove(800.0f, 600.0f, 0.0f, 0.0f)},
         true},
        {"focus gained outside",
         WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED),
         CursorAt(FocusedWindow(false), 801, 10),
         {E::Flag(E::kFocus, true)},
         false},
        {"focus gained captured",
         WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED),
         FocusedWindow(false, true),
         {E::Flag(E::kFocus, true), E::Flag(E::kEngaged, true), E::MouseMove(0.0f, 0.0f, -300.0f, -250.0f)},
         true},
        {"focus lost",
         WindowChange(SDL_WINDOWEVENT_FOCUS_LOST),
         FocusedWindow(true),
         {E::Flag(E::kFocus, false)},
         false},
        {"leave", WindowChange(SDL_WINDOWEVENT_LEAVE), FocusedWindow(true), {E::Flag(E::kEngaged, false)}, false},
        // The pointer that jumps in tells where it is at once.
        {"first move engages",
         Motion(300, 200),
         FocusedWindow(false),
         {E::Flag(E::kEngaged, true), E::MouseMove(300.0f, 200.0f, 0.0f, 0.0f)},
         true},
        {"first move outside", Motion(-1, 45), FocusedWindow(false), {}, false},
        {"move inside", Motion(110, 45), FocusedWindow(true), {E::MouseMove(110.0f, 45.0f, 10.0f, -5.0f)}, true},
        {"move in place", Motion(100, 50), FocusedWindow(true), {}, true},
        {"move outside", Motion(-1, 45), FocusedWindow(true), {E::Flag(E::kEngaged, false)}, false},
        {"move captured", Motion(410, 290), FocusedWindow(true, true), {E::MouseMove(0.0f, 0.0f, 10.0f, -10.0f)}, true},
    };
    for (const Case& testCase : cases)
    {
        // Translate changes the state it is given, so it gets a copy and the table itself can stay
        // const.
        State state = testCase.state;
        WindowProcedure::Result result;
        WindowProcedure::Translate(testCase.event, state, result);
        // A wrong count has to end the test here, because the loop below uses the same index for
        // both lists and would run past the shorter one.
        ASSERT_EQ(result.eventCount, testCase.expected.size()) << testCase.name;
        for (std::size_t index = 0; index < result.eventCount; ++index)
            ExpectSame(result.events[index], testCase.expected[index], testCase.name);
        EXPECT_EQ(state.engaged, testCase.engagedAfter) << testCase.name;
    }
}

TEST(WindowProcedureTest, CapturedCursorIsPutBackToTheCentre)
{
    // The captured cursor is 10 right of and 10 above the centre of the 800 x 600 window, so the
    // result asks for a warp to 400, 300. The last position must become the centre as well, not
    // (410, 290). Otherwise the motion event that follows the warp would be measured as a movement
    // back of -10, 10.
    State state = FocusedWindow(true, true);
    WindowProcedure::Result result;
    WindowProcedure::Translate(Motion(410, 290), state, result);
    EXPECT_TRUE(result.recentre);
    EXPECT_EQ(result.centreX, 400);
    EXPECT_EQ(result.centreY, 300);
    EXPECT_EQ(state.lastMouseX, 400);
    EXPECT_EQ(state.lastMouseY, 300);

    // The move that the warp itself causes reports nothing.
    WindowProcedure::Result atCentre;
    WindowProcedure::Translate(Motion(400, 300), state, atCentre);
    EXPECT_FALSE(atCentre.recentre);
    EXPECT_EQ(atCentre.eventCount, 0u);
}

TEST(WindowProcedureTest, FocusLossAndMovesTrackTheLastPosition)
{
    State state = FocusedWindow(true);
    WindowProcedure::Result result;
    // Both moves go into the same result, which keeps what earlier calls added, hence two events
    // at the end. The second is measured from the first and not from the starting point: 125 - 120
    // = 5 and 70 - 60 = 10. Values 2 and 3 of a move event hold this movement, after the position
    // in 0 and 1.
    WindowProcedure::Translate(Motion(120, 60), state, result);
    WindowProcedure::Translate(Motion(125, 70), state, result);
    ASSERT_EQ(result.eventCount, 2u);
    EXPECT_EQ(result.events[1].GetFloat(2), 5.0f);
    EXPECT_EQ(result.events[1].GetFloat(3), 10.0f);

    WindowProcedure::Translate(WindowChange(SDL_WINDOWEVENT_FOCUS_LOST), state, result);
    EXPECT_FALSE(state.focused);
    // Unfocused, a move engages nothing and reports nothing.
    WindowProcedure::Result unfocused;
    // The point (130, 70) lies well inside the window, so the lost focus alone keeps the move from
    // engaging it. With focus, the same kind of move does engage, as the table shows.
    WindowProcedure::Translate(Motion(130, 70), state, unfocused);
    EXPECT_EQ(unfocused.eventCount, 0u);
    EXPECT_FALSE(state.engaged);
}

// Out of sight and back, as the system minimises, hides and restores the
// window.
TEST(WindowProcedureTest, MinimisedHiddenAndRestoredWindowsSayWhetherTheyAreShown)
{
    // Maximising counts as being shown, just like restoring, since the window is visible after
    // either change.
    const std::pair<SDL_WindowEventID, bool> cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, false}, {SDL_WINDOWEVENT_HIDDEN, false}, {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true},  {SDL_WINDOWEVENT_SHOWN, true},
    };
    for (const auto& [change, shown] : cases)
    {
        State state = FocusedWindow(true);
        WindowProcedure::Result result;
        WindowProcedure::Translate(WindowChange(change), state, result);
        ASSERT_EQ(result.eventCount, 1u) << change;
        ExpectSame(result.events[0], WindowEvent::Flag(WindowEvent::kShown, shown), std::to_string(change));
        // Being shown and being engaged are separate: even minimising or hiding leaves the
        // engagement alone. It takes a focus loss, a leave or a move outside to end it.
        EXPECT_TRUE(state.engaged) << change;
    }
}
