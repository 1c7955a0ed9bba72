#include "game/app/Game.h"

#include "game/app/AchievementButtons.h"
#include "game/app/CampaignList.h"
#include "game/app/CargoSale.h"
#include "game/app/ConsoleEffects.h"
#include "game/app/DetailLevels.h"
#include "game/app/DialogPlayer.h"
#include "game/app/DockedShips.h"
#include "game/app/DisplayOptions.h"
#include "game/app/FlightCommands.h"
#include "game/app/FlightInput.h"
#include "game/app/FlightPrompt.h"
#include "game/app/GameConsole.h"
#include "game/app/GameFleetHost.h"
#include "game/app/GameOptions.h"
#include "game/app/GameScreens.h"
#include "game/app/GamePlayerHost.h"
#include "game/app/GameLogicHost.h"
#include "game/app/GameSoundManager.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/JumpArrivalSave.h"
#include "game/app/MapControls.h"
#include "game/app/MapPick.h"
#include "game/app/MapShipListText.h"
#include "game/app/InputControls.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/LanguageButtons.h"
#include "game/app/LeaderboardScreens.h"
#include "game/app/Localisation.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/MusicChoice.h"
#include "game/app/NearbyCarrier.h"
#include "game/app/PlayerStatisticsSource.h"
#include "game/app/PilotRadio.h"
#include "game/app/Quest.h"
#include "game/app/QuestManager.h"
#include "game/app/QuestMapMarkers.h"
#include "game/app/SaveManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenWork.h"
#include "game/app/ScreenshotName.h"
#include "game/app/StatisticsScreen.h"
#include "game/app/TextFieldLines.h"
#include "game/app/TranslationTable.h"
#include "game/interface/HudQuads.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/logic/LogicActions.h"
#include "game/logic/LogicConditions.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/Bullet.h"
#include "game/world/DockingBay.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Hud.h"
#include "game/world/MapFleetList.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecordReaders.h"
#include "game/world/PartyRelations.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/ShipEngines.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldClearance.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/Player.h"
#include "game/world/WorldObjects.h"
#include "game/world/Turret.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "core/CriticalSection.h"
#include "core/FormatArgumentInt.h"
#include "core/FormatArgumentWString.h"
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
#include "ui/GuiManager.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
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
    // The text alignment bits of the interface: right edge at x, bottom at y;
    // centred on x and on y.
    constexpr std::uint32_t kGameAlignBottomRight = 5;
    constexpr std::uint32_t kGameAlignCentred = 10;
    constexpr std::int32_t kGameTextFont = 1;
    constexpr std::int32_t kGameNoticeFont = 13;
    constexpr std::int32_t kGameHudDistanceFont = 20;
    // The HUD options, shown over the flight with the HUD beneath them.
    constexpr std::int32_t kGameHudOptionsScreen = 15;
    // HUD quads: the mouse cursor, the background of the saving notice and
    // the full-screen fade.
    constexpr std::int32_t kGameCursorQuad = 48;
    constexpr std::int32_t kGameNoticeQuad = 65;
    constexpr std::int32_t kGameFadeQuad = 301;
    // While the menu's scene draws hidden under the loading screen: the new
    // materials each of its frames may draw (the driver makes their shaders
    // as they do), and the frames it may take at most.
    constexpr std::int32_t kGameFirstDrawsPerCoveredFrame = 1;
    constexpr std::int32_t kGameMaxCoveredFrames = 30;
    // The same plain quad as the notice's, over the whole screen.
    constexpr std::int32_t kGameBackgroundQuad = 65;
    constexpr std::int32_t kGameOptionsScreen = 6;
    constexpr std::int32_t kGameHiddenOptionAction = 116;
    // Screen start actions.
    constexpr std::int32_t kGameStartKeyBindings = 5;
    constexpr std::int32_t kGameStartStatistics = 11;
    constexpr std::int32_t kGameStartPictureOptions = 1;
    constexpr std::int32_t kGameStartCredits = 13;
    constexpr std::int32_t kGameStartExitWarning = 18;
    constexpr std::int32_t kGameStartDisplayOptions = 20;
    constexpr std::int32_t kGameStartSlotList = 8;
    constexpr std::int32_t kGameStartBriefing = 12;
    constexpr std::int32_t kGameStartSoundOptions = 2;
    constexpr std::int32_t kGameStartControlOptions = 3;
    constexpr std::int32_t kGameStartPadButtons = 7;
    constexpr std::int32_t kGameStartHideScoreField = 17;
    constexpr std::int32_t kGameStartMap = 10;
    // The general menu actions.
    constexpr std::int32_t kGameQuitAction = 4;
    constexpr std::int32_t kGameAutoUpAction = 5;
    constexpr std::int32_t kGameSkipIntroAction = 8;
    constexpr std::int32_t kGameFadeAction = 42;
    constexpr std::int32_t kGameFirstChapterAction = 110;
    constexpr std::int32_t kGameOnlineOperationAction = 115;
    constexpr std::int32_t kGameClearPlatformNoticeAction = 116;
    constexpr std::int32_t kGameNoticeConfirmAction = 117;
    constexpr std::int32_t kGameNoticeCancelAction = 118;
    constexpr std::int32_t kGameDamagedContentCloseAction = 119;
    constexpr std::int32_t kGameCampaignActions = 120;
    constexpr std::int32_t kGameCampaignActionsEnd = 130;
    // The chapter at list position p > 0 carries action 160 + p; the first
    // chapter has its own action.
    constexpr std::int32_t kGameChapterActions = 159;
    constexpr std::int32_t kGameChapterActionsEnd = 180;
    // A language loaded at once, or only stored for the next start.
    constexpr std::int32_t kGameLanguageLoadActions = 200;
    constexpr std::int32_t kGameLanguageStoreActions = 216;
    constexpr std::int32_t kGameLanguageActionsEnd = 232;
    constexpr std::int32_t kGameAutoTargettingAction = 305;
    constexpr std::int32_t kGameMenuRunAction = 306;
    constexpr std::int32_t kGameMenuPauseAction = 307;
    constexpr std::int32_t kGameInvertAction = 310;
    constexpr std::int32_t kGameMusicVolumeAction = 801;
    constexpr std::int32_t kGameEffectsVolumeAction = 802;
    constexpr std::int32_t kGameVoiceVolumeAction = 803;
    constexpr std::int32_t kGameSaveProfileAction = 816;
    constexpr std::int32_t kGameSixAxisAction = 817;
    constexpr std::int32_t kGameMouseSensitivityAction = 818;
    // The control options: the level-flight button stays off until a
    // campaign was chosen; the pad and keyboard layout buttons.
    constexpr std::int32_t kGameControlsScreen = 14;
    constexpr std::int32_t kGameLevelFlightButton = 46;
    constexpr std::int32_t kGamePadLayoutButton = 19;
    constexpr std::int32_t kGameKeyboardLayoutButton = 18;
    constexpr std::int32_t kGameScoreScreen = 31;
    constexpr std::int32_t kGameScoreField = 1;
    constexpr std::int32_t kGameMenuHiddenField = 1;
    // The display options: the screen size on screen 15, the monitor and
    // the 3D view mode on screen 42, each stepped by its list button or by
    // its two arrows; the restart notice says they apply next time.
    constexpr std::int32_t kGameResolutionScreen = 15;
    constexpr std::int32_t kGameResolutionField = 1;
    constexpr std::int32_t kGameDisplayScreen = 42;
    constexpr std::int32_t kGameViewModeField = 2;
    constexpr std::int32_t kGameMonitorField = 3;
    constexpr std::int32_t kGameRestartNoticeAction = 295;
    constexpr std::int32_t kGameMonitorActions[3] = {292, 293, 294};
    constexpr std::int32_t kGameResolutionActions[3] = {296, 302, 303};
    constexpr std::int32_t kGameViewModeActions[3] = {297, 298, 299};
    constexpr std::int32_t kGameFullScreenAction = 300;
    constexpr std::int32_t kGameVSyncAction = 301;
    // The language choice screens and the loading screen's start button.
    constexpr std::int32_t kGameLanguageScreen = 10;
    constexpr std::int32_t kGameStartButton = 100;
    // The briefing: load the saved game, or start the chosen chapter, once
    // the briefing screen has shown for a moment.
    constexpr std::int32_t kGameLoadSavedAction = 111;
    constexpr std::int32_t kGameNewMissionAction = 113;
    constexpr float kGameBriefingSeconds = 0.5f;
    constexpr std::int32_t kGameChapterTitleButton = 13;
    constexpr std::int32_t kGameChapterTextButton = 14;
    constexpr std::int32_t kGameHintButton = 49;
    constexpr std::int32_t kGameHintMessages[10] = {59, 61, 62, 63, 64, 65, 79, 82, 85, 86};
    // The notices over the screens.
    constexpr std::int32_t kGameNoticeScreen = 39;
    constexpr std::int32_t kGameNoticeField = 1;
    constexpr const char* kGameSpaceNoticeKey = "translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB";
    constexpr const char* kGameDeviceNoticeKey = "translateXBoxDeviceUnpluggedInfo";
    constexpr std::int32_t kGameDamagedContentScreen = 41;
    constexpr const char* kGameDamagedContentKey = "translateXBoxDownloadableContentDamagedInfoFormat";
    constexpr const char* kGameUnknownDamagedContentKey = "translateXBoxUnknownDownloadableContentDamagedInfoFormat";
    // The storage-removed notice waits while the dialog screen shows.
    constexpr std::int32_t kGameDialogScreen = 30;
    // The dialog actions: pause and resume the transmission, the context
    // key (skip the transmission or the movie, else turn to the target),
    // end a quest video; back to the main menu (99) also stops it.
    constexpr std::int32_t kGamePauseDialogAction = 16;
    constexpr std::int32_t kGameResumeDialogAction = 17;
    constexpr std::int32_t kGameContextAction = 41;
    constexpr std::int32_t kGameEndQuestVideoAction = 57;
    constexpr std::int32_t kGameReplayQuestVideoAction = 58;
    constexpr std::int32_t kGameQuestVideoMode = 1;
    // Dialogs the mission starts slide in; quest videos show in place.
    constexpr std::int32_t kGameMissionDialogMode = 0;
    constexpr std::int32_t kGameChapterScreen = 13;
    // The room asked for when the player confirms the device notice.
    constexpr std::uint32_t kGameSaveStorageBytes = 2097152;
    constexpr std::int32_t kGameAchievementMessage = 94;
    constexpr std::uint32_t kGameAchievementColour = 0xFF88FFFFu;
    constexpr float kGameAchievementSeconds = 5.0f;
    constexpr std::int32_t kGameAchievementSound = 313;
    // The option sliders.
    constexpr std::int32_t kGameHudAlphaAction = 811;
    constexpr std::int32_t kGameHudScaleAction = 812;
    constexpr std::int32_t kGameHudDistanceAction = 813;
    constexpr std::int32_t kGameFlareAction = 814;
    constexpr std::int32_t kGameCinemaAction = 815;
    constexpr std::int32_t kGameStereoAction = 819;
    // The button action asking for an online account.
    constexpr std::int32_t kGameAccountAction = 43;
    // The music turns to battle while ships of this party mask live.
    constexpr std::uint32_t kGameHostilePartyMask = 4;
    // Quest log actions: open it, scroll it a row, and a quest's details
    // from the log (remembering its focus) or from elsewhere.
    constexpr std::int32_t kGameQuestLogAction = 52;
    constexpr std::int32_t kGameQuestLogUpAction = 308;
    constexpr std::int32_t kGameQuestLogDownAction = 309;
    constexpr std::int32_t kGameQuestFromLogActions = 10000;
    constexpr std::int32_t kGameQuestDetailsActions = 20000;
    constexpr std::int32_t kGameQuestActionsEnd = 30000;
    constexpr double kGamePresenceCheckSeconds = 1.0;
    constexpr double kGamePresenceReportSeconds = 60.0;
    // The HUD message that a finished save shows, and for how long.
    constexpr std::int32_t kGameSavedMessage = 58;
    constexpr float kGameSavedMessageSeconds = 2.0f;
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
    // The mission actions: continue the loaded save, reset the world, back
    // to the main menu, and a new game of mission action - 99.
    constexpr std::int32_t kGameContinueSaveAction = 2;
    constexpr std::int32_t kGameResetAction = 3;
    constexpr std::int32_t kGameMainMenuAction = 99;
    constexpr std::int32_t kGameNewGameActions = 100;
    constexpr std::int32_t kGameNewGameActionsEnd = 110;
    // The map view buttons: close it sliding away, open it at once.
    constexpr std::int32_t kGameCloseMapViewAction = 6;
    constexpr std::int32_t kGameOpenMapViewAction = 50;

    std::unique_ptr<Game>& GameHolder()
    {
        static std::unique_ptr<Game> game;
        return game;
    }

    double GameSteadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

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
    interface.SetSoundManager(sounds_.get());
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
        if (InterfaceButton* button = options->FindButtonByAction(kGameHiddenOptionAction))
        {
            button->visible = 0;
            button->disabled = 1;
        }
    }
    DialogPlayer::Instance().Init(interface.FindFont(kGameTextFont));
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
    MapFleetList::Instance().SetFont(interface.FindFont(kGameTextFont));
    WorldObjects::Instance().CreatePools();
    ConnectFleets();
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
    if (UpdatePendingStart(seconds))
        return true;
    if (input_)
        input_->Update();
    if (leaderboards_)
        leaderboards_->MergeLeaderboardRows();
    if (achievements_)
        achievements_->TakeDeliveredAchievements();
    UpdatePresence();
    PollSaveResult();
    // A pending request holds the interface, except the intro's skip: a
    // profile save still being written (on a busy disk for seconds) must not
    // keep the player from skipping.
    const bool busy = (PollProfile() || PollSlotList() || PollSaveLoad()) && !IntroTakesInput();
    if (!busy && screens_)
    {
        screens_->Update(seconds);
        screens_->UpdateNavigation(seconds);
    }
    TrackMouseCursor();
    if (!busy)
        UpdateMapControls();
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
    RunScreenStartAction();
    KeyBindingScreen::Instance().Update();
    InterfaceManager& interface = InterfaceManager::Instance();
    if (HandleUpgradeAction())
    {
        interface.pendingAction = 0;
        return;
    }
    if (HandleFlightCommand())
    {
        interface.pendingAction = 0;
        return;
    }
    UpdateScoreSubmission();
    HandleMapAction(interface.pendingAction);
    HandleMapViewAction(interface.pendingAction);
    const std::int32_t action = interface.pendingAction;
    HandleDialogAction(action);
    const bool leaderboardAction = leaderboards_ && leaderboards_->HandleAction(action);
    // Only an online platform has accounts to ask for.
    if (!leaderboardAction && action == kGameAccountAction && listenersRegistered_)
        OnlineService::Instance()->PlatformOperation29();
    if (HandleOptionSlider(action, interface.sliderValue) || HandleDisplayAction(action, interface.stepDirection) ||
        HandleMenuAction(interface, action))
        GameOptions::Instance().changed = 1;
    HandleMissionAction(action);
    HandleBriefingAction(action);
    HandleDockAction(action);
    if (achievements_ && action >= AchievementButtons::kFirstAction && action <= AchievementButtons::kLastAction)
        achievements_->ShowAchievementText(action);
    HandleServiceNotices();
    HandleQuestAction(interface, action);
    interface.pendingAction = 0;
}

