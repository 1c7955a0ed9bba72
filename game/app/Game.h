#pragma once

#include "game/app/CarrierTrade.h"
#include "game/app/DamagedContentEntry.h"
#include "game/app/GameParts.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/MenuFlyby.h"
#include "game/app/NoticeState.h"
#include "game/app/OptionValues.h"
#include "game/app/SavingNotice.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenNotice.h"
#include "game/app/flight/FlightControls.h"
#include "game/app/flight/HyperjumpFlight.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/app/frame/LoadingSteps.h"
#include "game/app/menus/ChapterStatistics.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/menus/FileNotices.h"
#include "game/app/menus/ScreenNotices.h"
#include "game/app/menus/StopNotice.h"
#include "game/app/mission/CarrierDocking.h"
#include "game/app/mission/MissionSetup.h"
#include "game/app/mission/Transmissions.h"
#include "game/app/saves/GameStateSaves.h"
#include "game/app/saves/SaveRequests.h"
#include "game/app/screens/BriefingActions.h"
#include "game/app/screens/DialogActions.h"
#include "game/app/screens/DisplayOptionActions.h"
#include "game/app/screens/DockActions.h"
#include "game/app/screens/MapActions.h"
#include "game/app/screens/MenuActions.h"
#include "game/app/screens/MissionActions.h"
#include "game/app/screens/NoticeActions.h"
#include "game/app/screens/QuestActions.h"
#include "game/app/screens/ScoreActions.h"
#include "game/app/screens/SoundOptionActions.h"
#include "game/app/screens/StartActions.h"
#include "game/logic/LogicConditions.h"

#include "core/String.h"
#include "vfs/FileSystemEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class AchievementButtons;
class ConsoleEffects;
class FlightCommands;
class GamePlayerHost;
class HyperjumpSequence;
class GameScreens;
class GameSoundManager;
class Hud;
class InputControls;
class InterfaceManager;
class InterfaceScreen;
class Renderer;
class LeaderboardScreens;
class LogicGameHost;
class Player;
class ScoreSubmission;
class Ship;
class Stream;
struct HudTexts;
struct ShipSurroundings;

// The game application: the state that belongs to no single manager (the
// frame size, the game clock, the requests that take several frames, the
// loading step), and the driver of the game's managers from start-up through
// the loading steps, every frame's update and drawing, to shutdown. Main
// thread only, apart from the service listeners and SetSavingIndicator.
class Game
{
public:
    static constexpr std::int32_t kLeaderboardPageSize = 32;
    static constexpr float kFadeSeconds = ScreenFade::kSeconds;
    static constexpr std::int32_t kLastLoadingStep = LoadingSteps::kLastLoadingStep;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Made on first use; DestroyInstance deletes it, and the next Instance
    // makes a fresh one.
    static Game& Instance();
    static void DestroyInstance();

    // Hears the files the resource manager reports.
    void PreInit();
    // Starts the profile load and sets the renderer, sounds, parameters,
    // start-up interface and language up for a back buffer of that size.
    void Init(std::int32_t backBufferWidth, std::int32_t backBufferHeight);
    // The frame's logic; false once the game asks to quit.
    bool Update(float seconds);
    // Composes the frame and draws it.
    void Render();
    // Starts the renderer's frame and lays the frame's 2D picture out over
    // the scene; false without a started renderer.
    bool ComposeFrame();
    // What the composed frame would show: equal values, equal pictures (see
    // FramePicture).
    std::uint64_t GetComposedPicture() const;
    // Draws and presents the composed frame.
    void DrawComposedFrame();
    // 0, or StopNotice::kExitStatus once the game could not go on without a
    // file: what the program ends with.
    int GetExitStatus() const { return stopNotice_.IsRaised() ? StopNotice::kExitStatus : 0; }
    const StopNotice& GetStopNotice() const { return stopNotice_; }
    // Leaves the picture on the screen as it is: the composed frame is not
    // drawn.
    void DropComposedFrame() const;
    void Shutdown();

    // The interface's screens; null until the interface is there.
    void SetScreens(GameScreens* screens) { screens_ = screens; }
    // The player's input; before Init, or Init takes those of the engine's
    // input manager when there is one.
    void SetInputControls(InputControls* input) { input_ = parts_.input = input; }
    // Steady seconds for the saving notice; a monotonic clock unless set.
    void SetNoticeClock(std::function<double()> clock) { noticeClock_ = std::move(clock); }
    std::int32_t GetCurrentScreenId() const;
    void ShowScreen(std::int32_t screenId, bool immediate) const;

