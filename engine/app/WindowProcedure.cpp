/*
 * Translates SDL input and window events into the engine's window events. Handle copies the window
 * object's state into a State, lets Translate change it and collect events in a Result, then
 * writes the state back, moves the pointer if asked and posts the events in order. Being engaged
 * is the gate for input: keys, text, wheel and buttons are dropped without it. Gaining focus,
 * pointer motion or a button press can engage the window; losing focus or the pointer ends it.
 */
#include "app/WindowProcedure.h"

#include "app/Window.h"
#include "app/WindowObjectWin32.h"
#include "input/KeyRecord.h"
#include "platform/KeyTranslation.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace
{
    constexpr std::int32_t kWheelDeltaPerNotch = 120;
    constexpr float kNotchPerWheelDelta = 1.0f / 120.0f;

    bool Inside(const WindowProcedure::State& state, std::int32_t x, std::int32_t y)
    {
        // Both edges count as inside, as the client rectangle test always did.
        return x >= 0 && y >= 0 && x <= state.clientWidth && y <= state.clientHeight;
    }

    // The focus is left alone, so a focused window engages again as soon as the pointer comes back
    // in.
    void Disengage(WindowProcedure::State& state, WindowProcedure::Result& result)
    {
        state.engaged = false;
        result.Post(WindowEvent::Flag(WindowEvent::kEngaged, false));
    }
}

void WindowProcedure::Result::Post(const WindowEvent& event)
{
    // Once the result is full, further events are dropped and the earlier ones stand.
    if (eventCount < kMaxEvents)
        events[eventCount++] = event;
}

void WindowProcedure::Translate(const SDL_Event& event, State& state, Result& result)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        OnWindowEvent(event, state, result);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event, state, result);
        break;
    case SDL_TEXTINPUT:
        if (state.engaged)
            PostText(event.text.text, result);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMotion(event.motion.x, event.motion.y, state, result);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnButton(event, state, result);
        break;
    case SDL_MOUSEWHEEL:
        if (state.engaged)
        {
            std::int32_t delta = event.wheel.y * kWheelDeltaPerNotch;
            // A flipped wheel reports its direction reversed, so the sign is turned back.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                delta = -delta;
            // The delta is held to 16 bits before it is scaled back to notches: 2 notches become
            // 240 and then 2.0, while 300 become 36000, are cut to 32767 and come out as about
            // 273.06.
            const auto wheelDelta = static_cast<std::int16_t>(std::clamp<std::int32_t>(delta, INT16_MIN, INT16_MAX));
            result.Post(WindowEvent::Wheel(static_cast<float>(wheelDelta) * kNotchPerWheelDelta));
        }
        break;
    default:
        break;
    }
}