bool Game::SetHudOption(std::int32_t action, float slider)
{
    if (!player_)
        return false;
    if (action == kGameHudAlphaAction)
        player_->SetHudAlpha(OptionValues::kHudAlphaSlider.ToValue(slider));
    else if (action == kGameHudScaleAction)
        player_->SetHudScale(OptionValues::kHudScaleSlider.ToValue(slider));
    else
        player_->SetHudDistance(OptionValues::kHudDistanceSlider.ToValue(slider));
    return true;
}

ConsoleEffects& Game::GetConsoleEffects()
{
    if (!consoleEffects_)
        consoleEffects_ = std::make_unique<ConsoleEffects>();
    return *consoleEffects_;
}

void Game::UpdateFlight()
{
    Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship == nullptr || MoviePlayer::Instance().GetStream() != nullptr)
        return;
    if (ship->GetAiState() == Ship::kDockedState)
    {
        if (GetCurrentScreenId() == ScreenId::kFlight)
        {
            StrategicMap::Instance().Close(false);
            ShowScreen(ScreenId::kDocked, false);
        }
        return;
    }
    if (input_ != nullptr && player_->IsInFreeFlight())
        FlightInput::Apply(*input_, *player_, frameTime);
}

bool Game::HandleFlightCommand()
{
    if (!flightCommands_)
        return false;
    const bool padPrecision = input_ != nullptr && input_->padPrecision;
    return flightCommands_->Handle(InterfaceManager::Instance().pendingAction, frameTime, padPrecision);
}

void Game::ConnectFleets()
{
    FleetManager::Instance().SetSavedStateSource([](SavedGameState& state) {
        return SaveManager::Instance().GetRetainedState(state.bytes, state.length, state.format);
    });
    QuestManager::Instance().SetFleetLookup([](std::int32_t fleetId) -> std::optional<QuestFleet> {
        const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
        if (fleet == nullptr)
            return std::nullopt;
        return QuestFleet{fleet->GetPosition(), fleet->GetState()};
    });
}

