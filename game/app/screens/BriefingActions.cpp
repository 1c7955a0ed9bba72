/*
 * Sets up the briefing shown before play starts, either from a saved game or from a chosen
 * chapter. Handle fills the current screen through ShowChapterTexts, raises one of two pending
 * flags, then arms a countdown and marks the start button as not ready. The flags, the countdown
 * and the chosen campaign and chapter are references into state held elsewhere, so whoever owns
 * that state must outlive this object.
 */
#include "game/app/screens/BriefingActions.h"

#include "game/app/CampaignList.h"
#include "game/app/MenuScreenTexts.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"

#include "core/RuntimeRandom.h"

#include <cstdio>
#include <iterator>

namespace
{
    // The briefing starts its chapter once it has shown for a moment.
    constexpr float kGameBriefingSeconds = 0.5f;
    constexpr std::int32_t kGameChapterTextButton = 14;
    constexpr std::int32_t kGameChapterTitleButton = 13;
    constexpr std::int32_t kGameHintButton = 49;
    // Numbers of the translation keys from which one hint is drawn; they have gaps, so the draw
    // picks a position in this table and not a number from a range.
    constexpr std::int32_t kGameHintMessages[10] = {59, 61, 62, 63, 64, 65, 79, 82, 85, 86};
} // namespace

void BriefingActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kLoadSaved)
    {
        // The button's screen has just given way to the briefing.
        const InterfaceManager& interface = InterfaceManager::Instance();
        const InterfaceScreen* from =
            interface.GetScreenAt(static_cast<std::size_t>(interface.GetPreviousScreenIndex()));
        // With no previous screen to be found this falls back to 0, the value the field also has
        // before the first request.
        savedGameAskedFrom_ = from ? from->ID : 0;
        ShowChapterTexts(true, true);
        state_.pendingSaveLoad = true;
    }
    else if (action == ActionIds::kNewMission)
    {
        ShowChapterTexts(false, false);
        state_.pendingNewMission = true;
    }
    else
    {
        return;
    }
    // Reached for the two start actions alone; any other action has returned above and leaves a
    // running countdown untouched.
    state_.startCountdown = kGameBriefingSeconds;
    state_.setStartButtonReady(false);
}

void BriefingActions::ShowChapterTexts(bool randomHint, bool clear) const
{
    const InterfaceScreen* screen = InterfaceManager::Instance().GetCurrentScreen();
    if (!screen)
        return;
    const Chapter* entry = nullptr;
    // With clear set, or when the campaign or chapter is not found, entry stays null and the
    // title, description and task below all become empty.
    if (!clear)
    {
        const Campaign* chosen = CampaignList::Instance().FindCampaign(state_.campaign);
        entry = chosen ? chosen->FindChapter(state_.chapter) : nullptr;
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
    // The remainder keeps the position within the table: a draw of 27 gives 27 % 10 = 7, the entry
    // 82 and the key "translateMessage82".
    const std::uint32_t pick = GetRuntimeRandom().Next() % std::size(kGameHintMessages);
    char key[32];
    std::snprintf(key, sizeof key, "translateMessage%d", kGameHintMessages[pick]);
    setText(kGameHintButton, String(key));
}
