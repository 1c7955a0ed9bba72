// Starts the engine with its render device and the console overlay in a
// small window, lays the console out in DejaVu Sans Mono, opens it, types
// "appinfo" and Return as the system's key events, checks that the results
// show the command's answer with the version line and compares the last
// frame with the stored picture.
//
//   gui-demo --font PATH --golden FOLDER
//
// With TOLV_UPDATE_GOLDEN set the frame becomes the stored picture.
//
// Exit codes: 0 done, 1 the engine or the window did not start, 2 bad
// arguments, 3 the typed line did not show the version line, 4 the picture
// differs.

#include "support/GoldenImage.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "app/VersionLine.h"
#include "app/Window.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_Device.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::int32_t kGuiDemoWidth = 400;
    constexpr std::int32_t kGuiDemoHeight = 240;
    constexpr std::uint32_t kGuiDemoFlags =
        Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kConsoleOverlay);
    const Application::Settings kGuiDemoSettings{
        {ApplicationSetting::kDeviceKind, 1},
        {ApplicationSetting::kWidth, kGuiDemoWidth},
        {ApplicationSetting::kHeight, kGuiDemoHeight},
    };
    // Every frame counts as this long, however long it took: the slide, the
    // caret and so the picture come out the same on any machine.
    constexpr float kFrameSeconds = 1.0f / 60.0f;
    constexpr float kFontPixels = 14.0f;
    constexpr std::int32_t kFontWeight = 400;
    // Glyphs made on demand.
    constexpr std::int32_t kFontCharset = 2;
    // The window system answers a little later than asked, much later on a
    // loaded machine: up to five seconds.
    constexpr std::int32_t kEngageFrameLimit = 500;
    constexpr Uint32 kEngageWaitMs = 10;
    constexpr std::int32_t kSlideFrames = 40;
    constexpr std::int32_t kSettleFrames = 5;
    // The software rasteriser may round a blended channel differently.
    constexpr int kChannelTolerance = 4;
    constexpr const char* kGoldenName = "ConsoleOverlay";
    constexpr const char* kTypedLine = "appinfo";
    // Below the open console the screen keeps at most this many tenths of
    // its brightness.
    constexpr int kDimmedTenths = 6;
    // Where the build's date and time begin in the answer.
    constexpr const char* kBuildStampStart = "Build:";
    constexpr std::array<std::uint8_t, 4> kCoverColour{0, 0, 0, 255};
    // The cursor rests below the console, on no gadget.
    constexpr std::int32_t kCursorInset = 8;

    enum ExitCode
    {
        kDone = 0,
        kNotStarted = 1,
        kBadArguments = 2,
        kWrongResult = 3,
        kPictureDiffers = 4,
    };

    struct GuiDemoOptions
    {
        std::string fontPath;
        std::string goldenFolder;
    };

    bool ReadOptions(int argc, char** argv, GuiDemoOptions& options)
    {
        for (int index = 1; index + 1 < argc; index += 2)
        {
            if (std::strcmp(argv[index], "--font") == 0)
                options.fontPath = argv[index + 1];
            else if (std::strcmp(argv[index], "--golden") == 0)
                options.goldenFolder = argv[index + 1];
            else
                return false;
        }
        return argc % 2 == 1 && !options.fontPath.empty() && !options.goldenFolder.empty();
    }

    // One frame as the game draws it: the engine's tick, then the GUI on
    // the overlay layer and the renderer's frame. Given a window, the device
    // leaves the swap to the caller and the frame stays in the back buffer.
    class GuiDemoFrames
    {
    public:
        GuiDemoFrames(Application& app, Renderer& renderer) : app_(app), renderer_(renderer) {}

        bool Run(DAL_Window* keepInBackBuffer = nullptr)
        {
            if (!app_.Update(kFrameSeconds))
                return false;
            clock_ += kFrameSeconds;
            renderer_.Tick(clock_);
            Canvas2D& canvas = *Canvas2D::Instance();
            const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
            canvas.Begin(Canvas2D::kOverlay, &white, false, false, nullptr);
            GuiManager::Instance().Draw(kFrameSeconds);
            canvas.End();
            renderer_.Update();
            renderer_.Render(keepInBackBuffer, false, false, nullptr);
            return true;
        }

        bool RunSeveral(std::int32_t count)
        {
            for (std::int32_t frame = 0; frame < count; ++frame)
                if (!Run())
                    return false;
            return true;
        }

    private:
        Application& app_;
        Renderer& renderer_;
        double clock_ = 0.0;
    };

    // As the window system reports a key to the window that has the
    // keyboard.
    void PushKey(Uint32 windowId, SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&event);
    }

    // The text a key types, as the window system's text input reports it
    // after the key's press.
    void PushText(Uint32 windowId, char typed)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId;
        event.text.text[0] = typed;
        SDL_PushEvent(&event);
    }

    // A key goes down in one frame and up in the next, as typed.
    bool TypeKey(GuiDemoFrames& frames, Uint32 windowId, SDL_Scancode scancode)
    {
        PushKey(windowId, scancode, true);
        const SDL_Keycode typed = SDL_GetKeyFromScancode(scancode);
        if (typed >= ' ' && typed < 0x7F)
            PushText(windowId, static_cast<char>(typed));
        if (!frames.Run())
            return false;
        PushKey(windowId, scancode, false);
        return frames.Run();
    }

    bool TypeLine(GuiDemoFrames& frames, Uint32 windowId, const char* line)
    {
        for (const char* letter = line; *letter != '\0'; ++letter)
        {
            const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(*letter));
            if (scancode == SDL_SCANCODE_UNKNOWN || !TypeKey(frames, windowId, scancode))
                return false;
        }
        return TypeKey(frames, windowId, SDL_SCANCODE_RETURN);
    }

    // Keys reach the engine only while the cursor is over a window that has
    // the keyboard, as for a player: the window takes the keyboard and the
    // cursor moves into it, both through the window system.
    bool Engage(GuiDemoFrames& frames, Window& window)
    {
        SDL_Window* handle = window.GetWindowObject().GetHandle();
        SDL_SetWindowInputFocus(handle);
        SDL_WarpMouseInWindow(handle, kGuiDemoWidth - kCursorInset, kGuiDemoHeight - kCursorInset);
        for (std::int32_t frame = 0; frame < kEngageFrameLimit && !window.IsActive(); ++frame)
        {
            if (!frames.Run())
                return false;
            SDL_Delay(kEngageWaitMs);
        }
        return window.IsActive();
    }

    // Rows from the top, red in the first byte.
    GoldenImage::Picture ReadFrame(DAL_Device& device)
    {
        const std::int32_t width = device.GetWidth();
        const std::int32_t height = device.GetHeight();
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
        GoldenImage::Picture picture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
        if (!device.ReadBackbuffer(bottomUp.data(), width, height, 0))
            return picture;
        picture.rgba.reserve(bottomUp.size());
        for (std::int32_t row = height - 1; row >= 0; --row)
        {
            const auto begin = bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row;
            picture.rgba.insert(picture.rgba.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
        }
        return picture;
    }

    // The console answers a command with its name and its description,
    // which for "appinfo" is the version line; a long answer goes on over
    // further result lines, the newest holding its end.
    int CheckResult(const ConsoleOverlay& overlay)
    {
        char version[VersionLine::kCapacity];
        VersionLine::Format(version, sizeof(version));
        const std::string expected = std::string(kTypedLine) + " [executed] - " + version;
        std::string shown;
        for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
        {
            const std::string text = overlay.GetResult(line).GetText();
            if (!text.empty())
                shown += (shown.empty() ? "" : " ") + text;
        }
        std::printf("gui-demo: answer: %s\n", shown.c_str());
        if (shown != expected)
        {
            std::fprintf(stderr, "gui-demo: expected the answer: %s\n", expected.c_str());
            return kWrongResult;
        }
        return kDone;
    }

    // While the console shows, the screen below it takes no input and is
    // dimmed: the bottom row, below the console, shows at most about half as
    // bright as before.
    int CheckDimmedBelow(const GoldenImage::Picture& before, const GoldenImage::Picture& after)
    {
        const auto brightness = [](const GoldenImage::Picture& picture) {
            const std::size_t at = (static_cast<std::size_t>(picture.height) - 1) * picture.width * 4;
            return picture.rgba.size() < at + 4 ? 0 : picture.rgba[at] + picture.rgba[at + 1] + picture.rgba[at + 2];
        };
        const int shown = brightness(before);
        const int covered = brightness(after);
        std::printf("gui-demo: below the console: brightness %d, before it opened %d\n", covered, shown);
        if (shown == 0 || covered * 10 > shown * kDimmedTenths)
        {
            std::fprintf(stderr, "gui-demo: the screen below the open console is not dimmed\n");
            return kWrongResult;
        }
        return kDone;
    }

    // The build's date and time change from build to build: the answer from
    // where they begin is painted over before the picture is compared. The
    // text itself was checked.
    void CoverBuildStamp(GoldenImage::Picture& picture, const ConsoleOverlay& overlay, const Text2D& style)
    {
        const float width = static_cast<float>(picture.width);
        bool stamped = false;
        for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
        {
            const std::string text = overlay.GetResult(line).GetText();
            const std::size_t start = text.find(kBuildStampStart);
            if (start == std::string::npos && !stamped)
                continue;
            const float kept = stamped ? 0.0f : style.GetWidth(text.substr(0, start).c_str(), -1);
            stamped = true;
            const GadgetRect& rect = overlay.GetResult(line).GetRect();
            const auto left = static_cast<std::uint32_t>((rect.left + kept) * width);
            const auto top = static_cast<std::uint32_t>(rect.top * width);
            const std::uint32_t bottom =
                std::min(picture.height, top + static_cast<std::uint32_t>(style.GetLineHeight()));
            for (std::uint32_t y = top; y < bottom; ++y)
                for (std::uint32_t x = left; x < picture.width; ++x)
                    std::copy(kCoverColour.begin(), kCoverColour.end(),
                              picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4);
        }
    }

    int Run(Application& app, const GuiDemoOptions& options)
    {
        Window* window = app.GetWindow(0);
        Renderer* renderer = PeekStartedRenderer();
        DAL_Device* device = app.GetRenderDevice();
        auto* overlay = dynamic_cast<ConsoleOverlay*>(OverlayList::Instance().Find(ConsoleOverlay::kId));
        if (window == nullptr || window->GetWindowObject().GetHandle() == nullptr || renderer == nullptr ||
            device == nullptr || overlay == nullptr)
        {
            std::fprintf(stderr, "gui-demo: no window, render device or console overlay: %s\n", SDL_GetError());
            return kNotStarted;
        }
        window->SetTitle(String("Tolvar GUI demo"));

        // Drawn with until the last frame; it goes before the engine's fonts.
        Text2D style(("system://" + options.fontPath).c_str(), 0);
        if (!style.SetStyle(kFontPixels, kFontWeight, kFontCharset, 0, true))
        {
            std::fprintf(stderr, "gui-demo: no face of %s\n", options.fontPath.c_str());
            return kNotStarted;
        }
        overlay->SetFont(&style);

        GuiDemoFrames frames(app, *renderer);
        if (!Engage(frames, *window))
        {
            std::fprintf(stderr, "gui-demo: the window never took the keyboard and the cursor\n");
            return kNotStarted;
        }
        // The screen as it shows before the console covers it.
        if (!frames.Run(app.GetDeviceWindow()))
            return kNotStarted;
        const GoldenImage::Picture before = ReadFrame(*device);
        device->Present(nullptr, false, false);
        overlay->Open();
        const Uint32 windowId = SDL_GetWindowID(window->GetWindowObject().GetHandle());
        if (!frames.RunSeveral(kSlideFrames) || !TypeLine(frames, windowId, kTypedLine) ||
            !frames.RunSeveral(kSettleFrames))
        {
            std::fprintf(stderr, "gui-demo: the window closed early\n");
            return kNotStarted;
        }
        const int result = CheckResult(*overlay);

        if (!frames.Run(app.GetDeviceWindow()))
            return kNotStarted;
        GoldenImage::Picture picture = ReadFrame(*device);
        device->Present(nullptr, false, false);
        if (picture.rgba.empty())
        {
            std::fprintf(stderr, "gui-demo: the back buffer could not be read\n");
            return kPictureDiffers;
        }
        const int dimmed = CheckDimmedBelow(before, picture);
        CoverBuildStamp(picture, *overlay, style);
        const ::testing::AssertionResult match =
            GoldenImage::Matches(picture, options.goldenFolder, kGoldenName, kChannelTolerance);
        std::printf("gui-demo: frame %ux%u: %s\n", picture.width, picture.height, match ? "matches" : "differs");
        if (!match)
            std::fprintf(stderr, "gui-demo: %s\n", match.message());
        if (result != kDone)
            return result;
        if (dimmed != kDone)
            return dimmed;
        return match ? kDone : kPictureDiffers;
    }
}

int main(int argc, char** argv)
{
    GuiDemoOptions options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: gui-demo --font PATH --golden FOLDER\n");
        return kBadArguments;
    }
    Application& app = Application::Instance();
    int exitCode = kNotStarted;
    if (app.Create("gui-demo", kGuiDemoFlags, kGuiDemoSettings, nullptr))
        exitCode = Run(app, options);
    else
        std::fprintf(stderr, "gui-demo: the application did not start\n");
    app.Shutdown();
    Application::DestroyInstance();
    SDL_Quit();
    return exitCode;
}