void Game::HandleQuestAction(InterfaceManager& interface, std::int32_t action)
{
    QuestManager& quests = QuestManager::Instance();
    const bool moviesEnabled = DialogPlayer::Instance().IsMovieEnabled();
    if (action == kGameQuestLogAction)
        quests.ShowJournal(interface);
    else if (action == kGameQuestLogUpAction)
        quests.ScrollUp(interface, false);
    else if (action == kGameQuestLogDownAction)
        quests.ScrollDown(interface, false);
    else if (action >= kGameQuestFromLogActions && action < kGameQuestDetailsActions)
    {
        quests.RememberFocus(interface);
        quests.ShowQuestDetails(interface, action - kGameQuestFromLogActions, moviesEnabled);
    }
    else if (action >= kGameQuestDetailsActions && action < kGameQuestActionsEnd)
        quests.ShowQuestDetails(interface, action - kGameQuestDetailsActions, moviesEnabled);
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

void Game::RunScreenStartAction()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    const std::int32_t action = interface.startAction;
    interface.startAction = 0;
    if (action == kGameStartKeyBindings)
        KeyBindingScreen::Instance().Refresh();
    else if (action == kGameStartStatistics)
        DrawStatistics();
    else if (action == kGameStartPictureOptions)
    {
        ShowPictureSliders(interface);
        if (Application::Instance().TestFlag(ApplicationFlag::kFullScreen))
            interface.SetCheckedByAction(kGameFullScreenAction);
        StepResolution(0);
        SetButton295Visible(kGameResolutionScreen, false);
    }
    else if (action == kGameStartCredits)
        ShowCredits();
    else if (action == kGameStartExitWarning)
        ShowExitWarning();
    else if (action == kGameStartDisplayOptions)
        ShowDisplayOptions();
    else if (action == kGameStartSlotList)
        RequestSlotList();
    else if (action == kGameStartBriefing)
        ShowChapterTexts(true, false);
    else if (action == kGameStartSoundOptions)
        ShowSoundSliders(interface);
    else if (action == kGameStartControlOptions)
        ShowControlToggles(interface);
    else if (action == kGameStartPadButtons)
        ShowPadButtons(interface);
    else if (action == kGameStartHideScoreField)
    {
        const InterfaceScreen* screen = interface.FindScreen(kGameScoreScreen);
        if (InterfaceTextField* field = screen ? screen->FindTextField(kGameScoreField) : nullptr)
            field->Hide();
    }
    else if (action == kGameStartMap)
        OpenMap();
    RunDockStartAction(action);
}

void Game::ShowSoundSliders(const InterfaceManager& interface) const
{
    if (!sounds_)
        return;
    interface.SetSliderValueByAction(kGameEffectsVolumeAction, sounds_->GetEffectsVolume());
    interface.SetSliderValueByAction(kGameMusicVolumeAction, sounds_->GetMusicVolume());
    interface.SetSliderValueByAction(kGameVoiceVolumeAction, sounds_->GetLectorVolume());
}

void Game::ShowControlToggles(const InterfaceManager& interface) const
{
    const GameOptions& options = GameOptions::Instance();
    const std::pair<std::int32_t, bool> toggles[] = {{kGameAutoTargettingAction, options.autoTargetting != 0},
                                                      {kGameInvertAction, options.invert != 0},
                                                      {kGameAutoUpAction, options.autoUp},
                                                      {kGameSixAxisAction, options.sixAxisOn}};
    for (const auto& [toggleAction, on] : toggles)
    {
        if (on)
            interface.SetCheckedByAction(toggleAction);
    }
    interface.SetSliderValueByAction(kGameMouseSensitivityAction, options.mouseSensitivity);
    if (InterfaceScreen* screen = interface.FindScreen(kGameControlsScreen))
        screen->SetButtonEnabled(kGameLevelFlightButton, campaign >= 1);
}

void Game::ShowPadButtons(const InterfaceManager& interface) const
{
    InterfaceScreen* screen = interface.GetCurrentScreen();
    if (!screen)
        return;
    const bool pad = input_ && input_->HasPad();
    screen->SetButtonEnabled(kGamePadLayoutButton, !pad);
    screen->SetButtonEnabled(kGameKeyboardLayoutButton, pad);
}

bool Game::HandleMenuAction(InterfaceManager& interface, std::int32_t action)
{
    GameOptions& options = GameOptions::Instance();
    if (action >= kGameCampaignActions && action < kGameCampaignActionsEnd)
    {
        ChooseCampaign(interface, action - kGameCampaignActions);
        return false;
    }
    if (action > kGameChapterActions && action < kGameChapterActionsEnd)
    {
        chapter = action - kGameChapterActions;
        return false;
    }
    if (action >= kGameLanguageLoadActions && action < kGameLanguageActionsEnd)
    {
        const bool load = action < kGameLanguageStoreActions;
        ChooseLanguage(action - (load ? kGameLanguageLoadActions : kGameLanguageStoreActions), load);
        return true;
    }
    const float slider = interface.sliderValue;
    switch (action)
    {
    case kGameQuitAction:
        quitRequest = true;
        return false;
    case kGameAutoUpAction:
        options.autoUp = !options.autoUp;
        return true;
    case kGameSkipIntroAction:
        IntroPlaylist::Instance().Skip();
        return false;
    case kGameFadeAction:
        fadeTimer = kFadeSeconds;
        return false;
    case kGameFirstChapterAction:
        chapter = 1;
        return false;
    case kGameOnlineOperationAction:
        if (OnlineService* service = OnlineService::Instance())
            service->PlatformOperation23(0);
        return false;
    case kGameClearPlatformNoticeAction:
    case kGameNoticeConfirmAction:
    case kGameNoticeCancelAction:
    case kGameDamagedContentCloseAction:
        HandleNoticeAction(action);
        return false;
    case kGameAutoTargettingAction:
        options.autoTargetting = options.autoTargetting != 0 ? 0 : 1;
        return true;
    case kGameInvertAction:
        options.invert = options.invert != 0 ? 0 : 1;
        return true;
    case kGameSixAxisAction:
        options.sixAxisOn = !options.sixAxisOn;
        return true;
    case kGameMenuRunAction:
        menuPause = false;
        return false;
    case kGameMenuPauseAction:
        menuPause = true;
        return false;
    case kGameMusicVolumeAction:
        if (sounds_)
            sounds_->SetMusicVolume(slider);
        return true;
    case kGameEffectsVolumeAction:
        if (sounds_)
            sounds_->SetEffectsVolume(slider);
        return true;
    case kGameVoiceVolumeAction:
        if (sounds_)
            sounds_->SetLectorVolume(std::clamp(slider, 0.0f, 1.0f));
        return true;
    case kGameSaveProfileAction:
        SaveProfileWhenIdle();
        return false;
    case kGameMouseSensitivityAction:
        options.mouseSensitivity = slider;
        return true;
    default:
        return false;
    }
}

void Game::HandleNoticeAction(std::int32_t action)
{
    if (action == kGameClearPlatformNoticeAction)
    {
        listeners_.platformNotice1.store(0, std::memory_order_release);
        listeners_.platformNotice1Value.store(0, std::memory_order_relaxed);
        platformNotice1Retry = false;
        platformNotice1RequiredKB = 0;
        PlatformServices* platform = PlatformServices::Instance();
        if (platform && platform->GetStorageState() == 1)
            inputReady = false;
    }
    else if (action == kGameDamagedContentCloseAction)
    {
        if (!damagedContentNotice.shown)
            return;
        ShowScreen(damagedContentNotice.returnScreen, true);
        damagedContentNotice.Clear();
    }
    else if (spaceNotice.shown)
        CloseSpaceNotice();
    else if (deviceNotice.shown)
        CloseDeviceNotice(action == kGameNoticeConfirmAction);
}

void Game::ChooseCampaign(InterfaceManager& interface, std::int32_t position)
{
    CampaignList& campaigns = CampaignList::Instance();
    const Campaign* chosen = campaigns.Get(position);
    if (!chosen)
        return;
    campaign = chosen->number;
    campaigns.FillChapterScreen(interface, campaign);
}

void Game::ChooseLanguage(std::int32_t index, bool load)
{
    GameOptions::Instance().languageIndex = index;
    if (!load)
        return;
    Localisation& localisation = Localisation::Instance();
    localisation.SetLanguageIndex(index);
    localisation.LoadLanguage();
    // The transmissions' and the radio's lines take their texts when read:
    // read them again in the new language, unless a transmission holds them.
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (dialogs.IsLoaded() && !dialogs.IsActive())
        dialogs.LoadTexts();
    RefreshStartButton();
    // The frame's changed options are saved as the profile once idle.
}

void Game::SaveProfileWhenIdle()
{
    if (IsIdle() && GameOptions::Instance().SaveProfile())
        profileSavePending = true;
}

void Game::HandleServiceNotices()
{
    AnswerPlatformNotices();
    ShowNextDamagedContent();
    if (listeners_.achievementEvent.exchange(0, std::memory_order_acq_rel) != 0 && inChapter)
    {
        HudMessages::Instance().Add(kGameAchievementMessage, 0, 0, 0, kGameAchievementColour, kGameAchievementSeconds,
                                    true);
        if (sounds_)
            sounds_->PlaySound(kGameAchievementSound);
    }
}