    // Stored for the saving notice: when the indicator goes from on to off,
    // the notice holds a while longer. Any thread.
    void SetSavingIndicator(bool on);
    // Paused, or the console is open.
    bool IsPaused() const { return paused || consolePaused; }
    // No save, load, profile or slot-list request is running, and no lock is
    // set.
    bool IsIdle() const { return IsIdleIgnoringLock() && !lock; }
    bool IsIdleIgnoringLock() const;

    // The intro plays on the loading screen, whose only input is its skip:
    // it asks the save manager for nothing, so no pending request holds it.
    bool IntroTakesInput() const;
    // The language, the first screen and the service listeners, once the
    // profile is known.
    void RegisterListeners();
    void ChooseMusic(bool keepPlaying);
    // The frame's interface actions: the start action of a screen just
    // shown, then the pending action for the handler that owns it. The
    // pending action lives one frame.
    void HandleScreenActions();
    // The effects the console placed; they go at shutdown.
    ConsoleEffects& GetConsoleEffects();
    // The menus need nothing of the frame beyond their actions.
    void UpdateMenus() {}
    // Tells the online service what is being played, when it wants to know:
    // checked once a second, reported at most once a minute.
    void UpdatePresence();
    void UpdateMission(float seconds);
    // The background scene's ships come round again (MenuFlyby); nothing
    // while a chapter runs.
    void UpdateMenuFlyby(float seconds);
    // Every ship and projectile, with the debris about the camera.
    void UpdateWorld(float seconds) const;
    // The fleets on the strategic map.
    void UpdateFleets(float seconds);
    // The start button, which stays disabled (and the cursor hidden) while
    // the mission loads.
    void SetStartButtonReady(bool ready);
    void EarnAchievement(std::int32_t achievement) const;
    // Saves the next frame as a bitmap named after the machine and the time,
    // into the screenshot folder below "system://" when one is set.
    bool TakeScreenshot();
    // A loaded movie ends as its own end would; nothing without one.
    void LeaveMovie();

    ScoreSubmission& GetScoreSubmission();

    // The game's rooms, each doing one job on the game's state.
    MissionSetup& GetMissionSetup() { return missionSetup_; }
    CarrierDocking& GetCarrierDocking() { return carrierDocking_; }
    const CarrierDocking& GetCarrierDocking() const { return carrierDocking_; }
    Transmissions& GetTransmissions() { return transmissions_; }
    SaveRequests& GetSaveRequests() { return saveRequests_; }
    GameStateSaves& GetStateSaves() { return stateSaves_; }
    LoadingSteps& GetLoadingSteps() { return loadingSteps_; }
    DisplaySettings& GetDisplaySettings() { return displaySettings_; }
    ScreenNotices& GetNotices() { return notices_; }
    ChapterStatistics& GetChapterStatistics() { return chapterStatistics_; }
    const CarrierTrade& GetCarrierTrade() const { return carrierTrade_; }

    // Null before the first jump.
    const HyperjumpSequence* GetHyperjump() const { return hyperjump_.get(); }

    // Null while there is none; cleared with the world.
    Ship* nearbyCarrier = nullptr;

    // What the mission's conditions ask of the screens.
    LogicConditions::ShownState GetShownState() const;

    // The menus' background scene rather than a chapter is running.
    bool menuScene = false;
    // What ships built by the game are placed into; null until Init made
    // the game's sounds.
    const ShipSurroundings* GetShipSurroundings() const { return shipSurroundings_.get(); }

    GameServiceListeners& GetListeners() { return listeners_; }
    // Null until the service listeners are registered; the console fills
    // its test board.
    LeaderboardScreens* GetLeaderboards() const { return leaderboards_.get(); }
    // Null until Init made the game's sounds.
    GameSoundManager* GetSounds() const { return sounds_.get(); }
    // Null until Init made the player.
    Player* GetPlayer() const { return player_.get(); }
    const std::vector<String>& GetReportedFiles() const { return reportedFiles_; }
    bool AreListenersRegistered() const { return listenersRegistered_; }

