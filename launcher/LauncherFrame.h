#pragma once

struct GadgetRect;
struct LauncherState;
class Canvas2D;
struct Vector4;

// Windows virtual keys the frame reacts to.
namespace LauncherKey
{
    constexpr unsigned kControl = 0x11;
    constexpr unsigned kPause = 0x13;
    constexpr unsigned kEscape = 0x1B;
    constexpr unsigned kGrave = 0xC0;
}

// One frame: the engine's tick, the keys, the GUI on the overlay layer with
// the inspect and FPS overlays, and the present. dt in seconds, as measured.
// A frame not to draw (the picture stands still) stops before the drawing.
// False when the loop must end (closed window, Escape, exit requested).
bool LauncherRenderFrame(LauncherState& state, float dt, bool draw = true);

// Top edge left to right, right edge, bottom edge right to left, left edge.
void DrawRectOutline(Canvas2D& canvas, const GadgetRect& rect, const Vector4& colour);
