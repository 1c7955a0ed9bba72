#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class DisplaySettings;
class MissionSetup;
struct GameParts;

// The loading screen's steps, one a frame: the back buffer's size and the
// HDR stage's shaders, the intro videos, the effects, the wait for the first
// meshes, and the menus in parts until the first menu shows. Main thread
// only.
class LoadingSteps
{
public:
    static constexpr float kLoadingWaitSeconds = 5.0f;
    // The twelfth preloaded mesh, which the loading screen waits for.
    static constexpr std::size_t kFirstShownMesh = 11;
    static constexpr std::int32_t kLastLoadingStep = 6;

    // What the steps use of the game: the input and the sounds, the step
    // and its wait, the back buffer's size and aspect, the fade, whether
    // frames may be presented, the rooms the menus start, and the screens.
    struct State
    {
        const GameParts& parts;
        std::int32_t& loadingStep;
        float& loadingWaitTimer;
        const std::int32_t& width;
        const std::int32_t& height;
        const float& aspect;
        float& fadeTimer;
        bool& presentationAllowed;
        MissionSetup& missionSetup;
        DisplaySettings& displaySettings;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit LoadingSteps(State state) : state_(std::move(state)) {}

    // One loading step; called every frame while the loading screen shows.
    void LoadStep(float seconds);
    // The menus' scene draws hidden under the loading screen meanwhile.
    bool IsSceneCovered() const { return sceneCovered_; }

private:
    // The frames the hidden scene may take at most for its first draws.
    static constexpr std::int32_t kMaxCoveredFrames = 30;
    static constexpr std::int32_t kOptionsScreen = 6;
    static constexpr std::int32_t kMenuHiddenField = 1;
    static constexpr std::int32_t kLanguageScreen = 10;

    // The next part of the menus' loading; true with the last.
    bool LoadMenusPart();
    // Whether the last frame held back some of the hidden scene's first
    // draws, within a limit of frames.
    bool SceneStillDrawsFirstTime();
    void LoadMenuFiles();
    // The HUD and the mouse's mapping to the back buffer's size.
    void FitToBackBuffer();
    // A screen drawn or not; its buttons still take their keys.
    static void SetScreenShown(std::int32_t screenId, bool shown);

    State state_;
    // The screen the intro videos play on, hidden meanwhile.
    std::int32_t introCoveredScreen_ = 0;
    // The next part of the menus' loading, and whether the scene is hidden
    // under the loading screen meanwhile.
    std::int32_t menuLoadPart_ = 0;
    bool sceneCovered_ = false;
    std::int32_t coveredFrames_ = 0;
};
