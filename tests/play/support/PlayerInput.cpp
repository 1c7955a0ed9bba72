#include "PlayerInput.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// Between a press and its release: long enough for a program at a few
// frames a second to see the button held on one of its frames. A key is
// let go sooner, as a player taps it: the game takes a key pressed and
// released between two of its frames.
constexpr std::chrono::milliseconds kHoldTime{1000};
constexpr std::chrono::milliseconds kKeyHoldTime{150};
// Between the movements of one gesture, so that each is an event of its own.
constexpr std::chrono::milliseconds kStepTime{30};
} // namespace

PlayerInput::PlayerInput(const XConnection& connection)
    : display_(connection.Get())
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    available_ = display_ != nullptr && XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
}

void PlayerInput::Flush() const
{
    XSync(display_, False);
}

void PlayerInput::MoveTo(int x, int y) const
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    Flush();
}

void PlayerInput::MoveBy(int dx, int dy) const
{
    const int middleX = DisplayWidth(display_, DefaultScreen(display_)) / 2;
    const int middleY = DisplayHeight(display_, DefaultScreen(display_)) / 2;
    // Back to the middle first: a move to where the pointer already is
    // makes no event.
    MoveTo(middleX, middleY);
    std::this_thread::sleep_for(kStepTime);
    MoveTo(middleX + dx, middleY + dy);
    std::this_thread::sleep_for(kStepTime);
    MoveTo(middleX, middleY);
}

void PlayerInput::PointInCapturedWindow(int x, int y) const
{
    const int middleX = DisplayWidth(display_, DefaultScreen(display_)) / 2;
    const int middleY = DisplayHeight(display_, DefaultScreen(display_)) / 2;
    MoveBy(-middleX, -middleY);
    MoveBy(-middleX, -middleY);
    // Each movement stays within the screen.
    for (int movedX = 0, movedY = 0; movedX < x || movedY < y;)
    {
        const int dx = std::min(x - movedX, middleX - 1);
        const int dy = std::min(y - movedY, middleY - 1);
        MoveBy(dx, dy);
        movedX += dx;
        movedY += dy;
    }
}

void PlayerInput::Push(int dx, int dy) const
{
    const int reachX = DisplayWidth(display_, DefaultScreen(display_)) / 2 - 1;
    const int reachY = DisplayHeight(display_, DefaultScreen(display_)) / 2 - 1;
    // Each movement stays within the screen.
    while (dx != 0 || dy != 0)
    {
        const int stepX = std::clamp(dx, -reachX, reachX);
        const int stepY = std::clamp(dy, -reachY, reachY);
        MoveBy(stepX, stepY);
        dx -= stepX;
        dy -= stepY;
    }
}

void PlayerInput::ClickInCapturedWindow(int x, int y) const
{
    PointInCapturedWindow(x, y);
    std::this_thread::sleep_for(kHoldTime);
    Click(1);
}

void PlayerInput::Button(int button, bool down) const
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Flush();
}

void PlayerInput::Click(int button) const
{
    Button(button, true);
    std::this_thread::sleep_for(kHoldTime);
    Button(button, false);
}

void PlayerInput::ClickAt(int x, int y, int button) const
{
    MoveTo(x, y);
    // The program sees the pointer over the target before the press.
    std::this_thread::sleep_for(kHoldTime);
    Click(button);
}

void PlayerInput::Key(KeySym key, bool down) const
{
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
    Flush();
}

void PlayerInput::Tap(KeySym key) const
{
    Key(key, true);
    std::this_thread::sleep_for(kKeyHoldTime);
    Key(key, false);
}
