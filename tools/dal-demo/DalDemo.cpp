// Draws a textured, turning triangle with the render device for a few
// seconds, in the main window or off screen, and can write its last frame as
// a PNG and compare that picture with the expected one.
//
//   dal-demo [--headless] [--stand-in] [--seconds S] [--frames N] [--png PATH [--check]]
//
// It prints the frames it drew with the device's draw-call and primitive
// counts; on the Direct3D 11 stand-in (--stand-in) also what the command log
// holds of the last frame.
//
// Exit codes: 0 done, 1 the engine or the scene did not start, 2 bad
// arguments, 3 the picture was not written or did not match.

#include "DemoOptions.h"
#include "DemoTriangle.h"
#include "FrameCheck.h"
#include "FramePng.h"
#include "TriangleScene.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "core/Stopwatch.h"
#include "core/String.h"
#include "dal/DAL_Device.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::int32_t kWidth = 320;
    constexpr std::int32_t kHeight = 240;
    constexpr std::uint32_t kWindowFlags = Mask(ApplicationFlag::kRenderDevice) |
                                           Mask(ApplicationFlag::kCentredWindows) | Mask(ApplicationFlag::kVSync);
    // Off screen nothing needs a display: no window and no system events.
    constexpr std::uint32_t kHeadlessFlags = Mask(ApplicationFlag::kRenderDevice) |
                                             Mask(ApplicationFlag::kNoMainWindow) |
                                             Mask(ApplicationFlag::kNoMessageLoop);
    // OpenGL is the device that draws here.
    const Application::Settings kSettings{
        {ApplicationSetting::kDeviceKind, 1},
        {ApplicationSetting::kWidth, kWidth},
        {ApplicationSetting::kHeight, kHeight},
    };
    // A device setting other than 1 and 2 leaves the requested kind alone:
    // the Direct3D 11 stand-in asked for before start-up.
    constexpr std::int32_t kKeepRequestedDevice = 0;
    const Application::Settings kStandInSettings{
        {ApplicationSetting::kDeviceKind, kKeepRequestedDevice},
        {ApplicationSetting::kWidth, kWidth},
        {ApplicationSetting::kHeight, kHeight},
    };

    enum ExitCode
    {
        kDone = 0,
        kNotStarted = 1,
        kBadArguments = 2,
        kPictureFailed = 3,
    };

    struct RunResult
    {
        std::uint32_t frames = 0;
        float lastAngle = 0.0f;
        bool pictureWritten = false;
        // What the stand-in's command log held of the last frame.
        std::uint32_t loggedDraws = 0;
        std::uint64_t loggedPrimitives = 0;
    };

    bool WriteFrame(DAL_Device& device, const char* path)
    {
        const std::int32_t width = device.GetWidth();
        const std::int32_t height = device.GetHeight();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        if (!device.ReadBackbuffer(pixels.data(), width, height, 0))
        {
            std::fprintf(stderr, "dal-demo: the back buffer could not be read\n");
            return false;
        }
        return FramePng::WriteBottomUp(path, pixels.data(), width, height);
    }

    // Frames until the options' limit or until the window asks to close.
    // The picture is read before the last present, while the frame is still
    // in the back buffer.
    RunResult RunFrames(Application& app, DAL_Device& device, DAL_Commandbuffer& commands, TriangleScene& scene,
                        const DemoOptions& options)
    {
        RunResult result;
        const bool vsync = app.TestFlag(ApplicationFlag::kVSync);
        Stopwatch running;
        Stopwatch frameClock;
        for (std::uint32_t frame = 0;; ++frame)
        {
            const float dt = static_cast<float>(frameClock.GetSeconds());
            frameClock.Start();
            const bool closing = !app.Update(dt);
            result.lastAngle = DemoTriangle::AngleOfFrame(frame);
            scene.DrawFrame(commands, result.lastAngle, device.GetWidth(), device.GetHeight());
            result.frames = frame + 1;
            const bool last = closing || options.IsLastFrame(frame, running.GetSeconds());
            if (last && !options.pngPath.empty())
                result.pictureWritten = WriteFrame(device, options.pngPath.c_str());
            // The log is kept per frame: it is read before the present
            // clears it.
            if (auto* standIn = dynamic_cast<DAL_DX11_Device*>(&device); last && standIn != nullptr)
            {
                result.loggedDraws = standIn->GetCommandLog().GetDrawCount();
                result.loggedPrimitives = standIn->GetCommandLog().GetPrimitiveCount();
            }
            device.Present(nullptr, vsync, false);
            if (last)
                return result;
        }
    }

    int Run(Application& app, const DemoOptions& options)
    {
        DAL_Device* device = app.GetRenderDevice();
        if (device == nullptr)
        {
            std::fprintf(stderr, "dal-demo: no render device: %s\n", SDL_GetError());
            return kNotStarted;
        }
        if (Window* window = app.GetWindow(0))
            window->SetTitle(String("Tolvar device demo"));

        RefHolder<DAL_Commandbuffer> commands;
        device->GetImmediateCommandbuffer(&commands);
        if (!commands || !commands->Acquire())
        {
            std::fprintf(stderr, "dal-demo: the immediate command buffer is not available\n");
            return kNotStarted;
        }
        TriangleScene scene;
        if (!scene.Create(*device))
        {
            commands->Unacquire();
            return kNotStarted;
        }
        const RunResult result = RunFrames(app, *device, *commands, scene, options);
        commands->Unacquire();
        std::printf("dal-demo: %u frames at %dx%d\n", result.frames, device->GetWidth(), device->GetHeight());
        std::printf("dal-demo: counts: %u draw calls, %llu primitives\n", device->GetDrawCallCount(),
                    static_cast<unsigned long long>(device->GetPrimitiveCount()));
        if (options.standIn)
            std::printf("dal-demo: command log of the last frame: %u draws, %llu primitives\n", result.loggedDraws,
                        static_cast<unsigned long long>(result.loggedPrimitives));

        if (options.pngPath.empty())
            return kDone;
        if (!result.pictureWritten)
            return kPictureFailed;
        if (options.check &&
            !FrameCheck::CheckPng(options.pngPath.c_str(), device->GetWidth(), device->GetHeight(), result.lastAngle))
            return kPictureFailed;
        return kDone;
    }
}

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<DemoOptions> options = DemoOptions::Read(argc, argv, error);
    if (!options)
    {
        std::fprintf(stderr, "dal-demo: %s\nusage: dal-demo [--headless] [--stand-in] [--seconds S] [--frames N] "
                             "[--png PATH [--check]]\n",
                     error.c_str());
        return kBadArguments;
    }

    Application& app = Application::Instance();
    int exitCode = kNotStarted;
    if (options->standIn)
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    if (app.Create("dal-demo", options->headless ? kHeadlessFlags : kWindowFlags,
                   options->standIn ? kStandInSettings : kSettings, nullptr))
        exitCode = Run(app, *options);
    else
        std::fprintf(stderr, "dal-demo: the application did not start\n");
    app.Shutdown();
    Application::DestroyInstance();
    SDL_Quit();
    return exitCode;
}