void Game::AnswerPlatformNotices()
{
    SaveManager& saves = SaveManager::Instance();
    if (listeners_.platformNotice1.load(std::memory_order_acquire) != 0)
    {
        listeners_.platformNotice1.store(0, std::memory_order_release);
        inputReady = true;
        if (platformNotice1Retry)
        {
            platformNotice1Retry = false;
            saves.ResetState();
            saves.ResaveLast();
        }
    }
    const std::int32_t current = GetCurrentScreenId();
    if (listeners_.platformNotice3.load(std::memory_order_acquire) != 0)
    {
        if (!inChapter)
        {
            listeners_.platformNotice3.store(0, std::memory_order_release);
            if (current == kGameChapterScreen)
                ShowScreen(ScreenId::kMainMenu, false);
        }
        else if (current != kGameDialogScreen && !DialogPlayer::Instance().IsActive())
        {
            listeners_.platformNotice3.store(0, std::memory_order_release);
            ShowDeviceRemovedNotice();
        }
    }
    if (listeners_.platformNotice2.exchange(0, std::memory_order_acq_rel) != 0 && platformNotice2Retry)
    {
        platformNotice2Retry = false;
        PlatformServices* platform = PlatformServices::Instance();
        bool resaved = false;
        if (platform && platform->IsStorageAvailable())
        {
            saves.ResetState();
            resaved = saves.ResaveLast();
        }
        if (!resaved)
        {
            saves.ResetState();
            saves.Close();
            savePending = false;
        }
    }
}

void Game::ShowDeviceRemovedNotice()
{
    spaceNotice.Clear();
    damagedContentNotice.Clear();
    deviceNotice.shown = true;
    const std::int32_t current = GetCurrentScreenId();
    deviceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameNoticeScreen);
    if (!screen)
        return;
    if (InterfaceTextField* field = screen->FindTextField(kGameNoticeField))
        field->SetText(Translate(kGameDeviceNoticeKey));
    ShowScreen(kGameNoticeScreen, true);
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

void Game::ShowNextDamagedContent()
{
    const std::int32_t current = GetCurrentScreenId();
    if (damagedContentPending.load(std::memory_order_acquire) == 0 ||
        (current != ScreenId::kMainMenu && current != ScreenId::kFlight))
        return;
    DamagedContentEntry entry;
    {
        CriticalSectionGuard guard(listeners_.GetServiceLock());
        if (!damagedContent_.empty())
        {
            entry = std::move(damagedContent_.front());
            damagedContent_.erase(damagedContent_.begin());
        }
        if (damagedContent_.empty())
            damagedContentPending.exchange(0, std::memory_order_acq_rel);
    }
    spaceNotice.Clear();
    deviceNotice.Clear();
    damagedContentNotice.shown = true;
    damagedContentNotice.returnScreen = current;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDamagedContentScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kGameNoticeField) : nullptr;
    if (field)
    {
        WString text;
        if (entry.displayName.IsEmpty())
            text = Translate(kGameUnknownDamagedContentKey);
        else
        {
            PtrVector<FormatArgument> arguments;
            arguments.PushBack(new FormatArgumentWString(entry.displayName));
            WString::Format(text, Translate(kGameDamagedContentKey), arguments);
        }
        field->SetText(text);
    }
    if (screen)
        ShowScreen(kGameDamagedContentScreen, true);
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

void Game::ShowDisplayOptions() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    if (player_)
        interface.SetSliderValueByAction(kGameStereoAction, player_->GetStereoSeparation());
    if (Application::Instance().TestFlag(ApplicationFlag::kVSync))
        interface.SetCheckedByAction(kGameVSyncAction);
    Step3DViewMode(0);
    StepMonitor(0);
    StepDetail(0);
    SetButton295Visible(kGameDisplayScreen, false);
}

bool Game::HandleDisplayAction(std::int32_t action, std::int32_t listStep)
{
    // The list button steps by its own direction, the arrows by -1 and +1.
    const std::int32_t steps[3] = {listStep, -1, 1};
    for (std::size_t index = 0; index < 3; ++index)
    {
        if (action == kGameMonitorActions[index])
        {
            StepMonitor(steps[index]);
            SetButton295Visible(kGameDisplayScreen, true);
            return false;
        }
        if (action == kGameResolutionActions[index])
        {
            StepResolution(steps[index]);
            SetButton295Visible(kGameResolutionScreen, true);
            return false;
        }
        if (action == kGameViewModeActions[index])
        {
            Step3DViewMode(steps[index]);
            SetButton295Visible(kGameDisplayScreen, true);
            // Only the list button's step counts as an option change.
            return index == 0;
        }
    }
    if (action == DetailLevels::kStepDownAction || action == DetailLevels::kStepUpAction)
    {
        StepDetail(action == DetailLevels::kStepDownAction ? -1 : 1);
        SetButton295Visible(kGameDisplayScreen, true);
        return false;
    }
    if (action == kGameFullScreenAction)
    {
        ToggleFullScreen();
        StepResolution(0);
        SetButton295Visible(kGameResolutionScreen, true);
    }
    else if (action == kGameVSyncAction)
    {
        ToggleVSync();
        return true;
    }
    return false;
}

void Game::HandleBriefingAction(std::int32_t action)
{
    if (action == kGameLoadSavedAction)
    {
        ShowChapterTexts(true, true);
        pendingSaveLoad = true;
    }
    else if (action == kGameNewMissionAction)
    {
        ShowChapterTexts(false, false);
        pendingNewMission = true;
    }
    else
    {
        return;
    }
    startCountdown = kGameBriefingSeconds;
    SetStartButtonReady(false);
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
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameResolutionScreen);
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
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDisplayScreen);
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
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDisplayScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(kGameViewModeField) : nullptr)
        field->SetTextKey(key);
    // The eyes' separation means nothing without a 3D view.
    if (InterfaceButton* separation = screen ? screen->FindButtonByAction(kGameStereoAction) : nullptr)
        std::strcmp(key, DisplayOptions::kViewModeKeys[0]) == 0 ? separation->Hide() : separation->Show();
}

void Game::StepDetail(std::int32_t step) const
{
    const char* key = DisplayOptions(Application::Instance(), {}).StepDetail(step);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDisplayScreen);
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
    if (InterfaceButton* button = screen ? screen->FindButtonByAction(kGameRestartNoticeAction) : nullptr)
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
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameNoticeScreen);
    if (!screen)
        return;
    if (InterfaceTextField* field = screen->FindTextField(kGameNoticeField))
        field->SetText(text);
    ShowScreen(kGameNoticeScreen, true);
}

void Game::CloseSpaceNotice()
{
    spaceNotice.shown = false;
    ShowScreen(spaceNotice.returnScreen < 0 ? ScreenId::kFlight : spaceNotice.returnScreen, true);
}

void Game::ShowChapterTexts(bool randomHint, bool clear) const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().GetCurrentScreen();
    if (!screen)
        return;
    const Chapter* entry = nullptr;
    if (!clear)
    {
        const Campaign* chosen = CampaignList::Instance().FindCampaign(campaign);
        entry = chosen ? chosen->FindChapter(chapter) : nullptr;
    }
    const auto setText = [screen](std::int32_t id, const String& key) {
        InterfaceButton* button = screen->FindButton(id);
        if (!button)
            return;
        button->text = key;
        if (key.IsEmpty())
            button->caption = WString();
        else
            button->SetText(key);
    };
    setText(kGameChapterTitleButton, entry ? entry->name : String());
    setText(kGameChapterTextButton, entry ? entry->descr : String());
    MenuScreenTexts(InterfaceManager::Instance()).SetChapterTask(entry ? entry->name : String());
    if (!randomHint)
        return;
    const std::uint32_t pick = GetRuntimeRandom().Next() % std::size(kGameHintMessages);
    char key[32];
    std::snprintf(key, sizeof key, "translateMessage%d", kGameHintMessages[pick]);
    setText(kGameHintButton, String(key));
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

bool Game::HandleOptionSlider(std::int32_t action, float slider)
{
    switch (action)
    {
    case kGameHudAlphaAction:
    case kGameHudScaleAction:
    case kGameHudDistanceAction:
        return SetHudOption(action, slider);
    case kGameFlareAction:
        optionValues.flare = slider;
        RefreshSunLight();
        return true;
    case kGameCinemaAction:
        optionValues.cinema.w = slider;
        ApplyCinemaSettings();
        return true;
    case kGameStereoAction:
        if (!player_)
            return false;
        player_->SetStereoSeparation(slider);
        ApplyStereoSettings();
        return true;
    default:
        return false;
    }
}