    std::int32_t chapterToSave = 0;
    std::int32_t fleetToSaveChapter = -1;
    bool inChapter = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float inverseWidth = 0.0f;
    // Height / width: 2D positions run from 0 to this down the screen.
    float aspect = 0.0f;
    float frameTime = 0.0f;
    // Seconds handed to the renderer; stands still while the game is paused
    // or the mission did not run.
    double gameClock = 0.0;
    bool quitRequest = false;
    std::int32_t leaderboardPageSize = kLeaderboardPageSize;
    std::atomic<std::int32_t> savingIndicatorOn{0};
    std::atomic<std::int32_t> savingIndicatorHold{0};
    std::atomic<std::int32_t> fileFlag{0};
    bool hudShown = false;
    bool inputReady = true;
    bool paused = false;
    // The console has the keys: the flight waits while the player types.
    bool consolePaused = false;
    bool missionIdle = false;
    bool debugSounds = false;
    // Set by the mission logic; the game is not idle while it is.
    bool lock = false;
    // Console variables.
    std::int32_t hudVariable = 1;
    std::int32_t statsVariable = 1;
    // Seconds of black fade still to show.
    float fadeTimer = 0.0f;
    float loadingWaitTimer = 0.0f;
    std::int32_t loadingStep = 0;
    // Nothing is presented before the loading steps allow it.
    bool presentationAllowed = false;
    // The engine's vertical-sync flag, for presenting.
    bool verticalSync = false;
    String screenshotFolder;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    std::int32_t campaign = -1;
    std::int32_t chapter = -1;
    bool profileLoadPending = false;
    bool profileSavePending = false;
    bool saveLoadPending = false;
    bool savePending = false;
    bool slotListRequested = false;
    // Seconds after a loaded save during which no autosave is made.
    float saveDelay = 0.0f;
    // Stops the background scene of the menus that allow it.
    bool menuPause = false;
    bool pendingNewMission = false;
    bool pendingSaveLoad = false;
    float startCountdown = 0.0f;
    bool nearestTargetFlag = false;
    bool nextMissionTargetFlag = false;
    bool cockpitLock = false;
    // The notices over the screens; raising one clears the others.
    ScreenNotice spaceNotice;
    ScreenNotice deviceNotice;
    ScreenNotice damagedContentNotice;
    // The room a save needs, from the platform's notice.
    std::int32_t platformNotice1RequiredKB = 0;
    // Set by the save path: the last save is written again once the
    // platform's notice is answered.
    bool platformNotice1Retry = false;
    bool platformNotice2Retry = false;
    // Damaged packs wait in the queue until screen 1 or 3 shows.
    std::atomic<std::int32_t> damagedContentPending{0};
    // What the option sliders set; the profile keeps it.
    OptionValues optionValues;

private:
    static void OnFileEvent(void* game, const FileSystemEvent* event);
    void AppendReportedFile(const String& path);
    void SetupRenderer() const;
    // Between the stages of start-up that come before the game presents its
    // own frames: the boot image shows again when its last frame is old.
    static void KeepBootImageShowing();
    // The ships' state for the listener; the camera's position and axes.
    void UpdateSoundListener(float seconds) const;
    void RunScreenWork(std::int32_t screenId, float seconds);
    // The flight and docking screens count as time played, paused or not.
    void AddPlayTime(float seconds);
    void FinishMovie();
    // Raises the stop notice when a file the game cannot go on without did
    // not read: a parameter file, an interface file, a campaign file, a
    // mission's file.
    void StopWithoutNeededFiles();
    // The stop notice's frame instead of the game's; false once it ends.
    bool UpdateStopNotice();
    void ComposeStopNotice(Renderer& renderer);
    // Action 99 through the dispatch, then the main menu.
    void ReturnToMainMenu();
    // The running mission's state document, on the game's surroundings.
    GameStateDocument StateDocument();
    // The host the mission logic's actions reach the game through.
    std::shared_ptr<LogicGameHost> MakeLogicHost();
    // ShowScreen and GetCurrentScreenId as the rooms call them.
    std::function<void(std::int32_t screenId, bool immediate)> ShowScreenCall();
    std::function<std::int32_t()> CurrentScreenCall() const;

