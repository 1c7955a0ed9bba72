/*
 * Carries out the menus' actions: choosing campaign, chapter and language, changing options and
 * volumes, and saving the profile. Handle first tests the action ranges, whose offset carries a
 * list position, and then the single actions. Its result is true for actions that change an
 * option, a volume or the language, and false for the others. Options live in the shared
 * GameOptions, while the chosen campaign and chapter, the pause and the quit request are written
 * to the state passed in.
 */
#include "game/app/screens/MenuActions.h"

#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameOptions.h"
#include "game/app/GameParts.h"
#include "game/app/GameSoundManager.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/Localisation.h"
#include "game/app/ScreenFade.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/screens/NoticeActions.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"

#include "services/OnlineService.h"

#include <algorithm>

bool MenuActions::Handle(InterfaceManager& interface, std::int32_t action)
{
    GameOptions& options = GameOptions::Instance();
    // Ranges include their first action and exclude their end. The offset is a position in the
    // campaign list, which ChooseCampaign turns into a campaign number.
    if (action >= ActionIds::kCampaigns && action < ActionIds::kCampaignsEnd)
    {
        ChooseCampaign(interface, action - ActionIds::kCampaigns);
        return false;
    }
    if (action >= ActionIds::kLaterChapters && action < ActionIds::kLaterChaptersEnd)
    {
        // Chapters count from 1 and list positions from 0.
        state_.chapter = action - ActionIds::kLaterChapters + 1;
        return false;
    }
    // Two blocks lie side by side here, first the actions that load a language and then those that
    // just store it. kLanguageLoads + 2 and kLanguageStores + 2 both mean language 2, but the
    // first also reloads the texts.
    if (action >= ActionIds::kLanguageLoads && action < ActionIds::kLanguagesEnd)
    {
        const bool load = action < ActionIds::kLanguageStores;
        ChooseLanguage(action - (load ? ActionIds::kLanguageLoads : ActionIds::kLanguageStores), load);
        return true;
    }
    // The slider's value is read once for the volume and mouse sensitivity cases; the other
    // actions ignore it.
    const float slider = interface.sliderValue;
    switch (action)
    {
    case ActionIds::kQuit:
        state_.quitRequest = true;
        return false;
    case ActionIds::kAutoUp:
        options.autoUp = !options.autoUp;
        return true;
    case ActionIds::kSkipIntro:
        IntroPlaylist::Instance().Skip();
        return false;
    case ActionIds::kFade:
        state_.fadeTimer = ScreenFade::kSeconds;
        return false;
    case ActionIds::kFirstChapter:
        state_.chapter = 1;
        return false;
    case ActionIds::kOnlineOperation:
        if (OnlineService* service = OnlineService::Instance())
            service->PlatformOperation23(0);
        return false;
    case ActionIds::kClearPlatformNotice:
    case ActionIds::kNoticeConfirm:
    case ActionIds::kNoticeCancel:
    case ActionIds::kDamagedContentClose:
        state_.noticeActions.Handle(action);
        return false;
    case ActionIds::kAutoTargetting:
        // Kept as a number and not a bool: 0 becomes 1, and any other value becomes 0.
        options.autoTargetting = options.autoTargetting != 0 ? 0 : 1;
        return true;
    case ActionIds::kInvert:
        options.invert = options.invert != 0 ? 0 : 1;
        return true;
    case ActionIds::kSixAxis:
        options.sixAxisOn = !options.sixAxisOn;
        return true;
    case ActionIds::kMenuRun:
        state_.menuPause = false;
        return false;
    case ActionIds::kMenuPause:
        state_.menuPause = true;
        return false;
    case ActionIds::kMusicVolume:
        if (state_.parts.sounds)
            state_.parts.sounds->SetMusicVolume(slider);
        return true;
    case ActionIds::kEffectsVolume:
        if (state_.parts.sounds)
            state_.parts.sounds->SetEffectsVolume(slider);
        return true;
    case ActionIds::kVoiceVolume:
        // The voice volume is limited to 0 to 1 here, so a slider value of 1.3 is passed on as
        // 1.0. Music and effects pass the slider's value on unchanged.
        if (state_.parts.sounds)
            state_.parts.sounds->SetLectorVolume(std::clamp(slider, 0.0f, 1.0f));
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
    // The position in the list and the campaign's number are different things: the state keeps the
    // number, which is also what fills the chapter screen. A position without a campaign leaves
    // the earlier choice in place.
    const Campaign* chosen = campaigns.Get(position);
    if (!chosen)
        return;
    state_.campaign = chosen->number;
    campaigns.FillChapterScreen(interface, state_.campaign);
}

void MenuActions::ChooseLanguage(std::int32_t index, bool load)
{
    // The option is stored in both cases; without load the method ends here and the texts on
    // screen keep their present language.
    GameOptions::Instance().languageIndex = index;
    if (!load)
        return;
    Localisation& localisation = Localisation::Instance();
    // The index must be set before LoadLanguage, which takes no argument and so depends on it.
    localisation.SetLanguageIndex(index);
    localisation.LoadLanguage();
    // The transmissions' and the radio's lines take their texts when read:
    // read them again in the new language, unless a transmission holds them.
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (dialogs.IsLoaded() && !dialogs.IsActive())
        dialogs.LoadTexts();
    state_.displaySettings.RefreshStartButton();
    // The frame's changed options are saved as the profile once idle.
}

void MenuActions::SaveProfileWhenIdle()
{
    // The idle test comes first, so no save is tried while the game is busy. The pending flag is
    // raised only when SaveProfile reports true; otherwise it keeps its value and the request is
    // not repeated from here.
    if (state_.isIdle() && GameOptions::Instance().SaveProfile())
        state_.profileSavePending = true;
}