void Game::ShowPictureSliders(const InterfaceManager& interface) const
{
    interface.SetSliderValueByAction(kGameFlareAction, optionValues.flare);
    interface.SetSliderValueByAction(kGameCinemaAction, optionValues.cinema.w);
    if (!player_)
        return;
    interface.SetSliderValueByAction(kGameHudDistanceAction,
                                     OptionValues::kHudDistanceSlider.ToSlider(player_->GetHudDistance()));
    interface.SetSliderValueByAction(kGameHudScaleAction,
                                     OptionValues::kHudScaleSlider.ToSlider(player_->GetHudScale()));
    interface.SetSliderValueByAction(kGameHudAlphaAction,
                                     OptionValues::kHudAlphaSlider.ToSlider(player_->GetHudAlpha()));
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
        UpdateFlight();
        if (!IsPaused())
            UpdateMission(seconds);
        break;
    case ScreenWork::kDocked:
        AddPlayTime(seconds);
        UpdateFlight();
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
    UpdateMissionLogic(seconds);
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

void Game::ConnectWorld()
{
    WorldObjects& world = WorldObjects::Instance();
    world.SetSoundPlayer(sounds_.get());
    world.SetPlayer(player_.get());
    Bullet::SetWorld(&world);
    Bullet::SetSoundPlayer(sounds_.get());
    auto conditions = std::make_shared<LogicConditions>(
        LogicTimers::Instance(), LogicStorages::Instance(), world, ShipRegistry::Instance(), FleetManager::Instance(),
        [] {
            const Renderer* renderer = PeekStartedRenderer();
            return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        });
    conditions->SetPlayer(player_.get());
    conditions->SetInputFlags([this] { return nearestTargetFlag; }, [this] { return nextMissionTargetFlag; });
    conditions->SetShownState([this] { return GetShownState(); });
    LogicManager::Instance().SetConditionTest(
        [conditions](LogicManager&, const LogicCommand& condition) { return conditions->EvaluateLogicCondition(condition); });
    InstallLogicActions();
    Ship::SetHudMessages(&HudMessages::Instance());
    Bullet::SetKillRecorder(player_.get());
    FleetManager::Instance().SetShipSurroundings(shipSurroundings_.get());
}

void Game::InstallLogicActions()
{
    const LogicActionTargets targets{LogicTimers::Instance(),       LogicStorages::Instance(),
                                     QuestManager::Instance(),      HudMessages::Instance(),
                                     WorldObjects::Instance(),      ShipRegistry::Instance(),
                                     FleetManager::Instance(),      PartyRelations::Instance(),
                                     SpecialObjectPools::Instance(), ParameterDatabase::Instance()};
    auto host = std::make_shared<GameLogicHost>(*this);
    auto actions = std::make_shared<LogicActions>(targets, *host, player_.get(), [] {
        const Renderer* renderer = PeekStartedRenderer();
        return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    });
    LogicManager::Instance().SetActionRunner([host, actions](LogicManager& logic, const LogicCommand& action) {
        actions->ExecuteLogicAction(logic, action);
    });
}

void Game::UpdateMissionLogic(float seconds)
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship != nullptr && ship->IsAlive())
    {
        const std::int32_t state = ship->GetAiState();
        if (state != Ship::kIdleState && state != Ship::kDockedState && state != Ship::kFreeFlightState)
            return;
    }
    LogicManager::Instance().Update(seconds);
    LogicTimers::Instance().Update(seconds);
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

bool Game::UpdatePendingStart(float seconds)
{
    if (pendingNewMission)
    {
        startCountdown -= seconds;
        if (startCountdown > 0.0f)
            return false;
        pendingNewMission = false;
        SpecialObjectPools::Instance().Init();
        // The first chapter starts from its files, a later one from the
        // save made when it was reached.
        if (chapter == 1)
        {
            Reset();
            SetupMission(0, campaign, false);
            SetStartButtonReady(true);
        }
        else if (IsIdleIgnoringLock())
        {
            saveLoadPending = SaveManager::Instance().LoadGame(campaign, chapter, false);
        }
        return true;
    }
    if (pendingSaveLoad)
    {
        startCountdown -= seconds;
        if (startCountdown > 0.0f)
            return false;
        pendingSaveLoad = false;
        if (IsIdleIgnoringLock())
        {
            SpecialObjectPools::Instance().Init();
            chapter = 0;
            saveLoadPending = SaveManager::Instance().LoadGame(campaign, 0, true);
        }
        return true;
    }
    return false;
}

std::int32_t Game::TakeSaveResult()
{
    SaveManager& saves = SaveManager::Instance();
    const std::int32_t result = saves.GetState();
    if (result == SaveManager::kPending)
        return result;
    saves.ResetState();
    return result;
}

void Game::PollSaveResult()
{
    if (!savePending)
        return;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return;
    if (result == SaveManager::kSucceeded)
        HudMessages::Instance().Add(kGameSavedMessage, 0, 0, 0, 0, kGameSavedMessageSeconds, true);
    SaveManager::Instance().Close();
    savePending = false;
}

bool Game::PollProfile()
{
    if (profileLoadPending)
    {
        const std::int32_t result = TakeSaveResult();
        if (result == SaveManager::kPending)
            return true;
        if (result == SaveManager::kSucceeded)
        {
            GameOptions::Instance().ApplyLoadedProfile();
            ApplyStereoSettings();
            ApplyCinemaSettings();
            RefreshSunLight();
        }
        SaveManager::Instance().Close();
        profileLoadPending = false;
        RegisterListeners();
        return true;
    }
    if (profileSavePending)
    {
        if (TakeSaveResult() == SaveManager::kPending)
            return true;
        SaveManager::Instance().Close();
        profileSavePending = false;
        return true;
    }
    return false;
}

bool Game::PollSlotList()
{
    if (!slotListRequested)
        return false;
    if (TakeSaveResult() == SaveManager::kPending)
        return true;
    slotListRequested = false;
    std::vector<std::int32_t> savedChapters;
    for (const std::uint32_t slot : SaveManager::Instance().GetSlotNumbers())
    {
        std::int32_t slotCampaign = 0;
        std::int32_t slotChapter = 0;
        if (SaveManager::SplitSlotNumber(slot, slotCampaign, slotChapter) && slotCampaign == campaign)
            savedChapters.push_back(slotChapter);
    }
    CampaignList::Instance().UnlockChapters(InterfaceManager::Instance(), savedChapters, chapter);
    return false;
}

