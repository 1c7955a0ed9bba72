#include "game/app/frame/LoadingSteps.h"

#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/ScreenWork.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"
#include "game/world/EffectPools.h"
#include "game/world/HudQuads.h"
#include "game/world/MapFleetList.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "render/Renderer.h"

void LoadingSteps::LoadStep(float seconds)
{
    switch (game_.loadingStep)
    {
    case 0:
        FitToBackBuffer();
        // Before the first frame presented, which would make them otherwise.
        if (Renderer* renderer = PeekStartedRenderer())
            renderer->MakeHDRShaders();
        game_.loadingStep = 1;
        break;
    case 1:
    {
        // The intro videos play alone, without the loading screen over them.
        introCoveredScreen_ = game_.GetCurrentScreenId();
        SetScreenShown(introCoveredScreen_, false);
        IntroPlaylist& intro = IntroPlaylist::Instance();
        intro.Load(String(IntroPlaylist::kFolder));
        intro.PlayNext();
        ParameterDatabase::Instance().Load(false);
        MeshCache::Parameters().LoadPriority(0);
        game_.loadingStep = 2;
        break;
    }
    case 2:
        game_.presentationAllowed = true;
        // The intro videos play until they are done; the loading screen then
        // shows again.
        if (!IntroPlaylist::Instance().IsFinished())
            break;
        SetScreenShown(introCoveredScreen_, true);
        game_.loadingStep = 3;
        break;
    case 3:
        EffectPools::Instance().Preload();
        game_.loadingWaitTimer = Game::kLoadingWaitSeconds;
        game_.loadingStep = 4;
        break;
    case 4:
        if (game_.loadingWaitTimer > 0.0f)
        {
            game_.loadingWaitTimer -= seconds;
            // Once that mesh is in, the next call moves on.
            if (MeshCache::Parameters().IsLoaded(Game::kFirstShownMesh))
            {
                game_.loadingWaitTimer = 0.0f;
                break;
            }
        }
        if (game_.loadingWaitTimer <= 0.0f)
            game_.loadingStep = 5;
        break;
    case 5:
        if (LoadMenusPart())
            game_.loadingStep = Game::kLastLoadingStep;
        break;
    default:
        break;
    }
}

// The menus come in parts a frame apart, the loading screen up until the
// last, so that no frame makes everything the first menu needs: the menus'
// files; the menu's scene, drawn hidden under the loading screen a few new
// materials a frame while the driver makes their shaders; its sounds and
// models; the first menu once the scene has drawn whole.
bool LoadingSteps::LoadMenusPart()
{
    switch (menuLoadPart_++)
    {
    case 0:
        LoadMenuFiles();
        // The menus' file has a loading screen of its own to show till the
        // last part; without one, the menus come all in this frame.
        if (InterfaceManager::Instance().FindScreen(ScreenId::kLoading) != nullptr)
        {
            game_.ShowScreen(ScreenId::kLoading, true);
            return false;
        }
        while (!LoadMenusPart())
        {
        }
        return true;
    case 1:
        game_.missionSetup_.StartMenuScene();
        // The menu fades in when it shows; till then the loading screen
        // stays in sight.
        game_.fadeTimer = 0.0f;
        sceneCovered_ = true;
        coveredFrames_ = 0;
        return false;
    case 2:
        if (game_.sounds_)
            game_.sounds_->LoadSounds();
        MeshCache::Parameters().LoadAll();
        return false;
    default:
        if (SceneStillDrawsFirstTime())
        {
            --menuLoadPart_;
            return false;
        }
        sceneCovered_ = false;
        game_.ShowScreen(FirstMenuScreen(game_.input_ && game_.input_->HasPad()), false);
        game_.fadeTimer = Game::kFadeSeconds;
        return true;
    }
}

bool LoadingSteps::SceneStillDrawsFirstTime()
{
    const Renderer* renderer = PeekStartedRenderer();
    return renderer != nullptr && renderer->firstDraws.HeldBack() && ++coveredFrames_ < kMaxCoveredFrames;
}

void LoadingSteps::LoadMenuFiles()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    // Loading makes the interface's fonts anew; a mission set up afterwards
    // gives the messages theirs again.
    HudMessages::Instance().SetFont(nullptr);
    interface.Load(game_.aspect, false);
    // The options screen's button of this edition's missing feature.
    if (const InterfaceScreen* options = interface.FindScreen(kOptionsScreen))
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
        if (InterfaceTextField* field = screen ? screen->FindTextField(kMenuHiddenField) : nullptr)
            field->Hide();
    }
    MapFleetList::Instance().SetFont(interface.FindFont(FrameOverlays::kTextFont));
    WorldObjects::Instance().CreatePools();
    game_.missionSetup_.ConnectFleets();
    game_.displaySettings_.SetupLanguageButtons(kLanguageScreen);
}

void LoadingSteps::FitToBackBuffer()
{
    // The back buffer the renderer runs with; the start-up size without one.
    const Renderer* renderer = PeekStartedRenderer();
    if (renderer && renderer->width > 0 && renderer->height > 0)
        HudQuads::Instance().Build(static_cast<std::int32_t>(renderer->width),
                                   static_cast<std::int32_t>(renderer->height));
    else
        HudQuads::Instance().Build(game_.width, game_.height);
    // The game's cursor and steering read the mouse over the same pixels as
    // the interface's buttons, or the map's cursor strays from the pointer.
    if (game_.input_ && HudQuads::Instance().GetBackBufferWidth() > 0)
        game_.input_->SetScreenWidth(static_cast<float>(HudQuads::Instance().GetBackBufferWidth()));
}

void LoadingSteps::SetScreenShown(std::int32_t screenId, bool shown)
{
    if (InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId))
        screen->shown = shown ? 1 : 0;
}
