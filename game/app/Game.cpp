// Game.cpp, in order: the instance; start-up (Init, the renderer); the
// frame (Update, the screens' action dispatch, presence, the screens' frame
// work and the mission's update, music); the service listeners; drawing
// (Render, screenshots); shut-down; the score submission and the mission's
// shown state. The jobs live in rooms of their own: the screens' actions in
// game/app/screens, the flight's controls in game/app/flight, the loading
// steps and the overlays in game/app/frame, the mission's setup, docking and
// transmissions in game/app/mission, the display settings, notices and
// statistics in game/app/menus, the saves in game/app/saves.

#include "game/app/Game.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/MusicChoice.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Hud.h"
#include "game/world/ParameterRecordReaders.h"

#include "game/app/AchievementButtons.h"
#include "game/app/CampaignList.h"
#include "game/app/ConsoleEffects.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameConsole.h"
#include "game/app/GameFleetHost.h"
#include "game/app/GameLogicHost.h"
#include "game/app/GameOptions.h"
#include "game/app/GamePlayerHost.h"
#include "game/app/GameSoundManager.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/LeaderboardScreens.h"
#include "game/app/Localisation.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/PilotRadio.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenWork.h"
#include "game/app/ScreenshotName.h"
#include "game/app/flight/FlightCommands.h"
#include "game/app/frame/FramePicture.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicConditions.h"
#include "game/logic/LogicManager.h"
#include "game/world/Bullet.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/FleetManager.h"
#include "game/world/HudQuads.h"
#include "game/world/MapFleetList.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "core/CriticalSection.h"
#include "core/HostNames.h"
#include "core/RuntimeRandom.h"
#include "core/SystemInfo.h"
#include "core/VectorMath.h"
#include "input/InputManager.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "services/OnlineService.h"
#include "sound/SoundManager.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace
{
    // While the menu's scene draws hidden under the loading screen: the new
    // materials each of its frames may draw (the driver makes their shaders
    // as they do).
    constexpr std::int32_t kGameFirstDrawsPerCoveredFrame = 1;
    // The music turns to battle while ships of this party mask live.
    constexpr std::uint32_t kGameHostilePartyMask = 4;
    constexpr double kGamePresenceCheckSeconds = 1.0;
    // UpdatePresence looks for a change once a second but reports at most once in this time.
    constexpr double kGamePresenceReportSeconds = 60.0;
    constexpr std::uint32_t kGameVersionColour = 0xAAFFCC99u;
    constexpr const char* kGameVersionText = "ver.1.1";
    // Radians of lean per radian a second of the ship's turn.
    constexpr float kGameBankPerTurnRate = -0.4f;

    // Instance and DestroyInstance share this one owner. It is created on first use, so it does
    // not depend on the order in which the program's globals are constructed.
    std::unique_ptr<Game>& GameHolder()
    {
        static std::unique_ptr<Game> game;
        return game;
    }

    // The steady clock does not jump when the system time is set, so the intervals measured with
    // it stay true.
    double GameSteadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

// The lambda reads noticeClock_ when it is called, not here, so the notices follow whatever clock
// the member holds at that moment.
Game::Game() : fileNotices_(GetResourceManager(), [this] { return noticeClock_(); }), noticeClock_(GameSteadySeconds)
{
}

// Takes back the two registrations that would otherwise call into a destroyed game. After Shutdown
// both flags are false and nothing is taken back twice.
Game::~Game()
{
    if (listenersRegistered_)
        listeners_.Unregister();
    if (fileHandlerAdded_)
        GetResourceManager().RemoveEventHandler({this, &Game::OnFileEvent});
}

Game& Game::Instance()
{
    std::unique_ptr<Game>& game = GameHolder();
    // A call after DestroyInstance makes a new game here, one that has not been through PreInit or
    // Init.
    if (!game)
        game = std::make_unique<Game>();
    return *game;
}

void Game::DestroyInstance()
{
    GameHolder().reset();
}

void Game::PreInit()
{
    // The old flag is kept when a repeated call adds nothing; otherwise the handler of the first
    // call would never be removed.
    fileHandlerAdded_ = GetResourceManager().AddEventHandler({this, &Game::OnFileEvent}) || fileHandlerAdded_;
}

// Static, as the resource manager calls it with the pointer given at registration: game is the
// `this` from PreInit.
void Game::OnFileEvent(void* game, const FileSystemEvent* event)
{
    if (event && !event->path.IsEmpty())
        static_cast<Game*>(game)->AppendReportedFile(event->path);
}

void Game::AppendReportedFile(const String& path)
{
    // The list is changed under the service lock and holds each path once, however often the file
    // is reported.
    CriticalSectionGuard guard(listeners_.GetServiceLock());
    if (std::find(reportedFiles_.begin(), reportedFiles_.end(), path) == reportedFiles_.end())
        reportedFiles_.push_back(path);
    // Raised after the list is filled and with release order, so a thread that reads the flag with
    // acquire order also sees the path. It is raised for a path already listed as well.
    fileFlag.store(1, std::memory_order_release);
}

void Game::Init(std::int32_t backBufferWidth, std::int32_t backBufferHeight)
{
    // First of all the game's files: the notice of a game that cannot go on
    // needs its font most when the game's folder went away meanwhile.
    stopNotice_.ReadFont();
    GameOptions& options = GameOptions::Instance();
    // The profile may arrive before the flight screen; the bindings wait.
    options.SetKeyBindings(&KeyBindingScreen::Instance());
    options.SetOptionValues(&optionValues);
    // The answer may come later: Update polls the profile each frame and holds the screens while
    // the request is pending.
    profileLoadPending = options.LoadProfile();

    width = backBufferWidth;
    height = backBufferHeight;
    // Height over width, the reverse of the usual ratio: 1920x1080 gives 0.5625. A width of 0
    // gives 0 here and for inverseWidth instead of a division by zero.
    aspect = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
    inverseWidth = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    hudShown = true;
    paused = false;
    missionIdle = false;
    debugSounds = false;
    leaderboardPageSize = kLeaderboardPageSize;
    SetupRenderer();
    KeepBootImageShowing();

    sounds_ = std::make_unique<GameSoundManager>();
    parts_.sounds = sounds_.get();
    options.SetSoundManager(sounds_.get());
    // The effect pool keeps a plain pointer to the sound manager through this lambda, so Shutdown
    // has to clear the callback before it releases sounds_.
    EffectPool::Instance().SetSound([sounds = sounds_.get()](const Vector4& position, const Vector4& direction,
                                                             std::int32_t soundId) {
        sounds->PlaySoundAt(position, direction, soundId);
    });
    shipSurroundings_ = std::make_unique<ShipSurroundings>(
        ShipSurroundings{WorldObjects::Instance(), *sounds_, EffectPools::Instance(), EffectPool::Instance()});
    IntroPlaylist::Instance().SetSoundManager(sounds_.get());
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.SetSoundManager(sounds_.get());
    movies.SetScreenWidth(width);
    transmissions_.ConnectDialogs(DialogPlayer::Instance(), PilotRadio::Instance());
    SetRecordTextTranslator([](const char* key) { return WString(Translate(key)); });
    KeepBootImageShowing();
    ParameterDatabase::Instance().Load(true);
    KeepBootImageShowing();
    HudQuads::Instance().Build(width, height);
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.SetSounds(sounds_.get());
    interface.Load(aspect, true, KeepBootImageShowing);
    KeepBootImageShowing();
    // The input controls read the engine's devices; without them the game
    // runs on its screens alone.
    if (!input_ && ExistingInputManager())
    {
        // Made only when no other controls were set before Init. A filled engineInput_ later tells
        // Shutdown that input_ points at the game's own object and has to be cleared with it.
        engineInput_ = std::make_unique<InputControls>(*ExistingInputManager(), OnlineService::Instance(),
                                                       GetSystemInfo().GetDevice());
        input_ = engineInput_.get();
    }
    interface.InitInput(input_);
    // The game's own interface, unless other screens were given.
    if (!screens_)
        screens_ = &interface;
    parts_.input = input_;
    if (input_ && width > 0)
        input_->SetScreenWidth(static_cast<float>(width));
    HudMessages& messages = HudMessages::Instance();
    messages.SetSoundPlayer(sounds_.get());
    messages.SetInputControls(input_);
    playerHost_ = std::make_unique<GamePlayerHost>(*this, input_, sounds_.get());
    // The player is built on its host and the flight commands on the player, so they are made in
    // this order, and Shutdown lets them go in the reverse one.
    player_ = std::make_unique<Player>(*playerHost_, WorldObjects::Instance());
    parts_.player = player_.get();
    flightCommands_ = std::make_unique<FlightCommands>(
        *player_, WorldObjects::Instance(), PartyRelations::Instance(),
        FlightCommands::GameFlags{nearestTargetFlag, nextMissionTargetFlag, cockpitLock});
    parts_.flightCommands = flightCommands_.get();
    options.SetPlayer(player_.get());
    KeepBootImageShowing();

    Localisation& localisation = Localisation::Instance();
    localisation.LoadOrder();
    // A negative index means no language has been chosen yet; RegisterListeners then opens the
    // language choice.
    if (options.languageIndex >= 0)
    {
        localisation.SetLanguageIndex(options.languageIndex);
        localisation.LoadLanguage();
    }
    KeepBootImageShowing();
    // The loads above may have refused files. Testing here raises the notice before the first
    // frame, and Update tests again for files read later.
    StopWithoutNeededFiles();
}

void Game::KeepBootImageShowing()
{
    // Init calls this between its long steps; without a started renderer it does nothing.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->RefreshBootImage();
}

void Game::SetupRenderer() const
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return;
    if (Camera* camera = renderer->camera)
    {
        // The camera wants width over height, so the game's ratio is turned over: 0.5625 becomes
        // about 1.78. An unknown ratio counts as square.
        camera->aspect = aspect > 0.0f ? 1.0f / aspect : 1.0f;
        camera->nearDistance = 1.0f;
        camera->farDistance = 1024.0f;
        camera->dirty = true;
    }
    Sky* sky = renderer->GetSky();
    if (sky)
        sky->skyBoxVisible = false;
    if (renderer->cascadeCount == 4)
    {
        renderer->SetShadowRange(375.0f);
        // Multiplied by the range of 375, the splits come to about 10, 50, 150 and 375. The three
        // below give 10, 50 and 250 with their range of 250, so the two nearest cascades end at
        // the same distance in both setups. Changing a range alone would move them.
        const float splits[4] = {0.0266667f, 0.133333f, 0.4f, 1.0f};
        for (std::uint32_t cascade = 0; cascade < 4; ++cascade)
            renderer->SetShadowCascadeValue(cascade, splits[cascade], true);
    }
    else
    {
        renderer->SetShadowRange(250.0f);
        const float splits[3] = {0.04f, 0.2f, 1.0f};
        for (std::uint32_t cascade = 0; cascade < 3; ++cascade)
            renderer->SetShadowCascadeValue(cascade, splits[cascade], true);
    }
    if (!sky)
        return;
    // Starts from the sky's present parameters, so those not named below keep their values when
    // the set is written back.
    SkyParameters parameters = sky->GetParameters();
    const Vector4 sun = Normalize3({1.0f, 0.0f, 1.0f, 0.0f});
    parameters.sunDirection = sun;
    parameters.skySunDirection = sun;
    parameters.sunColor = {2.0f, 2.0f, 2.0f, 1.0f};
    parameters.skySunColor = {2.0f, 2.0f, 2.0f, 1.0f};
    parameters.ambientColor = {0.0f, 0.0f, 0.0f, 1.0f};
    parameters.skyAmbientColor = {0.0f, 0.0f, 0.0f, 1.0f};
    // The five scalars that follow the sky's colours, and their flag.
    parameters.cloudsDensity = 0.12f;
    parameters.starFactor = 5.0f;
    parameters.flareStrength = 0.45f;
    parameters.flareFadeTime = 64.0f;
    parameters.flareQuerySize = 0.5f;
    parameters.flattenFlareSun = false;
    parameters.bloomColor = {0.5f, 0.5f, 0.5f, 0.0f};
    sky->SetParameters(parameters);
}