    GameScreens* screens_ = nullptr;
    MenuFlyby menuFlyby_;
    InputControls* input_ = nullptr;
    // The controls Init makes on the engine's input manager, which live no
    // longer than the game: the engine's devices go with its shutdown.
    std::unique_ptr<InputControls> engineInput_;
    std::unique_ptr<GameSoundManager> sounds_;
    std::unique_ptr<GamePlayerHost> playerHost_;
    std::unique_ptr<Player> player_;
    // Made with the first HUD drawn; it reads the player.
    std::unique_ptr<Hud> hud_;
    std::unique_ptr<FlightCommands> flightCommands_;
    std::unique_ptr<ConsoleEffects> consoleEffects_;
    GameServiceListeners listeners_;
    std::unique_ptr<LeaderboardScreens> leaderboards_;
    std::unique_ptr<AchievementButtons> achievements_;
    bool listenersRegistered_ = false;
    bool fileHandlerAdded_ = false;
    std::vector<String> reportedFiles_;
    // Guarded by the service lock.
    std::vector<DamagedContentEntry> damagedContent_;
    SavingNotice savingNotice_;
    StopNotice stopNotice_;
    // On the process's resource manager, which keeps the files the game
    // could not read, and the notices' clock.
    FileNotices fileNotices_;
    std::function<double()> noticeClock_;
    // Game state.
    std::unique_ptr<ShipSurroundings> shipSurroundings_;
    CarrierTrade carrierTrade_{[this](std::int32_t achievement) { EarnAchievement(achievement); }};
    // Made on first use, on the interface's screens.
    std::unique_ptr<ScoreSubmission> scoreSubmission_;
    double presenceCheckTime_ = -std::numeric_limits<double>::infinity();
    double presenceReportTime_ = -std::numeric_limits<double>::infinity();
    std::unique_ptr<HyperjumpSequence> hyperjump_;

    // What Init made, for the rooms that use it.
    GameParts parts_;
    NoticeState noticeState_{listeners_,  platformNotice1Retry, platformNotice2Retry, platformNotice1RequiredKB,
                             spaceNotice, deviceNotice,         damagedContentNotice};
    DisplaySettings displaySettings_{optionValues, verticalSync, parts_};

