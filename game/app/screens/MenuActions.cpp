#include "game/app/screens/MenuActions.h"

#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameSoundManager.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/Localisation.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"

#include "services/OnlineService.h"

#include <algorithm>

bool MenuActions::Handle(InterfaceManager& interface, std::int32_t action)
{
    GameOptions& options = GameOptions::Instance();
    if (action >= ActionIds::kCampaigns && action < ActionIds::kCampaignsEnd)
    {
        ChooseCampaign(interface, action - ActionIds::kCampaigns);
        return false;
    }
    if (action >= ActionIds::kLaterChapters && action < ActionIds::kLaterChaptersEnd)
    {
        // Chapters count from 1 and list positions from 0.
        game_.chapter = action - ActionIds::kLaterChapters + 1;
        return false;
    }
    if (action >= ActionIds::kLanguageLoads && action < ActionIds::kLanguagesEnd)
    {
        const bool load = action < ActionIds::kLanguageStores;
        ChooseLanguage(action - (load ? ActionIds::kLanguageLoads : ActionIds::kLanguageStores), load);
        return true;
    }
    const float slider = interface.sliderValue;
    switch (action)
    {
    case ActionIds::kQuit:
        game_.quitRequest = true;
        return false;
    case ActionIds::kAutoUp:
        options.autoUp = !options.autoUp;
        return true;
    case ActionIds::kSkipIntro:
        IntroPlaylist::Instance().Skip();
        return false;
    case ActionIds::kFade:
        game_.fadeTimer = Game::kFadeSeconds;
        return false;
    case ActionIds::kFirstChapter:
        game_.chapter = 1;
        return false;
    case ActionIds::kOnlineOperation:
        if (OnlineService* service = OnlineService::Instance())
            service->PlatformOperation23(0);
        return false;
    case ActionIds::kClearPlatformNotice:
    case ActionIds::kNoticeConfirm:
    case ActionIds::kNoticeCancel:
    case ActionIds::kDamagedContentClose:
        game_.noticeActions_.Handle(action);
        return false;
    case ActionIds::kAutoTargetting:
        options.autoTargetting = options.autoTargetting != 0 ? 0 : 1;
        return true;
    case ActionIds::kInvert:
        options.invert = options.invert != 0 ? 0 : 1;
        return true;
    case ActionIds::kSixAxis:
        options.sixAxisOn = !options.sixAxisOn;
        return true;
    case ActionIds::kMenuRun:
        game_.menuPause = false;
        return false;
    case ActionIds::kMenuPause:
        game_.menuPause = true;
        return false;
    case ActionIds::kMusicVolume:
        if (game_.sounds_)
            game_.sounds_->SetMusicVolume(slider);
        return true;
    case ActionIds::kEffectsVolume:
        if (game_.sounds_)
            game_.sounds_->SetEffectsVolume(slider);
        return true;
    case ActionIds::kVoiceVolume:
        if (game_.sounds_)
            game_.sounds_->SetLectorVolume(std::clamp(slider, 0.0f, 1.0f));
        return true;
    case ActionIds::kSaveProfile:
        SaveProfileWhenIdle();
        return false;
    case ActionIds::kMouseSensitivity:
        options.mouseSensitivity = slider;
        return true;
    default:
        return false;
    }
}

void MenuActions::ChooseCampaign(InterfaceManager& interface, std::int32_t position)
{
    CampaignList& campaigns = CampaignList::Instance();
    const Campaign* chosen = campaigns.Get(position);
    if (!chosen)
        return;
    game_.campaign = chosen->number;
    campaigns.FillChapterScreen(interface, game_.campaign);
}

void MenuActions::ChooseLanguage(std::int32_t index, bool load)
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
    game_.GetDisplaySettings().RefreshStartButton();
    // The frame's changed options are saved as the profile once idle.
}

void MenuActions::SaveProfileWhenIdle()
{
    if (game_.IsIdle() && GameOptions::Instance().SaveProfile())
        game_.profileSavePending = true;
}