bool Game::IntroTakesInput() const
{
    const IntroPlaylist& intro = IntroPlaylist::Instance();
    // All three must hold: the loading screen is up and the intro has begun but not finished.
    // Update then lets the screens run although a save request is pending.
    return GetCurrentScreenId() == ScreenId::kLoading && intro.IsActive() && !intro.IsFinished();
}

std::int32_t Game::GetCurrentScreenId() const
{
    return screens_ ? screens_->GetCurrentScreenId() : ScreenId::kNone;
}

void Game::ShowScreen(std::int32_t screenId, bool immediate) const
{
    if (screens_)
        screens_->ShowScreen(screenId, immediate);
}

void Game::SetSavingIndicator(bool on)
{
    // The exchange gives the old state in the same step, so the hold is raised only on the change
    // from on to off. Switching off an indicator that is already off raises nothing.
    const std::int32_t was = savingIndicatorOn.exchange(on ? 1 : 0, std::memory_order_acq_rel);
    if (was != 0 && !on)
        savingIndicatorHold.store(1, std::memory_order_release);
}

bool Game::IsIdleIgnoringLock() const
{
    // True when no load, save, profile request or slot list is waiting; Update asks this before it
    // starts a profile save of its own.
    return !saveLoadPending && !savePending && !profileLoadPending && !profileSavePending && !slotListRequested;
}

