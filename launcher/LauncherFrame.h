#pragma once

struct GadgetRect;
struct LauncherState;
class Canvas2D;
struct Vector4;

// Windows virtual keys the frame reacts to; the console's chord is the
// engine console's own.
namespace LauncherKey
{
    constexpr unsigned kPause = 0x13;
    constexpr unsigned kEscape = 0x1B;
} // namespace LauncherKey

// Whether a frame draws: not at all (the display's pace allows no picture
// yet), only when its picture differs from the one on the screen, or
// always (input came, or something on it changes by itself).
enum class FrameDraw
{
    kSkip,
    kIfChanged,
    kAlways,
};

// One frame: the engine's tick, the keys, the update check's and the
// download's steps, the GUI on the overlay layer with the inspect and FPS
// overlays, and the present. dt in seconds, as measured. False when the
// loop must end (closed window, Escape, exit requested).
bool LauncherRenderFrame(LauncherState& state, float dt, FrameDraw draw = FrameDraw::kAlways);

// Top edge left to right, right edge, bottom edge right to left, left edge.
void DrawRectOutline(Canvas2D& canvas, const GadgetRect& rect, const Vector4& colour);
