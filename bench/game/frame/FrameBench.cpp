#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"

#include "core/SystemInfo.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "particles/ParticleEffectSystem.h"
#include "platform/GlDriverModules.h"
#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "scene/VisualEffectManager.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

// Both frames run on the renderer singleton, which each run of a benchmark
// starts and shuts down again, so that neither frame inherits what the other
// made.
namespace
{
constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The game program's renderer: the deferred scene path, the filmic HDR
// stage, the sun's shadows and the quality its settings give by default.
constexpr std::int32_t kFilmicHdr = 2;
constexpr std::int32_t kQualityLevel = 3;
// The base window style, which start-up hands the device.
constexpr std::uint32_t kDeviceFlags = 1;

// The demo set's menus: the buttons that skip the intro, pick the first
// campaign and its first chapter, and start it. Menu frames are long, so the
// menus and the mission's loading are passed quickly.
constexpr std::int32_t kSkipIntroAction = 8;
constexpr std::int32_t kFirstCampaignAction = 120;
constexpr std::int32_t kFirstChapterAction = 110;
constexpr std::int32_t kStartChapterAction = 113;
constexpr float kMenuFrameSeconds = 0.25f;
constexpr int kMaxMenuFrames = 4000;
constexpr int kMaxMissionStartFrames = 10;
// Past the mission's fade-in, then frames enough for every model, texture
// and effect of the first sight of the mission to be made on the device.
constexpr int kFadeInFrames = static_cast<int>(Game::kFadeSeconds / kFrameSeconds) + 1;
constexpr int kWarmUpFrames = 10;
constexpr int kEmptyWarmUpFrames = 10;

// The resource root names a folder with its closing slash.
constexpr const char* kDemoSetFolder = TOLV_VELMORA_SET_FOLDER "/";

// The renderer singleton started on the headless GL device at the game's
// screen size, over the demo set's files, and everything made for it let go
// again afterwards.
class GlFrameStage
{
public:
    GlFrameStage()
    {
        // As the program's start-up does: until then the file table has a
        // single asynchronous slot, and the device's loader thread would
        // keep the game's own asynchronous reads from opening.
        GetSystemInfo().Detect(0);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(kDemoSetFolder));
        StartParticleEffects(*GetVisualEffectManager());
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        Renderer& renderer = *GetRenderer();
        renderer.bootImageSleep = [](std::chrono::milliseconds) {};
        started_ = renderer.Init(kScreenWidth, kScreenHeight, false, 0, 0, &window_, Renderer::kPathDeferred,
                                 kFilmicHdr, 0, 0, true, kQualityLevel, false, kDeviceFlags);
        // Loading and unloading the software driver on every run would be
        // measured by the next one's warm-up.
        if (started_)
            KeepGlDriverLoaded();
    }

    ~GlFrameStage()
    {
        Canvas2D::DeleteInstance();
        DeleteRenderer();
        DestroyFontManager();
        DestroyAnimationManager();
        MaterialManager::Destroy();
        DestroyModelManager();
        StopParticleEffects();
        EffectManager::Instance().DestroyAll();
        GetResourceManager().SetRootFolder(String());
        SDL_ResetHints();
    }

    GlFrameStage(const GlFrameStage&) = delete;
    GlFrameStage& operator=(const GlFrameStage&) = delete;

    // Why the stage cannot run frames; null when it can.
    const char* Problem() const
    {
        return started_ ? nullptr : "no headless OpenGL device (EGL on Mesa) could be started";
    }

private:
    DAL_HeadlessWindow window_{kScreenWidth, kScreenHeight};
    bool started_ = false;
};

// The game on the demo set, its profile in a sandboxed save folder, flown
// through the menus into the first campaign's first chapter on the flight
// screen.
class DemoMission
{
public:
    DemoMission()
    {
        if (!std::filesystem::is_directory(std::filesystem::path(kDemoSetFolder) / "Parameters"))
        {
            problem_ = "the demo set is missing: build the velmora-demo-set target";
            return;
        }
        stage_ = std::make_unique<GlFrameStage>();
        if ((problem_ = stage_->Problem()) != nullptr)
            return;
        if (!InitSpecialFolders())
        {
            problem_ = "the sandboxed special folders could not be made";
            return;
        }
        GameOptions::Instance().languageIndex = 0;
        game_.Init(kScreenWidth, kScreenHeight);
        if (!ReachTheMainMenu())
        {
            problem_ = "the demo set's main menu did not show";
            return;
        }
        StartTheFirstChapter();
        if (game_.pendingNewMission || !game_.GetPlayer()->GetShip())
        {
            problem_ = "the first chapter did not start";
            return;
        }
        game_.ShowScreen(ScreenId::kFlight, true);
        for (int frame = 0; frame < kFadeInFrames; ++frame)
            game_.Update(kFrameSeconds);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            RunFrame();
        if (game_.GetCurrentScreenId() != ScreenId::kFlight)
            problem_ = "the mission left the flight screen during the warm-up";
    }

    ~DemoMission()
    {
        game_.Shutdown();
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        // The renderer goes while the sandbox is still the current folder.
        stage_.reset();
    }

    DemoMission(const DemoMission&) = delete;
    DemoMission& operator=(const DemoMission&) = delete;

    const char* Problem() const { return problem_; }

    void RunFrame()
    {
        game_.Update(kFrameSeconds);
        game_.Render();
    }

    bool IsFlying() const { return game_.GetCurrentScreenId() == ScreenId::kFlight; }

private:
    bool ReachTheMainMenu()
    {
        for (int frame = 0; frame < kMaxMenuFrames && game_.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
            Press(kSkipIntroAction);
        return game_.GetCurrentScreenId() == ScreenId::kMainMenu;
    }

    void StartTheFirstChapter()
    {
        Press(kFirstCampaignAction);
        Press(kFirstChapterAction);
        Press(kStartChapterAction);
        for (int frame = 0; frame < kMaxMissionStartFrames && game_.pendingNewMission; ++frame)
            game_.Update(kMenuFrameSeconds);
    }

    void Press(std::int32_t action)
    {
        InterfaceManager::Instance().pendingAction = action;
        game_.Update(kMenuFrameSeconds);
    }

    SpecialFolderSandbox sandbox_;
    std::unique_ptr<GlFrameStage> stage_;
    Game game_;
    const char* problem_ = nullptr;
};

void CountFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FrameOfTheDemoMission(benchmark::State& state)
{
    DemoMission mission;
    if (const char* problem = mission.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    for (auto _ : state)
        mission.RunFrame();
    if (!mission.IsFlying())
    {
        state.SkipWithError("the mission left the flight screen while it was measured");
        return;
    }
    CountFrames(state);
}

// The engine's own frame with nothing in it: the frame begun, its empty
// scene run, and the cleared frame composed and presented.
void EmptyEngineFrame(benchmark::State& state)
{
    GlFrameStage stage;
    if (const char* problem = stage.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    Renderer& renderer = *GetRenderer();
    // Nothing in the frame, not even the sky the renderer starts with.
    if (Sky* sky = renderer.GetSky())
        sky->skyBoxVisible = false;
    double clock = 0.0;
    const auto frame = [&renderer, &clock] {
        clock += kFrameSeconds;
        renderer.Tick(clock);
        renderer.Update();
        renderer.Render(nullptr, false, false, nullptr);
    };
    // The first frames make the device's programs and targets.
    for (int warmUp = 0; warmUp < kEmptyWarmUpFrames; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
    CountFrames(state);
}

BENCHMARK(FrameOfTheDemoMission)->Name("Frame@DemoMission")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EmptyEngineFrame)->Name("Frame@EmptyEngine")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