bool Game::Update(float seconds)
{
    // missionIdle still holds the last frame's answer here: it is set before the screen's work and
    // cleared when UpdateMission runs. The clock therefore stands still after a frame without a
    // mission update.
    if (!paused && !missionIdle)
        gameClock += seconds;
    if (quitRequest)
        return false;
    // Tested each frame, because a file may also be refused after Init. Once the notice is raised,
    // the return below keeps everything else of the frame from running.
    StopWithoutNeededFiles();
    if (stopNotice_.IsRaised())
        return UpdateStopNotice();
    frameTime = seconds;
    if (fadeTimer > 0.0f)
        fadeTimer -= seconds;
    // The console opens over any screen, loading included. While it has the
    // keys the game is paused: the flight waits for the player typing.
    GameConsole::HandleKey(input_ ? input_->GetKeyboard() : nullptr);
    consolePaused = GameConsole::IsOpen();
    if (sounds_)
    {
        GetSoundManager()->ShowDebugInfo(debugSounds);
        UpdateSoundListener(seconds);
    }
    // While a start is pending the rest of the frame is skipped: input, screens, actions and
    // mission all wait, but the game goes on running.
    if (saveRequests_.UpdatePendingStart(seconds))
        return true;
    if (input_)
    {
        // The options may change on any frame: from their screen, or when
        // the profile read at start-up arrives.
        const GameOptions& options = GameOptions::Instance();
        input_->SetMouseSensitivity(options.mouseSensitivity);
        input_->SetSixAxisOn(options.sixAxisOn);
        input_->Update();
    }
    if (leaderboards_)
        leaderboards_->MergeLeaderboardRows();
    if (achievements_)
        achievements_->TakeDeliveredAchievements();
    UpdatePresence();
    saveRequests_.PollSaveResult();
    // A pending request holds the interface, except the intro's skip: a
    // profile save still being written (on a busy disk for seconds) must not
    // keep the player from skipping.
    const bool busy = (saveRequests_.PollProfile() || saveRequests_.PollSlotList() || saveRequests_.PollSaveLoad()) &&
                      !IntroTakesInput();
    // The polls above stop at the first one that reports itself busy, so a later request is polled
    // only once those before it are through.
    if (!busy && screens_)
    {
        screens_->Update(seconds);
        screens_->UpdateNavigation(seconds);
    }
    flightControls_.StartFrame();
    flightControls_.TrackMouseCursor();
    if (!busy)
        flightControls_.UpdateMapControls();
    // Menus and actions run on busy frames too; a pending request holds back just the screens' own
    // update and the map controls.
    UpdateMenus();
    HandleScreenActions();
    // Changed options are saved as the profile once no other save-manager
    // request runs (a refused save would still overwrite its slot); a
    // refused save is tried again next frame.
    if (IsIdleIgnoringLock() && GameOptions::Instance().SaveIfChanged())
        profileSavePending = true;
    // Assumed idle until UpdateMission says otherwise. It has to be set before the screen's work,
    // or the clock test at the start of the next frame would see a stale answer.
    missionIdle = true;
    RunScreenWork(GetCurrentScreenId(), seconds);
    return true;
}

