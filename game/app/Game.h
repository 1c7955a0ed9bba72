#pragma once

#include "game/app/CarrierTrade.h"
#include "game/app/DamagedContentEntry.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/MenuFlyby.h"
#include "game/app/OptionValues.h"
#include "game/app/SavingNotice.h"
#include "game/app/ScreenNotice.h"
#include "game/app/StatisticsScreen.h"
#include "game/app/flight/FlightControls.h"
#include "game/app/flight/HyperjumpFlight.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/app/mission/MissionSetup.h"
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
#include "core/WString.h"
#include "dal/MonitorRecord.h"
#include "vfs/FileSystemEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class AchievementButtons;
class DataReader;
class ConsoleEffects;
class DataWriter;
class FlightCommands;
class GamePlayerHost;
class HyperjumpSequence;
class GameScreens;
class GameSoundManager;
class Hud;
class InputControls;
class InterfaceManager;
class InterfaceScreen;
class LeaderboardScreens;
class MemoryStream;
class Player;
class ScoreSubmission;
class Ship;
class Stream;
class Turret;
struct HudTexts;
struct ShipSurroundings;

// The game application: the state that belongs to no single manager (the
// frame size, the game clock, the requests that take several frames, the
// loading step), and the driver of the game's managers from start-up through
// the loading steps, every frame's update and drawing, to shutdown. Main
// thread only, apart from the service listeners and SetSavingIndicator.
class Game
{
    friend class MenuActions;
    friend class NoticeActions;
    friend class SoundOptionActions;
    friend class DisplayOptionActions;
    friend class BriefingActions;
    friend class MissionActions;
    friend class DockActions;
    friend class QuestActions;
    friend class MapActions;
    friend class DialogActions;
    friend class FlightControls;
    friend class StartActions;
    friend class ScoreActions;
    friend class FrameOverlays;
    friend class SaveRequests;
    friend class MissionSetup;
    friend class HyperjumpFlight;

public:
    static constexpr std::int32_t kLeaderboardPageSize = 32;
    static constexpr float kFadeSeconds = 1.2f;
    static constexpr float kLoadingWaitSeconds = 5.0f;
    // The twelfth preloaded mesh, which the loading screen waits for.
    static constexpr std::size_t kFirstShownMesh = 11;
    static constexpr std::int32_t kLastLoadingStep = 6;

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
    // One loading step; called every frame while the loading screen shows.
    void LoadStep(float seconds);
    // The frame's logic; false once the game asks to quit.
    bool Update(float seconds);
    void Render();
    void Shutdown();

    // The interface's screens; null until the interface is there.
    void SetScreens(GameScreens* screens) { screens_ = screens; }
    // The player's input; before Init, or Init takes those of the engine's
    // input manager when there is one.
    void SetInputControls(InputControls* input) { input_ = input; }
    // Steady seconds for the saving notice; a monotonic clock unless set.
    void SetNoticeClock(std::function<double()> clock) { noticeClock_ = std::move(clock); }
    std::int32_t GetCurrentScreenId() const;
    void ShowScreen(std::int32_t screenId, bool immediate) const;

    // Stored for the saving notice: when the indicator goes from on to off,
    // the notice holds a while longer. Any thread.
    void SetSavingIndicator(bool on);
    // Paused, or the console is open.
    bool IsPaused() const { return paused || consolePaused; }
    // No save, load or profile request is running, and no lock is set.
    bool IsIdle() const { return IsIdleIgnoringLock() && !lock; }
    bool IsIdleIgnoringLock() const;

