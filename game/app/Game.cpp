// Game.cpp, in order: the instance; start-up (Init, the renderer, the
// loading steps and the menus' files); the frame (Update, the screens'
// action dispatch, presence); the notices it raises; the display options;
// the menu screens it fills; the renderer's option values; the screens'
// frame work and the mission's update; mission setup and reset; drawing
// (Render, screenshots); shut-down; the mission's state and saves; the
// docking screens; dialogs, statistics and the score; the nearby carrier.
// The screens' actions live in game/app/screens, the flight's controls in
// game/app/flight.

#include "game/app/Game.h"
#include "game/app/FlightPrompt.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/MusicChoice.h"
#include "game/app/PlayerStatisticsSource.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Hud.h"
#include "game/world/ParameterRecordReaders.h"

#include "game/app/AchievementButtons.h"
#include "game/app/CampaignList.h"
#include "game/app/ConsoleEffects.h"
#include "game/app/DetailLevels.h"
#include "game/app/DialogPlayer.h"
#include "game/app/DisplayOptions.h"
#include "game/app/DockedShips.h"
#include "game/app/GameConsole.h"
#include "game/app/GameFleetHost.h"
#include "game/app/GameOptions.h"
#include "game/app/GamePlayerHost.h"
#include "game/app/GameSoundManager.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/LanguageButtons.h"
#include "game/app/LeaderboardScreens.h"
#include "game/app/Localisation.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/NearbyCarrier.h"
#include "game/app/PilotRadio.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenWork.h"
#include "game/app/ScreenshotName.h"
#include "game/app/StatisticsScreen.h"
#include "game/app/flight/FlightCommands.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/logic/LogicConditions.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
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
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "core/CriticalSection.h"
#include "core/FormatArgumentInt.h"
#include "core/HostNames.h"
#include "core/PtrVector.h"
#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"
#include "dal/DAL_DisplayModes.h"
#include "input/InputManager.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "services/OnlineService.h"
#include "services/PlatformServices.h"
#include "sound/SoundManager.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

namespace
{
    // The HUD options, shown over the flight with the HUD beneath them.
    constexpr std::int32_t kGameHudOptionsScreen = 15;
    // While the menu's scene draws hidden under the loading screen: the new
    // materials each of its frames may draw (the driver makes their shaders
    // as they do), and the frames it may take at most.
    constexpr std::int32_t kGameFirstDrawsPerCoveredFrame = 1;
    constexpr std::int32_t kGameMaxCoveredFrames = 30;
    constexpr std::int32_t kGameOptionsScreen = 6;
    constexpr std::int32_t kGameMenuHiddenField = 1;
    // The display options' fields, each stepped by its list button or by its
    // two arrows; the restart notice says they apply next time.
    constexpr std::int32_t kGameResolutionField = 1;
    constexpr std::int32_t kGameViewModeField = 2;
    constexpr std::int32_t kGameMonitorField = 3;
    // The language choice screens and the loading screen's start button.
    constexpr std::int32_t kGameLanguageScreen = 10;
    constexpr std::int32_t kGameStartButton = 100;
    // The notices over the screens.
    constexpr const char* kGameSpaceNoticeKey = "translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB";
    // Dialogs the mission starts slide in; quest videos show in place.
    constexpr std::int32_t kGameMissionDialogMode = 0;
    // The room asked for when the player confirms the device notice.
    constexpr std::uint32_t kGameSaveStorageBytes = 2097152;
    // The music turns to battle while ships of this party mask live.
    constexpr std::uint32_t kGameHostilePartyMask = 4;
    constexpr double kGamePresenceCheckSeconds = 1.0;
    constexpr double kGamePresenceReportSeconds = 60.0;
    constexpr std::uint32_t kGameVersionColour = 0xAAFFCC99u;
    constexpr const char* kGameVersionText = "ver.1.1";
    // Radians of lean per radian a second of the ship's turn.
    constexpr float kGameBankPerTurnRate = -0.4f;
    // Mission setup: the HUD quads a mission starts with in the HUD's
    // colour, the parties whose ships a loaded world repairs, and the AI
    // state of a ship sitting in a carrier's bay, which keeps it there.
    constexpr std::int32_t kGameMissionQuads[3] = {48, 32, 49};
    constexpr std::uint32_t kGameMissionQuadColour = 0xFFFFCC99u;
    constexpr std::int32_t kGameRepairedPartyMask = 10;
    constexpr std::int32_t kGameDockedState = 2;

    std::unique_ptr<Game>& GameHolder()
    {
        static std::unique_ptr<Game> game;
        return game;
    }

    double GameSteadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

Game::Game() : noticeClock_(GameSteadySeconds), monitorSource_(EnumerateDisplayModes) {}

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
    fileHandlerAdded_ = GetResourceManager().AddEventHandler({this, &Game::OnFileEvent}) || fileHandlerAdded_;
}

void Game::OnFileEvent(void* game, const FileSystemEvent* event)
{
    if (event && !event->path.IsEmpty())
        static_cast<Game*>(game)->AppendReportedFile(event->path);
}

void Game::AppendReportedFile(const String& path)
{
    CriticalSectionGuard guard(listeners_.GetServiceLock());
    if (std::find(reportedFiles_.begin(), reportedFiles_.end(), path) == reportedFiles_.end())
        reportedFiles_.push_back(path);
    fileFlag.store(1, std::memory_order_release);
}

