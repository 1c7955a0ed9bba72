#include "game/app/menus/ScreenNotices.h"

#include "game/app/Game.h"
#include "game/app/ScreenWork.h"
#include "game/app/screens/NoticeActions.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"

#include "core/CriticalSection.h"
#include "core/FormatArgumentInt.h"
#include "core/PtrVector.h"
#include "services/PlatformServices.h"

#include <algorithm>
#include <cctype>

void ScreenNotices::QueueDamagedContent(const DamagedContentEntry& entry)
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
    CriticalSectionGuard guard(game_.listeners_.GetServiceLock());
    if (std::any_of(game_.damagedContent_.begin(), game_.damagedContent_.end(), sameName))
        return;
    game_.damagedContent_.push_back(entry);
    game_.damagedContentPending.exchange(1, std::memory_order_acq_rel);
}

void ScreenNotices::CloseDeviceNotice(bool prepareStorage)
{
    game_.deviceNotice.shown = false;
    game_.ShowScreen(game_.deviceNotice.returnScreen < 0 ? ScreenId::kFlight : game_.deviceNotice.returnScreen, true);
    if (!prepareStorage)
        return;
    if (PlatformServices* platform = PlatformServices::Instance())
        platform->PrepareStorage(kSaveStorageBytes);
}

void ScreenNotices::ShowSpaceNotice()
{
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kInt32, game_.platformNotice1RequiredKB));
    WString text;
    WString::Format(text, Translate(kSpaceNoticeKey), arguments);
    game_.deviceNotice.Clear();
    game_.damagedContentNotice.Clear();
    game_.spaceNotice.shown = true;
    const std::int32_t current = game_.GetCurrentScreenId();
    game_.spaceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(NoticeActions::kNoticeScreen);
    if (!screen)
        return;
    if (InterfaceTextField* field = screen->FindTextField(NoticeActions::kNoticeField))
        field->SetText(text);
    game_.ShowScreen(NoticeActions::kNoticeScreen, true);
}

void ScreenNotices::CloseSpaceNotice()
{
    game_.spaceNotice.shown = false;
    game_.ShowScreen(game_.spaceNotice.returnScreen < 0 ? ScreenId::kFlight : game_.spaceNotice.returnScreen, true);
}