void Game::HandleScreenActions()
{
    startActions_.Run();
    KeyBindingScreen::Instance().Update();
    InterfaceManager& interface = InterfaceManager::Instance();
    // A handler that takes the action ends the dispatch here. The action is cleared before
    // returning, or the next frame would run it a second time.
    if (dockActions_.HandleUpgradeAction())
    {
        interface.pendingAction = 0;
        return;
    }
    if (flightControls_.HandleFlightCommand(interface.pendingAction))
    {
        interface.pendingAction = 0;
        return;
    }
    scoreActions_.Update();
    mapActions_.Handle(interface.pendingAction);
    mapActions_.HandleViewAction(interface.pendingAction);
    // Read after the map handlers, which come first and may have changed it. The handlers below
    // share this copy, so they see the same action even if one of them writes a new one to the
    // interface.
    const std::int32_t action = interface.pendingAction;
    dialogActions_.Handle(action);
    const bool leaderboardAction = leaderboards_ && leaderboards_->HandleAction(action);
    // Only an online platform has accounts to ask for.
    if (!leaderboardAction && action == ActionIds::kAccount && listenersRegistered_)
        OnlineService::Instance()->PlatformOperation29();
    // The three handlers are asked in turn until one reports a change. The mark set here is what
    // lets Update save the options as the profile.
    if (soundOptionActions_.Handle(action, interface.sliderValue) ||
        displayOptionActions_.Handle(action, interface.stepDirection) || menuActions_.Handle(interface, action))
        GameOptions::Instance().changed = 1;
    missionActions_.Handle(action);
    briefingActions_.Handle(action);
    dockActions_.Handle(action);
    if (achievements_ && action >= ActionIds::kFirstAchievement && action <= AchievementButtons::kLastAction)
        achievements_->ShowAchievementText(action);
    noticeActions_.ShowPending();
    questActions_.Handle(interface, action);
    // Clears the action once each handler has had its turn, together with one that a handler may
    // have left there meanwhile.
    interface.pendingAction = 0;
}

ConsoleEffects& Game::GetConsoleEffects()
{
    // Made on first use, so a game that never needs the effects never builds them; after Shutdown
    // the next call makes new ones.
    if (!consoleEffects_)
        consoleEffects_ = std::make_unique<ConsoleEffects>();
    return *consoleEffects_;
}

void Game::UpdatePresence()
{
    const double now = noticeClock_();
    if (now - presenceCheckTime_ < kGamePresenceCheckSeconds)
        return;
    presenceCheckTime_ = now;
    // Outside a chapter both numbers count as -1, so leaving a chapter is a change like entering
    // another.
    const std::int32_t pair[2] = {inChapter ? campaign : -1, inChapter ? chapter : -1};
    if (pair[0] == listeners_.lastPresence[0].load(std::memory_order_acquire) &&
        pair[1] == listeners_.lastPresence[1].load(std::memory_order_acquire))
        return;
    if (!listenersRegistered_ || !OnlineService::Instance()->PlatformOperation19())
        return;
    // A change that comes too early is not lost. lastPresence keeps the old pair, so the change is
    // found again at each check. One made 20 seconds after the last report goes out about 40
    // seconds later.
    if (now - presenceReportTime_ < kGamePresenceReportSeconds)
        return;
    presenceReportTime_ = now;
    listeners_.lastPresence[0].store(pair[0], std::memory_order_release);
    listeners_.lastPresence[1].store(pair[1], std::memory_order_release);
}

void Game::EarnAchievement(std::int32_t achievement) const
{
    // A 32-bit number takes up to 11 characters and the closing zero, which fits into 16 bytes.
    char id[16];
    std::snprintf(id, sizeof id, "%d", achievement);
    if (OnlineService* service = OnlineService::Instance())
        service->UnlockAchievement(String(id));
}

void Game::SetStartButtonReady(bool ready)
{
    // inputReady follows only when the menu texts report success; otherwise it keeps its old
    // value.
    if (MenuScreenTexts(InterfaceManager::Instance()).SetStartButtonReady(ready))
        inputReady = ready;
}

void Game::UpdateSoundListener(float seconds) const
{
    Renderer* renderer = PeekStartedRenderer();
    const Camera* camera = renderer ? renderer->camera : nullptr;
    if (!camera)
        return;
    // The listener flies with the player's ship.
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    // The forward direction is brought to length 1 first, so the engine speed alone sets the
    // length of the velocity. Without a ship the listener stands still.
    if (const Ship* ship = player_ ? player_->GetShip() : nullptr)
        velocity = Vector4Scaled(Normalize3(player_->GetShipForward()), WorldObjects::Instance().GetEngineSpeed(*ship));
    sounds_->UpdateListener(seconds, camera->position, camera->direction, camera->up, velocity);
}