void Game::Init(std::int32_t backBufferWidth, std::int32_t backBufferHeight)
{
    GameOptions& options = GameOptions::Instance();
    // The profile may arrive before the flight screen; the bindings wait.
    options.SetKeyBindings(&KeyBindingScreen::Instance());
    options.SetOptionValues(&optionValues);
    profileLoadPending = options.LoadProfile();

    width = backBufferWidth;
    height = backBufferHeight;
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
    options.SetSoundManager(sounds_.get());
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
    ConnectDialogs();
    SetRecordTextTranslator([](const char* key) { return WString(Translate(key)); });
    KeepBootImageShowing();
    ParameterDatabase::Instance().Load(true);
    KeepBootImageShowing();
    HudQuads::Instance().Build(width, height);
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.SetSounds(sounds_.get());
    interface.Load(aspect, true);
    KeepBootImageShowing();
    interface.InitInput();
    // The game's own interface, unless other screens were given.
    if (!screens_)
        screens_ = &interface;
    // The input controls read the engine's devices; without them the game
    // runs on its screens alone.
    if (!input_ && ExistingInputManager())
        input_ = &InputControls::Instance();
    if (input_ && width > 0)
        input_->SetScreenWidth(static_cast<float>(width));
    HudMessages& messages = HudMessages::Instance();
    messages.SetSoundPlayer(sounds_.get());
    messages.SetInputControls(input_);
    playerHost_ = std::make_unique<GamePlayerHost>(*this, input_, sounds_.get());
    player_ = std::make_unique<Player>(*playerHost_, WorldObjects::Instance());
    flightCommands_ = std::make_unique<FlightCommands>(
        *player_, WorldObjects::Instance(), PartyRelations::Instance(),
        FlightCommands::GameFlags{nearestTargetFlag, nextMissionTargetFlag, cockpitLock});
    options.SetPlayer(player_.get());
    KeepBootImageShowing();

    Localisation& localisation = Localisation::Instance();
    localisation.LoadOrder();
    if (options.languageIndex >= 0)
    {
        localisation.SetLanguageIndex(options.languageIndex);
        localisation.LoadLanguage();
    }
    KeepBootImageShowing();
}

void Game::KeepBootImageShowing()
{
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

void Game::LoadStep(float seconds)
{
    switch (loadingStep)
    {
    case 0:
        FitToBackBuffer();
        loadingStep = 1;
        break;
    case 1:
    {
        // The intro videos play alone, without the loading screen over them.
        introCoveredScreen_ = GetCurrentScreenId();
        SetScreenShown(introCoveredScreen_, false);
        IntroPlaylist& intro = IntroPlaylist::Instance();
        intro.Load(String(IntroPlaylist::kFolder));
        intro.PlayNext();
        ParameterDatabase::Instance().Load(false);
        MeshCache::Parameters().LoadPriority(0);
        loadingStep = 2;
        break;
    }
    case 2:
        presentationAllowed = true;
        // The intro videos play until they are done; the loading screen then
        // shows again.
        if (!IntroPlaylist::Instance().IsFinished())
            break;
        SetScreenShown(introCoveredScreen_, true);
        loadingStep = 3;
        break;
    case 3:
        EffectPools::Instance().Preload();
        loadingWaitTimer = kLoadingWaitSeconds;
        loadingStep = 4;
        break;
    case 4:
        if (loadingWaitTimer > 0.0f)
        {
            loadingWaitTimer -= seconds;
            // Once that mesh is in, the next call moves on.
            if (MeshCache::Parameters().IsLoaded(kFirstShownMesh))
            {
                loadingWaitTimer = 0.0f;
                break;
            }
        }
        if (loadingWaitTimer <= 0.0f)
            loadingStep = 5;
        break;
    case 5:
        if (LoadMenusPart())
            loadingStep = kLastLoadingStep;
        break;
    default:
        break;
    }
}

bool Game::IntroTakesInput() const
{
    const IntroPlaylist& intro = IntroPlaylist::Instance();
    return GetCurrentScreenId() == ScreenId::kLoading && intro.IsActive() && !intro.IsFinished();
}

void Game::SetScreenShown(std::int32_t screenId, bool shown)
{
    if (InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId))
        screen->shown = shown ? 1 : 0;
}

void Game::FitToBackBuffer()
{
    // The back buffer the renderer runs with; the start-up size without one.
    const Renderer* renderer = PeekStartedRenderer();
    if (renderer && renderer->width > 0 && renderer->height > 0)
        HudQuads::Instance().Build(static_cast<std::int32_t>(renderer->width),
                                   static_cast<std::int32_t>(renderer->height));
    else
        HudQuads::Instance().Build(width, height);
    // The game's cursor and steering read the mouse over the same pixels as
    // the interface's buttons, or the map's cursor strays from the pointer.
    if (input_ && HudQuads::Instance().GetBackBufferWidth() > 0)
        input_->SetScreenWidth(static_cast<float>(HudQuads::Instance().GetBackBufferWidth()));
}

// The menus come in parts a frame apart, the loading screen up until the
// last, so that no frame makes everything the first menu needs: the menus'
// files; the menu's scene, drawn hidden under the loading screen a few new
// materials a frame while the driver makes their shaders; its sounds and
// models; the first menu once the scene has drawn whole.
bool Game::LoadMenusPart()
{
    switch (menuLoadPart_++)
    {
    case 0:
        LoadMenuFiles();
        // The menus' file has a loading screen of its own to show till the
        // last part; without one, the menus come all in this frame.
        if (InterfaceManager::Instance().FindScreen(ScreenId::kLoading) != nullptr)
        {
            ShowScreen(ScreenId::kLoading, true);
            return false;
        }
        while (!LoadMenusPart())
        {
        }
        return true;
    case 1:
        StartMenuScene();
        // The menu fades in when it shows; till then the loading screen
        // stays in sight.
        fadeTimer = 0.0f;
        sceneCovered_ = true;
        coveredFrames_ = 0;
        return false;
    case 2:
        if (sounds_)
            sounds_->LoadSounds();
        MeshCache::Parameters().LoadAll();
        return false;
    default:
        if (SceneStillDrawsFirstTime())
        {
            --menuLoadPart_;
            return false;
        }
        sceneCovered_ = false;
        ShowScreen(FirstMenuScreen(input_ && input_->HasPad()), false);
        fadeTimer = kFadeSeconds;
        return true;
    }
}

