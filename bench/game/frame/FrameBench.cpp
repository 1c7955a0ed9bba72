#include "game/app/CampaignList.h"
#include "game/app/DetailLevels.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"

#include "app/StartupSettings.h"
#include "core/SystemInfo.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "particles/ParticleEffectSystem.h"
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

#include "EveryInputPassChain.h"
#include "PassTimes.h"
#include "SpecialFolderSandbox.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <time.h>

// Both frames run on the renderer singleton, which each run of a benchmark
// starts and shuts down again, so that neither frame inherits what the other
// made.
namespace
{
constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The game program's renderer: the deferred scene path, the filmic HDR
// stage, the sun's shadows and the quality its settings give by default;
// beside it the lowest detail level a player picks in the display options.
struct RendererSettings
{
    std::int32_t hdrKind;
    std::int32_t quality;
};
constexpr RendererSettings kGameSettings{2, 3};
constexpr RendererSettings kLowSettings{
    StartupSettings::HdrKind(DetailLevels::kLevels[DetailLevels::kLow].hdrKindSetting),
    StartupSettings::Quality(DetailLevels::kLevels[DetailLevels::kLow].qualitySetting)};
// The base window style, which start-up hands the device.
constexpr std::uint32_t kDeviceFlags = 1;

// The demo set's menus: the buttons that skip the intro, pick the first
// campaign and its first chapter, and start it. Menu frames are long, so the
// menus and the mission's loading are passed quickly.
constexpr std::int32_t kSkipIntroAction = 8;
constexpr std::int32_t kFirstCampaignAction = 120;
constexpr std::int32_t kFirstChapterAction = 110;
constexpr std::int32_t kStartChapterAction = 113;
constexpr std::int32_t kUndockAction = 12;
constexpr float kMenuFrameSeconds = 0.25f;
constexpr int kMaxMenuFrames = 4000;
constexpr int kMaxMissionStartFrames = 10;
// The launch takes the fighter out of the bay in a few seconds.
constexpr int kMaxLaunchFrames = 600;
// Past the mission's fade-in, then frames enough for every model, texture
// and effect of the first sight of the mission to be made on the device.
constexpr int kFadeInFrames = static_cast<int>(Game::kFadeSeconds / kFrameSeconds) + 1;
constexpr int kWarmUpFrames = 10;
constexpr int kEmptyWarmUpFrames = 10;

// The resource root names a folder with its closing slash.
constexpr const char* kDemoSetFolder = TOLV_VELMORA_SET_FOLDER "/";
// The built-in effects' shader files, which name the timed passes.
constexpr const char* kShaderFolder = TOLV_SHADER_SOURCE_FOLDER;
// Timed passes run serialised: a few frames give their shares.
constexpr int kTimedFrames = 20;

// The renderer singleton started on the headless GL device at the game's
// screen size, over the demo set's files, and everything made for it let go
// again afterwards.
class GlFrameStage
{
public:
    // presentWatch hears of every frame presented from the boot image on.
    explicit GlFrameStage(RendererSettings settings, std::function<void()> presentWatch = {})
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
        renderer.presentWatch = std::move(presentWatch);
        started_ = renderer.Init(kScreenWidth, kScreenHeight, false, 0, 0, &window_, Renderer::kPathDeferred,
                                 settings.hdrKind, 0, 0, true, settings.quality, false, kDeviceFlags);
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

// The game on the demo set, its profile in a sandboxed save folder, started
// and brought to its main menu.
class DemoGame
{
public:
    explicit DemoGame(RendererSettings settings, std::function<void()> presentWatch = {})
    {
        if (!std::filesystem::is_directory(std::filesystem::path(kDemoSetFolder) / "Parameters"))
        {
            problem_ = "the demo set is missing: build the velmora-demo-set target";
            return;
        }
        stage_ = std::make_unique<GlFrameStage>(settings, std::move(presentWatch));
        if ((problem_ = stage_->Problem()) != nullptr)
            return;
        if (!InitSpecialFolders())
            problem_ = "the sandboxed special folders could not be made";
        GameOptions::Instance().languageIndex = 0;
    }

    ~DemoGame()
    {
        game_.Shutdown();
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        // The renderer goes while the sandbox is still the current folder.
        stage_.reset();
    }

    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    const char* Problem() const { return problem_; }
    Game& GetGame() { return game_; }

