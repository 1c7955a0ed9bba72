/*
 * Runs one frame of the launcher: it handles the keys, advances the update check and the download,
 * and draws the window when needed. LauncherRenderFrame is the entry; it returns false once the
 * application has ended or been told to stop, and true otherwise, also when nothing was drawn.
 * DrawFrame paints the gadgets and then the inspect and FPS overlays that the console flags switch
 * on. The fingerprint of the last drawn picture is kept in the state, so an unchanged window need
 * not be painted again.
 */
#include "launcher/LauncherFrame.h"

#include "launcher/LauncherPicture.h"
#include "launcher/LauncherState.h"

#include "app/Application.h"
#include "app/ConsoleOverlay.h"
#include "app/Overlay.h"
#include "core/SystemInfo.h"
#include "core/Vector4.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <cmath>

namespace
{
    constexpr std::int32_t kLauncherBlendMode = 1;
    constexpr std::uint32_t kLauncherInspectTextFlags = 6;
    // Result lines the console moves per notch of the wheel.
    constexpr float kConsoleLinesPerNotch = 1.0f;
    const Vector4 kLauncherLayerColour{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4 kLauncherInspectFill{0.4f, 0.8f, 0.4f, 0.2f};
    const Vector4 kLauncherInspectOutline{0.0f, 0.5f, 0.0f, 0.8f};

    bool Released(const LauncherState& state, unsigned key)
    {
        return state.keyboard != nullptr && state.keyboard->IsKeyReleased(key);
    }

    void TogglePause(Application& app)
    {
        if (app.GetState() == ApplicationBase::kPaused)
            app.Resume();
        else
            app.Pause();
    }

    // Uses the overlay without a null test, so the caller must have checked it.
    void ToggleConsole(LauncherState& state)
    {
        if (state.consoleShown)
            state.consoleOverlay->Close();
        else
            state.consoleOverlay->Open();
        state.consoleShown = !state.consoleShown;
    }

    // The wheel reads back through the console's earlier results.
    void ScrollConsole(const LauncherState& state)
    {
        auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay);
        if (console == nullptr || state.mouse == nullptr)
            return;
        // kWheelVertical is one higher than the index of its entry, hence the subtraction.
        const float notches = state.mouse->GetWheel()[Mouse::kWheelVertical - 1];
        // Rounds to the nearest whole line, halves away from zero: a turn of 0.4 notches moves
        // nothing, 0.5 moves one line.
        const auto lines = static_cast<std::int32_t>(std::lround(notches * kConsoleLinesPerNotch));
        if (lines != 0)
            console->Scroll(lines);
    }