bool Game::SceneStillDrawsFirstTime()
{
    const Renderer* renderer = PeekStartedRenderer();
    return renderer != nullptr && renderer->firstDraws.HeldBack() && ++coveredFrames_ < kGameMaxCoveredFrames;
}

void Game::LoadMenuFiles()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    // Loading makes the interface's fonts anew; a mission set up afterwards
    // gives the messages theirs again.
    HudMessages::Instance().SetFont(nullptr);
    interface.Load(aspect, false);
    // The options screen's button of this edition's missing feature.
    if (const InterfaceScreen* options = interface.FindScreen(kGameOptionsScreen))
    {
        if (InterfaceButton* button = options->FindButtonByAction(ActionIds::kClearPlatformNotice))
        {
            button->visible = 0;
            button->disabled = 1;
        }
    }
    DialogPlayer::Instance().Init(interface.FindFont(FrameOverlays::kTextFont));
    Ship::SetPartNames(Translate("translateEngine"), Translate("translateCannon"));
    CampaignList& campaigns = CampaignList::Instance();
    campaigns.Load();
    campaigns.FillCampaignScreen(interface);
    // The main menus' first text field waits hidden until a screen needs it.
    for (const std::int32_t menu : {ScreenId::kMainMenu, ScreenId::kPadMainMenu})
    {
        const InterfaceScreen* screen = interface.FindScreen(menu);
        if (InterfaceTextField* field = screen ? screen->FindTextField(kGameMenuHiddenField) : nullptr)
            field->Hide();
    }
    MapFleetList::Instance().SetFont(interface.FindFont(FrameOverlays::kTextFont));
    WorldObjects::Instance().CreatePools();
    missionSetup_.ConnectFleets();
    SetupLanguageButtons(kGameLanguageScreen);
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
    const std::int32_t was = savingIndicatorOn.exchange(on ? 1 : 0, std::memory_order_acq_rel);
    if (was != 0 && !on)
        savingIndicatorHold.store(1, std::memory_order_release);
}

bool Game::IsIdleIgnoringLock() const
{
    return !saveLoadPending && !savePending && !profileLoadPending && !profileSavePending;
}

bool Game::Update(float seconds)
{
    if (!paused && !missionIdle)
        gameClock += seconds;
    if (quitRequest)
        return false;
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
    const bool busy =
        (saveRequests_.PollProfile() || saveRequests_.PollSlotList() || PollSaveLoad()) && !IntroTakesInput();
    if (!busy && screens_)
    {
        screens_->Update(seconds);
        screens_->UpdateNavigation(seconds);
    }
    flightControls_.StartFrame();
    flightControls_.TrackMouseCursor();
    if (!busy)
        flightControls_.UpdateMapControls();
    UpdateMenus();
    HandleScreenActions();
    // Changed options are saved as the profile once no other save-manager
    // request runs (a refused save would still overwrite its slot); a
    // refused save is tried again next frame.
    if (IsIdleIgnoringLock() && !slotListRequested && GameOptions::Instance().SaveIfChanged())
        profileSavePending = true;
    missionIdle = true;
    RunScreenWork(GetCurrentScreenId(), seconds);
    return true;
}

void Game::HandleScreenActions()
{
    startActions_.Run();
    KeyBindingScreen::Instance().Update();
    InterfaceManager& interface = InterfaceManager::Instance();
    if (dockActions_.HandleUpgradeAction())
    {
        interface.pendingAction = 0;
        return;
    }
    if (flightControls_.HandleFlightCommand())
    {
        interface.pendingAction = 0;
        return;
    }
    scoreActions_.Update();
    mapActions_.Handle(interface.pendingAction);
    mapActions_.HandleViewAction(interface.pendingAction);
    const std::int32_t action = interface.pendingAction;
    dialogActions_.Handle(action);
    const bool leaderboardAction = leaderboards_ && leaderboards_->HandleAction(action);
    // Only an online platform has accounts to ask for.
    if (!leaderboardAction && action == ActionIds::kAccount && listenersRegistered_)
        OnlineService::Instance()->PlatformOperation29();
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
    interface.pendingAction = 0;
}

ConsoleEffects& Game::GetConsoleEffects()
{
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
    const std::int32_t pair[2] = {inChapter ? campaign : -1, inChapter ? chapter : -1};
    if (pair[0] == listeners_.lastPresence[0].load(std::memory_order_acquire) &&
        pair[1] == listeners_.lastPresence[1].load(std::memory_order_acquire))
        return;
    if (!listenersRegistered_ || !OnlineService::Instance()->PlatformOperation19())
        return;
    if (now - presenceReportTime_ < kGamePresenceReportSeconds)
        return;
    presenceReportTime_ = now;
    listeners_.lastPresence[0].store(pair[0], std::memory_order_release);
    listeners_.lastPresence[1].store(pair[1], std::memory_order_release);
}

void Game::QueueDamagedContent(const DamagedContentEntry& entry)
{
    const auto sameName = [&entry](const DamagedContentEntry& queued) {
        const char* a = queued.packName.CStr();
        const char* b = entry.packName.CStr();
        for (; *a != '\0' && *b != '\0'; ++a, ++b)
        {
            if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
                return false;
        }
        return *a == *b;
    };
    CriticalSectionGuard guard(listeners_.GetServiceLock());
    if (std::any_of(damagedContent_.begin(), damagedContent_.end(), sameName))
        return;
    damagedContent_.push_back(entry);
    damagedContentPending.exchange(1, std::memory_order_acq_rel);
}

