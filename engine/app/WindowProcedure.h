#pragma once

#include "app/WindowEvent.h"

#include <cstddef>
#include <cstdint>

union SDL_Event;
class WindowObjectWin32;

// Turns the system events of one window into queued window events. The
// translation itself touches nothing but the state it is given, so that
// every rule can be checked without a display.
class WindowProcedure
{
public:
    // What the translation reads of the window and changes in it.
    struct State
    {
        bool engaged = false;
        bool focused = false;
        bool captured = false;
        std::int32_t lastMouseX = 0;
        std::int32_t lastMouseY = 0;
        std::int32_t clientWidth = 0;
        std::int32_t clientHeight = 0;
        // Whether the cursor position below is known (client coordinates).
        bool cursorKnown = false;
        std::int32_t cursorX = 0;
        std::int32_t cursorY = 0;
    };

    struct Result
    {
        static constexpr std::size_t kMaxEvents = 4;

        void Post(const WindowEvent& event);

        WindowEvent events[kMaxEvents];
        std::size_t eventCount = 0;
        // Captured mode keeps the cursor at the client centre.
        bool recentre = false;
        std::int32_t centreX = 0;
        std::int32_t centreY = 0;
    };

    static void Translate(const SDL_Event& event, State& state, Result& result);
    // The window an event is addressed to; 0 for events of no window.
    static std::uint32_t TargetWindowId(const SDL_Event& event);
    // The procedure of every engine window; owner is the Window.
    static void Handle(void* owner, WindowObjectWin32& object, const SDL_Event& event);

private:
    static void OnWindowEvent(const SDL_Event& event, State& state, Result& result);
    static void OnFocusGained(State& state, Result& result);
    static void OnKey(const SDL_Event& event, const State& state, Result& result);
    // KeyRecord's bits for SDL's modifier state.
    static std::uint32_t ModifiersOf(std::uint32_t sdlModifiers);
    static void PostText(const char* text, Result& result);
    static void OnMouseMotion(std::int32_t x, std::int32_t y, State& state, Result& result);
    static void OnButton(const SDL_Event& event, State& state, Result& result);
    // The pointer at (x, y) engages the window; the input devices learn
    // where it is.
    static void Engage(std::int32_t x, std::int32_t y, State& state, Result& result);
    static void Recentre(std::int32_t cursorX, std::int32_t cursorY, State& state, Result& result);
};