bool Game::PollSaveLoad()
{
    if (!saveLoadPending)
        return false;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return true;
    saveLoadPending = false;
    // The loaded bytes are parsed before the manager lets them go.
    FinishSaveLoad(result == SaveManager::kSucceeded);
    // The saved chapter is known once its game has loaded: the briefing
    // that waited for it names the chapter and its task.
    if (result == SaveManager::kSucceeded && GetCurrentScreenId() == MenuScreenTexts::kBriefingScreen)
        ShowChapterTexts(false, false);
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
    ResetStrategicMap();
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
    ConnectWorld();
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
    messages.SetFont(InterfaceManager::Instance().FindFont(kGameTextFont));
    messages.SetDisabled(false);
    if (mode == kFromSave)
    {
        if (!ApplyLoadedSave())
            return false;
    }
    else
    {
        StartChapterLogic(mission);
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
    AddRegisteredShipsToWorld(ship);
    world.ShowAll();
    // A ship that starts in a carrier's hangar sits docked there.
    Ship* carrier = ship != nullptr ? ShipRegistry::Instance().FindShip(ship->GetDockedAtId()) : nullptr;
    if (carrier != nullptr && carrier->GetDockingBay() != nullptr && carrier->GetDockingBay()->HasFreeSlot())
        ship->Dock(*carrier);
    SolarSystem& solarSystem = SolarSystem::Instance();
    solarSystem.UpdateSunLight();
    solarSystem.UpdatePlanetScales();
    solarSystem.PlaceLights();
    ChooseMusic(false);
    SetupStrategicMap();
    MapFleetList::Instance().SetFont(InterfaceManager::Instance().FindFont(kGameTextFont));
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

void Game::ReturnToMenuScene()
{
    Reset();
    StartMenuScene();
    ShowScreen(ScreenId::kMainMenu, false);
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

void Game::StartChapterLogic(std::int32_t number)
{
    LogicManager::Instance().LoadMission(number == 0 ? kMenuSceneLogicFile : number);
    LoadMissionFile(number);
}

void Game::HandleMissionAction(std::int32_t action)
{
    if (action == kGameContinueSaveAction)
    {
        Reset();
        SpecialObjectPools::Instance().Init();
        if (!SetupMission(kFromSave, campaign, true))
            ReturnToMenuScene();
    }
    else if (action == kGameResetAction)
    {
        Reset();
    }
    else if (action == kGameMainMenuAction)
    {
        Reset();
        StartMenuScene();
    }
    else if (action >= kGameNewGameActions && action < kGameNewGameActionsEnd)
    {
        Reset();
        SpecialObjectPools::Instance().Init();
        SetupMission(0, action - (kGameNewGameActions - 1), true);
    }
}

void Game::FinishSaveLoad(bool loaded)
{
    if (loaded)
    {
        Reset();
        if (!SetupMission(kFromSave, campaign, false))
            ReturnToMenuScene();
        return;
    }
    if (inChapter)
    {
        InterfaceManager::Instance().pendingAction = kGameMainMenuAction;
        HandleScreenActions();
    }
    ShowScreen(ScreenId::kMainMenu, false);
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

void Game::UpdateMapControls()
{
    if (!input_)
        return;
    MapControls::Frame frame;
    frame.screenId = GetCurrentScreenId();
    frame.seconds = frameTime;
    frame.aspect = aspect;
    if (player_)
    {
        const StrategicMap::PlayerMark mark = StrategicMap::MarkPlayer(*player_);
        frame.playerPosition = mark.mapPosition;
        frame.jumpRange = mark.jumpRange;
        const std::optional<std::int32_t> selected = player_->GetSelectedFleetId();
        frame.selectedFleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    }
    MapControls::Cursor cursor{cursorX, cursorY};
    MapControls(StrategicMap::Instance(), FleetManager::Instance(), QuestManager::Instance(),
                InterfaceManager::Instance())
        .Update(frame, *input_, cursor);
    cursorX = cursor.x;
    cursorY = cursor.y;
}

void Game::TrackMouseCursor()
{
    if (input_ && !input_->HasPad())
    {
        cursorX = input_->cursor.x;
        cursorY = input_->cursor.y;
    }
}

void Game::Render()
{
    Renderer* renderer = PeekStartedRenderer();
    if (!renderer)
        return;
    // The player's ship is drawn leaning into its turn.
    Ship* banked = GetBankedShip();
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
        DrawStrategicMap();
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
            DrawSceneCover();
    }
    else if (screenId == ScreenId::kBackground)
    {
        DrawScreenBackground();
    }
    else if (screenId == ScreenId::kFlight || screenId == ScreenId::kDocked)
    {
        DrawFlightOverlay();
    }
    else if (screenId == ScreenId::kCutscene)
    {
        DialogPlayer::Instance().Draw();
    }
    else if (screenId == ScreenId::kMainMenu)
    {
        if (Text2D* font = InterfaceManager::Instance().FindFont(kGameTextFont))
        {
            const Vector4 colour = font->GetColor();
            font->SetColor(kGameVersionColour);
            font->DrawTextAt(0.95f, 0.95f * aspect, kGameAlignBottomRight, kGameVersionText);
            font->SetColorVector(colour.x, colour.y, colour.z, colour.w);
        }
    }
    if (screenId == ScreenId::kFlight || screenId == kGameHudOptionsScreen)
        DrawCockpitHud();
    if (screens_)
        screens_->Draw();
    // The engine's GUI, the console overlay among it, lies over the game's
    // interface.
    if (GuiManager* gui = GuiManager::Existing())
        gui->Draw(frameTime);
    if (screenId != ScreenId::kMovie && screenId != ScreenId::kLoading)
        DrawCursor(screenId);
    DrawFade();
    DrawSavingNotice();
    canvas->End();
    // Upright again for the simulation; the parts stay where they were drawn
    // until the ship next moves.
    if (banked != nullptr && banked == GetBankedShip())
        banked->GetEntity()->RotateAroundForward(-bank);

    renderer->firstDraws.Limit(sceneCovered_ ? kGameFirstDrawsPerCoveredFrame : FirstDrawBudget::kUnlimited);
    renderer->Update();
    if (presentationAllowed)
        renderer->Render(nullptr, verticalSync, false, nullptr);
    else
        renderer->RefreshBootImage();
}

Ship* Game::GetBankedShip() const
{
    if (!player_ || !player_->IsInFreeFlight())
        return nullptr;
    Ship* ship = player_->GetShip();
    return ship != nullptr && ship->GetEntity() != nullptr ? ship : nullptr;
}

void Game::DrawFlightOverlay()
{
    if (!hudShown)
        return;
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Draw();
    FlightPromptState state;
    state.paused = IsPaused();
    state.dialogActive = dialogs.IsActive();
    state.carrierNearby = nearbyCarrier != nullptr;
    // Turning to the target is the autopilot the prompt names.
    state.autopilot = player_ && player_->GetSteeringMode() == Player::kTurnToTarget;
    // Enter types into the open console, so no prompt names it meanwhile.
    const FlightPrompt prompt = consolePaused ? FlightPrompt::kPauseText : ChooseFlightPrompt(state);
    Text2D* font = InterfaceManager::Instance().FindFont(kGameTextFont);
    if (!state.dialogActive)
        PilotRadio::Instance().Draw(font, aspect);
    if (prompt != FlightPrompt::kNone && font)
        font->DrawWideTextAt(0.95f, 0.95f * aspect, kGameAlignBottomRight, FlightPromptText(prompt, PromptKeyText()));
    HudMessages::Instance().Draw(aspect);
}

void Game::DrawCockpitHud()
{
    if (!hudShown || hudVariable == 0 || !player_)
        return;
    if (!hud_)
        hud_ = std::make_unique<Hud>(*player_, WorldObjects::Instance());
    const InterfaceManager& interface = InterfaceManager::Instance();
    hud_->SetFonts(interface.FindFont(kGameTextFont), interface.FindFont(kGameHudDistanceFont));
    // Translated every frame, so a language chosen in flight shows at once.
    hud_->SetTexts(TranslateHudTexts());
    hud_->Update(aspect, DialogPlayer::Instance().IsActive());
}

HudTexts Game::TranslateHudTexts()
{
    HudTexts texts;
    texts.targetDistance = Translate("translateHUDTargetDistance");
    texts.targetHitPoints = Translate("translateHUDTargetHP");
    texts.targetShield = Translate("translateHUDTargetShield");
    texts.targetArmor = Translate("translateHUDTargetArmor");
    texts.shieldsLow = Translate("translateShieldsLow");
    texts.meters = Translate("translateHUDMeters");
    texts.kilometres = Translate("translateHUDKilometers");
    texts.missileHoming = Translate("translateMissileHoming");
    texts.fireFlare = Translate("translateFireFlare");
    return texts;
}

void Game::DrawSavingNotice()
{
    if (!savingNotice_.IsShown(savingIndicatorOn.load(std::memory_order_acquire), savingIndicatorHold,
                               noticeClock_()))
        return;
    Text2D* font = InterfaceManager::Instance().FindFont(kGameNoticeFont);
    if (!font)
        return;
    const WString& text = Translate("translateXBoxSavingContentMessage");
    const float y = 0.85f * aspect;
    float size[2] = {0.0f, 0.0f};
    font->MeasureWide(text, -1, size);
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kGameNoticeQuad, 1);
    quads.SetQuadSize(kGameNoticeQuad, size[0] + size[1], 2.0f * size[1]);
    // The notice's background is centred on the text.
    const Vector4 background = quads.GetQuadSize(kGameNoticeQuad);
    quads.DrawQuad(kGameNoticeQuad, {0.5f - background.x * 0.5f, y - background.y * 0.5f, 0.0f, 0.0f}, false);
    font->DrawWideTextAt(0.5f, y, kGameAlignCentred, text);
}

void Game::DrawScreenBackground() const
{
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kGameBackgroundQuad, 1);
    quads.SetQuadSize(kGameBackgroundQuad, 1.0f, aspect);
    quads.DrawQuad(kGameBackgroundQuad, {0.0f, 0.0f, 0.0f, 0.0f}, false);
}

void Game::DrawCursor(std::int32_t screenId) const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const bool shown = interface.IsPadConnected() ? screenId == ScreenId::kMapPanel
                                                  : input_ && input_->GetMouse() && screenId != ScreenId::kFlight;
    if (shown && hudShown && inputReady)
        HudQuads::Instance().DrawQuad(kGameCursorQuad, {cursorX, cursorY, 0.0f, 0.0f}, false);
}

void Game::DrawFade() const
{
    if (fadeTimer > 0.0f)
        DrawBlack(std::min(1.0f, fadeTimer), 0);
}

void Game::DrawSceneCover() const
{
    // At the farthest depth, drawn before the screens: behind all of them.
    DrawBlack(1.0f, -1);
}

void Game::DrawBlack(float alpha, std::int32_t depth) const
{
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadColourVector({0.0f, 0.0f, 0.0f, alpha}, kGameFadeQuad);
    quads.SetQuadDepth(kGameFadeQuad, depth);
    quads.DrawQuad(kGameFadeQuad, {0.5f, 0.5f * aspect, 0.0f, 0.0f}, false);
    quads.SetQuadDepth(kGameFadeQuad, -1);
    quads.SetQuadColour(kGameFadeQuad, HudQuads::kWhite);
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
    InterfaceManager::Instance().SetSoundManager(nullptr);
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

void Game::ReadStateFromStream(Stream& stream, std::int32_t encoding)
{
    if (GameStateDocument(*this, shipSurroundings_.get()).ReadStream(stream, encoding, true))
        FinishLoad(true);
}

void Game::LoadStateFile(const String& path, bool fullState)
{
    if (GameStateDocument(*this, shipSurroundings_.get()).ReadFile(path, fullState))
        FinishLoad(fullState);
}

bool Game::LoadMissionFile(std::int32_t mission)
{
    char path[48];
    std::snprintf(path, sizeof(path), "Parameters/xpack%d.bml", mission);
    const String name(path);
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
        return false;
    LoadStateFile(name, false);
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
                ReadStateFromStream(*part.stream, part.format);
        }
    }
    lock = false;
    return true;
}