void Game::CloseDeviceNotice(bool prepareStorage)
{
    deviceNotice.shown = false;
    ShowScreen(deviceNotice.returnScreen < 0 ? ScreenId::kFlight : deviceNotice.returnScreen, true);
    if (!prepareStorage)
        return;
    if (PlatformServices* platform = PlatformServices::Instance())
        platform->PrepareStorage(kGameSaveStorageBytes);
}

void Game::ToggleFullScreen()
{
    DisplayOptions(Application::Instance(), {}).ToggleFullScreen();
}

void Game::ToggleVSync()
{
    Application& application = Application::Instance();
    DisplayOptions(application, {}).ToggleVSync();
    verticalSync = application.TestFlag(ApplicationFlag::kVSync);
}

void Game::StepResolution(std::int32_t step) const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kResolutionScreen);
    if (!screen)
        return;
    const String mode = DisplayOptions(Application::Instance(), monitorSource_()).StepResolution(step);
    InterfaceTextField* field = screen->FindTextField(kGameResolutionField);
    if (field && !mode.IsEmpty())
        field->SetTextAscii(mode.CStr());
}

void Game::StepMonitor(std::int32_t step) const
{
    const String name = DisplayOptions(Application::Instance(), monitorSource_()).StepMonitor(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kGameMonitorField) : nullptr;
    if (!field || name.IsEmpty())
        return;
    WString text;
    text.AssignUtf8String(name);
    field->SetText(text);
}

void Game::Step3DViewMode(std::int32_t step) const
{
    const char* key = DisplayOptions(Application::Instance(), {}).Step3DViewMode(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(kGameViewModeField) : nullptr)
        field->SetTextKey(key);
    // The eyes' separation means nothing without a 3D view.
    if (InterfaceButton* separation = screen ? screen->FindButtonByAction(ActionIds::kStereo) : nullptr)
        std::strcmp(key, DisplayOptions::kViewModeKeys[0]) == 0 ? separation->Hide() : separation->Show();
}

void Game::StepDetail(std::int32_t step) const
{
    const char* key = DisplayOptions(Application::Instance(), {}).StepDetail(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(DisplayOptionActions::kDisplayScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(DetailLevels::kField) : nullptr)
        field->SetTextKey(key);
}

void Game::SetupLanguageButtons(std::int32_t screenId) const
{
    LanguageButtons(InterfaceManager::Instance(), Localisation::Instance(), HudQuads::Instance()).Setup(screenId);
}

void Game::RefreshStartButton() const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kLoading);
    if (InterfaceButton* button = screen ? screen->FindButton(kGameStartButton) : nullptr)
        button->UpdateText();
}

void Game::SetButton295Visible(std::int32_t screenId, bool visible) const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId);
    if (InterfaceButton* button = screen ? screen->FindButtonByAction(ActionIds::kRestartNotice) : nullptr)
        visible ? button->Show() : button->Hide();
}

void Game::RequestSlotList()
{
    if (SaveManager::Instance().RequestSlotList())
        slotListRequested = true;
}

void Game::ShowSpaceNotice()
{
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kInt32, platformNotice1RequiredKB));
    WString text;
    WString::Format(text, Translate(kGameSpaceNoticeKey), arguments);
    deviceNotice.Clear();
    damagedContentNotice.Clear();
    spaceNotice.shown = true;
    const std::int32_t current = GetCurrentScreenId();
    spaceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(NoticeActions::kNoticeScreen);
    if (!screen)
        return;
    if (InterfaceTextField* field = screen->FindTextField(NoticeActions::kNoticeField))
        field->SetText(text);
    ShowScreen(NoticeActions::kNoticeScreen, true);
}

void Game::CloseSpaceNotice()
{
    spaceNotice.shown = false;
    ShowScreen(spaceNotice.returnScreen < 0 ? ScreenId::kFlight : spaceNotice.returnScreen, true);
}

void Game::EarnAchievement(std::int32_t achievement) const
{
    char id[16];
    std::snprintf(id, sizeof id, "%d", achievement);
    if (OnlineService* service = OnlineService::Instance())
        service->UnlockAchievement(String(id));
}

void Game::ToggleTurretBurst(Turret& turret)
{
    if (turret.GetShotsQueued() == 0)
        turret.SetSalvoMode(!turret.IsSalvoMode());
}

void Game::SetGameOverText(std::int32_t ending) const
{
    MenuScreenTexts(InterfaceManager::Instance()).SetGameOverText(ending);
}

void Game::SetStartButtonReady(bool ready)
{
    if (MenuScreenTexts(InterfaceManager::Instance()).SetStartButtonReady(ready))
        inputReady = ready;
}

void Game::RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits) const
{
    MenuScreenTexts(InterfaceManager::Instance()).RefreshDockScreen(otherDockedShip, cargoUnits);
}

void Game::ShowCredits() const
{
    MenuScreenTexts(InterfaceManager::Instance()).ShowCredits();
}

void Game::ShowExitWarning() const
{
    MenuScreenTexts(InterfaceManager::Instance()).ShowExitWarning();
}

void Game::ApplyStereoSettings() const
{
    Renderer* renderer = PeekStartedRenderer();
    if (renderer != nullptr && player_)
        OptionValues::ApplyStereo(*renderer, player_->GetStereoSeparation());
}

void Game::ApplyCinemaSettings() const
{
    const Renderer* renderer = PeekStartedRenderer();
    if (Sky* sky = renderer ? renderer->GetSky() : nullptr)
        optionValues.ApplyCinema(*sky);
}

void Game::RefreshSunLight() const
{
    SolarSystem& solarSystem = SolarSystem::Instance();
    solarSystem.SetFlare(optionValues.flare);
    solarSystem.UpdateSunLight();
}