void Game::RunScreenWork(std::int32_t screenId, float seconds)
{
    switch (ScreenWorkFor(screenId))
    {
    case ScreenWork::kFlight:
        // The play time and the flight's controls come before the pause test; a pause holds back
        // only the mission.
        AddPlayTime(seconds);
        flightControls_.UpdateFlight();
        if (!IsPaused())
            UpdateMission(seconds);
        break;
    case ScreenWork::kDocked:
        AddPlayTime(seconds);
        flightControls_.UpdateFlight();
        if (!IsPaused())
            UpdateMission(seconds);
        break;
    case ScreenWork::kMission:
        // The in-flight map shows the flight going on, unless paused.
        if (!IsPaused())
            UpdateMission(seconds);
        break;
    case ScreenWork::kMenu:
        UpdateMenuFlyby(seconds);
        UpdateMission(seconds);
        break;
    case ScreenWork::kPausableMenu:
        // Leaves the flyby and the mission alone while the menu is paused, which also keeps
        // missionIdle set.
        if (menuPause)
            break;
        UpdateMenuFlyby(seconds);
        UpdateMission(seconds);
        break;
    case ScreenWork::kCutscene:
        // The mission does not run on this screen, so missionIdle stays set and Update leaves the
        // clock alone. It is moved on here to keep the picture's time going.
        gameClock += seconds;
        // A quest video's details come back once its transmission ended.
        QuestManager::Instance().ReturnAfterVideo(InterfaceManager::Instance(), DialogPlayer::Instance().IsActive());
        if (DialogPlayer::Instance().IsActive())
            DialogPlayer::Instance().UpdateTween(seconds);
        break;
    case ScreenWork::kMovie:
        // Loading goes on under a movie; its end leaves the movie screen.
        if (MoviePlayer::Instance().IsStopped())
            FinishMovie();
        else
            loadingSteps_.LoadStep(seconds);
        break;
    case ScreenWork::kLoading:
        loadingSteps_.LoadStep(seconds);
        break;
    case ScreenWork::kStartScreen:
        // Until this is set, DrawComposedFrame refreshes the boot image instead of presenting the
        // game's picture.
        presentationAllowed = true;
        break;
    case ScreenWork::kStrategicMap:
        StrategicMap::Instance().Update(seconds);
        break;
    case ScreenWork::kNothing:
        break;
    }
}

void Game::StopWithoutNeededFiles()
{
    // The first notice stays: a later refused file does not replace the name it shows.
    if (stopNotice_.IsRaised())
        return;
    for (const std::vector<String>* refused :
         {&ParameterDatabase::Instance().GetRefusedFiles(), &InterfaceManager::Instance().GetRefusedFiles(),
          &CampaignList::Instance().GetRefusedFiles(), &stateSaves_.GetRefusedFiles()})
    {
        // The first list with an entry decides, in the order parameter files, interface,
        // campaigns, saved states. With a refused interface file and a refused campaign file, the
        // notice names the interface file.
        if (refused->empty())
            continue;
        stopNotice_.Raise(refused->front(), GetTranslationTable());
        // Update returns early from now on, so nothing would end the intro, the movie or the sound
        // later. They are stopped or silenced here.
        IntroPlaylist::Instance().Clear();
        MoviePlayer::Instance().Stop();
        if (sounds_)
            sounds_->DuckVolumes(0.0f);
        return;
    }
}

bool Game::UpdateStopNotice()
{
    // Without input controls nobody can answer, and it is left to the notice's own Update and the
    // clock to end it.
    const bool answered = input_ && stopNotice_.Answered(input_->GetKeyboard(), input_->GetMouse());
    quitRequest = stopNotice_.Update(noticeClock_(), answered);
    return !quitRequest;
}

void Game::ComposeStopNotice(Renderer& renderer)
{
    // Nothing of the game behind the words.
    renderer.sceneEnabled = false;
    // The notice may come before the start screen has allowed presentation. Without this the
    // player would go on seeing the boot image instead of the words.
    presentationAllowed = true;
    renderer.Tick(gameClock);
    Canvas2D* canvas = Canvas2D::Instance();
    const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);
    // Drawn between Begin and End of the canvas, after the tick, as in ComposeFrame.
    stopNotice_.Draw(renderer, aspect);
    canvas->End();
}

void Game::UpdateMenuFlyby(float seconds)
{
    // A chapter's ships stay where they are while its menus show.
    if (menuScene)
        menuFlyby_.Update(seconds, WorldObjects::Instance(), GetRuntimeRandom());
}

void Game::AddPlayTime(float seconds)
{
    if (player_)
        player_->GetStats().AddPlayTime(seconds);
}

void Game::FinishMovie()
{
    // Starts the fade that Update counts down. The steps below bring back the volumes and the 3D
    // scene, stop the movie and go on to the flight screen.
    fadeTimer = kFadeSeconds;
    if (sounds_)
        sounds_->RestoreVolumes();
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->sceneEnabled = true;
    // Stopped here as well because LeaveMovie calls this while the movie still has its stream.
    // UpdateMission stands still as long as that stream exists.
    MoviePlayer::Instance().Stop();
    ShowScreen(ScreenId::kFlight, false);
}

void Game::UpdateMission(float seconds)
{
    // Counted down before the cutscene test, so the delay runs out during a cutscene as well.
    if (saveDelay > 0.0f)
        saveDelay -= seconds;
    // A cutscene holds the mission still until it ends.
    if (MoviePlayer::Instance().GetStream() != nullptr)
        return;
    missionIdle = false;
    // Passes true to ask for the music to be kept where possible; the choice itself lies in
    // ChooseMusicId.
    ChooseMusic(true);
    carrierDocking_.UpdateNearbyCarrier(seconds);
    // The order matters to what each part sees: the mission's logic runs on the player's new
    // state, and the world's objects move after both.
    if (player_)
        player_->Update(seconds);
    missionSetup_.UpdateMissionLogic(seconds);
    UpdateWorld(seconds);
    // The bodies stand around the camera, so they follow it once it moved.
    const Renderer* renderer = PeekStartedRenderer();
    if (const Camera* camera = renderer ? renderer->camera : nullptr)
        SolarSystem::Instance().Update(seconds, camera->position);
    EffectPool::Instance().Update();
    // The strategic map stands still while a transmission plays.
    if (DialogPlayer::Instance().IsActive())
        DialogPlayer::Instance().UpdateTween(seconds);
    else
        UpdateFleets(seconds);
    HudMessages::Instance().Update(seconds);
    StrategicMap::Instance().Update(seconds);
    PilotRadio::Instance().Update(seconds, frameOverlays_.ShowsRadioText(GetCurrentScreenId()));
}