bool Game::SaveToFile(std::int32_t number)
{
    char path[48];
    std::snprintf(path, sizeof(path), "savegames/save%d.tml", number);
    std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path), PT_TML);
    if (!writer || !WriteState(writer.get()))
        return false;
    return writer->Close(true) != 0;
}

bool Game::LoadFromFile(std::int32_t number)
{
    char path[48];
    std::snprintf(path, sizeof(path), "savegames/save%d.tml", number);
    const String name(path);
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
        return false;
    LoadStateFile(name, true);
    return true;
}

namespace
{
    // Start actions of the trading, docking and score screens.
    constexpr std::int32_t kGameStartUpgrades = 4;
    constexpr std::int32_t kGameStartCargoSale = 6;
    constexpr std::int32_t kGameStartLeaderboardCheck = 14;
    constexpr std::int32_t kGameStartScoreSubmission = 15;
    constexpr std::int32_t kGameStartDockScreen = 16;
    // The docking screen from the map, the ship switch and the cargo sale.
    constexpr std::int32_t kGameDockFromMapAction = 10;
    constexpr std::int32_t kGameSwitchShipAction = 11;
    constexpr std::int32_t kGameMapScreenKinds[] = {ScreenId::kDocked, 12};
    constexpr std::int32_t kGameMapPlainScreenKind = 9;
}

void Game::RefreshUpgrades()
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(GetCurrentScreenId());
    if (screen && player_)
        carrierTrade_.RefreshUpgrades(*screen, *player_, ParameterDatabase::Instance());
}

bool Game::HandleUpgradeAction()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    if (!player_ || GetCurrentScreenId() != CarrierTrade::kUpgradesScreen ||
        !carrierTrade_.BuyUpgrade(interface.pendingAction, *player_, ParameterDatabase::Instance()))
        return false;
    interface.startAction = kGameStartUpgrades;
    return true;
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

void Game::SwitchToNextDockedShip()
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    Ship* next = ship ? DockedShips::FindOtherDockedShip(*ship, WorldObjects::Instance().GetShips()) : nullptr;
    if (!next)
        return;
    player_->TakeShip(*next);
    RefreshDockScreen();
}

bool Game::HasCargo() const
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    return ship && ship->GetStorage() > 0;
}

void Game::HandleDockAction(std::int32_t action)
{
    if (action == kGameDockFromMapAction)
        ShowScreenFromMap(ScreenId::kDocked);
    else if (action == kGameSwitchShipAction)
        SwitchToNextDockedShip();
    else if ((action == CargoSale::kSellOneAction || action == CargoSale::kSellAllAction) && player_ &&
             CarrierTrade::SellCargo(action == CargoSale::kSellAllAction, *player_))
        RefreshCargoSale();
}

void Game::RunDockStartAction(std::int32_t action)
{
    switch (action)
    {
    case kGameStartUpgrades:
        RefreshUpgrades();
        break;
    case kGameStartCargoSale:
        RefreshCargoSale();
        break;
    case kGameStartLeaderboardCheck:
        CheckCampaignLeaderboard();
        break;
    case kGameStartScoreSubmission:
        StartScoreSubmission();
        break;
    case kGameStartDockScreen:
        RefreshDockScreen();
        break;
    default:
        break;
    }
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

void Game::HandleDialogAction(std::int32_t action)
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    switch (action)
    {
    case kGamePauseDialogAction:
        dialogs.Pause();
        break;
    case kGameResumeDialogAction:
        dialogs.Resume();
        break;
    case kGameContextAction:
        if (dialogs.IsActive())
        {
            dialogs.NextLine();
            dialogs.Stop();
        }
        else if (!MoviePlayer::Instance().IsStopped())
            FinishMovie();
        else if (nearbyCarrier != nullptr)
            StartDockingApproach(*nearbyCarrier);
        else if (player_)
            player_->ToggleTurnToTarget();
        break;
    case QuestManager::kStartVideoAction:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kStartVideo), kGameQuestVideoMode);
        break;
    case QuestManager::kEndVideoAction:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kEndVideo), kGameQuestVideoMode);
        break;
    case QuestManager::kFailVideoAction:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kFailVideo), kGameQuestVideoMode);
        break;
    case kGameReplayQuestVideoAction:
        dialogs.Start(QuestManager::Instance().GetChosenVideo(), kGameQuestVideoMode);
        break;
    case kGameEndQuestVideoAction:
    {
        // Volumes never ducked keep what the player set since.
        const bool ducked = dialogs.IsDucked();
        dialogs.Abort();
        if (ducked && sounds_)
            sounds_->RestoreVolumes();
        break;
    }
    case kGameMainMenuAction:
        dialogs.Abort();
        break;
    default:
        break;
    }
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
    InterfaceManager::Instance().pendingAction = kGameMainMenuAction;
    HandleScreenActions();
    ShowScreen(ScreenId::kMainMenu, false);
}

bool Game::CheckCampaignLeaderboard()
{
    const Campaign* chosen = campaign > 0 ? CampaignList::Instance().FindCampaign(campaign) : nullptr;
    if (chosen && chosen->useLeaderboards != 0)
        return true;
    ReturnToMainMenu();
    return false;
}

void Game::StartScoreSubmission()
{
    ScoreSubmission& submission = GetScoreSubmission();
    if (submission.TakeFailureToShow())
        submission.ShowFailed();
    else if (CheckCampaignLeaderboard() && submission.ShowSending())
        SubmitScore();
}

void Game::SubmitScore()
{
    LeaderboardRow row;
    row.userName = GetUserName();
    row.score = player_ ? player_->GetPoints() : 0;
    char leaderboard[16];
    std::snprintf(leaderboard, sizeof leaderboard, "%d", campaign);
    ScoreSubmission& submission = GetScoreSubmission();
    submission.SetSending();
    // A request the service does not take would never be answered.
    OnlineService* service = OnlineService::Instance();
    if (!service || service->WriteScore(row, String(leaderboard)) == 0)
        submission.ShowFailed();
}

void Game::ShowScoreSubmissionFailed()
{
    GetScoreSubmission().ShowFailed();
}

void Game::UpdateScoreSubmission()
{
    GetScoreSubmission().Update(GetCurrentScreenId(), InterfaceManager::Instance().pendingAction != 0);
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

void Game::SetupStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    map.SetupForMission(aspect);
    FleetManager::Instance().SetMapFog(&map);
}

void Game::ResetStrategicMap() const
{
    StrategicMap::Instance().Reset();
    // The fleets are deleted with the world, so neither the list nor the
    // player keeps any of them.
    MapFleetList::Instance().Select(nullptr);
    if (player_)
        player_->SelectFleet(std::nullopt);
}

void Game::DrawStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    if (!map.IsReady())
        return;
    StrategicMap::PlayerMark mark;
    if (player_)
        mark = StrategicMap::MarkPlayer(*player_);
    map.Draw(mark, CollectQuestMapMarkers(QuestManager::Instance(), map));
    // The cursor follows the selected fleet from the next frame on.
    const std::optional<std::int32_t> selected = player_ ? player_->GetSelectedFleetId() : std::nullopt;
    const Fleet* fleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    if (fleet != nullptr && fleet->IsActive())
        map.SetCursor({fleet->GetPosition().x, fleet->GetPosition().z});
}

void Game::UpdateHyperjump(float seconds)
{
    if (!player_)
        return;
    if (!hyperjump_)
        hyperjump_ = std::make_unique<HyperjumpSequence>(*player_, WorldObjects::Instance(), FleetManager::Instance(),
                                                         SolarSystem::Instance(), WorldClearance::FromInstances());
    hyperjump_->Update(seconds, {[this] { SaveAtJumpArrival(); }, [this] { FinishHyperjump(); }});
}

void Game::SaveAtJumpArrival()
{
    JumpArrivalSave::State state{campaign, chapter, chapterToSave, fleetToSaveChapter, saveDelay, savePending};
    const Vector4 target = player_->GetJumpTarget();
    const bool chapterChanged = JumpArrivalSave::Apply(
        state, IsIdle(),
        [target](std::int32_t fleetId) {
            const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
            return fleet != nullptr &&
                   FleetManager::MapDistance(fleet->GetPosition(), target) < FleetManager::kEnterWorldDistance;
        },
        [this](std::int32_t saveCampaign, std::int32_t saveChapter, bool autosave) {
            return SaveGame(saveCampaign, saveChapter, autosave);
        });
    chapter = state.chapter;
    chapterToSave = state.chapterToSave;
    fleetToSaveChapter = state.fleetToSaveChapter;
    saveDelay = state.saveDelay;
    savePending = state.savePending;
    if (chapterChanged)
        ShowScreen(MenuScreenTexts::kBriefingScreen, true);
}