void Game::UpdateSoundListener(float seconds) const
{
    Renderer* renderer = PeekStartedRenderer();
    const Camera* camera = renderer ? renderer->camera : nullptr;
    if (!camera)
        return;
    // The listener flies with the player's ship.
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const Ship* ship = player_ ? player_->GetShip() : nullptr)
        velocity = Vector4Scaled(Normalize3(player_->GetShipForward()), WorldObjects::Instance().GetEngineSpeed(*ship));
    sounds_->UpdateListener(seconds, camera->position, camera->direction, camera->up, velocity);
}

void Game::RunScreenWork(std::int32_t screenId, float seconds)
{
    switch (ScreenWorkFor(screenId))
    {
    case ScreenWork::kFlight:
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
        if (menuPause)
            break;
        UpdateMenuFlyby(seconds);
        UpdateMission(seconds);
        break;
    case ScreenWork::kCutscene:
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
            LoadStep(seconds);
        break;
    case ScreenWork::kLoading:
        LoadStep(seconds);
        break;
    case ScreenWork::kStartScreen:
        presentationAllowed = true;
        break;
    case ScreenWork::kStrategicMap:
        StrategicMap::Instance().Update(seconds);
        break;
    case ScreenWork::kNothing:
        break;
    }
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
    fadeTimer = kFadeSeconds;
    if (sounds_)
        sounds_->RestoreVolumes();
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->sceneEnabled = true;
    MoviePlayer::Instance().Stop();
    ShowScreen(ScreenId::kFlight, false);
}

void Game::UpdateMission(float seconds)
{
    if (saveDelay > 0.0f)
        saveDelay -= seconds;
    // A cutscene holds the mission still until it ends.
    if (MoviePlayer::Instance().GetStream() != nullptr)
        return;
    missionIdle = false;
    ChooseMusic(true);
    UpdateNearbyCarrier(seconds);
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
    PilotRadio::Instance().Update(seconds);
}

void Game::UpdateWorld(float seconds) const
{
    const Renderer* renderer = PeekStartedRenderer();
    const Camera* camera = renderer ? renderer->camera : nullptr;
    // The option may change on the options screen between frames.
    Ship::SetAutoTargeting(GameOptions::Instance().autoTargetting != 0);
    if (camera)
        WorldObjects::Instance().Update(seconds, camera->position, camera->direction);
    else
        WorldObjects::Instance().Update(seconds, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
}

void Game::UpdateFleets(float seconds)
{
    GameFleetHost host(player_.get(), WorldObjects::Instance());
    FleetManager::Instance().Update(seconds, host);
}

void Game::LeaveMovie()
{
    if (MoviePlayer::Instance().GetStream() != nullptr)
        FinishMovie();
}

void Game::ChooseMusic(bool keepPlaying)
{
    if (!sounds_)
        return;
    MusicChoiceInputs inputs;
    inputs.menuScene = menuScene;
    inputs.keepPlaying = keepPlaying;
    inputs.musicPlaying = sounds_->IsMusicPlaying();
    inputs.playingMusicId = sounds_->GetCurrentMusicId();
    const WorldObjects& world = WorldObjects::Instance();
    inputs.highestShipMusicId = world.GetHighestMusicId();
    inputs.hostilesAlive = world.CountAliveShips(kGameHostilePartyMask) > 0;
    if (const std::int32_t music = ChooseMusicId(inputs, GetRuntimeRandom()))
        sounds_->PlayMusic(music, 1.0f);
}

bool Game::PollSaveLoad()
{
    if (!saveLoadPending)
        return false;
    const std::int32_t result = saveRequests_.TakeSaveResult();
    if (result == SaveManager::kPending)
        return true;
    saveLoadPending = false;
    // The loaded bytes are parsed before the manager lets them go.
    saveRequests_.FinishSaveLoad(result == SaveManager::kSucceeded);
    // The saved chapter is known once its game has loaded: the briefing
    // that waited for it names the chapter and its task.
    if (result == SaveManager::kSucceeded && GetCurrentScreenId() == MenuScreenTexts::kBriefingScreen)
        briefingActions_.ShowChapterTexts(false, false);
    SaveManager::Instance().Close();
    inputReady = true;
    SetStartButtonReady(true);
    return true;
}

void Game::Reset()
{
    ClearWorld();
    listeners_.platformNotice1.store(0, std::memory_order_release);
    listeners_.platformNotice1Value.store(0, std::memory_order_release);
    listeners_.platformNotice2.store(0, std::memory_order_release);
    listeners_.platformNotice3.store(0, std::memory_order_release);
    listeners_.achievementEvent.store(0, std::memory_order_release);
    listeners_.scoreResultFlag.store(0, std::memory_order_release);
    listeners_.scoreResult.store(0, std::memory_order_release);
    platformNotice1Retry = false;
    platformNotice2Retry = false;
    platformNotice1RequiredKB = 0;
    spaceNotice.Clear();
    deviceNotice.Clear();
    damagedContentNotice.Clear();
    pendingNewMission = false;
    pendingSaveLoad = false;
    // A failed submission is not shown again in the next game.
    if (scoreSubmission_)
        scoreSubmission_->Reset();
}

void Game::ClearWorld()
{
    SaveManager::Instance().ReleaseRetainedState();
    // The registry's ships go with the world.
    nearbyCarrier = nullptr;
    if (player_ && inChapter)
        lastChapterStatistics_ = GatherPlayerStatistics(WorldObjects::Instance().GetShips(), *player_);
    if (player_)
        player_->GetStats().Clear();
    inChapter = false;
    missionSetup_.ResetStrategicMap();
    menuFlyby_.Reset();
    // A jump cut short goes with its world: the fleets it was bringing in
    // are deleted, and the next jump starts from its beginning.
    hyperjump_.reset();
    // A transmission of the old world ends with it; a video gives the music
    // and effects their volumes back.
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Stop();
    dialogs.Abort();
    LogicManager::Instance().Clear();
    LogicStorages::Instance().Clear();
    LogicTimers::Instance().Clear();
    SpecialObjectPools& specialObjects = SpecialObjectPools::Instance();
    specialObjects.Reset();
    QuestManager::Instance().Clear();
    PartyRelations::Instance().ResetRelations();
    EffectPool::Instance().HideAll();
    WorldObjects& world = WorldObjects::Instance();
    world.Reset();
    world.ClearShipVectors();
    // The fleets and the world point at the registry's ships.
    FleetManager::Instance().Clear();
    ShipRegistry::Instance().Clear();
    specialObjects.Reset();
    HudMessages::Instance().Clear();
    SolarSystem::Instance().Clear();
    if (player_)
        player_->Release();
}

bool Game::SetupMission(std::int32_t mode, std::int32_t mission, bool fade)
{
    menuScene = mission < 1;
    chapterToSave = -1;
    lock = false;
    saveDelay = mode == kFromSave ? kLoadedSaveDelaySeconds : 0.0f;
    missionSetup_.ConnectWorld();
    HudQuads& quads = HudQuads::Instance();
    for (const std::int32_t quad : kGameMissionQuads)
        quads.SetQuadColour(quad, static_cast<std::int32_t>(kGameMissionQuadColour));
    PartyRelations::Instance().ResetRelations();
    FleetManager::Instance().Clear();
    if (fade)
        fadeTimer = kFadeSeconds;
    if (player_)
        player_->Setup();
    HudMessages& messages = HudMessages::Instance();
    messages.SetFont(InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont));
    messages.SetDisabled(false);
    if (mode == kFromSave)
    {
        if (!ApplyLoadedSave())
            return false;
    }
    else
    {
        missionSetup_.StartChapterLogic(mission);
    }
    Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (player_)
    {
        player_->SetSteering(0.0f, 0.0f, false);
        player_->SetRollInput(0.0f);
    }
    WorldObjects& world = WorldObjects::Instance();
    if (ship != nullptr)
        world.StartMission(*ship, false, player_->GetMapPosition().position);
    missionSetup_.AddRegisteredShipsToWorld(ship);
    world.ShowAll();
    // A ship that starts in a carrier's hangar sits docked there.
    Ship* carrier = ship != nullptr ? ShipRegistry::Instance().FindShip(ship->GetDockedAtId()) : nullptr;
    if (carrier != nullptr && carrier->GetDockingBay() != nullptr && carrier->GetDockingBay()->HasFreeSlot())
    {
        ship->Dock(*carrier);
        // The bay stands open, so that the player sees the ship waiting.
        carrier->OpenHangarDoors();
    }
    SolarSystem& solarSystem = SolarSystem::Instance();
    solarSystem.UpdateSunLight();
    solarSystem.UpdatePlanetScales();
    solarSystem.PlaceLights();
    ChooseMusic(false);
    missionSetup_.SetupStrategicMap();
    MapFleetList::Instance().SetFont(InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont));
    inChapter = mission > 0;
    paused = false;
    missionIdle = false;
    return true;
}