void Game::UpdateWorld(float seconds) const
{
    const Renderer* renderer = PeekStartedRenderer();
    const Camera* camera = renderer ? renderer->camera : nullptr;
    // The option may change on the options screen between frames.
    Ship::SetAutoTargeting(GameOptions::Instance().autoTargetting != 0);
    // With a camera the world is updated from its position and direction. Without one the call
    // stands in with the origin and a look along the positive z axis, so the simulation goes on
    // without a picture.
    if (camera)
        WorldObjects::Instance().Update(seconds, camera->position, camera->direction);
    else
        WorldObjects::Instance().Update(seconds, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
}

void Game::UpdateFleets(float seconds)
{
    // Built anew for each update, so it takes the current player and keeps no pointer to one that
    // has been replaced or let go.
    GameFleetHost host(player_.get(), WorldObjects::Instance());
    FleetManager::Instance().Update(seconds, host);
}

void Game::LeaveMovie()
{
    // Does nothing without a loaded movie, so callers need not ask first.
    if (MoviePlayer::Instance().GetStream() != nullptr)
        FinishMovie();
}

void Game::ChooseMusic(bool keepPlaying)
{
    if (!sounds_)
        return;
    // Gathers what the choice depends on into one record, so ChooseMusicId needs nothing from the
    // game but this and the random numbers.
    MusicChoiceInputs inputs;
    inputs.menuScene = menuScene;
    inputs.keepPlaying = keepPlaying;
    inputs.musicPlaying = sounds_->IsMusicPlaying();
    inputs.playingMusicId = sounds_->GetCurrentMusicId();
    const WorldObjects& world = WorldObjects::Instance();
    inputs.highestShipMusicId = world.GetHighestMusicId();
    inputs.hostilesAlive = world.CountAliveShips(kGameHostilePartyMask) > 0;
    // An ID of 0 leaves the music as it is, which lets this run with every mission update without
    // starting a track again.
    if (const std::int32_t music = ChooseMusicId(inputs, GetRuntimeRandom()))
        sounds_->PlayMusic(music, 1.0f);
}

void Game::RegisterListeners()
{
    const GameOptions& options = GameOptions::Instance();
    // Without a language there is no text to show while loading, so the choice comes first. The
    // other branch loads the language before it refreshes the caption and opens the loading
    // screen, which need its texts.
    if (options.languageIndex < 0)
    {
        displaySettings_.SetupLanguageButtons(ScreenId::kLanguageChoice);
        ShowScreen(ScreenId::kLanguageChoice, false);
    }
    else
    {
        Localisation& localisation = Localisation::Instance();
        localisation.SetLanguageIndex(options.languageIndex);
        localisation.LoadLanguage();
        // The loading screen's caption in the language just loaded.
        displaySettings_.RefreshStartButton();
        ShowScreen(ScreenId::kLoading, false);
    }
    // The language part above may run again, but the listeners are registered and their screens
    // made only once until Shutdown clears the flag.
    if (!listenersRegistered_)
    {
        listeners_.Register();
        listenersRegistered_ = true;
        leaderboards_ = std::make_unique<LeaderboardScreens>(InterfaceManager::Instance(), listeners_,
                                                             CampaignList::Instance(), OnlineService::Instance());
        achievements_ =
            std::make_unique<AchievementButtons>(InterfaceManager::Instance(), listeners_, OnlineService::Instance());
        parts_.achievements = achievements_.get();
    }
    // Sets the tilt sensitivity to 0 on each call, not just when the listeners are registered.
    if (input_)
        input_->tiltSensitivity = 0.0f;
}

void Game::Render()
{
    // Composing and drawing are separate steps. A caller can also compose a frame itself, compare
    // it through GetComposedPicture and then either draw or drop it.
    if (ComposeFrame())
        DrawComposedFrame();
}

bool Game::ComposeFrame()
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return false;
    if (stopNotice_.IsRaised())
    {
        ComposeStopNotice(*renderer);
        return true;
    }
    // The player's ship is drawn leaning into its turn.
    Ship* banked = frameOverlays_.GetBankedShip();
    // A turn of 0.5 radians a second leans the ship by -0.2 radians. The lean is kept in bank
    // because the same angle is turned back at the end of the frame.
    const float bank = banked != nullptr ? kGameBankPerTurnRate * player_->GetTurnRate() : 0.0f;
    if (banked != nullptr)
    {
        banked->GetEntity()->RotateAroundForward(bank);
        // The parts have to follow the turned body before the renderer's tick, or they would be
        // drawn in their upright places.
        banked->SyncParts();
    }
    renderer->Tick(gameClock);
    Canvas2D* canvas = Canvas2D::Instance();
    const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    // Everything drawn from here to End goes onto the overlay in call order, so what comes later
    // covers what came before.
    canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);

    // Read once, so all the choices below go by the same screen even if a call in between shows
    // another.
    const std::int32_t screenId = GetCurrentScreenId();
    transmissions_.KeepDialogOnScreen(screenId);
    if (screenId != ScreenId::kMovie && screenId != ScreenId::kLoading && screenId != ScreenId::kBackground)
        frameOverlays_.DrawStrategicMap();
    if (screenId == ScreenId::kMovie)
    {
        MoviePlayer::Instance().Update(aspect);
    }
    else if (screenId == ScreenId::kLoading)
    {
        IntroPlaylist& intro = IntroPlaylist::Instance();
        if (!intro.IsFinished())
            intro.Update(aspect);
        // Drawn after the intro and thus over it, for as long as the loading steps report the
        // scene as covered.
        if (loadingSteps_.IsSceneCovered())
            frameOverlays_.DrawSceneCover();
    }
    else if (screenId == ScreenId::kBackground)
    {
        frameOverlays_.DrawScreenBackground();
    }
    else if (FrameOverlays::DrawsFlightOverlay(screenId))
    {
        frameOverlays_.DrawFlightOverlay();
    }
    else if (screenId == ScreenId::kCutscene)
    {
        DialogPlayer::Instance().Draw();
    }
    else if (screenId == ScreenId::kMainMenu)
    {
        if (Text2D* font = InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont))
        {
            // The font belongs to the interface and others draw with it, so its colour is
            // remembered and put back afterwards.
            const Vector4 colour = font->GetColor();
            font->SetColor(kGameVersionColour);
            // Positions are shares of the screen's width, so the height runs to aspect: on a 16:9
            // screen the text ends at 0.95 x 0.5625, about 0.53.
            font->DrawTextAt(0.95f, 0.95f * aspect, (Gadget::kAlignRight | Gadget::kAlignBottom), kGameVersionText);
            font->SetColorVector(colour.x, colour.y, colour.z, colour.w);
        }
    }
    if (screenId == ScreenId::kFlight || screenId == ScreenId::kHudOptions)
        frameOverlays_.DrawCockpitHud();
    frameOverlays_.DrawRadioText(screenId);
    frameOverlays_.DrawMenuBackdrop(screenId);
    if (screens_)
        screens_->Draw();
    // The engine's GUI, the console overlay among it, lies over the game's
    // interface.
    if (GuiManager* gui = GuiManager::Existing())
        gui->Draw(frameTime);
    if (screenId != ScreenId::kMovie && screenId != ScreenId::kLoading)
        frameOverlays_.DrawCursor(screenId);
    // The fade covers the interface and the cursor; the saving notice follows it and so stays
    // readable while the picture is dark.
    frameOverlays_.DrawFade();
    frameOverlays_.DrawSavingNotice();
    canvas->End();
    // Upright again for the simulation; the parts stay where they were drawn
    // until the ship next moves.
    if (banked != nullptr && banked == frameOverlays_.GetBankedShip())
        banked->GetEntity()->RotateAroundForward(-bank);
    return true;
}

