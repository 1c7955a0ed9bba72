#include "game/app/screens/NoticeActions.h"

#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/interface/ActionIds.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"

#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "services/PlatformServices.h"

#include <utility>

namespace
{
    constexpr std::uint32_t kGameAchievementColour = 0xFF88FFFFu;
    constexpr std::int32_t kGameAchievementMessage = 94;
    constexpr float kGameAchievementSeconds = 5.0f;
    constexpr std::int32_t kGameAchievementSound = 313;
    constexpr std::int32_t kGameChapterScreen = 13;
    constexpr const char* kGameDamagedContentKey = "translateXBoxDownloadableContentDamagedInfoFormat";
    constexpr std::int32_t kGameDamagedContentScreen = 41;
    constexpr const char* kGameDeviceNoticeKey = "translateXBoxDeviceUnpluggedInfo";
    // The storage-removed notice waits while the dialog screen shows.
    constexpr std::int32_t kGameDialogScreen = 30;
    constexpr const char* kGameSaveLoadFailedKey = "translateTxtSavedGameNotLoaded";
    constexpr const char* kGameUnknownDamagedContentKey = "translateXBoxUnknownDownloadableContentDamagedInfoFormat";
} // namespace

void NoticeActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kClearPlatformNotice)
    {
        game_.listeners_.platformNotice1.store(0, std::memory_order_release);
        game_.listeners_.platformNotice1Value.store(0, std::memory_order_relaxed);
        game_.platformNotice1Retry = false;
        game_.platformNotice1RequiredKB = 0;
        PlatformServices* platform = PlatformServices::Instance();
        if (platform && platform->GetStorageState() == 1)
            game_.inputReady = false;
    }
    else if (action == ActionIds::kDamagedContentClose)
    {
        if (!game_.damagedContentNotice.shown)
            return;
        game_.ShowScreen(game_.damagedContentNotice.returnScreen, true);
        game_.damagedContentNotice.Clear();
    }
    else if (game_.spaceNotice.shown)
        game_.GetNotices().CloseSpaceNotice();
    else if (game_.deviceNotice.shown)
        game_.GetNotices().CloseDeviceNotice(action == ActionIds::kNoticeConfirm);
}

void NoticeActions::ShowPending()
{
    AnswerPlatformNotices();
    ShowNextDamagedContent();
    if (game_.listeners_.achievementEvent.exchange(0, std::memory_order_acq_rel) != 0 && game_.inChapter)
    {
        HudMessages::Instance().Add(kGameAchievementMessage, 0, 0, 0, kGameAchievementColour, kGameAchievementSeconds,
                                    true);
        if (game_.sounds_)
            game_.sounds_->PlaySound(kGameAchievementSound);
    }
}

void NoticeActions::AnswerPlatformNotices()
{
    SaveManager& saves = SaveManager::Instance();
    if (game_.listeners_.platformNotice1.load(std::memory_order_acquire) != 0)
    {
        game_.listeners_.platformNotice1.store(0, std::memory_order_release);
        game_.inputReady = true;
        if (game_.platformNotice1Retry)
        {
            game_.platformNotice1Retry = false;
            saves.ResetState();
            saves.ResaveLast();
        }
    }
    const std::int32_t current = game_.GetCurrentScreenId();
    if (game_.listeners_.platformNotice3.load(std::memory_order_acquire) != 0)
    {
        if (!game_.inChapter)
        {
            game_.listeners_.platformNotice3.store(0, std::memory_order_release);
            if (current == kGameChapterScreen)
                game_.ShowScreen(ScreenId::kMainMenu, false);
        }
        else if (current != kGameDialogScreen && !DialogPlayer::Instance().IsActive())
        {
            game_.listeners_.platformNotice3.store(0, std::memory_order_release);
            ShowDeviceRemovedNotice();
        }
    }
    if (game_.listeners_.platformNotice2.exchange(0, std::memory_order_acq_rel) != 0 && game_.platformNotice2Retry)
    {
        game_.platformNotice2Retry = false;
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
            game_.savePending = false;
        }
    }
}

void NoticeActions::ShowDeviceRemovedNotice()
{
    game_.spaceNotice.Clear();
    game_.damagedContentNotice.Clear();
    game_.deviceNotice.shown = true;
    const std::int32_t current = game_.GetCurrentScreenId();
    game_.deviceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kNoticeScreen);
    if (!screen)
        return;
    if (InterfaceTextField* field = screen->FindTextField(kNoticeField))
        field->SetText(Translate(kGameDeviceNoticeKey));
    game_.ShowScreen(kNoticeScreen, true);
}

void NoticeActions::ShowNextDamagedContent()
{
    const std::int32_t current = game_.GetCurrentScreenId();
    if (game_.damagedContentPending.load(std::memory_order_acquire) == 0 ||
        (current != ScreenId::kMainMenu && current != ScreenId::kFlight))
        return;
    DamagedContentEntry entry;
    {
        CriticalSectionGuard guard(game_.listeners_.GetServiceLock());
        if (!game_.damagedContent_.empty())
        {
            entry = std::move(game_.damagedContent_.front());
            game_.damagedContent_.erase(game_.damagedContent_.begin());
        }
        if (game_.damagedContent_.empty())
            game_.damagedContentPending.exchange(0, std::memory_order_acq_rel);
    }
    game_.spaceNotice.Clear();
    game_.deviceNotice.Clear();
    game_.damagedContentNotice.shown = true;
    game_.damagedContentNotice.returnScreen = current;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDamagedContentScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kNoticeField) : nullptr;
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
        game_.ShowScreen(kGameDamagedContentScreen, true);
}

void NoticeActions::ShowSaveLoadFailedNotice(std::int32_t returnScreen)
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameDamagedContentScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kNoticeField) : nullptr;
    if (!field)
    {
        game_.ShowScreen(returnScreen, false);
        return;
    }
    game_.spaceNotice.Clear();
    game_.deviceNotice.Clear();
    game_.damagedContentNotice.shown = true;
    game_.damagedContentNotice.returnScreen = returnScreen;
    field->SetText(Translate(kGameSaveLoadFailedKey));
    game_.ShowScreen(kGameDamagedContentScreen, true);
}