void Game::StartMenuScene()
{
    campaign = -1;
    SetupMission(0, 0, true);
    if (player_)
    {
        player_->SetViewMode(ChaseCamera::kDeath);
        player_->GetCamera().ResetDeathPlacement();
        // The scene has no ship of the player's for the camera to follow.
        player_->GetCamera().WatchFromDeathPlacement();
    }
    HudMessages::Instance().SetDisabled(true);
}

void Game::FinishLoad(bool fullState)
{
    Ship* ship = player_ ? ShipRegistry::Instance().FindShip(player_->GetShipId()) : nullptr;
    if (ship != nullptr)
    {
        player_->TakeShip(*ship);
        if (ship->GetAiState() != kGameDockedState)
            ship->SetFreeFlight(0.0f);
    }
    if (fullState)
    {
        ShipRegistry::Instance().ResumeSavedAttacks(ship);
        FleetManager::Instance().LoadShipsInWorld();
    }
    FleetManager::Instance().RepairParties(kGameRepairedPartyMask);
    ShipRegistry::Instance().HealParties(kGameRepairedPartyMask);
}

void Game::RegisterListeners()
{
    const GameOptions& options = GameOptions::Instance();
    if (options.languageIndex < 0)
    {
        SetupLanguageButtons(ScreenId::kLanguageChoice);
        ShowScreen(ScreenId::kLanguageChoice, false);
    }
    else
    {
        Localisation& localisation = Localisation::Instance();
        localisation.SetLanguageIndex(options.languageIndex);
        localisation.LoadLanguage();
        // The loading screen's caption in the language just loaded.
        RefreshStartButton();
        ShowScreen(ScreenId::kLoading, false);
    }
    if (!listenersRegistered_)
    {
        listeners_.Register();
        listenersRegistered_ = true;
        leaderboards_ = std::make_unique<LeaderboardScreens>(InterfaceManager::Instance(), listeners_,
                                                             CampaignList::Instance(), OnlineService::Instance());
        achievements_ =
            std::make_unique<AchievementButtons>(InterfaceManager::Instance(), listeners_, OnlineService::Instance());
    }
    if (input_)
        input_->tiltSensitivity = 0.0f;
}