    bool PollSaveLoad();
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
    // From the file callback's thread: a damaged downloadable pack, reported
    // once per name whatever its letter case.
    void QueueDamagedContent(const DamagedContentEntry& entry);
    // Back to the screen the storage-device notice came over; with
    // prepareStorage the storage is asked for room for a save.
    void CloseDeviceNotice(bool prepareStorage);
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
    // The menu screens the game's state fills: the text of one way a
    // mission ends; the start button, which stays disabled (and the cursor
    // hidden) while the mission loads; the docking screen's buttons, given
    // whether another ship waits in the carrier and the cargo units of the
    // player's ship; the credits; the exit warning.
    void SetGameOverText(std::int32_t ending) const;
    void SetStartButtonReady(bool ready);
    void RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits) const;
    void ShowCredits() const;
    void ShowExitWarning() const;
    // The option values on the started renderer: the stereo eye values, the
    // sky's cinema tint, the sun flare.
    void ApplyStereoSettings() const;
    void ApplyCinemaSettings() const;
    // The display options: flags and settings of the application, saved to
    // the user's app.ini at each change. The screen size and the monitor
    // are shown on screens 15 and 42, the 3D view mode on screen 42.
    void ToggleFullScreen();
    void ToggleVSync();
    void StepResolution(std::int32_t step) const;
    void StepMonitor(std::int32_t step) const;
    void Step3DViewMode(std::int32_t step) const;
    void StepDetail(std::int32_t step) const;
    // Where the display options find the monitors and their modes; the
    // display layer's list unless set.
    void SetMonitorSource(std::function<std::vector<MonitorRecord>()> source) { monitorSource_ = std::move(source); }
    // The flags of the language list on that screen's buttons.
    void SetupLanguageButtons(std::int32_t screenId) const;
    // The loading screen's start button, after the language changed.
    void RefreshStartButton() const;
    // The restart notice of the display options on that screen.
    void SetButton295Visible(std::int32_t screenId, bool visible) const;
    // Asks for the save slots; PollSlotList takes the answer.
    void RequestSlotList();
    // The notice that the storage lacks the room for a save, on screen 39,
    // and its closing back to the screen it came over.
    void ShowSpaceNotice();
    void CloseSpaceNotice();
    void EarnAchievement(std::int32_t achievement) const;
    // Switches the turret between bursts and salvoes, but not while shots
    // of the last request are still queued.
    static void ToggleTurretBurst(Turret& turret);
    // The sun light again, with the current flare option.
    void RefreshSunLight() const;
    // Saves the next frame as a bitmap named after the machine and the time,
    // into the screenshot folder below "system://" when one is set.
    bool TakeScreenshot();
    // A loaded movie ends as its own end would; nothing without one.
    void LeaveMovie();

    // Trading with the carrier the player's ship is docked at: the upgrades
    // screen (start action 4) and its buy actions, which end the frame's
    // dispatch while that screen shows; the cargo sale (start action 6).
    void RefreshUpgrades();
    void RefreshCargoSale();
    // The docking screen: the ship switch waits for another ship of the
    // player's side in the bay, the cargo sale for cargo.
    void RefreshDockScreen();
    // Kinds 5 and 12 show that screen, 9 screen 9; the others nothing.
    void ShowScreenFromMap(std::int32_t kind) const;
    void StartDockingApproach(Ship& carrier);
    bool HasOtherDockedShip() const;
    bool HasCargo() const;
    // The statistics screen from the world and the player, then the
    // achievements read.
    void DrawStatistics();
    ScoreSubmission& GetScoreSubmission();
    const CarrierTrade& GetCarrierTrade() const { return carrierTrade_; }

    // Null before the first jump.
    const HyperjumpSequence* GetHyperjump() const { return hyperjump_.get(); }

    // Docking and the map view buttons. Step of the mission frame: the
    // jumped ship's hyperjump, or else the carrier the player may dock at
    // now, which the flight screens offer and the context action docks at.
    void UpdateNearbyCarrier(float seconds);
    // Null while there is none; cleared with the world.
    Ship* nearbyCarrier = nullptr;
    // The key the flight screens' prompts name: that of the context button.
    WString PromptKeyText() const;

    // Dialog transmissions and the pilot radio.
    // Starts dialog "D_<number>" unless one runs; from the map panel the
    // flight screen comes back first.
    void PlayDialog(std::int32_t number);
    // The transmission keeps playing on the flight and cutscene screens and
    // pauses over every other.
    void KeepDialogOnScreen(std::int32_t screenId) const;
    // What the mission's conditions ask of the screens.
    LogicConditions::ShownState GetShownState() const;

    // Game state: the mission's state document (GameStateDocument) and the
    // save games made of the logic's stream and that document.
    // Nothing for a null writer; false when the writer refuses the header.
    bool WriteState(DataWriter* writer);
    // fullState for save games; mission files give ships without saved state.
    void ReadState(DataReader& reader, bool fullState);
    // PT_BML or PT_TML; null for any other encoding.
    std::unique_ptr<MemoryStream> SaveStateToStream(std::int32_t encoding);
    // False when "Parameters/xpack<mission>.bml" does not exist.
    bool LoadMissionFile(std::int32_t mission);
    // The save manager's acceptance of the save.
    bool SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave);
    // False when the save manager has no loaded save to hand over.
    bool ApplyLoadedSave();

    // Mission setup and world reset. Between missions every mission-related
    // singleton is emptied; a mission is then built from the loaded save
    // (mode kFromSave) or from the logic and mission files of its number,
    // mission 0 and below being the menus' background scene.
    static constexpr std::int32_t kFromSave = 1;
    static constexpr std::int32_t kMenuSceneLogicFile = 30;
    static constexpr float kLoadedSaveDelaySeconds = 30.0f;
    // The world and the notices start empty; nothing waits to start.
    void Reset();
    void ClearWorld();
    // False only when the loaded save could not be applied; the world is
    // then partly built and the caller resets it.
    bool SetupMission(std::int32_t mode, std::int32_t mission, bool fade);
    void StartMenuScene();
    // After a state document: the player flies the ship it names, and the
    // player's side is whole again.
    void FinishLoad(bool fullState);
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
    // The transmission player and the radio on the game's sounds, screen
    // and player.
    void ConnectDialogs();
    // The ships' state for the listener; the camera's position and axes.
    void UpdateSoundListener(float seconds) const;
    void RunScreenWork(std::int32_t screenId, float seconds);
    // The flight and docking screens count as time played, paused or not.
    void AddPlayTime(float seconds);
    void FinishMovie();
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
    // Action 99 through the dispatch, then the main menu.
    void ReturnToMainMenu();

    GameScreens* screens_ = nullptr;
    MenuFlyby menuFlyby_;
    // The screen the intro videos play on, hidden meanwhile.
    std::int32_t introCoveredScreen_ = 0;
    // The next part of the menus' loading, and whether the scene is hidden
    // under the loading screen meanwhile.
    std::int32_t menuLoadPart_ = 0;
    bool sceneCovered_ = false;
    std::int32_t coveredFrames_ = 0;
    InputControls* input_ = nullptr;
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
    std::function<double()> noticeClock_;
    std::function<std::vector<MonitorRecord>()> monitorSource_;
    // Game state.
    std::unique_ptr<ShipSurroundings> shipSurroundings_;
    CarrierTrade carrierTrade_{[this](std::int32_t achievement) { EarnAchievement(achievement); }};
    // Made on first use, on the interface's screens.
    std::unique_ptr<ScoreSubmission> scoreSubmission_;
    // The figures of the chapter left last, taken before the world's reset
    // zeroes the play time and kills: the statistics screen of the main
    // menu shows them until the next chapter starts.
    std::optional<PlayerStatistics> lastChapterStatistics_;
    double presenceCheckTime_ = -std::numeric_limits<double>::infinity();
    double presenceReportTime_ = -std::numeric_limits<double>::infinity();
    std::unique_ptr<HyperjumpSequence> hyperjump_;

    // The screens' action handlers and the flight's controls.
    MenuActions menuActions_{*this};
    NoticeActions noticeActions_{*this};
    SoundOptionActions soundOptionActions_{*this};
    DisplayOptionActions displayOptionActions_{*this};
    BriefingActions briefingActions_{*this};
    MissionActions missionActions_{*this};
    DockActions dockActions_{*this};
    QuestActions questActions_{*this};
    MapActions mapActions_{*this};
    DialogActions dialogActions_{*this};
    FlightControls flightControls_{*this};

    // The screens' action handlers and the flight's controls.
    StartActions startActions_{*this};
    ScoreActions scoreActions_{*this};
    FrameOverlays frameOverlays_{*this};
    SaveRequests saveRequests_{*this};
    MissionSetup missionSetup_{*this};
    HyperjumpFlight hyperjumpFlight_{*this};
};
