// Renders the demo scene (the generated cube on its ground, an omni and a
// spot light, the sky) the way the game sets the renderer up: the deferred
// scene path and the filmic HDR stage, through the engine's start-up. The
// frames advance the clock by a fixed step, so that the eye adaptation of
// the last frame is always the same.
//
//   scene-demo [--headless] [--frames N] [--data FOLDER] [--png PATH [--check]]
//
// The scene's files are written into FOLDER ("scene-demo-data" in the
// working folder by default), which becomes the resource root.
//
// Exit codes: 0 done, 1 the engine or the scene did not start, 2 bad
// arguments, 3 the picture was not written or did not pass the check.

#include "FramePng.h"
#include "support/DemoScene.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "core/String.h"
#include "dal/DAL_Device.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::uint32_t kWindowFlags = Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kShadows) |
                                           Mask(ApplicationFlag::kCentredWindows);
    // Off screen nothing needs a display: no window and no system events.
    constexpr std::uint32_t kHeadlessFlags = Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kShadows) |
                                             Mask(ApplicationFlag::kNoMainWindow) |
                                             Mask(ApplicationFlag::kNoMessageLoop);
    // OpenGL, the deferred scene path and the filmic HDR stage.
    const Application::Settings kSettings{
        {ApplicationSetting::kDeviceKind, 1},
        {ApplicationSetting::kScenePath, 3},
        {ApplicationSetting::kHdrKind, 2},
        {ApplicationSetting::kWidth, static_cast<std::int32_t>(DemoScene::kWidth)},
        {ApplicationSetting::kHeight, static_cast<std::int32_t>(DemoScene::kHeight)},
    };
    constexpr double kFrameStep = 1.0 / 60.0;
    constexpr std::uint32_t kDefaultFrames = 60;
    constexpr std::uint32_t kMaxFrames = 100000;

    enum ExitCode
    {
        kDone = 0,
        kNotStarted = 1,
        kBadArguments = 2,
        kPictureFailed = 3,
    };

    struct Options
    {
        bool headless = false;
        std::uint32_t frames = kDefaultFrames;
        std::string dataFolder = "scene-demo-data";
        std::string pngPath;
        bool check = false;
    };

    std::optional<Options> ReadOptions(int argc, char** argv)
    {
        Options options;
        for (int index = 1; index < argc; ++index)
        {
            const char* argument = argv[index];
            const bool hasValue = index + 1 < argc;
            if (std::strcmp(argument, "--headless") == 0)
                options.headless = true;
            else if (std::strcmp(argument, "--check") == 0)
                options.check = true;
            else if (std::strcmp(argument, "--frames") == 0 && hasValue)
            {
                char* end = nullptr;
                const unsigned long frames = std::strtoul(argv[++index], &end, 10);
                if (end == argv[index] || *end != '\0' || frames == 0 || frames > kMaxFrames)
                    return std::nullopt;
                options.frames = static_cast<std::uint32_t>(frames);
            }
            else if (std::strcmp(argument, "--data") == 0 && hasValue)
                options.dataFolder = argv[++index];
            else if (std::strcmp(argument, "--png") == 0 && hasValue)
                options.pngPath = argv[++index];
            else
                return std::nullopt;
        }
        if (options.check && options.pngPath.empty())
            return std::nullopt;
        return options;
    }

    // The back buffer, rows bottom first.
    std::vector<std::uint8_t> ReadFrame(DAL_Device& device)
    {
        std::vector<std::uint8_t> pixels(std::size_t{DemoScene::kWidth} * DemoScene::kHeight * 4);
        if (!device.ReadBackbuffer(pixels.data(), DemoScene::kWidth, DemoScene::kHeight, 0))
            pixels.clear();
        return pixels;
    }

    struct Pixel
    {
        int red;
        int green;
        int blue;
    };

    // x from the left, y from the top.
    Pixel PixelAt(const std::vector<std::uint8_t>& bottomUp, std::uint32_t x, std::uint32_t y)
    {
        const std::size_t at = ((std::size_t{DemoScene::kHeight} - 1 - y) * DemoScene::kWidth + x) * 4;
        return {bottomUp[at], bottomUp[at + 1], bottomUp[at + 2]};
    }

    // What any frame of the scene shows: a sky brighter in blue than in red
    // above, the cube in the middle unlike the sky, the ground lit below.
    bool CheckFrame(const std::vector<std::uint8_t>& frame)
    {
        const Pixel sky = PixelAt(frame, DemoScene::kWidth / 2, 4);
        const Pixel cube = PixelAt(frame, DemoScene::kWidth / 2, DemoScene::kHeight / 2);
        const Pixel ground = PixelAt(frame, DemoScene::kWidth / 2, DemoScene::kHeight - 4);
        std::printf("scene-demo: sky %d %d %d, cube %d %d %d, ground %d %d %d\n", sky.red, sky.green, sky.blue,
                    cube.red, cube.green, cube.blue, ground.red, ground.green, ground.blue);
        const bool skyBlue = sky.blue > sky.red;
        const bool cubeSeen = std::abs(cube.red - sky.red) + std::abs(cube.green - sky.green) +
                                  std::abs(cube.blue - sky.blue) >
                              48;
        const bool groundLit = ground.red + ground.green + ground.blue > 24;
        if (!skyBlue || !cubeSeen || !groundLit)
            std::fprintf(stderr, "scene-demo: the frame does not show the scene (sky %d, cube %d, ground %d)\n",
                         skyBlue, cubeSeen, groundLit);
        return skyBlue && cubeSeen && groundLit;
    }

    int Run(Application& app, const Options& options)
    {
        Renderer* renderer = PeekStartedRenderer();
        if (renderer == nullptr || renderer->camera == nullptr)
        {
            std::fprintf(stderr, "scene-demo: the renderer did not start: %s\n", SDL_GetError());
            return kNotStarted;
        }
        if (!DemoScene::WriteFiles(options.dataFolder))
        {
            std::fprintf(stderr, "scene-demo: the scene's files could not be written into %s\n",
                         options.dataFolder.c_str());
            return kNotStarted;
        }
        GetResourceManager().SetRootFolder(String(options.dataFolder.c_str()));
        renderer->camera->aspect = static_cast<float>(DemoScene::kWidth) / DemoScene::kHeight;
        DemoScene::Show(*renderer);

        std::vector<std::uint8_t> lastFrame;
        for (std::uint32_t frame = 0; frame < options.frames; ++frame)
        {
            if (!app.Update(static_cast<float>(kFrameStep)))
                break;
            renderer->Tick(1.0 + frame * kFrameStep);
            renderer->Update();
            renderer->Render(nullptr, false, false, nullptr);
            if (frame + 1 == options.frames)
                lastFrame = ReadFrame(*renderer->device);
        }
        std::printf("scene-demo: %u frames at %ux%u\n", options.frames, DemoScene::kWidth, DemoScene::kHeight);
        if (options.pngPath.empty())
            return kDone;
        if (lastFrame.empty())
        {
            std::fprintf(stderr, "scene-demo: the last frame could not be read\n");
            return kPictureFailed;
        }
        // The back buffer's alpha holds the depth of field's blur amount,
        // which a picture of the frame must not show.
        for (std::size_t alpha = 3; alpha < lastFrame.size(); alpha += 4)
            lastFrame[alpha] = 255;
        if (!FramePng::WriteBottomUp(options.pngPath.c_str(), lastFrame.data(), DemoScene::kWidth,
                                     DemoScene::kHeight))
            return kPictureFailed;
        return options.check && !CheckFrame(lastFrame) ? kPictureFailed : kDone;
    }
}

int main(int argc, char** argv)
{
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options)
    {
        std::fprintf(stderr,
                     "usage: scene-demo [--headless] [--frames N] [--data FOLDER] [--png PATH [--check]]\n");
        return kBadArguments;
    }
    Application& app = Application::Instance();
    int exitCode = kNotStarted;
    if (app.Create("scene-demo", options->headless ? kHeadlessFlags : kWindowFlags, kSettings, nullptr))
        exitCode = Run(app, *options);
    else
        std::fprintf(stderr, "scene-demo: the application did not start\n");
    app.Shutdown();
    Application::DestroyInstance();
    SDL_Quit();
    return exitCode;
}