void Game::Render()
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return;
    // The player's ship is drawn leaning into its turn.
    Ship* banked = frameOverlays_.GetBankedShip();
    const float bank = banked != nullptr ? kGameBankPerTurnRate * player_->GetTurnRate() : 0.0f;
    if (banked != nullptr)
    {
        banked->GetEntity()->RotateAroundForward(bank);
        banked->SyncParts();
    }
    renderer->Tick(gameClock);
    Canvas2D* canvas = Canvas2D::Instance();
    const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);

    const std::int32_t screenId = GetCurrentScreenId();
    KeepDialogOnScreen(screenId);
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
        if (sceneCovered_)
            frameOverlays_.DrawSceneCover();
    }
    else if (screenId == ScreenId::kBackground)
    {
        frameOverlays_.DrawScreenBackground();
    }
    else if (screenId == ScreenId::kFlight || screenId == ScreenId::kDocked)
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
            const Vector4 colour = font->GetColor();
            font->SetColor(kGameVersionColour);
            font->DrawTextAt(0.95f, 0.95f * aspect, (Gadget::kAlignRight | Gadget::kAlignBottom), kGameVersionText);
            font->SetColorVector(colour.x, colour.y, colour.z, colour.w);
        }
    }
    if (screenId == ScreenId::kFlight || screenId == kGameHudOptionsScreen)
        frameOverlays_.DrawCockpitHud();
    if (screens_)
        screens_->Draw();
    // The engine's GUI, the console overlay among it, lies over the game's
    // interface.
    if (GuiManager* gui = GuiManager::Existing())
        gui->Draw(frameTime);
    if (screenId != ScreenId::kMovie && screenId != ScreenId::kLoading)
        frameOverlays_.DrawCursor(screenId);
    frameOverlays_.DrawFade();
    frameOverlays_.DrawSavingNotice();
    canvas->End();
    // Upright again for the simulation; the parts stay where they were drawn
    // until the ship next moves.
    if (banked != nullptr && banked == frameOverlays_.GetBankedShip())
        banked->GetEntity()->RotateAroundForward(-bank);

    renderer->firstDraws.Limit(sceneCovered_ ? kGameFirstDrawsPerCoveredFrame : FirstDrawBudget::kUnlimited);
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
    if (listenersRegistered_)
    {
        listeners_.Unregister();
        listenersRegistered_ = false;
    }
    leaderboards_.reset();
    achievements_.reset();
    // The world reset still asks the save manager to let its copy go.
    Reset();
    // The fleets point at the registry's ships and read the save manager.
    FleetManager& fleets = FleetManager::Instance();
    fleets.Clear();
    fleets.ReleaseSpawnModels();
    fleets.SetSavedStateSource({});
    fleets.SetShipSurroundings(nullptr);
    QuestManager::Instance().SetFleetLookup({});
    SaveManager::DestroyInstance();
    // Ships hold their records, cached effects and the sound manager.
    ShipRegistry::Instance().Clear();
    if (fileHandlerAdded_)
    {
        GetResourceManager().RemoveEventHandler({this, &Game::OnFileEvent});
        fileHandlerAdded_ = false;
    }
    // The pooled objects hold parameter records and cached effects.
    WorldObjects& world = WorldObjects::Instance();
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
    flightCommands_.reset();
    consoleEffects_.reset();
    GameOptions::Instance().SetPlayer(nullptr);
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
    EffectPool::Instance().SetSound(nullptr);
    shipSurroundings_.reset();
    sounds_.reset();
    // The fleet list's font is the interface's.
    MapFleetList::Instance().SetFont(nullptr);
    InterfaceManager::Instance().Clear();
    HudQuads::Instance().Clear();
    MeshCache::Parameters().Clear();
    ParameterDatabase::Destroy();
    // The explosion slots borrow their entities from the caches.
    EffectPool::Instance().HideAll();
    EffectPools::Instance().Clear();
}

bool Game::WriteState(DataWriter* writer)
{
    if (writer == nullptr)
        return false;
    return GameStateDocument(*this, shipSurroundings_.get()).Write(*writer);
}

void Game::ReadState(DataReader& reader, bool fullState)
{
    GameStateDocument(*this, shipSurroundings_.get()).Read(reader, fullState);
}

std::unique_ptr<MemoryStream> Game::SaveStateToStream(std::int32_t encoding)
{
    return GameStateDocument(*this, shipSurroundings_.get()).WriteToStream(encoding);
}

bool Game::LoadMissionFile(std::int32_t mission)
{
    char path[48];
    std::snprintf(path, sizeof(path), "Parameters/xpack%d.bml", mission);
    const String name(path);
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
        return false;
    saveRequests_.LoadStateFile(name, false);
    return true;
}

bool Game::SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    SaveManager& saves = SaveManager::Instance();
    saves.SetPlaySeconds(player_ ? player_->GetStats().GetPlaySeconds() : 0);
    SavePartList& parts = saves.NewParts();
    parts.push_back(SavePart{SavePart::kLogic, PT_BINARY, LogicManager::Instance().WriteState()});
    parts.push_back(SavePart{SavePart::kGameState, PT_BML, SaveStateToStream(PT_BML)});
    return saves.Save(campaign, chapter, autosave);
}

bool Game::ApplyLoadedSave()
{
    SaveManager& saves = SaveManager::Instance();
    if (!saves.ParseLoaded())
        return false;
    if (SavePartList* parts = saves.GetParts())
    {
        for (SavePart& part : *parts)
        {
            if (!part.stream)
                continue;
            if (part.kind == SavePart::kLogic)
                LogicManager::Instance().ReadState(*part.stream);
            else if (part.kind == SavePart::kGameState)
                saveRequests_.ReadStateFromStream(*part.stream, part.format);
        }
    }
    lock = false;
    return true;
}

namespace
{
    // The map's kinds of screen it shows as they are.
    constexpr std::int32_t kGameMapScreenKinds[] = {ScreenId::kDocked, 12};
    constexpr std::int32_t kGameMapPlainScreenKind = 9;
}

