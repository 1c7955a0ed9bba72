#include "game/app/frame/LoadingSteps.h"

#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenWork.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/mission/MissionSetup.h"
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
    switch (state_.loadingStep)
    {
    case 0:
        FitToBackBuffer();
        // Before the first frame presented, which would make them otherwise.
        if (Renderer* renderer = PeekStartedRenderer())
            renderer->MakeHDRShaders();
        state_.loadingStep = 1;
        break;
    case 1:
    {
        // The intro videos play alone, without the loading screen over them.
        introCoveredScreen_ = state_.currentScreenId();
        SetScreenShown(introCoveredScreen_, false);
        IntroPlaylist& intro = IntroPlaylist::Instance();
        intro.Load(String(IntroPlaylist::kFolder));
        intro.PlayNext();
        ParameterDatabase::Instance().Load(false);
        MeshCache::Parameters().LoadPriority(0);
        state_.loadingStep = 2;
        break;
    }
    case 2:
        state_.presentationAllowed = true;
        // The intro videos play until they are done; the loading screen then
        // shows again.
        if (!IntroPlaylist::Instance().IsFinished())
            break;
        SetScreenShown(introCoveredScreen_, true);
        state_.loadingStep = 3;
        break;
    case 3:
        EffectPools::Instance().Preload();
        state_.loadingWaitTimer = kLoadingWaitSeconds;
        state_.loadingStep = 4;
        break;
    case 4:
        if (state_.loadingWaitTimer > 0.0f)
        {
            state_.loadingWaitTimer -= seconds;
            // Once that mesh is in, the next call moves on.
            if (MeshCache::Parameters().IsLoaded(kFirstShownMesh))
            {
                state_.loadingWaitTimer = 0.0f;
                break;
            }
        }
        if (state_.loadingWaitTimer <= 0.0f)
            state_.loadingStep = 5;
        break;
    case 5:
        if (LoadMenusPart())
            state_.loadingStep = kLastLoadingStep;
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
            state_.showScreen(ScreenId::kLoading, true);
            return false;
        }
        while (!LoadMenusPart())
        {
        }
        return true;
    case 1:
        state_.missionSetup.StartMenuScene();
        // The menu fades in when it shows; till then the loading screen
        // stays in sight.
        state_.fadeTimer = 0.0f;
        sceneCovered_ = true;
        coveredFrames_ = 0;
        return false;
    case 2:
        if (state_.parts.sounds)
            state_.parts.sounds->LoadSounds();
        MeshCache::Parameters().LoadAll();
        return false;
    default:
        if (SceneStillDrawsFirstTime())
        {
            --menuLoadPart_;
            return false;
        }
        sceneCovered_ = false;
        state_.showScreen(FirstMenuScreen(state_.parts.input && state_.parts.input->HasPad()), false);
        state_.fadeTimer = ScreenFade::kSeconds;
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
    interface.Load(state_.aspect, false);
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
    state_.missionSetup.ConnectFleets();
    state_.displaySettings.SetupLanguageButtons(kLanguageScreen);
}

void LoadingSteps::FitToBackBuffer()
{
    // The back buffer the renderer runs with; the start-up size without one.
    const Renderer* renderer = PeekStartedRenderer();
    if (renderer && renderer->width > 0 && renderer->height > 0)
        HudQuads::Instance().Build(static_cast<std::int32_t>(renderer->width),
                                   static_cast<std::int32_t>(renderer->height));
    else
        HudQuads::Instance().Build(state_.width, state_.height);
    // The game's cursor and steering read the mouse over the same pixels as
    // the interface's buttons, or the map's cursor strays from the pointer.
    if (state_.parts.input && HudQuads::Instance().GetBackBufferWidth() > 0)
        state_.parts.input->SetScreenWidth(static_cast<float>(HudQuads::Instance().GetBackBufferWidth()));
}

void LoadingSteps::SetScreenShown(std::int32_t screenId, bool shown)
{
    if (InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId))
        screen->shown = shown ? 1 : 0;
}