std::uint64_t Game::GetComposedPicture() const
{
    const Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return 0;
    // One number for the composed picture, taken from the renderer and the game clock; 0 stands
    // for no renderer.
    return FramePicture(*renderer, gameClock);
}

void Game::DropComposedFrame() const
{
    // Gives up a composed frame that will not be drawn, in place of DrawComposedFrame.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->DropFrame();
}

void Game::DrawComposedFrame()
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return;
    // Spreads the first draws of new materials over the covered frames. Once the scene is no
    // longer covered the limit is lifted, so nothing is missing from the visible picture.
    renderer->firstDraws.Limit(loadingSteps_.IsSceneCovered() ? kGameFirstDrawsPerCoveredFrame
                                                              : FirstDrawBudget::kUnlimited);
    // Runs whether or not the picture may be presented, so the renderer keeps up its work behind
    // the boot image.
    renderer->Update();
    if (presentationAllowed)
        renderer->Render(nullptr, verticalSync, false, nullptr);
    else
        renderer->RefreshBootImage();
}

bool Game::TakeScreenshot()
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Writes into our own struct instead of the shared buffer that localtime would use, so another
    // thread's call cannot change the time.
    localtime_r(&now, &local);
    const String name = ScreenshotName(GetComputerName(), local);
    if (screenshotFolder.IsEmpty())
        return renderer->SaveScreenshot(name.CStr());
    String folder("system://");
    folder.Append(screenshotFolder);
    GetResourceManager().CreateDirectories(folder);
    folder.Append("/", 1);
    folder.Append(name);
    return renderer->SaveScreenshot(folder.CStr());
}