void Game::FinishHyperjump()
{
    nearestTargetFlag = false;
    nextMissionTargetFlag = false;
    ChooseMusic(false);
    StrategicMap::Instance().Close(false);
    const std::int32_t screenId = GetCurrentScreenId();
    if (screenId != ScreenId::kFlight && screenId != MenuScreenTexts::kBriefingScreen)
        ShowScreen(ScreenId::kFlight, false);
}

namespace
{
    constexpr std::int32_t kGameJumpAction = 7;
    constexpr std::int32_t kGameMapPickAction = 9;
    constexpr std::int32_t kGameMapShipListField = 1;
    constexpr std::int32_t kGameQuestDetailsScreenKind = 12;
}

void Game::OpenMap()
{
    if (DialogPlayer::Instance().IsActive() || !player_ || !player_->IsInFreeFlight())
    {
        ShowScreen(ScreenId::kFlight, true);
        return;
    }
    StrategicMap& map = StrategicMap::Instance();
    const Vector4& mapPosition = player_->GetMapPosition().position;
    map.SetCentre({mapPosition.x, mapPosition.z});
    map.SetCursor({mapPosition.x, mapPosition.z});
    map.Open(false);
    cursorX = 0.5f;
    cursorY = aspect * 0.5f;
    OpenMapInfo();
}

void Game::HandleMapAction(std::int32_t action)
{
    if (action == kGameMapPickAction)
        PickOnMap();
    else if (action == kGameJumpAction)
        OrderHyperjump();
}

void Game::PickOnMap()
{
    StrategicMap& map = StrategicMap::Instance();
    if (map.IsNextClickIgnored())
    {
        map.IgnoreNextClick(false);
        return;
    }
    map.ScreenToCursor({cursorX, cursorY});
    const Vector4 point{map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f};
    const MapPick::Result pick = MapPick::Find(QuestManager::Instance(), FleetManager::Instance(), point);
    MapFleetList& list = MapFleetList::Instance();
    if (pick.quest != nullptr)
    {
        InterfaceManager::Instance().pendingAction = MapPick::kQuestActions + pick.quest->ID;
        ShowScreenFromMap(kGameQuestDetailsScreenKind);
        list.Select(nullptr);
        if (player_)
            player_->SelectFleet(std::nullopt);
    }
    else if (pick.fleet != nullptr)
    {
        map.SetCursor({pick.fleet->GetPosition().x, pick.fleet->GetPosition().z});
        list.Select(pick.fleet);
        if (player_)
            player_->SelectFleet(pick.fleet->GetId());
    }
    else
    {
        list.Select(nullptr);
        if (player_)
            player_->SelectFleet(std::nullopt);
    }
    RefreshMapShipList();
    Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship == nullptr)
        return;
    const Vector4 cursor{map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f};
    const Vector4& from = player_->GetMapPosition().position;
    const float distance = FleetManager::MapDistance(from, cursor);
    const float range = ship->GetEngines() ? ship->GetEngines()->GetJumpRange() : 0.0f;
    const bool allowed = MapPick::IsJumpAllowed(distance, range, SolarSystem::Instance().IsPathClear(from, cursor));
    player_->SetJumpAllowed(allowed);
    ShowJumpButton(InterfaceManager::Instance().GetCurrentScreen(), allowed);
}

void Game::OrderHyperjump()
{
    StrategicMap& map = StrategicMap::Instance();
    map.Close(false);
    Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship == nullptr || !player_->IsJumpAllowed())
        return;
    player_->SetJumpTarget({map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f});
    const Vector4 difference = Vector4Difference(player_->GetJumpTarget(), player_->GetMapPosition().position);
    const bool moves = Dot3(difference, difference) > 0.0f;
    Vector4 direction = moves ? Normalize3(difference) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    direction.w = 0.0f;
    player_->SetTarget(nullptr);
    ship->SetOrder(direction, Ship::kOrderHyperjump, nullptr, 0.0f);
    player_->GetCamera().SetDeathPlacement(Vector4Difference(ship->GetEntity()->position, direction),
                                           {0.0f, 1.0f, 0.0f, 0.0f});
}

void Game::ShowJumpButton(InterfaceScreen* screen, bool shown)
{
    InterfaceButton* button = screen ? screen->FindButtonByAction(kGameJumpAction) : nullptr;
    if (button == nullptr)
        return;
    button->visible = shown ? 1 : 0;
    button->disabled = shown ? 0 : 1;
}

void Game::OpenMapInfo()
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kMapPanel);
    if (screen == nullptr)
        return;
    ShowJumpButton(screen, false);
    if (InterfaceTextField* field = screen->FindTextField(kGameMapShipListField))
        field->Clear();
    RefreshMapShipList();
}

void Game::RefreshMapShipList()
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kMapPanel);
    InterfaceTextField* field = screen ? screen->FindTextField(kGameMapShipListField) : nullptr;
    if (field == nullptr)
        return;
    const MapFleetList& list = MapFleetList::Instance();
    // The list is laid out and written in its own font.
    if (list.GetFont() != nullptr)
        field->font = list.GetFont();
    const Fleet* fleet = list.GetSelectedFleet();
    std::vector<MapShipListText::Line> lines;
    for (const MapFleetList::Entry& entry : list.GetEntries())
    {
        const ShipParams* record =
            entry.shipRecordId >= 0 ? ParameterDatabase::Instance().FindShip(entry.shipRecordId) : nullptr;
        if (record == nullptr)
            continue;
        MapShipListText::Line line{record->name.name, entry.count, 0};
        if (fleet != nullptr)
        {
            const auto& ships = fleet->GetShips();
            const auto first = std::find_if(ships.begin(), ships.end(), [&](const Ship* ship) {
                return ship->IsAlive() && ship->GetParamsId() == entry.shipRecordId;
            });
            if (first != ships.end() && (*first)->GetDockingBay() != nullptr)
                line.salvagePrice = (*first)->GetDockingBay()->GetSalvagePrice();
        }
        lines.push_back(std::move(line));
    }
    TranslationTable& table = GetTranslationTable();
    MapShipListText::Texts texts;
    if (table.HasKey("translateStatisticsLabelMoreKills"))
        texts.more = table.Translate("translateStatisticsLabelMoreKills");
    if (table.HasKey("translateMapShipsCountFormat"))
    {
        String format;
        NarrowFromWide(table.Translate("translateMapShipsCountFormat"), format);
        texts.countFormat = format;
    }
    texts.priceLabel = table.Translate("translateMapLabelShipPrice");
    texts.priceSuffix = table.Translate("translateMapLabelShipPriceSuffix");
    field->SetText(MapShipListText::Build(lines, TextFieldLines(*field), texts));
}

void Game::AddRegisteredShipsToWorld(const Ship* playerShip)
{
    // The mission's ships are only registered by the state reader; they fly
    // and fight once in the world. The player's ship joins it on its own.
    WorldObjects& world = WorldObjects::Instance();
    for (const std::unique_ptr<Ship>& registered : ShipRegistry::Instance().GetShips())
    {
        if (registered.get() != playerShip && registered->IsAlive())
            world.AddToWorld(registered.get(), true);
    }
    world.RebuildLists();
}

void Game::UpdateNearbyCarrier(float seconds)
{
    const Ship* ship = player_ ? player_->GetShip() : nullptr;
    if (ship != nullptr && ship->GetAiState() == Ship::kJumpState)
    {
        UpdateHyperjump(seconds);
        return;
    }
    nearbyCarrier = ship != nullptr ? NearbyCarrier::Find(*ship, DialogPlayer::Instance().IsActive(),
                                                          WorldObjects::Instance(), PartyRelations::Instance())
                                    : nullptr;
}

void Game::HandleMapViewAction(std::int32_t action)
{
    StrategicMap& map = StrategicMap::Instance();
    if (action == kGameCloseMapViewAction)
        map.Close(false);
    else if (action == kGameOpenMapViewAction)
        map.Open(true);
    else if (action == kGameQuestLogAction)
        map.Close(true);
}

WString Game::PromptKeyText() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const InterfaceScreen* flight = interface.FindScreen(ScreenId::kFlight);
    const InterfaceButton* button = flight ? flight->FindButtonByAction(kGameContextAction) : nullptr;
    if (button == nullptr)
        return WString();
    return FlightPromptKeyText(button->padButton, button->keyboardButton, interface.IsPadConnected(),
                               interface.GetKeyboard() != nullptr);
}