    // The menus' frames are long and not drawn, so they pass quickly.
    bool ReachTheMainMenu()
    {
        game_.Init(kScreenWidth, kScreenHeight);
        for (int frame = 0; frame < kMaxMenuFrames && !AtTheMainMenu(); ++frame)
            Press(kSkipIntroAction);
        return AtTheMainMenu();
    }

    void Press(std::int32_t action)
    {
        InterfaceManager::Instance().pendingAction = action;
        game_.Update(kMenuFrameSeconds);
    }

private:
    bool AtTheMainMenu() const { return game_.GetCurrentScreenId() == ScreenId::kMainMenu; }

    SpecialFolderSandbox sandbox_;
    std::unique_ptr<GlFrameStage> stage_;
    Game game_;
    const char* problem_ = nullptr;
};

// The demo set's game flown through the menus into the first campaign's
// first chapter on the flight screen.
class DemoMission
{
public:
    explicit DemoMission(RendererSettings settings) : demo_(settings)
    {
        if ((problem_ = demo_.Problem()) != nullptr)
            return;
        Game& game = demo_.GetGame();
        if (!demo_.ReachTheMainMenu())
        {
            problem_ = "the demo set's main menu did not show";
            return;
        }
        StartTheFirstChapter();
        if (game.pendingNewMission || !game.GetPlayer()->GetShip())
        {
            problem_ = "the first chapter did not start";
            return;
        }
        if (!LaunchFromTheHangar())
        {
            problem_ = "the fighter did not launch from the carrier's hangar";
            return;
        }
        for (int frame = 0; frame < kFadeInFrames; ++frame)
            game.Update(kFrameSeconds);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            RunFrame();
        if (!IsFlying())
            problem_ = "the mission left the flight screen during the warm-up";
    }

    const char* Problem() const { return problem_; }

    void RunFrame()
    {
        Game& game = demo_.GetGame();
        game.Update(kFrameSeconds);
        game.Render();
    }

    bool IsFlying() { return demo_.GetGame().GetCurrentScreenId() == ScreenId::kFlight; }

private:
    // The mission starts with the fighter parked in the carrier's hangar:
    // Undock backs it out into free flight on the flight screen.
    bool LaunchFromTheHangar()
    {
        Game& game = demo_.GetGame();
        game.ShowScreen(ScreenId::kDocked, true);
        for (int frame = 0; frame < kFadeInFrames; ++frame)
            game.Update(kFrameSeconds);
        demo_.Press(kUndockAction);
        const Ship* ship = game.GetPlayer()->GetShip();
        for (int frame = 0; frame < kMaxLaunchFrames && ship->GetAiState() != Player::kFreeFlightState; ++frame)
            game.Update(kFrameSeconds);
        if (ship->GetAiState() != Player::kFreeFlightState)
            return false;
        // The hangar's button takes the interface to the flight screen
        // beside its action.
        game.ShowScreen(ScreenId::kFlight, true);
        return true;
    }

    void StartTheFirstChapter()
    {
        demo_.Press(kFirstCampaignAction);
        demo_.Press(kFirstChapterAction);
        demo_.Press(kStartChapterAction);
        Game& game = demo_.GetGame();
        for (int frame = 0; frame < kMaxMissionStartFrames && game.pendingNewMission; ++frame)
            game.Update(kMenuFrameSeconds);
    }

    DemoGame demo_;
    const char* problem_ = nullptr;
};

// CPU time of every thread of the process, the software rasteriser's
// included, in seconds: the frame's work whatever else the machine runs.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames per second, and the process's CPU milliseconds a frame since
// cpuStart.
void CountFrames(benchmark::State& state, double cpuStart)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuStart) * 1e3, benchmark::Counter::kAvgIterations);
}