void Game::Shutdown()
{
    // Comes first, so no service answer reaches the objects that are let go below. Clearing the
    // flag keeps the destructor from doing it again.
    if (listenersRegistered_)
    {
        listeners_.Unregister();
        listenersRegistered_ = false;
    }
    leaderboards_.reset();
    // The shared pointers in parts_ are cleared just before the object behind each goes, so the
    // rooms using them never hold one to a destroyed object.
    parts_.achievements = nullptr;
    achievements_.reset();
    // The world reset still asks the save manager to let its copy go.
    missionSetup_.Reset();
    // The fleets point at the registry's ships and read the save manager.
    FleetManager& fleets = FleetManager::Instance();
    // Done before the save manager and the ship registry go, as both are still reachable through
    // the fleets until here.
    fleets.Clear();
    fleets.ReleaseSpawnModels();
    fleets.SetSavedStateSource({});
    fleets.SetShipSurroundings(nullptr);
    QuestManager::Instance().SetFleetLookup({});
    SaveManager::DestroyInstance();
    // Ships hold their records, cached effects and the sound manager.
    ShipRegistry::Instance().Clear();
    // From here on the resource manager no longer calls into this game; the cleared flag tells the
    // destructor so.
    if (fileHandlerAdded_)
    {
        GetResourceManager().RemoveEventHandler({this, &Game::OnFileEvent});
        fileHandlerAdded_ = false;
    }
    // The pooled objects hold parameter records and cached effects.
    WorldObjects& world = WorldObjects::Instance();
    // The pools go first and the pointers they might use after them, so an object still finds the
    // sounds and the player while it is destroyed.
    world.DestroyPools();
    world.SetSoundPlayer(nullptr);
    world.SetPlayer(nullptr);
    Bullet::SetWorld(nullptr);
    Bullet::SetSoundPlayer(nullptr);
    Ship::SetHudMessages(nullptr);
    Ship::SetRadio(nullptr);
    Bullet::SetKillRecorder(nullptr);
    // The logic's conditions and actions reach the player and the game.
    LogicManager::Instance().SetConditionTest({});
    LogicManager::Instance().SetActionRunner({});
    hud_.reset();
    // The commands go before the player they were built on, and the player further down before its
    // host.
    parts_.flightCommands = nullptr;
    flightCommands_.reset();
    consoleEffects_.reset();
    GameOptions::Instance().SetPlayer(nullptr);
    // A damaged profile that held the saving back was this game's.
    GameOptions::Instance().HoldSaving(false);
    parts_.player = nullptr;
    player_.reset();
    playerHost_.reset();
    SpecialObjectPools::Instance().Clear();
    // The bodies hold models, effects and lights of the renderer.
    SolarSystem::Instance().Clear();
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Clear();
    dialogs.SetSoundManager(nullptr);
    dialogs.SetShipAliveTest({});
    PilotRadio& radio = PilotRadio::Instance();
    radio.ClearTakes();
    radio.SetSoundManager(nullptr);
    QuestManager::Instance().Clear();
    // The messages' font is the interface's and their sounds the game's.
    HudMessages& messages = HudMessages::Instance();
    messages.Clear();
    messages.SetFont(nullptr);
    messages.SetSoundPlayer(nullptr);
    messages.SetInputControls(nullptr);
    IntroPlaylist& intro = IntroPlaylist::Instance();
    intro.Clear();
    intro.SetSoundManager(nullptr);
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.Stop();
    movies.SetSoundManager(nullptr);
    GameOptions::Instance().SetSoundManager(nullptr);
    GameOptions::Instance().SetKeyBindings(nullptr);
    GameOptions::Instance().SetOptionValues(nullptr);
    InterfaceManager::Instance().SetSounds(nullptr);
    // The last of the borrowed sound pointers: by now the options, the movies, the intro and the
    // interface have given theirs up as well. The surroundings refer to the manager too, so they
    // go before sounds_.
    EffectPool::Instance().SetSound(nullptr);
    shipSurroundings_.reset();
    parts_.sounds = nullptr;
    sounds_.reset();
    // The fleet list's font is the interface's.
    MapFleetList::Instance().SetFont(nullptr);
    InterfaceManager::Instance().Reset();
    // The engine's devices, which Init gave the interface, go with it.
    if (engineInput_)
    {
        // Runs only for the controls that Init made. Controls given from outside stay in input_
        // and belong to whoever gave them.
        InterfaceManager::Instance().SetInputDevices(nullptr, nullptr, nullptr);
        input_ = parts_.input = nullptr;
        engineInput_.reset();
    }
    HudQuads::Instance().Clear();
    MeshCache::Parameters().Clear();
    // Destroyed late, since the ships and pooled objects cleared above hold records of it.
    ParameterDatabase::Destroy();
    // With the files it could not read, which a next game must not stop on.
    CampaignList::Instance().Clear();
    // The explosion slots borrow their entities from the caches.
    EffectPool::Instance().HideAll();
    EffectPools::Instance().Clear();
}

ScoreSubmission& Game::GetScoreSubmission()
{
    // Made on first use. Its two calls capture this game, which owns the submission, so they
    // cannot outlive what they point at.
    if (!scoreSubmission_)
        scoreSubmission_ = std::make_unique<ScoreSubmission>(
            InterfaceManager::Instance(), listeners_,
            ScoreSubmission::Host{[this] { ReturnToMainMenu(); },
                                  [this](std::int32_t screenId) { ShowScreen(screenId, false); }});
    return *scoreSubmission_;
}

void Game::ReturnToMainMenu()
{
    // Runs the main menu action at once, as if its button had been pressed, instead of waiting for
    // the next frame. The dispatch clears the action, and the screen is shown after its handlers
    // are done.
    InterfaceManager::Instance().pendingAction = ActionIds::kMainMenu;
    HandleScreenActions();
    ShowScreen(ScreenId::kMainMenu, false);
}

GameStateDocument Game::StateDocument()
{
    // A new document on each call. The surroundings are null before Init and after Shutdown, so
    // the document then gets none.
    return GameStateDocument(*this, shipSurroundings_.get());
}

std::shared_ptr<LogicGameHost> Game::MakeLogicHost()
{
    // The host works on this game, so whoever shares it must let it go before the game is
    // destroyed.
    return std::make_shared<GameLogicHost>(*this);
}

std::function<void(std::int32_t screenId, bool immediate)> Game::ShowScreenCall()
{
    // Looks up the screens when it is called, so it follows a later change of screens_. It
    // captures this game and must not be kept longer than it.
    return [this](std::int32_t screenId, bool immediate) { ShowScreen(screenId, immediate); };
}

std::function<std::int32_t()> Game::CurrentScreenCall() const
{
    return [this] { return GetCurrentScreenId(); };
}

LogicConditions::ShownState Game::GetShownState() const
{
    LogicConditions::ShownState shown;
    shown.screenId = GetCurrentScreenId();
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    // Without a player or a ship this is false, so conditions asking for a docked player do not
    // hold then.
    shown.playerDocked = ship != nullptr && ship->GetAiState() == Ship::kDockedState;
    shown.movieLoaded = MoviePlayer::Instance().GetStream() != nullptr;
    shown.dialogRunning = DialogPlayer::Instance().IsActive();
    return shown;
}
