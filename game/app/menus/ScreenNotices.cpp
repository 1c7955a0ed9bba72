/*
 * Queues reports of damaged packs, and shows or closes notices that lie over the game's screens. A
 * notice carries the screen to return to, and closing it falls back to the flight screen when that
 * number is negative. Queueing shows nothing itself: it stores the entry and sets a flag for the
 * main thread to find.
 */
#include "game/app/menus/ScreenNotices.h"

#include "game/app/DamagedContentEntry.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/ScreenNotice.h"
#include "game/app/ScreenWork.h"
#include "game/app/screens/NoticeActions.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"
#include "game/world/FigureText.h"

#include "core/CriticalSection.h"
#include "core/FormatArgumentString.h"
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
            // The casts matter for letters beyond ASCII: tolower must not be given a negative
            // char.
            if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
                return false;
        }
        // True when both names end together, so "Pack" matches "PACK" but not "pack1".
        return *a == *b;
    };
    // Held over both the search and the insertion, so that two reports of one pack cannot both
    // find it absent and add it twice.
    CriticalSectionGuard guard(state_.listeners.GetServiceLock());
    if (std::any_of(state_.damagedContent.begin(), state_.damagedContent.end(), sameName))
        return;
    state_.damagedContent.push_back(entry);
    // Set after the entry is in the queue, so that whoever sees the flag finds the entry there.
    state_.damagedContentPending.exchange(1, std::memory_order_acq_rel);
}

void ScreenNotices::CloseDeviceNotice(bool prepareStorage)
{
    state_.deviceNotice.shown = false;
    state_.showScreen(state_.deviceNotice.returnScreen < 0 ? ScreenId::kFlight : state_.deviceNotice.returnScreen,
                      true);
    if (!prepareStorage)
        return;
    if (PlatformServices* platform = PlatformServices::Instance())
        platform->PrepareStorage(kSaveStorageBytes);
}

void ScreenNotices::ShowSpaceNotice()
{
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentString(FigureText::Whole(state_.requiredKB)));
    WString text;
    WString::Format(text, Translate(kSpaceNoticeKey), arguments);
    state_.deviceNotice.Clear();
    state_.damagedContentNotice.Clear();
    state_.spaceNotice.shown = true;
    // Read before showScreen below, which would make the notice's own screen the current one and
    // leave nothing to go back to.
    const std::int32_t current = state_.currentScreenId();
    state_.spaceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(NoticeActions::kNoticeScreen);
    if (!screen)
        return;
    // The text goes in before the screen shows; a screen without the field is still shown.
    if (InterfaceTextField* field = screen->FindTextField(NoticeActions::kNoticeField))
        field->SetText(text);
    state_.showScreen(NoticeActions::kNoticeScreen, true);
}

void ScreenNotices::CloseSpaceNotice()
{
    state_.spaceNotice.shown = false;
    state_.showScreen(state_.spaceNotice.returnScreen < 0 ? ScreenId::kFlight : state_.spaceNotice.returnScreen, true);
}