    // The screens' action handlers and the flight's controls.
    MenuActions menuActions_{{.parts = parts_,
                              .campaign = campaign,
                              .chapter = chapter,
                              .quitRequest = quitRequest,
                              .fadeTimer = fadeTimer,
                              .menuPause = menuPause,
                              .profileSavePending = profileSavePending,
                              .noticeActions = noticeActions_,
                              .displaySettings = displaySettings_,
                              .isIdle = [this] { return IsIdle(); }}};
    NoticeActions noticeActions_{{.parts = parts_,
                                  .notices = noticeState_,
                                  .screenNotices = notices_,
                                  .fileNotices = fileNotices_,
                                  .damagedContent = damagedContent_,
                                  .damagedContentPending = damagedContentPending,
                                  .inChapter = inChapter,
                                  .inputReady = inputReady,
                                  .savePending = savePending,
                                  .showScreen = ShowScreenCall(),
                                  .currentScreenId = CurrentScreenCall()}};
    SoundOptionActions soundOptionActions_{optionValues, displaySettings_, parts_};
    DisplayOptionActions displayOptionActions_{displaySettings_, parts_};
    BriefingActions briefingActions_{{campaign, chapter, pendingSaveLoad, pendingNewMission, startCountdown,
                                      [this](bool ready) { SetStartButtonReady(ready); }}};
    MissionActions missionActions_{missionSetup_, campaign};
    DockActions dockActions_{{parts_, carrierDocking_, carrierTrade_, scoreActions_, CurrentScreenCall()}};
    QuestActions questActions_;
    MapActions mapActions_{{parts_, cursorX, cursorY, aspect, carrierDocking_, ShowScreenCall()}};
    DialogActions dialogActions_{{parts_, nearbyCarrier, carrierDocking_, [this] { FinishMovie(); }}};
    FlightControls flightControls_{
        {parts_, frameTime, aspect, cursorX, cursorY, ShowScreenCall(), CurrentScreenCall()}};
    StartActions startActions_{{chapterStatistics_, soundOptionActions_, displaySettings_, displayOptionActions_,
                                saveRequests_, briefingActions_, mapActions_, dockActions_},
                               inChapter,
                               campaign};
    ScoreActions scoreActions_{{parts_, campaign, [this]() -> ScoreSubmission& { return GetScoreSubmission(); },
                                [this] { ReturnToMainMenu(); }, CurrentScreenCall()}};
    FrameOverlays frameOverlays_{{.parts = parts_,
                                  .hud = hud_,
                                  .hudShown = hudShown,
                                  .hudVariable = hudVariable,
                                  .consolePaused = consolePaused,
                                  .inputReady = inputReady,
                                  .menuScene = menuScene,
                                  .nearbyCarrier = nearbyCarrier,
                                  .carrierDocking = carrierDocking_,
                                  .savingNotice = savingNotice_,
                                  .savingIndicatorOn = savingIndicatorOn,
                                  .savingIndicatorHold = savingIndicatorHold,
                                  .noticeClock = noticeClock_,
                                  .aspect = aspect,
                                  .fadeTimer = fadeTimer,
                                  .cursorX = cursorX,
                                  .cursorY = cursorY,
                                  .isPaused = [this] { return IsPaused(); }}};
    SaveRequests saveRequests_{{.pendingNewMission = pendingNewMission,
                                .pendingSaveLoad = pendingSaveLoad,
                                .startCountdown = startCountdown,
                                .campaign = campaign,
                                .chapter = chapter,
                                .inChapter = inChapter,
                                .inputReady = inputReady,
                                .saveLoadPending = saveLoadPending,
                                .savePending = savePending,
                                .profileLoadPending = profileLoadPending,
                                .profileSavePending = profileSavePending,
                                .slotListRequested = slotListRequested,
                                .missionSetup = missionSetup_,
                                .displaySettings = displaySettings_,
                                .stateSaves = stateSaves_,
                                .noticeActions = noticeActions_,
                                .briefingActions = briefingActions_,
                                .isIdleIgnoringLock = [this] { return IsIdleIgnoringLock(); },
                                .setStartButtonReady = [this](bool ready) { SetStartButtonReady(ready); },
                                .registerListeners = [this] { RegisterListeners(); },
                                .handleScreenActions = [this] { HandleScreenActions(); },
                                .currentScreenId = CurrentScreenCall(),
                                .stateDocument = [this] { return StateDocument(); }}};
    MissionSetup missionSetup_{{.parts = parts_,
                                .notices = noticeState_,
                                .pendingNewMission = pendingNewMission,
                                .pendingSaveLoad = pendingSaveLoad,
                                .campaign = campaign,
                                .inChapter = inChapter,
                                .menuScene = menuScene,
                                .chapterToSave = chapterToSave,
                                .lock = lock,
                                .saveDelay = saveDelay,
                                .fadeTimer = fadeTimer,
                                .paused = paused,
                                .missionIdle = missionIdle,
                                .aspect = aspect,
                                .nearestTargetFlag = nearestTargetFlag,
                                .nextMissionTargetFlag = nextMissionTargetFlag,
                                .nearbyCarrier = nearbyCarrier,
                                .scoreSubmission = scoreSubmission_,
                                .hyperjump = hyperjump_,
                                .shipSurroundings = shipSurroundings_,
                                .chapterStatistics = chapterStatistics_,
                                .menuFlyby = menuFlyby_,
                                .stateSaves = stateSaves_,
                                .makeLogicHost = [this] { return MakeLogicHost(); },
                                .shownState = [this] { return GetShownState(); },
                                .chooseMusic = [this](bool keepPlaying) { ChooseMusic(keepPlaying); },
                                .showScreen = ShowScreenCall()}};
    HyperjumpFlight hyperjumpFlight_{{.parts = parts_,
                                      .hyperjump = hyperjump_,
                                      .campaign = campaign,
                                      .chapter = chapter,
                                      .chapterToSave = chapterToSave,
                                      .fleetToSaveChapter = fleetToSaveChapter,
                                      .saveDelay = saveDelay,
                                      .savePending = savePending,
                                      .nearestTargetFlag = nearestTargetFlag,
                                      .nextMissionTargetFlag = nextMissionTargetFlag,
                                      .stateSaves = stateSaves_,
                                      .isIdle = [this] { return IsIdle(); },
                                      .chooseMusic = [this](bool keepPlaying) { ChooseMusic(keepPlaying); },
                                      .showScreen = ShowScreenCall(),
                                      .currentScreenId = CurrentScreenCall()}};
    CarrierDocking carrierDocking_{
        {parts_, carrierTrade_, nearbyCarrier, hyperjumpFlight_, ShowScreenCall(), CurrentScreenCall()}};
    Transmissions transmissions_{{parts_, width, height, consolePaused, ShowScreenCall(), CurrentScreenCall()}};
    GameStateSaves stateSaves_{{parts_, saveRequests_, lock, [this] { return StateDocument(); }}};
    ScreenNotices notices_{{spaceNotice, deviceNotice, damagedContentNotice, damagedContent_, damagedContentPending,
                            listeners_, platformNotice1RequiredKB, ShowScreenCall(), CurrentScreenCall()}};
    ChapterStatistics chapterStatistics_{parts_};
    LoadingSteps loadingSteps_{{.parts = parts_,
                                .loadingStep = loadingStep,
                                .loadingWaitTimer = loadingWaitTimer,
                                .width = width,
                                .height = height,
                                .aspect = aspect,
                                .fadeTimer = fadeTimer,
                                .presentationAllowed = presentationAllowed,
                                .missionSetup = missionSetup_,
                                .displaySettings = displaySettings_,
                                .showScreen = ShowScreenCall(),
                                .currentScreenId = CurrentScreenCall()}};
};