void FrameOfTheDemoMission(benchmark::State& state, RendererSettings settings)
{
    DemoMission mission(settings);
    if (const char* problem = mission.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
        mission.RunFrame();
    if (!mission.IsFlying())
    {
        state.SkipWithError("the mission left the flight screen while it was measured");
        return;
    }
    CountFrames(state, cpuStart);
}

// The engine's own frame with nothing in it: the frame begun, its empty
// scene run, and the cleared frame composed and presented. Nothing in the
// frame, not even the sky the renderer starts with; the first frames make
// the device's programs and targets.
class EmptyEngineFrames
{
public:
    explicit EmptyEngineFrames(RendererSettings settings) : stage_(settings)
    {
        if (stage_.Problem() != nullptr)
            return;
        if (Sky* sky = GetRenderer()->GetSky())
            sky->skyBoxVisible = false;
        for (int warmUp = 0; warmUp < kEmptyWarmUpFrames; ++warmUp)
            RunFrame();
    }

    const char* Problem() const { return stage_.Problem(); }

    void RunFrame()
    {
        Renderer& renderer = *GetRenderer();
        clock_ += kFrameSeconds;
        renderer.Tick(clock_);
        renderer.Update();
        renderer.Render(nullptr, false, false, nullptr);
    }

private:
    GlFrameStage stage_;
    double clock_ = 0.0;
};

void EmptyEngineFrame(benchmark::State& state, RendererSettings settings)
{
    EmptyEngineFrames frames(settings);
    if (const char* problem = frames.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
        frames.RunFrame();
    CountFrames(state, cpuStart);
}

// The floor of the empty frame's pass chain: its passes, recorded from one
// frame at the game's settings, each reading every input once with the
// engine's filters and writing its outputs, and presented.
void EveryInputOnceFrame(benchmark::State& state)
{
    EmptyEngineFrames frames(kGameSettings);
    if (const char* problem = frames.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    Renderer& renderer = *GetRenderer();
    EveryInputPassChain chain;
    if (!chain.Record([&frames] { frames.RunFrame(); }))
    {
        state.SkipWithError("the empty frame drew nothing to record");
        return;
    }
    // The loader thread may hold the context for a moment.
    while (!renderer.context->Acquire())
        std::this_thread::yield();
    // As the engine's warm-up frames do, the first replays make the
    // driver's shader variants for each target.
    for (int warmUp = 0; warmUp < kEmptyWarmUpFrames; ++warmUp)
    {
        chain.Replay();
        renderer.device->Present(nullptr, false, false);
    }
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
    {
        chain.Replay();
        renderer.device->Present(nullptr, false, false);
    }
    renderer.context->Unacquire();
    state.counters["passes"] = static_cast<double>(chain.PassCount());
    CountFrames(state, cpuStart);
}

// Where the frame's time goes: each pass of the frames run alone and timed,
// the table printed after the run.
template <typename Frames>
void TimePasses(benchmark::State& state, Frames& frames, const char* title)
{
    PassTimes times(kShaderFolder);
    for (auto _ : state)
        times.Time([&frames] { frames.RunFrame(); });
    times.Print(stderr, title);
}

void EmptyFramePassTimes(benchmark::State& state)
{
    EmptyEngineFrames frames(kGameSettings);
    if (const char* problem = frames.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    TimePasses(state, frames, "EmptyFrame@GameSettings");
}

void MissionFramePassTimes(benchmark::State& state, RendererSettings settings, const char* title)
{
    DemoMission mission(settings);
    if (const char* problem = mission.Problem())
    {
        state.SkipWithError(problem);
        return;
    }
    TimePasses(state, mission, title);
}

// The longest time the window stands still: the widest gap between two
// presented frames, from the first frame (the boot image's) on.
class PresentGaps
{
public:
    using Clock = std::chrono::steady_clock;

    void Presented()
    {
        const Clock::time_point now = Clock::now();
        if (count_++ != 0)
            longest_ = std::max(longest_, now - last_);
        else
            first_ = now;
        last_ = now;
    }

    std::uint64_t Count() const { return count_; }
    double LongestSeconds() const { return std::chrono::duration<double>(longest_).count(); }
    double SecondsSinceFirst() const { return std::chrono::duration<double>(Clock::now() - first_).count(); }

private:
    std::uint64_t count_ = 0;
    Clock::time_point first_{};
    Clock::time_point last_{};
    Clock::duration longest_{};
};

// The wait a player has from the start to the main menu, the frames drawn
// and presented as the game program does, each frame's time given to the
// game as its main loop measures it. The intro videos are skipped: the
// counters give the seconds of the renderer's start after its boot image,
// of the start-up before the loading screen and of each loading step after
// the intro, and the longest gap between presented frames from the boot
// image's first on.
class StartUpToTheMainMenu
{
public:
    static constexpr int kStepCount = Game::kLastLoadingStep;

    explicit StartUpToTheMainMenu(RendererSettings settings) : demo_(settings, [this] { gaps_.Presented(); })
    {
        rendererSeconds_ = gaps_.SecondsSinceFirst();
    }

    const char* Problem() const { return demo_.Problem(); }

    // False when the main menu did not show within the frame limit.
    bool Run()
    {
        using Clock = std::chrono::steady_clock;
        Game& game = demo_.GetGame();
        auto last = Clock::now();
        game.Init(kScreenWidth, kScreenHeight);
        initSeconds_ = Seconds(Clock::now() - last);
        float frameSeconds = 0.0f;
        for (int frame = 0; frame < kMaxMenuFrames; ++frame)
        {
            const std::int32_t step = game.loadingStep;
            const bool loading = game.GetCurrentScreenId() == ScreenId::kLoading;
            if (loading && step == 2)
                InterfaceManager::Instance().pendingAction = kSkipIntroAction;
            const bool presenting = game.presentationAllowed;
            game.Update(frameSeconds);
            game.Render();
            const auto now = Clock::now();
            const double seconds = Seconds(now - last);
            last = now;
            frameSeconds = static_cast<float>(std::min(seconds, 0.1));
            if (presenting)
                longestFrameSeconds_ = std::max(longestFrameSeconds_, seconds);
            if (loading && step < kStepCount)
                stepSeconds_[static_cast<std::size_t>(step)] += seconds;
            else if (!loading && step == 0)
                beforeLoadingSeconds_ += seconds;
            if (game.GetCurrentScreenId() == ScreenId::kMainMenu)
            {
                bootToMenuSeconds_ = gaps_.SecondsSinceFirst();
                return true;
            }
        }
        return false;
    }

    void Report(benchmark::State& state) const
    {
        state.counters["renderer_s"] = rendererSeconds_;
        state.counters["init_s"] = initSeconds_;
        state.counters["to_loading_s"] = beforeLoadingSeconds_;
        double afterIntro = 0.0;
        for (int step = 0; step < kStepCount; ++step)
        {
            const double seconds = stepSeconds_[static_cast<std::size_t>(step)];
            state.counters["step" + std::to_string(step) + "_s"] = seconds;
            if (step > 2)
                afterIntro += seconds;
        }
        state.counters["after_intro_s"] = afterIntro;
        state.counters["longest_frame_s"] = longestFrameSeconds_;
        state.counters["boot_to_menu_s"] = bootToMenuSeconds_;
        state.counters["frames"] = static_cast<double>(gaps_.Count());
        state.counters["longest_gap_s"] = gaps_.LongestSeconds();
    }

private:
    static double Seconds(std::chrono::steady_clock::duration duration)
    {
        return std::chrono::duration<double>(duration).count();
    }

    // Before the game: the renderer's start tells it of its first frames.
    PresentGaps gaps_;
    DemoGame demo_;
    double rendererSeconds_ = 0.0;
    double initSeconds_ = 0.0;
    double beforeLoadingSeconds_ = 0.0;
    // The longest wait from one frame of the game's own to the next, up to
    // the main menu's first: the loading screen stands still while it lasts.
    double longestFrameSeconds_ = 0.0;
    double bootToMenuSeconds_ = 0.0;
    std::array<double, kStepCount> stepSeconds_{};
};

// Each run starts the renderer and the game afresh; one run is the measure.
void StartUpToMainMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartUpToTheMainMenu startUp(kGameSettings);
        if (const char* problem = startUp.Problem())
        {
            state.SkipWithError(problem);
            return;
        }
        if (!startUp.Run())
        {
            state.SkipWithError("the main menu did not show");
            return;
        }
        startUp.Report(state);
    }
}

BENCHMARK_CAPTURE(FrameOfTheDemoMission, game, kGameSettings)
    ->Name("MissionFrame@GameSettings")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FrameOfTheDemoMission, low, kLowSettings)
    ->Name("MissionFrame@LowDetail")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(EmptyEngineFrame, game, kGameSettings)
    ->Name("EmptyFrame@GameSettings")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EveryInputOnceFrame)->Name("EmptyFrame@EveryInputOnce")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(EmptyEngineFrame, low, kLowSettings)
    ->Name("EmptyFrame@LowDetail")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EmptyFramePassTimes)
    ->Name("EmptyFrame@PassTimes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kTimedFrames);
BENCHMARK_CAPTURE(MissionFramePassTimes, game, kGameSettings, "MissionFrame@GameSettings")
    ->Name("MissionFrame@PassTimes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kTimedFrames);
BENCHMARK_CAPTURE(MissionFramePassTimes, low, kLowSettings, "MissionFrame@LowDetail")
    ->Name("MissionFrameLowDetail@PassTimes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kTimedFrames);
BENCHMARK(StartUpToMainMenu)->Name("StartUpToMainMenu@GameSettings")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
} // namespace
