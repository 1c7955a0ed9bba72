#pragma once

#include "support/XConnection.h"

#include <X11/keysym.h>

#include <string>

// A player's keyboard and mouse: real events made by the X server itself
// through its XTEST extension, so the program under test receives them as
// from a person. Points are in screen pixels.
class PlayerInput
{
public:
    explicit PlayerInput(const XConnection& connection);

    bool Available() const { return available_; }
    void MoveTo(int x, int y) const;
    // Pressed and released where the pointer is; 1 left, 3 right, 4 and 5
    // the wheel's notches up and down.
    void Click(int button) const;
    void ClickAt(int x, int y, int button = 1) const;
    void Button(int button, bool down) const;
    // For a program that captures the mouse, keeps the pointer in the middle
    // of its window and moves a cursor of its own by the mouse's movements
    // (the window fills the screen): the cursor pushed into the top left
    // corner, then moved to the point.
    void PointInCapturedWindow(int x, int y) const;
    void ClickInCapturedWindow(int x, int y) const;
    // The mouse moved by so many pixels as one push, however far: for a
    // program that steers by the mouse's movements.
    void Push(int dx, int dy) const;
    void Key(KeySym key, bool down) const;
    void Tap(KeySym key) const;
    // Each character typed on a key that types it without Shift: the
    // keyboard's own, or for a character its layout lacks (as a keyboard of
    // the character's language would have it) a spare key given the
    // character for the while. False when the keyboard has no spare key.
    bool Type(const std::u32string& text) const;
    // The engine's console opened (it opens and closes as ` goes up with
    // Control held), the line typed (letters, digits and spaces) and
    // entered, and the console closed again.
    void EnterConsoleCommand(const std::string& line) const;

private:
    void Flush() const;
    // One movement of the mouse by so many pixels, from the window's middle.
    void MoveBy(int dx, int dy) const;
    void ToggleConsole() const;

    Display* display_;
    bool available_ = false;
};