void Game::RefreshUpgrades()
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(GetCurrentScreenId());
    if (screen && player_)
        carrierTrade_.RefreshUpgrades(*screen, *player_, ParameterDatabase::Instance());
}

void Game::RefreshCargoSale()
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(GetCurrentScreenId());
    if (screen && player_)
        CarrierTrade::RefreshCargoSale(*screen, *player_);
}

void Game::RefreshDockScreen()
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    RefreshDockScreen(HasOtherDockedShip(), ship ? ship->GetStorage() : 0);
}

void Game::ShowScreenFromMap(std::int32_t kind) const
{
    const bool closesMap = std::find(std::begin(kGameMapScreenKinds), std::end(kGameMapScreenKinds), kind) !=
                           std::end(kGameMapScreenKinds);
    if (closesMap)
        StrategicMap::Instance().Close(false);
    if (closesMap || kind == kGameMapPlainScreenKind)
        ShowScreen(kind, false);
}

void Game::StartDockingApproach(Ship& carrier)
{
    if (Ship* ship = player_ ? player_->GetShip() : nullptr)
    {
        ship->SetOrder(player_->GetShipPosition(), Ship::kOrderDock, &carrier, 0.0f);
        PilotRadio::Instance().PlayMessage(RadioMessage::kDockingStart, RadioMessage::kShipVoice);
    }
}

bool Game::HasOtherDockedShip() const
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    return ship && DockedShips::FindOtherDockedShip(*ship, WorldObjects::Instance().GetShips());
}

bool Game::HasCargo() const
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    return ship && ship->GetStorage() > 0;
}

void Game::ConnectDialogs()
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.SetSoundManager(sounds_.get());
    dialogs.SetScreenSize(width, height);
    dialogs.SetShipAliveTest([this] {
        const Ship* ship = player_ ? player_->GetShip() : nullptr;
        return ship != nullptr && ship->IsAlive();
    });
    PilotRadio& radio = PilotRadio::Instance();
    radio.Init();
    radio.SetSoundManager(sounds_.get());
    Ship::SetRadio(&radio);
}

void Game::PlayDialog(std::int32_t number)
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (dialogs.IsActive())
        return;
    if (GetCurrentScreenId() == ScreenId::kMapPanel)
    {
        ShowScreen(ScreenId::kFlight, false);
        StrategicMap::Instance().Close(false);
    }
    dialogs.Start(number, kGameMissionDialogMode);
}

void Game::DrawStatistics()
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
    if (!screen || !screen->FindTextField(StatisticsScreen::kMainField) || !player_)
        return;
    const StatisticsScreen statistics([](std::int32_t statsIndex, WString& name) {
        const ShipParams* record = ParameterDatabase::Instance().FindShipByStatsIndex(statsIndex);
        if (record)
            name = record->name.name;
        return record != nullptr;
    });
    statistics.DrawStatistics(*screen, !inChapter && lastChapterStatistics_
                                           ? *lastChapterStatistics_
                                           : GatherPlayerStatistics(WorldObjects::Instance().GetShips(), *player_));
    if (achievements_)
        achievements_->RequestAchievements();
}

ScoreSubmission& Game::GetScoreSubmission()
{
    if (!scoreSubmission_)
        scoreSubmission_ = std::make_unique<ScoreSubmission>(
            InterfaceManager::Instance(), listeners_,
            ScoreSubmission::Host{[this] { ReturnToMainMenu(); },
                                  [this](std::int32_t screenId) { ShowScreen(screenId, false); }});
    return *scoreSubmission_;
}

void Game::ReturnToMainMenu()
{
    InterfaceManager::Instance().pendingAction = ActionIds::kMainMenu;
    HandleScreenActions();
    ShowScreen(ScreenId::kMainMenu, false);
}

void Game::KeepDialogOnScreen(std::int32_t screenId) const
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (!dialogs.IsActive())
        return;
    // A transmission waits with the flight while the console is open.
    const bool dialogScreen = !consolePaused && (screenId == ScreenId::kFlight || screenId == ScreenId::kDocked ||
                                                 screenId == ScreenId::kCutscene);
    if (dialogScreen && dialogs.IsPaused())
        dialogs.Resume();
    const bool replacedDrawing =
        screenId == ScreenId::kMovie || screenId == ScreenId::kLoading || screenId == ScreenId::kBackground;
    if (!dialogScreen && !replacedDrawing && !dialogs.IsPaused())
        dialogs.Pause();
}

LogicConditions::ShownState Game::GetShownState() const
{
    LogicConditions::ShownState shown;
    shown.screenId = GetCurrentScreenId();
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    shown.playerDocked = ship != nullptr && ship->GetAiState() == Ship::kDockedState;
    shown.movieLoaded = MoviePlayer::Instance().GetStream() != nullptr;
    shown.dialogRunning = DialogPlayer::Instance().IsActive();
    return shown;
}

namespace
{}

void Game::UpdateNearbyCarrier(float seconds)
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship != nullptr && ship->GetAiState() == Ship::kJumpState)
    {
        hyperjumpFlight_.Update(seconds);
        return;
    }
    nearbyCarrier = ship != nullptr ? NearbyCarrier::Find(*ship, DialogPlayer::Instance().IsActive(),
                                                          WorldObjects::Instance(), PartyRelations::Instance())
                                    : nullptr;
}

WString Game::PromptKeyText() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const InterfaceScreen* flight = interface.FindScreen(ScreenId::kFlight);
    const InterfaceButton* button = flight ? flight->FindButtonByAction(ActionIds::kContext) : nullptr;
    if (button == nullptr)
        return WString();
    return FlightPromptKeyText(button->padButton, button->keyboardButton, interface.IsPadConnected(),
                               interface.GetKeyboard() != nullptr);
}