    // The gadget under the mouse, filled and outlined, with its name at the
    // mouse. The GUI's space runs 0..1 across the window width.
    void DrawInspectOverlay(const LauncherState& state, Canvas2D& canvas)
    {
        if (state.mouse == nullptr || state.windowWidth <= 0)
            return;
        // Both coordinates are divided by the width, so a unit is equally long in either
        // direction. In a window 800 wide and 600 high the mouse at (400, 300) is at (0.5, 0.375).
        const float width = static_cast<float>(state.windowWidth);
        const float x = state.mouse->GetPosition().x / width;
        const float y = state.mouse->GetPosition().y / width;
        const Gadget* gadget = GuiManager::Instance().FindGadgetAt(x, y);
        if (gadget == nullptr)
            return;
        const GadgetRect& rect = gadget->GetRect();
        // The quad is given by centre and size, the gadget by its edges: 0.2 to 0.6 becomes centre
        // 0.4 and size 0.4.
        const Vector4 centre{(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f, 0.0f, 0.0f};
        const Vector4 size{rect.Width(), rect.Height(), 0.0f, 0.0f};
        const Vector4 uvAtMin{0.0f, 0.0f, 0.0f, 0.0f};
        const Vector4 uvAtMax{1.0f, 1.0f, 0.0f, 0.0f};
        canvas.SetDepth(0);
        canvas.DrawTexturedQuad(centre, size, kLauncherInspectFill, uvAtMin, uvAtMax, nullptr, nullptr);
        canvas.SetDepth(0);
        DrawRectOutline(canvas, rect, kLauncherInspectOutline);
        if (Text2D* text = state.DefaultTextStyle())
        {
            // The default style is shared with other text, so its colour is set right before
            // drawing.
            text->SetColorVector(0.0f, 1.0f, 0.0f, 1.0f);
            text->DrawTextAt(x, y, kLauncherInspectTextFlags, gadget->GetLabel().GetName());
        }
    }

    void DrawFpsOverlay(const LauncherState& state)
    {
        Text2D* text = state.DefaultTextStyle();
        if (text == nullptr)
            return;
        text->SetColorVector(0.0f, 0.8f, 0.0f, 1.0f);
        text->DrawFormat(0.0f, 0.0f, 0, "FPS: %0.1f", static_cast<double>(GetSystemInfo().GetFps()));
    }

    void DrawFrame(const LauncherState& state, float dt)
    {
        Canvas2D& canvas = *Canvas2D::Instance();
        canvas.BeginFrame(state.backgroundColor);
        canvas.Begin(Canvas2D::kOverlay, &kLauncherLayerColour, false, false, &kLauncherLayerColour);
        canvas.SetBlendMode(kLauncherBlendMode);
        // Gadgets are drawn first so that the overlays lie on top of them.
        GuiManager::Instance().Draw(dt);
        if (state.inspect)
            DrawInspectOverlay(state, canvas);
        if (state.fps)
            DrawFpsOverlay(state);
        canvas.End();
        canvas.PresentFrame(nullptr, false, nullptr);
    }
}

bool LauncherRenderFrame(LauncherState& state, float dt, FrameDraw draw)
{
    Application& app = Application::Instance();
    if (!app.Update(dt))
        return false;
    // Escape and the pause key are handled before the return for a paused application. Otherwise a
    // paused launcher could be neither closed nor resumed.
    if (Released(state, LauncherKey::kEscape) || state.exitRequested)
    {
        app.Stop();
        return false;
    }
    if (Released(state, LauncherKey::kPause))
        TogglePause(app);
    if (app.GetState() == ApplicationBase::kPaused)
        return true;
    if (state.consoleOverlay != nullptr && state.keyboard != nullptr && ConsoleOverlay::IsToggleChord(*state.keyboard))
        ToggleConsole(state);
    if (state.consoleShown)
        ScrollConsole(state);
    // The update check and the download advance before the fingerprint is taken, so what they
    // change in the window can show in this same frame. They also run when drawing is skipped.
    if (state.updateCheck.IsRunning())
        state.updateCheck.Step(state);
    if (state.download.IsArmed())
        DownloadStep();
    // Without a render device there is nothing to draw on.
    if (draw == FrameDraw::kSkip || app.GetRenderDevice() == nullptr)
        return true;
    const std::uint64_t picture = LauncherPicture::Fingerprint(state);
    if (draw == FrameDraw::kIfChanged && state.shownPicture == picture)
        return true;
    DrawFrame(state, dt);
    // Stored only after drawing. A change made during a skipped frame therefore still differs from
    // the stored value and is drawn by a later kIfChanged call.
    state.shownPicture = picture;
    return true;
}

// Goes round the rectangle from the top left corner, each line starting where the last one ended.
void DrawRectOutline(Canvas2D& canvas, const GadgetRect& rect, const Vector4& colour)
{
    canvas.DrawLine(rect.left, rect.top, &colour, rect.right, rect.top, &colour);
    canvas.DrawLine(rect.right, rect.top, &colour, rect.right, rect.bottom, &colour);
    canvas.DrawLine(rect.right, rect.bottom, &colour, rect.left, rect.bottom, &colour);
    canvas.DrawLine(rect.left, rect.bottom, &colour, rect.left, rect.top, &colour);
}