void WindowProcedure::OnWindowEvent(const SDL_Event& event, State& state, Result& result)
{
    const std::int32_t first = event.window.data1;
    const std::int32_t second = event.window.data2;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_MOVED:
        // The desktop origin reads as no move, as it always did.
        if (first != 0 || second != 0)
        {
            result.Post(WindowEvent::WithInt(WindowEvent::kMovedX, first));
            result.Post(WindowEvent::WithInt(WindowEvent::kMovedY, second));
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A minimised window reports 0 x 0; that is no new size.
        if (first != 0 || second != 0)
        {
            result.Post(WindowEvent::WithInt(WindowEvent::kResizedWidth, first));
            result.Post(WindowEvent::WithInt(WindowEvent::kResizedHeight, second));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        OnFocusGained(state, result);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Engagement ends together with the focus, but only kFocus is posted, without the kEngaged
        // event that Disengage sends.
        state.focused = false;
        state.engaged = false;
        result.Post(WindowEvent::Flag(WindowEvent::kFocus, false));
        break;
    case SDL_WINDOWEVENT_ENTER:
        // Entering is handled as a motion to the current position, so a focused window can engage
        // before the pointer moves again.
        if (state.cursorKnown)
            OnMouseMotion(state.cursorX, state.cursorY, state, result);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // This applies in captured mode too, and posts kEngaged even if the window was already
        // disengaged.
        Disengage(state, result);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        result.Post(WindowEvent(WindowEvent::kClose));
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        result.Post(WindowEvent::Flag(WindowEvent::kShown, false));
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        result.Post(WindowEvent::Flag(WindowEvent::kShown, true));
        break;
    default:
        break;
    }
}

void WindowProcedure::OnFocusGained(State& state, Result& result)
{
    state.focused = true;
    result.Post(WindowEvent::Flag(WindowEvent::kFocus, true));
    // With the pointer elsewhere the window has focus but stays disengaged until a later enter,
    // motion or press.
    if (!state.cursorKnown || !Inside(state, state.cursorX, state.cursorY))
        return;
    Engage(state.cursorX, state.cursorY, state, result);
}

void WindowProcedure::Engage(std::int32_t x, std::int32_t y, State& state, Result& result)
{
    // The entry point becomes the base for the next delta, so coming in causes no jump: entering
    // at 300, 200 posts zero deltas, and moving on to 305, 200 posts 5, 0. In captured mode
    // Recentre replaces this base with the centre.
    state.lastMouseX = x;
    state.lastMouseY = y;
    state.engaged = true;
    result.Post(WindowEvent::Flag(WindowEvent::kEngaged, true));
    if (state.captured)
        Recentre(x, y, state, result);
    else
        result.Post(WindowEvent::MouseMove(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f));
}

void WindowProcedure::OnKey(const SDL_Event& event, const State& state, Result& result)
{
    if (!state.engaged)
        return;
    const SDL_Keysym& key = event.key.keysym;
    const std::uint32_t modifiers = ModifiersOf(key.mod);
    if (event.type == SDL_KEYUP)
    {
        // A released key was down before it.
        result.Post(WindowEvent::Key(WindowEvent::kKeyUp, KeyTranslation::VirtualKeyFromScancode(key.scancode),
                                     KeyTranslation::ScanCodeFromScancode(key.scancode).code, true, modifiers));
        return;
    }
    // Only presses get this far, so the release of F4 after Alt+F4 is still posted as a kKeyUp.
    if (key.mod & KMOD_ALT)
    {
        if (key.scancode == SDL_SCANCODE_F4)
        {
            result.Post(WindowEvent(WindowEvent::kClose));
            return;
        }
        // Alt+Enter belongs to the system; the engine never sees it.
        if (key.scancode == SDL_SCANCODE_RETURN)
            return;
    }
    // SDL marks auto-repeated presses, and that mark serves as the previous-down flag: false on
    // the first press, true while the key is held.
    result.Post(WindowEvent::Key(WindowEvent::kKeyDown, KeyTranslation::VirtualKeyFromScancode(key.scancode),
                                 KeyTranslation::ScanCodeFromScancode(key.scancode).code, event.key.repeat != 0,
                                 modifiers));
}

std::uint32_t WindowProcedure::ModifiersOf(std::uint32_t sdlModifiers)
{
    std::uint32_t modifiers = 0;
    // Each SDL mask joins the left and right key, so a nonzero result means either one is held.
    if ((sdlModifiers & KMOD_SHIFT) != 0)
        modifiers |= KeyRecord::kShift;
    if ((sdlModifiers & KMOD_CTRL) != 0)
        modifiers |= KeyRecord::kControl;
    if ((sdlModifiers & KMOD_ALT) != 0)
        modifiers |= KeyRecord::kAlt;
    return modifiers;
}

void WindowProcedure::PostText(const char* text, Result& result)
{
    // In pieces of whole characters that each fit one event.
    const std::size_t length = std::strlen(text);
    std::size_t start = 0;
    while (start < length)
    {
        // First takes as many bytes as fit, then steps back while the first byte left out is a
        // UTF-8 continuation byte (10xxxxxx). If 4 bytes fitted, the bytes a, b, c, C3, A9 would
        // split inside the last character, so end drops from 4 to 3 and both its bytes go into the
        // next piece.
        std::size_t end = std::min(length, start + WindowEvent::kTextBytes);
        while (end < length && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // No character boundary was found in the piece, as in malformed text; going on would loop
        // forever at the same start.
        if (end == start)
            break;
        result.Post(WindowEvent::Text(text + start, end - start));
        start = end;
    }
}

void WindowProcedure::OnMouseMotion(std::int32_t x, std::int32_t y, State& state, Result& result)
{
    // The pointer coming in engages the focused window where it is: a
    // pointer that jumps in and clicks without moving on clicks there.
    if (state.focused && !state.engaged)
    {
        // In captured mode the position does not matter, as the pointer is drawn back to the
        // centre anyway. Engage posts the motion itself, so nothing more is done for this event.
        if (state.captured || Inside(state, x, y))
            Engage(x, y, state, result);
        return;
    }
    // Without focus, motion alone does not engage the window; a press in it does.
    if (!state.engaged)
        return;
    if (state.captured)
    {
        Recentre(x, y, state, result);
        return;
    }
    if (!Inside(state, x, y))
    {
        Disengage(state, result);
        return;
    }
    const std::int32_t dx = x - state.lastMouseX;
    const std::int32_t dy = y - state.lastMouseY;
    // A motion to the same place, such as one replayed on entering, posts nothing.
    if (dx == 0 && dy == 0)
        return;
    state.lastMouseX = x;
    state.lastMouseY = y;
    result.Post(WindowEvent::MouseMove(static_cast<float>(x), static_cast<float>(y), static_cast<float>(dx),
                                       static_cast<float>(dy)));
}

void WindowProcedure::Recentre(std::int32_t cursorX, std::int32_t cursorY, State& state, Result& result)
{
    const std::int32_t centreX = state.clientWidth / 2;
    const std::int32_t centreY = state.clientHeight / 2;
    // Asks for a warp only when the pointer is off centre. The motion caused by the warp then
    // arrives at the centre, requests nothing and posts nothing, which keeps the two from feeding
    // each other.
    if (cursorX != centreX || cursorY != centreY)
    {
        result.recentre = true;
        result.centreX = centreX;
        result.centreY = centreY;
    }
    state.lastMouseX = centreX;
    state.lastMouseY = centreY;
    // Offsets are taken from the centre, where the last warp left the pointer, not from the last
    // mouse position. In an 800 x 600 client the centre is 400, 300, so a pointer at 412, 295
    // posts 12, -5. The absolute position is sent as 0, 0.
    const std::int32_t dx = cursorX - centreX;
    const std::int32_t dy = cursorY - centreY;
    if (dx != 0 || dy != 0)
        result.Post(WindowEvent::MouseMove(0.0f, 0.0f, static_cast<float>(dx), static_cast<float>(dy)));
}

void WindowProcedure::OnButton(const SDL_Event& event, State& state, Result& result)
{
    // A press on a window that is not engaged, one without the focus among
    // them, both activates the window and reaches it.
    if (!state.engaged && event.type == SDL_MOUSEBUTTONDOWN && Inside(state, event.button.x, event.button.y))
        Engage(event.button.x, event.button.y, state, result);
    // Still disengaged means a release, or a press outside the client area. When a press has just
    // engaged the window, kEngaged is already in the result, ahead of the button event.
    if (!state.engaged)
        return;
    std::uint8_t button = 0;
    // SDL counts the middle button as 2 and the right as 3, the reverse of the numbers posted
    // here, so the value cannot be passed straight through. Other buttons post no button event,
    // though their press may have engaged the window.
    switch (event.button.button)
    {
    case SDL_BUTTON_LEFT:
        button = 1;
        break;
    case SDL_BUTTON_RIGHT:
        button = 2;
        break;
    case SDL_BUTTON_MIDDLE:
        button = 3;
        break;
    default:
        return;
    }
    std::uint32_t action = WindowEvent::kButtonUp;
    if (event.type == SDL_MOUSEBUTTONDOWN)
        action = event.button.clicks == 2 ? WindowEvent::kButtonDoubleClick : WindowEvent::kButtonDown;
    result.Post(WindowEvent::Button(button, action));
}

std::uint32_t WindowProcedure::TargetWindowId(const SDL_Event& event)
{
    // Covers the same event types as Translate, so a type added there needs its window id here as
    // well. SDL gives no window the id 0, which stands for no target.
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

void WindowProcedure::Handle(void* owner, WindowObjectWin32& object, const SDL_Event& event)
{
    State state;
    state.engaged = object.IsEngaged();
    state.focused = object.IsFocused();
    state.captured = object.IsCaptured();
    state.lastMouseX = object.GetLastMouseX();
    state.lastMouseY = object.GetLastMouseY();
    object.GetClientSize(state.clientWidth, state.clientHeight);
    // Known only while this window has the mouse focus; cursorX and cursorY mean nothing
    // otherwise.
    state.cursorKnown = object.GetCursorOverWindow(state.cursorX, state.cursorY);

    Result result;
    Translate(event, state, result);

    // The state goes back before any event is posted, so code reached through PostEvent sees the
    // object as it is after this event. SetEngaged also shows or hides the cursor in captured
    // mode.
    object.SetFocused(state.focused);
    object.SetEngaged(state.engaged);
    object.SetLastMouse(state.lastMouseX, state.lastMouseY);
    if (result.recentre && object.GetHandle())
        SDL_WarpMouseInWindow(object.GetHandle(), result.centreX, result.centreY);
    // The cast is unchecked: an object using this procedure must have been given a Window pointer
    // as its owner.
    auto* window = static_cast<Window*>(owner);
    for (std::size_t index = 0; index < result.eventCount; ++index)
        window->PostEvent(result.events[index]);
}
